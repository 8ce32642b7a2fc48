// The Element table (and the standards' names) of a standard database held in memory between
// searches. A search of the
// desktop's Find and Match windows reads it from the file only when the file has changed
// since the last read (another database opened, a standard added, modified or deleted, or
// another program's change), so that a search of a large database is a pass over memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace korvant {

// One Element row: the standard number, the symbol trimmed and lower-cased, and the weight
// percent as stored (a 32-bit value).
struct ElementRow {
  int16_t Number = 0;
  std::string Symbol;
  float Percent = 0.0f;
};

// The file as the searches read it.
struct ElementTable {
  // Grouped by standard in ascending number, each standard's rows in stored order (the order
  // of its channels).
  std::vector<ElementRow> Rows;
  // Name (trimmed) of every standard of the Standard table.
  std::unordered_map<int16_t, std::string> Names;
};

// What identifies a state of the file: its size, modification time and the database's own
// change counter, which every committed write advances.
struct ElementRowsStamp {
  std::string Path;
  std::uintmax_t Size = 0;
  int64_t Modified = 0;
  uint32_t ChangeCounter = 0;
  bool operator==(const ElementRowsStamp&) const = default;
};

class ElementRowsCache {
 public:
  // The tables of the database at path, read in one pass over each when the file is not the
  // one last read or has changed since. A file that cannot be read throws (DbError or Fault)
  // for the caller's fault box. A reading kept by a caller stays whole while a later search
  // reads the file again (events run during a match).
  std::shared_ptr<const ElementTable> read(const std::string& path);
  // Times the file was read (for the tests of the cache).
  int reads() const { return reads_; }

 private:
  ElementRowsStamp stamp_;
  std::shared_ptr<const ElementTable> table_;
  int reads_ = 0;
};

}  // namespace korvant
