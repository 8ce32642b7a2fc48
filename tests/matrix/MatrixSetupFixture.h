// A Context on a temporary program folder with the element table filled, the log captured,
// and writers for the binary element data files and MAC tables the matrix set-up reads.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Context.h"
#include "app/Log.h"
#include "chem/ChemFixture.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "matrix/ZafState.h"
#include "support/ScriptedUi.h"

namespace korvant::test {

class CapturedLog : public LogSink {
 public:
  std::string text;
  void append(const std::string& batch) override { text += batch; }
  std::size_t length() const override { return text.size(); }
  void trimFront(std::size_t n) override { text.erase(0, n); }
};

struct MatrixFixture {
  TempDir dir;
  ScriptedUi ui;
  Context ctx{ui};
  CapturedLog sink;
  // The working record of the fixture's calculations.
  std::unique_ptr<ZafState> working = std::make_unique<ZafState>();
  ZafState& zaf = *working;

  MatrixFixture() {
    FillElementTable(ctx.chem);
    ctx.app.ProgramPath = dir.path() + "/";
    ctx.app.LogWindowBufferSize = 10000000;
    ctx.logSink = &sink;
  }

  std::string file(const std::string& name) const { return dir.file(name); }
  float aw(int z) const { return ctx.chem.ElementTable[static_cast<std::size_t>(z)].AtomicWeight; }

  // Everything written to the log so far, as lines.
  std::vector<std::string> logLines() {
    IODumpLog(ctx);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < sink.text.size()) {
      std::size_t end = sink.text.find("\r\n", start);
      if (end == std::string::npos) end = sink.text.size();
      lines.push_back(sink.text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }
  bool logHas(const std::string& line) {
    for (const auto& l : logLines())
      if (l == line) return true;
    return false;
  }
};

// Binary files of fixed records of little-endian floats.
inline std::string FloatBytes(const std::vector<float>& values) {
  std::string bytes(values.size() * sizeof(float), '\0');
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

// XLINE.DAT / XEDGE.DAT / XFLUR.DAT: 102 records of 188 bytes, record Z + 2 holding the
// given values of element Z (in eV for energies), zeros elsewhere.
inline void WriteElementFile(const std::string& path,
                             const std::map<int, std::vector<float>>& rows) {
  std::string bytes(102 * 188, '\0');
  for (const auto& [z, values] : rows) {
    std::string record = FloatBytes(values);
    bytes.replace(static_cast<std::size_t>(z + 1) * 188, record.size(), record);
  }
  WriteFileBytes(path, bytes);
}

// A MAC table of 100 records of 600 floats with the given (emitter, absorber, line) values.
struct MacEntry {
  int emitter, absorber, line;
  float value;
};
inline void WriteMacTable(const std::string& path, const std::vector<MacEntry>& entries) {
  std::vector<float> values(100 * 600, 0.0f);
  for (const MacEntry& e : entries)
    values[static_cast<std::size_t>((e.emitter - 1) * 600 + (e.absorber - 1) * 6 + e.line - 1)] =
        e.value;
  WriteFileBytes(path, FloatBytes(values));
}

}  // namespace korvant::test
