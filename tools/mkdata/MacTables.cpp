#include "MacTables.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "MacAbsorber.h"
#include "MacHeinrich.h"
#include "MacLineEnergy.h"
#include "MacMcMaster.h"
#include "MacSources.h"

namespace korvant {

namespace {

constexpr int kElements = 100;
constexpr int kValuesPerRecord = kElements * kMacLineCount;  // 600 floats = 2400 bytes
constexpr double kHenkeLimitEv = 10000.0;  // LINEMU.DAT: Henke below, Elam from here up

// MAC in cm^2/g of a photon of energyEv in the absorber (Z); 0 when not tabulated.
using MacSource = std::function<double(int absorber, double energyEv)>;

struct Table {
  Table(const char* name, MacSource source) : fileName(name), mac(std::move(source)) {}
  const char* fileName;
  MacSource mac;
  std::vector<float> values;  // record (emitter) after record, 600 values each
  long tabulated = 0;         // entries above 0
};

// Every record of a table: emitter Z = 1..100, absorber outer, line inner.
void FillTable(Table& table,
               const std::array<std::array<double, kMacLineCount>, kElements>& lineEv) {
  table.values.assign(static_cast<std::size_t>(kElements) * kValuesPerRecord, 0.0f);
  for (int emitter = 1; emitter <= kElements; ++emitter) {
    for (int absorber = 1; absorber <= kElements; ++absorber) {
      for (int line = 1; line <= kMacLineCount; ++line) {
        double energy = lineEv[emitter - 1][line - 1];
        if (!(energy > 0.0)) continue;
        double mac = table.mac(absorber, energy);
        if (!std::isfinite(mac) || mac <= 0.0) continue;
        std::size_t index = static_cast<std::size_t>(emitter - 1) * kValuesPerRecord +
                            static_cast<std::size_t>(absorber - 1) * kMacLineCount +
                            static_cast<std::size_t>(line - 1);
        table.values[index] = static_cast<float>(mac);
        ++table.tabulated;
      }
    }
  }
}

// IEEE single precision, least significant byte first, whatever the build machine's order.
std::string LittleEndianBytes(const std::vector<float>& values) {
  std::string bytes;
  bytes.reserve(values.size() * 4);
  for (float v : values) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<char>((bits >> shift) & 0xFFu));
  }
  return bytes;
}

// Writes beside the target and renames over it, so a failed run leaves no half file.
void WriteWhole(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("Cannot create " + temporary.string());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("Cannot write " + temporary.string());
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    throw std::runtime_error("Cannot replace " + path.string());
  }
}

std::string Provenance(const std::vector<Table>& tables) {
  std::string text =
      "Mass absorption coefficient tables of this installation\n"
      "\n"
      "Each table holds, for every emitter Z = 1..100 and its lines Ka, Kb, La, Lb, Ma, Mb,\n"
      "the mass absorption coefficient (cm2/g) of the line in every absorber Z = 1..100.\n"
      "An entry of 0 is not tabulated; the program then calculates it from the McMaster\n"
      "fits of ABSORB.DAT (from 1 keV up).\n"
      "\n"
      "Line energies (xraylib 4), intensity-weighted by xraylib's radiative rates:\n"
      "Ka = KL3+KL2 (Ka1,2), Kb = KM3+KM2 (Kb1,3), La = L3M5+L3M4 (La1,2), Lb = L2M4 (Lb1),\n"
      "Ma = M5N7+M5N6 (Ma1,2), Mb = M4N6.\n"
      "\n"
      "LINEMU.DAT    Below 10 keV: Henke, Gullikson & Davis (1993) photoabsorption (from f2)\n"
      "              plus Elam coherent and incoherent scattering, absorbers H..U.\n"
      "              From 10 keV, and for absorbers Np..Cf: Elam, Ravel & Sieber (2002)\n"
      "              total attenuation. Nothing for absorbers Es, Fm.\n"
      "CITZMU.DAT    Elam, Ravel & Sieber (2002) photoabsorption + coherent + incoherent\n"
      "              scattering, absorbers H..Cf, lines from 100 eV.\n"
      "MCMASTER.DAT  McMaster-form fits (McMaster et al. 1969) made by least squares to the\n"
      "              Elam cross sections (ABSORB.DAT), evaluated at the lines: lines from\n"
      "              1 keV; nothing for absorbers Po, At, Fr, Ra, Ac, Pa, Np, Am..Fm.\n"
      "MAC30.DAT     Heinrich (1986) parameterisation, absorbers Li..Am; nothing above the\n"
      "              K edge of absorbers from Sn up, where the expression breaks down.\n"
      "MACJTA.DAT    Chantler (2005) FFAST total attenuation, absorbers H..U.\n"
      "ABSORB.DAT    Edge energies (xraylib) and the McMaster-form fit coefficients of\n"
      "              photoabsorption, coherent and incoherent scattering (barns/atom).\n"
      "\n"
      "The captions of the table choice keep their traditional names; the sources above\n"
      "are what this installation holds. A laboratory's own tables in the same binary\n"
      "layout may replace these files.\n"
      "\n"
      "Entries tabulated (of 60000):\n";
  for (const Table& table : tables) {
    char line[80];
    std::snprintf(line, sizeof line, "  %-13s %5ld\n", table.fileName, table.tabulated);
    text += line;
  }
  text +=
      "\n"
      "References\n"
      "B. L. Henke, E. M. Gullikson, J. C. Davis, At. Data Nucl. Data Tables 54 (1993) 181.\n"
      "W. T. Elam, B. D. Ravel, J. R. Sieber, Radiat. Phys. Chem. 63 (2002) 121.\n"
      "C. T. Chantler et al., X-Ray Form Factor, Attenuation and Scattering Tables\n"
      "  (FFAST), NIST Standard Reference Database 66 (2005).\n"
      "K. F. J. Heinrich, Proc. 11th ICXOM, London (Canada) (1986) 67.\n"
      "W. H. McMaster, N. Kerr Del Grande, J. H. Mallett, J. H. Hubbell, UCRL-50174\n"
      "  Sec. II Rev. 1 (1969).\n"
      "T. Schoonjans et al., The xraylib library, Spectrochim. Acta B 66 (2011) 776.\n";
  return text;
}

}  // namespace

bool WriteMacTables(const std::string& outDir, std::string& error) {
  try {
    const ElamTables elam(kXraydbPath);
    const ChantlerTables chantler(kXraydbPath);

    std::vector<MacAbsorber> absorbers;
    std::vector<double> atomicWeights;
    for (int z = 1; z <= kElements; ++z) {
      absorbers.push_back(MacAbsorberData(z));
      atomicWeights.push_back(absorbers.back().atomicWeight);
    }
    const HenkeTables henke(kHenkeDir, atomicWeights);

    std::array<std::array<double, kMacLineCount>, kElements> lineEv{};
    for (int z = 1; z <= kElements; ++z)
      for (int line = 1; line <= kMacLineCount; ++line)
        lineEv[z - 1][line - 1] = MacLineEnergyEv(z, line);

    std::vector<McMasterFit> fits;
    for (const MacAbsorber& absorber : absorbers) fits.push_back(FitMcMaster(absorber, elam));

    std::vector<Table> tables;
    tables.emplace_back("LINEMU.DAT", [&](int a, double eV) {
      if (eV >= kHenkeLimitEv) return elam.total(a, eV);
      double photo = henke.photo(a, eV);
      if (photo <= 0.0) return elam.total(a, eV);  // beyond Henke's Z range
      // Henke's f2 is photoabsorption only; Elam's scattering (nothing below
      // its 100 eV foot, where it is negligible) completes the attenuation.
      return photo + elam.coherent(a, eV) + elam.incoherent(a, eV);
    });
    tables.emplace_back("CITZMU.DAT", [&](int a, double eV) { return elam.total(a, eV); });
    tables.emplace_back("MCMASTER.DAT", [&](int a, double eV) {
      return EvaluateMcMaster(a, fits[a - 1], eV / 1000.0).total;
    });
    tables.emplace_back("MAC30.DAT",
                        [&](int a, double eV) { return HeinrichMac(absorbers[a - 1], eV); });
    tables.emplace_back("MACJTA.DAT", [&](int a, double eV) { return chantler.total(a, eV); });
    for (Table& table : tables) FillTable(table, lineEv);

    const std::filesystem::path dir(outDir);
    std::filesystem::create_directories(dir);
    for (const Table& table : tables)
      WriteWhole(dir / table.fileName, LittleEndianBytes(table.values));
    WriteWhole(dir / "ABSORB.DAT", FormatAbsorbFile(fits));
    WriteWhole(dir / "MACTABLES.TXT", Provenance(tables));
    return true;
  } catch (const std::exception& e) {
    error = std::string("Mass absorption coefficient tables: ") + e.what();
    return false;
  }
}

}  // namespace korvant
