#include "xray/DataFileChecks.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/Failure.h"
#include "core/Format.h"
#include "core/ListInput.h"
#include "core/TextUtil.h"
#include "core/Ui.h"
#include "xray/ElementFiles.h"
#include "xray/XraySymbols.h"

namespace korvant {

namespace {

constexpr int kElements = 100;

// One binary table: fixed records of 32-bit little-endian floats. The program reads
// `used` floats of each record from firstRecord on; their physical range is low..high
// (0 always allowed: not tabulated).
struct BinaryTable {
  const char* Name;
  int RecordBytes;
  int Records;
  int FirstRecord;  // the record of element Z is Z + FirstRecord - 1
  int Used;
  float High;
  const char* What;  // what a value is, for the message
};

// Energies in eV: the heaviest element's K line and edge lie below 150 keV. Yields are
// fractions. MACs in cm2/g: the softest lines in the heaviest absorbers stay below 1e8
// (the fits reach some 3e7 there).
constexpr BinaryTable kTables[] = {
    {"XLINE.DAT", kElementRecordBytes, kElements + 2, 3, MaxRay, 2.0e5f, "line energy (eV)"},
    {"XEDGE.DAT", kElementRecordBytes, kElements + 2, 3, MaxEdg, 2.0e5f, "edge energy (eV)"},
    {"XFLUR.DAT", kElementRecordBytes, kElements + 2, 3, MaxRay, 1.0f, "fluorescent yield"},
    {"LINEMU.DAT", 2400, kElements, 1, 600, 1.0e8f, "MAC (cm2/g)"},
    {"CITZMU.DAT", 2400, kElements, 1, 600, 1.0e8f, "MAC (cm2/g)"},
    {"MCMASTER.DAT", 2400, kElements, 1, 600, 1.0e8f, "MAC (cm2/g)"},
    {"MAC30.DAT", 2400, kElements, 1, 600, 1.0e8f, "MAC (cm2/g)"},
    {"MACJTA.DAT", 2400, kElements, 1, 600, 1.0e8f, "MAC (cm2/g)"},
};

constexpr const char* kAbsorbName = "ABSORB.DAT";
// Five passes over the elements: 9 edge energies, then four groups of 5 coefficients.
constexpr int kAbsorbNumbers = kElements * (9 + 5 + 5 + 5 + 5);
constexpr double kAbsorbHighestEdge = 200.0;  // keV

// The whole file in one read (the start-up reads some 1.3 MB here).
std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) return std::nullopt;
  return bytes;
}

// A value in a message, in the general number form without its sign blank (a float table
// value with the digits of a float).
template <class T>
std::string Number(T value) {
  return Trim(NumStr(value));
}

// Where a value of the table sits, as an analyst looks it up.
std::string Position(const BinaryTable& t, int record, int value) {
  if (t.Used == 600) {
    const int absorber = value / MaxRay + 1;
    return "emitter Z " + std::to_string(record) + ", absorber Z " + std::to_string(absorber) +
           ", line " + kXrayLineNames[static_cast<std::size_t>(value % MaxRay)];
  }
  const int z = record - t.FirstRecord + 1;
  const char* slot = t.Used == MaxEdg ? kEdgeNames[static_cast<std::size_t>(value)]
                                      : kXrayLineNames[static_cast<std::size_t>(value)];
  return "Z " + std::to_string(z) + ", " + slot;
}

std::string CheckBinary(const BinaryTable& t, const std::string& bytes) {
  const std::size_t expected = static_cast<std::size_t>(t.RecordBytes) * t.Records;
  if (bytes.size() != expected)
    return "it holds " + std::to_string(bytes.size()) + " bytes where " + std::to_string(expected) +
           " belong (" + std::to_string(t.Records) + " records of " +
           std::to_string(t.RecordBytes) + " bytes)";
  bool tabulated = false;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  for (int record = t.FirstRecord; record <= t.Records; ++record) {
    const unsigned char* p = data + static_cast<std::size_t>(record - 1) * t.RecordBytes;
    for (int v = 0; v < t.Used; ++v) {
      const float value = LittleEndianFloat(p + 4 * v);
      // A NaN fails both comparisons.
      if (!(value >= 0.0f && value <= t.High))
        return std::string(t.What) + " " +
               (std::isfinite(value) ? Number(value) : std::string("(not a number)")) +
               " in record " + std::to_string(record) + " (" + Position(t, record, v) +
               ") is outside 0 to " + Number(t.High);
      tabulated = tabulated || value > 0.0f;
    }
  }
  if (!tabulated) return "it holds no tabulated value (every value is 0)";
  return {};
}

std::string CheckAbsorb(const std::string& bytes, const std::string& path) {
  ListInput in(bytes, path);
  int count = 0;
  bool tabulated = false;
  try {
    while (!in.atEnd()) {
      const int line = in.lineNumber();
      const double value = in.readDouble();
      ++count;
      if (count > kAbsorbNumbers) break;
      const int pass =
          count <= kElements * 9 ? 1 : 2 + (count - kElements * 9 - 1) / (kElements * 5);
      // Pass 1: edge energies in keV; pass 2 starts each element with C, the divisor from
      // barns per atom to cm2/g (never negative).
      const bool edge = pass == 1;
      const bool divisor = pass == 2 && (count - kElements * 9 - 1) % 5 == 0;
      if (!std::isfinite(value) || ((edge || divisor) && value < 0.0) ||
          (edge && value > kAbsorbHighestEdge))
        return "the number " + Number(value) + " on line " + std::to_string(line) +
               " is outside its range" +
               (edge      ? " (edge energy, 0 to 200 keV)"
                : divisor ? " (divisor C, at least 0)"
                          : "");
      tabulated = tabulated || (divisor && value > 0.0);
    }
  } catch (const Fault& f) {
    return f.what();
  }
  const std::string layout = " (100 elements in five passes of 9, 5, 5, 5 and 5 numbers)";
  if (count > kAbsorbNumbers)
    return "it holds more than " + std::to_string(kAbsorbNumbers) + " numbers" + layout;
  if (count < kAbsorbNumbers)
    return "it holds " + std::to_string(count) + " numbers where " +
           std::to_string(kAbsorbNumbers) + " belong" + layout;
  if (!tabulated) return "it holds no coefficients (every divisor C is 0)";
  return {};
}

}  // namespace

std::string DataFileFault(const std::string& programPath, const std::string& name) {
  const std::string path = programPath + name;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return {};
  const auto bytes = ReadWhole(path);
  if (!bytes) return "it cannot be read";
  if (name == kAbsorbName) return CheckAbsorb(*bytes, path);
  for (const BinaryTable& t : kTables)
    if (name == t.Name) return CheckBinary(t, *bytes);
  return {};
}

bool InitCheckDataFiles(Ui& ui, const std::string& programPath) {
  return guard(ui, "InitCheckDataFiles", [&] {
    auto check = [&](const std::string& name) {
      const std::string fault = DataFileFault(programPath, name);
      if (fault.empty()) return true;
      ui.warning("InitCheckDataFiles",
                 "The data file " + programPath + name + " is damaged: " + fault);
      return false;
    };
    for (const BinaryTable& t : kTables)
      if (!check(t.Name)) return false;
    return check(kAbsorbName);
  });
}

}  // namespace korvant
