// The values of a modal input file, through the program's one checked number conversion.
#include <gtest/gtest.h>

#include <string>

#include "core/Failure.h"
#include "modal/ModalInput.h"
#include "support/ScriptedUi.h"

namespace korvant {
namespace {

TEST(ModalInputFile, ValuesAreNumbersOrZeroAndOutOfRangeIsAFault) {
  test::TempDir dir;
  const std::string path = dir.file("POINTS.DAT");
  test::WriteFileBytes(path, "si al\r\n2.5,-1.5e2,12abc,x,7\r\n1e999\r\n");
  ModalInputFile in;
  ASSERT_TRUE(in.open(path));
  std::string labels;
  ASSERT_TRUE(in.readLabelLine(labels));
  for (float want : {2.5f, -150.0f, 0.0f, 0.0f, 7.0f}) EXPECT_EQ(in.readValue(), want);
  try {
    in.readValue();
    ADD_FAILURE() << "1e999 was read";
  } catch (const Fault& f) {
    EXPECT_EQ(std::string(f.what()), "Overflow reading \"1e999\" in " + path + ", line 3");
  }
  // Beyond the single-precision range and below the double range alike.
  for (const char* value : {"4e38", "1e-999"}) {
    test::WriteFileBytes(path, std::string("si\r\n") + value + "\r\n");
    ASSERT_TRUE(in.open(path));
    ASSERT_TRUE(in.readLabelLine(labels));
    EXPECT_THROW(in.readValue(), Fault) << value;
  }
}

}  // namespace
}  // namespace korvant
