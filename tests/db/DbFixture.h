// A fresh Context on a temporary program folder with a small element table, and helpers to
// make standard databases and samples for the database tests.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "app/Context.h"
#include "core/Sample.h"
#include "forms/StandardAsker.h"
#include "support/ScriptedUi.h"

namespace korvant::test {

struct ElementRowSpec {
  const char* Symbol;
  float Percent;
  int16_t Cations;
  int16_t Oxygens;
};

// A standard as the database stores it.
Sample MakeStandard(int16_t number, const std::string& name,
                    std::initializer_list<ElementRowSpec> elements,
                    const std::string& description = "", int16_t displayAsOxide = 0);

// Fill the table entries of a few common elements (symbols, default lines and crystals,
// atomic weights, default oxides and charges).
void FillSmallElementTable(ChemState& chem);

class DbTest : public ::testing::Test {
 protected:
  DbTest();

  // Create a new standard database through File New (the file dialog answered with name in
  // the program folder); it becomes DatabasePath.
  std::string NewDatabase(const std::string& name = "TEST.MDB");
  // Add a standard, failing the test when that does not succeed.
  void Add(const Sample& sample);
  // Read a standard, failing the test when that does not succeed.
  Sample Get(int16_t number);
  // File Export (mode 1: the standard index to path) or File Import (mode 2: path into the
  // open database), as the menu commands run them; true when the transfer succeeded.
  bool RunExchange(int mode, const std::string& path);

  TempDir home;
  ScriptedUi ui;
  Context ctx{ui};
  // The replace and delete questions, answered from ui.answers.
  StandardAsker asker{ui};
};

// A raw connection for looking at or tampering with a database file behind the store's back.
class RawDb {
 public:
  explicit RawDb(const std::string& path);
  ~RawDb();
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  void exec(const std::string& sql);
  // First column of the first row as text ("" for no row).
  std::string scalar(const std::string& sql);
  int64_t count(const std::string& table);
  sqlite3* handle() { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// Bit pattern of a float, for bit-identical comparisons.
uint32_t Bits(float value);

}  // namespace korvant::test
