#include "xray/ElementFiles.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string_view>

#include "core/Failure.h"

namespace korvant {

const char* ElementFileName(ElementFile file) {
  switch (file) {
    case ElementFile::Line:
      return "XLINE.DAT";
    case ElementFile::Edge:
      return "XEDGE.DAT";
    case ElementFile::Yield:
      return "XFLUR.DAT";
  }
  return "";
}

namespace {

// True when copy holds the file called name in the folder programPath; compared in place,
// without building the path, as this runs for every element of every calculation.
bool IsCopyOf(const ElementFileCache::Copy& copy, const std::string& programPath,
              std::string_view name) {
  const std::string_view path = copy.path;
  return copy.bytes && path.size() == programPath.size() + name.size() &&
         path.starts_with(programPath) && path.ends_with(name);
}

}  // namespace

std::array<float, 9> ReadElementRecord(ElementFileCache& cache, const std::string& programPath,
                                       ElementFile file, int z) {
  const std::string_view name = ElementFileName(file);
  auto path = [&] { return programPath + std::string(name); };
  if (z < 1 || z > 100) fault("Invalid atomic number " + std::to_string(z) + " for " + path());
  ElementFileCache::Copy& copy = cache.copies[static_cast<std::size_t>(file)];
  if (!IsCopyOf(copy, programPath, name)) {
    std::ifstream in(path(), std::ios::binary);
    if (!in) fault("File not found: " + path());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) fault("Cannot read " + path());
    copy.path = path();
    copy.bytes = std::move(bytes);
  }
  const int count = file == ElementFile::Edge ? 9 : 6;
  const std::size_t record = static_cast<std::size_t>(z) + 2;
  const std::size_t offset = (record - 1) * kElementRecordBytes;
  // A short file never yields zeros silently: the record must be there in full.
  if (copy.bytes->size() < offset + kElementRecordBytes)
    fault("Input past end of file " + path() + " (record " + std::to_string(record) + ")");
  std::array<float, 9> values{};
  const auto* p = reinterpret_cast<const unsigned char*>(copy.bytes->data() + offset);
  for (int i = 0; i < count; ++i) {
    const float value = LittleEndianFloat(p + 4 * i);
    if (!std::isfinite(value))
      fault("Invalid value in record " + std::to_string(record) + " of " + path());
    values[static_cast<std::size_t>(i)] = value;
  }
  return values;
}

}  // namespace korvant
