// The element data files of the program folder: XLINE.DAT (emission energies in eV of Ka,
// Kb, La, Lb, Ma, Mb), XEDGE.DAT (edge energies in eV of K, L1, L2, L3, M1..M5) and
// XFLUR.DAT (fluorescent yields of the six lines). Fixed records of 188 bytes numbered from
// 1; element Z is record Z + 2; 32-bit little-endian floats; 0 means not tabulated.
//
// Each file is read whole into memory the first time a record of it is needed after
// data initialisation, so loops over elements cost no file traffic; the results are those
// of reading the one record from the file.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>

namespace korvant {

enum class ElementFile { Line, Edge, Yield };

inline constexpr int kElementRecordBytes = 188;

// File name of each element data file.
const char* ElementFileName(ElementFile file);

struct ElementFileCache {
  struct Copy {
    std::string path;
    std::optional<std::string> bytes;
  };
  std::array<Copy, 3> copies;  // by ElementFile
  // Forget the copies (data initialisation: the next read takes the files as they are).
  void clear() { copies = {}; }
};

// The floats of element z's record of the file in programPath (6 for XLINE.DAT and
// XFLUR.DAT, 9 for XEDGE.DAT; the others 0). Throws Fault, for the caller's procedure
// boundary to report under its own name, when the file cannot be read, when it is too short
// to hold the record, or when z is outside 1..100.
// The 32-bit float stored little-endian at bytes, whatever the host's byte order (the layout
// of every binary data file of the program folder).
inline float LittleEndianFloat(const unsigned char* bytes) {
  return std::bit_cast<float>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                              uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

std::array<float, 9> ReadElementRecord(ElementFileCache& cache, const std::string& programPath,
                                       ElementFile file, int z);

}  // namespace korvant
