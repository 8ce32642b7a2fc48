#include "MacTables.h"

#include <algorithm>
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
#include "MacCheck.h"
#include "MacHeinrich.h"
#include "MacLineEnergy.h"
#include "MacMcMaster.h"
#include "MacSources.h"

namespace korvant {

namespace {

constexpr double kHenkeLimitEv = 10000.0;    // LINEMU.DAT: Henke below, Elam from here up
constexpr double kElamFloorEv = 100.0;       // Elam's tables start at 100 eV
constexpr double kMcMasterFloorEv = 1000.0;  // the McMaster calculation starts at 1 keV
// Heinrich's expression is a power law suited to photoabsorption: where coherent and
// incoherent scattering make up more than this part of the attenuation (Elam), it falls
// short of the attenuation coefficient.
constexpr double kHeinrichScatterLimit = 0.25;
// Least cut-off term 1 - exp((b - E) / a) of a Heinrich value that is used.
constexpr double kHeinrichCutoffLimit = 0.5;

// MAC in cm^2/g of a photon of energyEv in the absorber (Z); 0 when not tabulated.
using MacSource = std::function<double(int absorber, double energyEv)>;
// The table's own source: its value where it is valid, or 0 with the reason in `gap`.
using OwnSource = std::function<double(int absorber, double energyEv, const char*& gap)>;

struct Substitute {
  const char* name;  // as MACTABLES.TXT and docs/mac-tables.md list it
  MacSource mac;
};

// One substitution of a table: why its own source had no value, what took its place.
struct Substitution {
  std::string gap, substitute;
  std::size_t order = 0;  // place of the substitute in the table's chain
  long count = 0;
};

struct Table {
  Table(const char* name, OwnSource source, std::vector<Substitute> substitutes)
      : fileName(name), own(std::move(source)), chain(std::move(substitutes)) {}
  const char* fileName;
  OwnSource own;
  std::vector<Substitute> chain;  // tried in order where the own source has no value
  std::vector<float> values;      // record (emitter) after record, 600 values each
  long fromOwnSource = 0;
  std::vector<Substitution> substitutions;

  void count(const char* gap, std::size_t order) {
    for (Substitution& s : substitutions)
      if (s.gap == gap && s.order == order) {
        ++s.count;
        return;
      }
    substitutions.push_back({gap, chain[order].name, order, 1});
    // Listed by gap, then in the order of the chain.
    std::sort(substitutions.begin(), substitutions.end(), [](const auto& a, const auto& b) {
      return a.gap != b.gap ? a.gap < b.gap : a.order < b.order;
    });
  }
};

using LineEnergies = std::array<std::array<double, kMacLineCount>, kMacElements>;

// Every record of a table: emitter Z = 1..100, absorber outer, line inner. An entry of a line
// that exists takes the own source's value, or else the first substitute that has one.
void FillTable(Table& table, const LineEnergies& lineEv) {
  table.values.assign(static_cast<std::size_t>(kMacElements) * kMacValuesPerRecord, 0.0f);
  for (int emitter = 1; emitter <= kMacElements; ++emitter) {
    for (int absorber = 1; absorber <= kMacElements; ++absorber) {
      for (int line = 1; line <= kMacLineCount; ++line) {
        double energy = lineEv[emitter - 1][line - 1];
        if (!(energy > 0.0)) continue;
        const char* gap = "not tabulated by the source";
        double mac = table.own(absorber, energy, gap);
        if (std::isfinite(mac) && mac > 0.0) {
          ++table.fromOwnSource;
        } else {
          mac = 0.0;
          for (std::size_t k = 0; k < table.chain.size(); ++k) {
            double value = table.chain[k].mac(absorber, energy);
            if (std::isfinite(value) && value > 0.0) {
              mac = value;
              table.count(gap, k);
              break;
            }
          }
        }
        std::size_t index = static_cast<std::size_t>(emitter - 1) * kMacValuesPerRecord +
                            static_cast<std::size_t>(absorber - 1) * kMacLineCount +
                            static_cast<std::size_t>(line - 1);
        table.values[index] = static_cast<float>(mac);
      }
    }
  }
}

// Es and Fm are in no compilation, and below Elam's 100 eV none tabulates an absorber beyond
// U. There the cross section per atom is taken from the nearest absorber that has one (Cf by
// Elam; U by Henke below 100 eV), at the energy that stands in the same place relative to its
// absorption edges: the energy is scaled by the ratio of the two absorbers' edge energies of
// the nearest edge below it (above the K edge: the K edges). Checked on neighbours that are
// tabulated (Cf estimated from Bk, U from Pa): see docs/mac-tables.md.
double NeighbourEstimate(const MacAbsorber& target, const MacAbsorber& source, double energyEv,
                         const std::function<double(int, double)>& sourceMac) {
  int shell = -1;
  for (int i = 0; i < kMacShellCount; ++i) {
    const double e = target.shellEv[i];
    if (!(e > 0.0) || !(source.shellEv[i] > 0.0) || e > energyEv) continue;
    if (shell < 0 || e > target.shellEv[shell]) shell = i;
  }
  if (shell < 0) {  // below every edge: the lowest one
    for (int i = 0; i < kMacShellCount; ++i) {
      const double e = target.shellEv[i];
      if (!(e > 0.0) || !(source.shellEv[i] > 0.0)) continue;
      if (shell < 0 || e < target.shellEv[shell]) shell = i;
    }
  }
  if (shell < 0 || !(target.atomicWeight > 0.0)) return 0.0;
  const double scaled = energyEv * source.shellEv[shell] / target.shellEv[shell];
  return sourceMac(source.z, scaled) * source.atomicWeight / target.atomicWeight;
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

// Words of `text` in lines of at most `width` characters, each line begun with `indent`.
std::string Wrapped(const std::string& text, const std::string& indent, std::size_t width = 88) {
  std::string out, line = indent;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(pos, end - pos);
    pos = end + 1;
    if (word.empty()) continue;
    if (line.size() > indent.size() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line = indent;
    }
    if (line.size() > indent.size()) line += " ";
    line += word;
  }
  if (line.size() > indent.size()) out += line + "\n";
  return out;
}

// One table's section: the file name, what its own source is, and every substitution with
// its count. Continuation lines are indented, as the table window reads them.
std::string TableSection(const Table& table, const char* description) {
  std::string text = std::string(description) +
                     " From the source: " + std::to_string(table.fromOwnSource) + " entries.";
  if (table.substitutions.empty()) {
    text += " No substitutions.";
  } else {
    text += " Substituted:";
    for (std::size_t i = 0; i < table.substitutions.size(); ++i) {
      const Substitution& s = table.substitutions[i];
      text += " " + s.gap + ": " + s.substitute + ", " + std::to_string(s.count) +
              (i + 1 < table.substitutions.size() ? ";" : ".");
    }
  }
  std::string wrapped = Wrapped(text, std::string(14, ' '));
  char head[16];
  std::snprintf(head, sizeof head, "%-13s ", table.fileName);
  return head + wrapped.substr(14);
}

std::string Provenance(const std::vector<Table>& tables,
                       const std::array<const char*, kMacTableCount>& descriptions,
                       const MacCheckResult& check, long existing) {
  std::string text =
      "Mass absorption coefficient tables of this installation\n"
      "\n"
      "Each table holds, for every emitter Z = 1..100 and its lines Ka, Kb, La, Lb, Ma, Mb,\n"
      "the mass absorption coefficient (cm2/g) of the line in every absorber Z = 1..100.\n"
      "Every entry of a line that exists (a line with an energy in XLINE.DAT) is positive:\n"
      "where a table's own source has no valid value, a named substitute stands in, and\n"
      "every substitution is listed below with its count. Entries of lines that do not\n"
      "exist are 0.\n"
      "\n"
      "Line energies (xraylib 4), intensity-weighted by xraylib's radiative rates:\n"
      "Ka = KL3+KL2 (Ka1,2), Kb = KM3+KM2 (Kb1,3), La = L3M5+L3M4 (La1,2), Lb = L2M4 (Lb1),\n"
      "Ma = M5N7+M5N6 (Ma1,2), Mb = M4N6; Li Ka 54.3 eV and Be Ka 108.5 eV (Bearden 1967).\n"
      "\n"
      "Captions of the table choice\n";
  for (const MacTableCaption& row : kMacTableCaptions)
    text += "  " + std::string(row.Caption) + "\n";
  text += "\n";
  for (std::size_t t = 0; t < tables.size(); ++t) text += TableSection(tables[t], descriptions[t]);
  text +=
      "ABSORB.DAT    Edge energies (xraylib) and the McMaster-form fit coefficients of\n"
      "              photoabsorption, coherent and incoherent scattering (barns/atom).\n"
      "\n"
      "Es and Fm are in no compilation, and below 100 eV none tabulates an absorber beyond U:\n"
      "there the cross section per atom of the nearest tabulated absorber (Cf by Elam, U by\n"
      "Henke) is taken at the energy that stands in the same place relative to its edges.\n"
      "\n"
      "A laboratory's own tables in the same binary layout may replace these files.\n"
      "\n"
      "Entries tabulated (of 60000):\n";
  for (const Table& table : tables) {
    long positive = 0;
    for (float v : table.values) positive += v > 0.0f ? 1 : 0;
    char line[80];
    std::snprintf(line, sizeof line, "  %-13s %5ld\n", table.fileName, positive);
    text += line;
  }
  std::string checkText = "Check made when the tables are written (" + std::to_string(existing) +
                          " entries of lines that exist per table): no entry is 0, and an "
                          "entry more than three times above or below the median of the "
                          "other four tables stands only with a documented reason. Such "
                          "entries:";
  for (int t = 0; t < kMacTableCount; ++t)
    checkText += std::string(t == 0 ? " " : ", ") + MacTableFile(t) + " " +
                 std::to_string(check.outOfBand[static_cast<std::size_t>(t)]);
  text += "\n" + Wrapped(checkText + ".", "");
  const auto& documented = MacDocumentedDeviations();
  if (!documented.empty()) text += "Documented reasons:\n";
  for (const MacDocumentedDeviation& d : documented) {
    static constexpr const char* kLines[] = {"Ka", "Kb", "La", "Lb", "Ma", "Mb"};
    std::string entry = ElementSymbol(d.emitter) + " " + kLines[d.line - 1] + " in " +
                        ElementSymbol(d.absorberFirst);
    if (d.absorberLast != d.absorberFirst) entry += ".." + ElementSymbol(d.absorberLast);
    entry += " (" + std::string(d.table != nullptr ? d.table : "every table") + "): " + d.reason;
    text += Wrapped(entry, "  ");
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
      "J. A. Bearden, Rev. Mod. Phys. 39 (1967) 78.\n"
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
    for (int z = 1; z <= kMacElements; ++z) {
      absorbers.push_back(MacAbsorberData(z));
      atomicWeights.push_back(absorbers.back().atomicWeight);
    }
    const HenkeTables henke(kHenkeDir, atomicWeights);

    LineEnergies lineEv{};
    long existingLines = 0;
    for (int z = 1; z <= kMacElements; ++z)
      for (int line = 1; line <= kMacLineCount; ++line) {
        lineEv[z - 1][line - 1] = MacLineEnergyEv(z, line);
        existingLines += lineEv[z - 1][line - 1] > 0.0 ? 1 : 0;
      }

    std::vector<McMasterFit> fits;
    for (const MacAbsorber& absorber : absorbers) fits.push_back(FitMcMaster(absorber, elam));

    // Henke's f2 is photoabsorption only; Elam's scattering (nothing below its 100 eV foot,
    // where it is negligible) completes the attenuation. 0 beyond Henke (Z > 92, E > 30 keV).
    auto henkeTotal = [&](int a, double eV) {
      double photo = henke.photo(a, eV);
      if (photo <= 0.0) return 0.0;
      return photo + elam.coherent(a, eV) + elam.incoherent(a, eV);
    };
    auto elamTotal = [&](int a, double eV) { return elam.total(a, eV); };
    // LINEMU's composition, the reference of the estimates: Henke below 10 keV, Elam above
    // and for absorbers beyond U.
    auto henkeElam = [&](int a, double eV) {
      double henkeValue = eV < kHenkeLimitEv ? henkeTotal(a, eV) : 0.0;
      return henkeValue > 0.0 ? henkeValue : elam.total(a, eV);
    };
    auto estimate = [&](int a, double eV) {
      if (a <= 92) return 0.0;
      double fromCf =
          a > 98 ? NeighbourEstimate(absorbers[a - 1], absorbers[97], eV, elamTotal) : 0.0;
      if (fromCf > 0.0) return fromCf;
      return NeighbourEstimate(absorbers[a - 1], absorbers[91], eV, henkeTotal);
    };
    const Substitute henkeBelow1keV{"Henke (1993) + Elam scattering", [&](int a, double eV) {
                                      return eV < kMcMasterFloorEv ? henkeTotal(a, eV) : 0.0;
                                    }};
    const Substitute henkeBelow10keV{"Henke (1993) + Elam scattering", [&](int a, double eV) {
                                       return eV < kHenkeLimitEv ? henkeTotal(a, eV) : 0.0;
                                     }};
    const Substitute henkeAnywhere{"Henke (1993)", henkeTotal};
    const Substitute elamSubstitute{"Elam (2002)", elamTotal};
    const Substitute neighbour{"estimate from the nearest tabulated absorber", estimate};

    std::vector<Table> tables;
    tables.emplace_back(
        MacTableFile(0),  // LINEMU.DAT
        [&](int a, double eV, const char*& gap) {
          if (a > 98)
            gap = "absorber Es or Fm (in no compilation)";
          else if (eV < kElamFloorEv && a > 92)
            gap = "below 100 eV in absorbers beyond U";
          return henkeElam(a, eV);
        },
        std::vector<Substitute>{neighbour});
    tables.emplace_back(
        MacTableFile(1),  // CITZMU.DAT
        [&](int a, double eV, const char*& gap) {
          if (a > 98)
            gap = "absorber Es or Fm (in no compilation)";
          else if (eV < kElamFloorEv)
            gap = "below 100 eV (Elam's lowest energy)";
          // Elam's Cs table below its M5 edge (726 eV) lies 3.5-4.5 times above its
          // neighbours Xe and Ba and above Henke and Chantler, as if the M edges were
          // missing (B Ka in Cs: 21900 against 3900-6600 cm2/g).
          if (a == 55 && eV < absorbers[54].edgeEv[8]) {
            gap = "Cs below its M5 edge (Elam's Cs table reads 4x high there)";
            return 0.0;
          }
          return elam.total(a, eV);
        },
        std::vector<Substitute>{henkeAnywhere, neighbour});
    tables.emplace_back(
        MacTableFile(2),  // MCMASTER.DAT
        [&](int a, double eV, const char*& gap) {
          if (eV < kMcMasterFloorEv)
            gap = "below 1 keV (the McMaster calculation's lowest energy)";
          else if (!McMasterHasFit(a))
            gap = "absorber without a McMaster fit";
          return EvaluateMcMaster(a, fits[a - 1], eV / 1000.0).total;
        },
        std::vector<Substitute>{henkeBelow1keV, elamSubstitute, neighbour});
    tables.emplace_back(
        MacTableFile(3),  // MAC30.DAT
        [&](int a, double eV, const char*& gap) {
          const MacAbsorber& absorber = absorbers[a - 1];
          if (const char* why = HeinrichOutOfRange(absorber, eV)) {
            gap = why;
            return 0.0;
          }
          const double total = elam.total(a, eV);
          if (total > 0.0 &&
              elam.coherent(a, eV) + elam.incoherent(a, eV) > kHeinrichScatterLimit * total) {
            gap = "scattering over a quarter of the attenuation (Elam)";
            return 0.0;
          }
          // On the steep foot of its cut-off term the value hangs on where the expression
          // puts the cut-off (b), not on the power law: B Ka in Ag and Es Ma in Pu read
          // 10-40 times below every compilation there.
          double cutoff = 0.0;
          const double mu = HeinrichMac(absorber, eV, &cutoff);
          gap = cutoff < kHeinrichCutoffLimit ? "on the foot of the expression's cut-off"
                                              : "expression not positive";
          return cutoff < kHeinrichCutoffLimit ? 0.0 : mu;
        },
        std::vector<Substitute>{henkeBelow10keV, elamSubstitute, neighbour});
    tables.emplace_back(
        MacTableFile(4),  // MACJTA.DAT
        [&](int a, double eV, const char*& gap) {
          if (a > 92) gap = "absorber beyond U (Chantler ends at Z = 92)";
          return chantler.total(a, eV);
        },
        std::vector<Substitute>{elamSubstitute, neighbour});
    const std::array<const char*, kMacTableCount> descriptions = {
        "Below 10 keV: Henke, Gullikson & Davis (1993) photoabsorption (from f2) plus Elam "
        "coherent and incoherent scattering, absorbers H..U. From 10 keV, and for absorbers "
        "Np..Cf: Elam, Ravel & Sieber (2002) total attenuation.",
        "Elam, Ravel & Sieber (2002) photoabsorption + coherent + incoherent scattering, "
        "absorbers H..Cf, from 100 eV.",
        "McMaster-form fits (McMaster et al. 1969) made by least squares to the Elam cross "
        "sections (ABSORB.DAT), evaluated at the lines from 1 keV, for every absorber but Po, "
        "At, Fr, Ra, Ac, Pa, Np, Am..Fm.",
        "Heinrich (1986) parameterisation, absorbers Li..Am, from 100 eV, not above the K edge "
        "of absorbers from Sn on, not below both the M5 and N1 edges, and not where scattering "
        "is over a quarter of the attenuation.",
        "Chantler (2005) FFAST total attenuation (photoelectric + coherent + incoherent), "
        "absorbers H..U."};

    for (Table& table : tables) FillTable(table, lineEv);

    std::array<MacTableValues, kMacTableCount> values;
    for (int t = 0; t < kMacTableCount; ++t) values[t] = tables[t].values;
    const MacCheckResult check = CheckMacTables(values, lineEv, MacDocumentedDeviations());
    if (!check.failures.empty()) {
      std::string message = std::to_string(check.failures.size()) + " failed checks:";
      for (const std::string& failure : check.failures) message += "\n  " + failure;
      throw std::runtime_error(message);
    }

    const std::filesystem::path dir(outDir);
    std::filesystem::create_directories(dir);
    for (const Table& table : tables)
      WriteWhole(dir / table.fileName, LittleEndianBytes(table.values));
    WriteWhole(dir / "ABSORB.DAT", FormatAbsorbFile(fits));
    WriteWhole(dir / "MACTABLES.TXT",
               Provenance(tables, descriptions, check, existingLines * kMacElements));
    return true;
  } catch (const std::exception& e) {
    error = std::string("Mass absorption coefficient tables: ") + e.what();
    return false;
  }
}

}  // namespace korvant
