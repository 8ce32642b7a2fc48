/*
 * Compares five mass absorption tables entry by entry and gathers the disagreements as readable
 * messages instead of stopping at the first. CheckMacTablesInFolder loads the tables and line
 * energies from disk and hands them, with the built-in list of accepted deviations, to
 * CheckMacTables. There each value is held against the median of the other tables. The list is
 * checked in turn: an accepted deviation that excuses nothing becomes a failure too, so it must be
 * kept in step with the tables.
 */
#include "MacCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "MacSources.h"

namespace korvant {

namespace {

constexpr const char* kLineNames[kMacLineCount] = {"Ka", "Kb", "La", "Lb", "Ma", "Mb"};

std::size_t Index(int emitter, int line, int absorber) {
  return static_cast<std::size_t>(emitter - 1) * kMacValuesPerRecord +
         static_cast<std::size_t>(absorber - 1) * kMacLineCount +
         static_cast<std::size_t>(line - 1);
}

// Takes its argument by value because sorting reorders it. The list must not be empty; an even
// count averages the middle two, so 1, 2, 4, 10 gives 3.
double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

std::string Entry(const char* table, int emitter, int line, int absorber) {
  return std::string(table) + " " + ElementSymbol(emitter) + " " + kLineNames[line - 1] + " in " +
         ElementSymbol(absorber);
}

// IEEE single precision, least significant byte first, whatever the machine's order.
std::vector<float> ReadFloats(const std::filesystem::path& path, std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The buffer iterators leave the stream's state flags alone, so this catches a file that failed
  // to open.
  if (!in.eof() && !in) throw std::runtime_error("Cannot read " + path.string());
  if (bytes.size() < count * 4)
    throw std::runtime_error(path.string() + " is shorter than " + std::to_string(count * 4) +
                             " bytes");
  std::vector<float> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Bytes are taken from the highest down, so 00 00 80 3F becomes 0x3F800000, which is 1.0. The
    // bits are then copied with memcpy because reading an integer through a float pointer is
    // undefined behaviour.
    std::uint32_t bits = 0;
    for (int b = 3; b >= 0; --b)
      bits = (bits << 8) | static_cast<unsigned char>(bytes[4 * i + static_cast<std::size_t>(b)]);
    std::memcpy(&values[i], &bits, sizeof bits);
  }
  return values;
}

}  // namespace

MacCheckResult CheckMacTables(
    const std::array<MacTableValues, kMacTableCount>& tables,
    const std::array<std::array<double, kMacLineCount>, kMacElements>& lineEv,
    const std::vector<MacDocumentedDeviation>& documented) {
  MacCheckResult result;
  const std::size_t size = static_cast<std::size_t>(kMacElements) * kMacValuesPerRecord;
  // Index does no bounds checking, so all table sizes are settled before the main loop.
  for (int t = 0; t < kMacTableCount; ++t)
    if (tables[static_cast<std::size_t>(t)].size() != size)
      throw std::runtime_error(std::string(MacTableFile(t)) +
                               " does not hold 100 records of 600 values");
  std::vector<bool> used(documented.size(), false);
  // Besides answering, this marks the matching entry as used, so it should be called only for
  // values really outside the band. The search ends at the first match: if two entries overlap,
  // the later one gets no credit for the shared absorbers and may be reported as covering nothing.
  auto documentedReason = [&](int t, int emitter, int line, int absorber) -> bool {
    for (std::size_t d = 0; d < documented.size(); ++d) {
      const MacDocumentedDeviation& dev = documented[d];
      if (dev.table != nullptr && std::strcmp(dev.table, MacTableFile(t)) != 0) continue;
      if (dev.emitter == emitter && dev.line == line && absorber >= dev.absorberFirst &&
          absorber <= dev.absorberLast) {
        used[d] = true;
        return true;
      }
    }
    return false;
  };

  for (int emitter = 1; emitter <= kMacElements; ++emitter) {
    for (int line = 1; line <= kMacLineCount; ++line) {
      // A line without a positive energy does not exist, so whatever the tables hold there is
      // ignored.
      if (!(lineEv[static_cast<std::size_t>(emitter - 1)][static_cast<std::size_t>(line - 1)] >
            0.0))
        continue;
      for (int absorber = 1; absorber <= kMacElements; ++absorber) {
        const std::size_t i = Index(emitter, line, absorber);
        for (int t = 0; t < kMacTableCount; ++t) {
          const auto ts = static_cast<std::size_t>(t);
          const double value = tables[ts][i];
          // Written as a negated comparison so that NaN fails as well. Such an entry is a failure
          // even where a deviation is listed, because the list is consulted only for values
          // outside the band.
          if (!(value > 0.0) || !std::isfinite(value)) {
            ++result.zeros[ts];
            result.failures.push_back(Entry(MacTableFile(t), emitter, line, absorber) +
                                      ": no positive value");
            continue;
          }
          std::vector<double> others;
          for (int o = 0; o < kMacTableCount; ++o) {
            const double v = tables[static_cast<std::size_t>(o)][i];
            // Unusable values of other tables are left out, so one table's hole does not drag down
            // the median used to judge the rest. The median may therefore rest on fewer than four
            // values.
            if (o != t && v > 0.0 && std::isfinite(v)) others.push_back(v);
          }
          // With no other usable value there is nothing to compare against, and the entry passes.
          if (others.empty()) continue;
          const double median = MedianOf(others);
          // The limits themselves pass: for a median of 300, values from 100 to 900 are accepted.
          if (value >= median / kMacBand && value <= median * kMacBand) continue;
          // Counted before the list is consulted, so documented is a subset of outOfBand and the
          // undocumented number is their difference.
          ++result.outOfBand[ts];
          if (documentedReason(t, emitter, line, absorber)) {
            ++result.documented[ts];
            continue;
          }
          char text[160];
          std::snprintf(text, sizeof text,
                        ": %.4g cm2/g, outside x%g of %.4g, the median of the other tables", value,
                        kMacBand, median);
          result.failures.push_back(Entry(MacTableFile(t), emitter, line, absorber) + text);
        }
      }
    }
  }
  for (std::size_t d = 0; d < documented.size(); ++d) {
    // One excused value is enough to keep an entry, however wide its absorber range. A misspelt
    // table name never matches and so shows up here.
    if (used[d]) continue;
    const MacDocumentedDeviation& dev = documented[d];
    result.failures.push_back("Documented deviation " +
                              std::string(dev.table != nullptr ? dev.table : "(every table)") +
                              " " + ElementSymbol(dev.emitter) + " " + kLineNames[dev.line - 1] +
                              " in " + ElementSymbol(dev.absorberFirst) + ".." +
                              ElementSymbol(dev.absorberLast) + " covers no entry any more");
  }
  return result;
}

MacCheckResult CheckMacTablesInFolder(const std::string& dir) {
  const std::filesystem::path folder(dir);
  std::array<MacTableValues, kMacTableCount> tables;
  for (int t = 0; t < kMacTableCount; ++t)
    tables[static_cast<std::size_t>(t)] = ReadFloats(
        folder / MacTableFile(t), static_cast<std::size_t>(kMacElements) * kMacValuesPerRecord);
  // XLINE.DAT: element Z in record Z + 2 of 47 floats; floats 1..6 are the line energies.
  const std::vector<float> xline = ReadFloats(folder / "XLINE.DAT", 102 * 47);
  std::array<std::array<double, kMacLineCount>, kMacElements> lineEv{};
  // Record Z + 2 counted from 1 starts at float (Z + 1) * 47 counted from 0, so the Ka energy of
  // element 26 is at 27 * 47 = 1269.
  for (int z = 1; z <= kMacElements; ++z)
    for (int line = 1; line <= kMacLineCount; ++line)
      lineEv[static_cast<std::size_t>(z - 1)][static_cast<std::size_t>(line - 1)] =
          xline[static_cast<std::size_t>(z + 1) * 47 + static_cast<std::size_t>(line - 1)];
  return CheckMacTables(tables, lineEv, MacDocumentedDeviations());
}

// The list is built on the first call and shared by reference afterwards. Table names must equal
// those of MacTableFile exactly, and line numbers must stay within 1 to 6 because messages index
// kLineNames with them. Keep absorber ranges as narrow as the disagreement, since any out-of-band
// value inside a range is excused.
const std::vector<MacDocumentedDeviation>& MacDocumentedDeviations() {
  // Where the compilations themselves disagree by more than the band: the softest lines,
  // where Henke's tables rest on measurements and Elam's and Chantler's on calculation, and
  // lines within a few eV of an absorption edge of the absorber, where the edge energy, the
  // white line above it and the point each compilation jumps at decide the value.
  static constexpr const char* kSoftest =
      "below 110 eV Henke's measured tables and the calculated ones (Elam, Chantler) differ "
      "by factors up to 30 near the M2,3, N4,5 and O edges; the substitutes of the other "
      "tables stand on Henke there";
  static constexpr const char* kWhiteLine =
      "line on the M4,5 edges of the lanthanide absorber, whose 3d-4f white line Henke "
      "measures and the calculated tables and expressions smooth away";
  static const std::vector<MacDocumentedDeviation> kList = {
      {"MACJTA.DAT", 3, 1, 21, 92, kSoftest},  // Li Ka, 54.3 eV, in Sc..U
      {"MACJTA.DAT", 4, 1, 37, 91, kSoftest},  // Be Ka, 108.5 eV, in Rb..Pa
      {"CITZMU.DAT", 4, 1, 47, 91, kSoftest},  // Be Ka in Ag..Pa
      {nullptr, 5, 1, 91, 92,
       "B Ka (183.3 eV) just below the O3 edge of Pa and U (187, 192 eV): Henke's values are "
       "3-5 times Elam's and Chantler's"},
      {"MACJTA.DAT", 5, 1, 63, 63,
       "B Ka in Eu, on the 4d-4f giant resonance above the N4,5 edges, which Chantler's "
       "calculation puts 2-3 times lower than Henke and Elam"},
      {nullptr, 9, 1, 54, 54, "F Ka (676.8 eV) 0.4 eV above the M5 edge of Xe (676.4 eV)"},
      {nullptr, 10, 1, 57, 57, "Ne Ka (848.5 eV) between the M5 and M4 edges of La (836, 853 eV)"},
      {nullptr, 21, 4, 21, 21, "Sc Lb (400.1 eV) on the L3 white line of Sc (edge 398.7 eV)"},
      {nullptr, 22, 3, 49, 49, "Ti La (451.8 eV) 0.4 eV above the M4 edge of In (451.4 eV)"},
      {nullptr, 22, 4, 49, 49, "Ti Lb (457.8 eV) 6 eV above the M4 edge of In (451.4 eV)"},
      {nullptr, 24, 4, 52, 52, "Cr Lb (581.4 eV) between the M5 and M4 edges of Te (573, 583 eV)"},
      {nullptr, 25, 3, 53, 53, "Mn La (637.0 eV) 6 eV above the M4 edge of I (630.8 eV)"},
      {nullptr, 25, 4, 53, 53, "Mn Lb (648.1 eV) 17 eV above the M4 edge of I (630.8 eV)"},
      {nullptr, 27, 4, 56, 56, "Co Lb (790.7 eV) between the M5 and M4 edges of Ba (780, 796 eV)"},
      {nullptr, 28, 4, 10, 10, "Ni Lb (868.3 eV) 2 eV below the K edge of Ne (870.2 eV)"},
      {nullptr, 29, 3, 59, 59, "Cu La (929.5 eV) 0.7 eV above the M5 edge of Pr (928.8 eV)"},
      {nullptr, 29, 4, 59, 59, "Cu Lb (949.4 eV) 1 eV above the M4 edge of Pr (948.3 eV)"},
      {nullptr, 58, 1, 54, 54,
       "Ce Ka (34564 eV) 3 eV above the K edge of Xe (34561 eV): two tables take the value "
       "below the edge"},
      {nullptr, 58, 6, 58, 58, kWhiteLine},  // Ce Mb in Ce
      {nullptr, 59, 5, 59, 59, kWhiteLine},  // Pr Ma in Pr
      {nullptr, 59, 6, 59, 59, kWhiteLine},  // Pr Mb in Pr
      {nullptr, 60, 6, 60, 60, kWhiteLine},  // Nd Mb in Nd
  };
  return kList;
}

}  // namespace korvant
