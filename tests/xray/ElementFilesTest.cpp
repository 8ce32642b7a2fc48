#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "core/Failure.h"
#include "support/ScriptedUi.h"
#include "xray/ElementFiles.h"

namespace korvant {
namespace {

using test::TempDir;
using test::WriteFileBytes;

// 102 records of 188 bytes; record r holds the float r + i / 10 at index i (little-endian,
// written byte by byte) so that a wrong record or byte order shows.
std::string RecordBytes() {
  std::string bytes;
  for (int r = 1; r <= 102; ++r) {
    std::string record(188, '\0');
    for (int i = 0; i < 9; ++i) {
      float v = static_cast<float>(r) + static_cast<float>(i) / 10.0f;
      uint32_t bits = std::bit_cast<uint32_t>(v);
      for (int b = 0; b < 4; ++b) record[4 * i + b] = static_cast<char>((bits >> (8 * b)) & 0xff);
    }
    bytes += record;
  }
  return bytes;
}

TEST(ReadElementRecord, TakesRecordZPlusTwoLittleEndian) {
  TempDir dir;
  WriteFileBytes(dir.file("XEDGE.DAT"), RecordBytes());
  WriteFileBytes(dir.file("XLINE.DAT"), RecordBytes());
  ElementFileCache cache;
  const std::string home = dir.path() + "/";
  auto fe = ReadElementRecord(cache, home, ElementFile::Edge, 26);
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(fe[i], 28.0f + i / 10.0f);
  // XLINE.DAT and XFLUR.DAT records hold six values.
  auto fm = ReadElementRecord(cache, home, ElementFile::Line, 100);
  EXPECT_FLOAT_EQ(fm[5], 102.5f);
  EXPECT_EQ(fm[6], 0.0f);
}

TEST(ReadElementRecord, ReadsTheFileOnceUntilTheCacheIsCleared) {
  TempDir dir;
  const std::string home = dir.path() + "/";
  WriteFileBytes(dir.file("XFLUR.DAT"), RecordBytes());
  ElementFileCache cache;
  EXPECT_FLOAT_EQ(ReadElementRecord(cache, home, ElementFile::Yield, 1)[0], 3.0f);
  WriteFileBytes(dir.file("XFLUR.DAT"), std::string(102 * 188, '\0'));
  EXPECT_FLOAT_EQ(ReadElementRecord(cache, home, ElementFile::Yield, 1)[0], 3.0f);
  cache.clear();
  EXPECT_EQ(ReadElementRecord(cache, home, ElementFile::Yield, 1)[0], 0.0f);
}

TEST(ReadElementRecord, FaultsInsteadOfReadingPastTheData) {
  TempDir dir;
  const std::string home = dir.path() + "/";
  ElementFileCache cache;
  EXPECT_THROW(ReadElementRecord(cache, home, ElementFile::Line, 26), Fault);  // no file
  WriteFileBytes(dir.file("XLINE.DAT"), RecordBytes().substr(0, 101 * 188 + 187));
  EXPECT_NO_THROW(ReadElementRecord(cache, home, ElementFile::Line, 99));
  EXPECT_THROW(ReadElementRecord(cache, home, ElementFile::Line, 100), Fault);
  EXPECT_THROW(ReadElementRecord(cache, home, ElementFile::Line, 0), Fault);
  EXPECT_THROW(ReadElementRecord(cache, home, ElementFile::Line, 101), Fault);
  // A value that is not a number never reaches the physics.
  std::string bytes = RecordBytes();
  bytes.replace(27 * 188, 4, "\x00\x00\xc0\x7f", 4);  // NaN as the first float of Fe
  WriteFileBytes(dir.file("XEDGE.DAT"), bytes);
  EXPECT_THROW(ReadElementRecord(cache, home, ElementFile::Edge, 26), Fault);
}

}  // namespace
}  // namespace korvant
