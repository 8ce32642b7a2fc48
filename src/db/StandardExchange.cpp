#include "db/StandardExchange.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "chem/Convert.h"
#include "chem/SampleDefaults.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/Sample.h"
#include "core/Sqlite.h"
#include "core/TextLines.h"
#include "core/TextUtil.h"
#include "core/Utf8.h"
#include "db/DbState.h"
#include "db/Schema.h"
#include "db/StandardDatabase.h"
#include "db/StandardStore.h"

namespace korvant {

namespace {

// The default operating conditions that an exchange-file standard must be usable with.
constexpr float kMinTakeOff = 15.0f;
constexpr float kMaxTakeOff = 75.0f;
constexpr float kMinKiloVolts = 1.0f;
constexpr float kMaxKiloVolts = 100.0f;

// A double quote would end the quoted field early when read back.
std::string QuoteFree(std::string text) {
  std::replace(text.begin(), text.end(), '"', '\'');
  return text;
}

// One element row of a block, each entry right-aligned in 8 columns.
template <class F>
std::string Columns(int n, F&& entry) {
  std::string line;
  for (int c = 1; c <= n; ++c) line += entry(idx(c));
  return line;
}

std::string SymbolColumns(const Sample& s, int n) {
  return Columns(
      n, [&](std::size_t c) { return FormatText("\"" + s.ElementSymbols[c] + "\" ", kAlign8); });
}
std::string CountColumns(const ChannelArray<int16_t>& counts, int n) {
  return Columns(n, [&](std::size_t c) { return FormatText(std::to_string(counts[c]), kAlign8); });
}
std::string PercentColumns(const Sample& s, int n) {
  return Columns(n, [&](std::size_t c) { return FormatColumn(s.WeightPercents[c], kDec3); });
}

}  // namespace

bool StandardOpenDATFile(const DbEnv& env, int mode, const std::string& path) {
  return guard(env.Out, "StandardOpenDATFile", [&] {
    ExchangeFileState& x = env.Exchange;
    StandardCloseDATFile(env);
    x.ImportExportPath = path;
    if (mode == 1) {
      // The blocks go to a temporary file beside the chosen one, renamed to it only when
      // every block is written: a full disk or a Cancel leaves no partial exchange file.
      try {
        x.Writer.emplace(path);
      } catch (const Fault& e) {
        fault("Unable to open file " + path + " for writing (" + e.what() + ")");
      }
    } else {
      std::ifstream probe(path, std::ios::binary);
      if (!probe) fault("Unable to open file " + path + " for reading");
    }
    return true;
  });
}

bool StandardCloseDATFile(const DbEnv& env, bool complete) {
  ExchangeFileState& x = env.Exchange;
  if (!x.Writer) return true;
  // A write that failed part-way has already removed its temporary file (open() false).
  const bool written = x.Writer->open();
  if (complete && written) {
    try {
      x.Writer->commit();
      x.Writer.reset();
      return true;
    } catch (const Fault& e) {
      env.Out.warning("StandardCloseDATFile", e.what());
    }
  } else if (complete) {
    env.Out.warning("StandardCloseDATFile", "Unable to write to file " + x.ImportExportPath);
  }
  x.Writer.reset();
  return false;
}

bool StandardWriteDATFile(const DbEnv& env) {
  return guard(env.Out, "StandardWriteDATFile", [&] {
    if (!StandardIndexComplete(env, "StandardWriteDATFile", false)) return false;
    const StandardIndexTable& index = env.StandardIndex;
    const int count = index.Count;
    StandardReadSession reading(env);  // one open file for every standard exported
    for (int i = 1; i <= count; ++i) {
      const int16_t number = index.Rows[idx(i)].Number;
      Sample sample;
      if (!StandardGetMDBStandard(env, number, sample)) return false;
      env.Out.progress("Exporting Standard " + NumStr(number) + " (" + NumStr(i) + " of " +
                       NumStr(count) + ")");
      if (env.Out.cancelled()) return false;
      if (!StandardWriteDATSample(env, sample)) return false;
    }
    return true;
  });
}

bool StandardWriteDATSample(const DbEnv& env, const Sample& s) {
  return guard(env.Out, "StandardWriteDATSample", [&] {
    ExchangeFileState& x = env.Exchange;
    if (!x.Writer || !x.Writer->open()) fault("No exchange file is open for writing");
    const int n = s.ChannelCount;
    std::string block;
    block += NumStr(s.Number) + " \"" + QuoteFree(s.Name) + "\"" + kCrLf;
    block += "\"" + QuoteFree(s.Description) + "\"" + kCrLf;
    block += NumStr(s.DisplayAsOxide) + " " + NumStr(n) + kCrLf;
    block += SymbolColumns(s, n) + kCrLf;
    block += CountColumns(s.NumCations, n) + kCrLf;
    block += CountColumns(s.NumOxygens, n) + kCrLf;
    block += PercentColumns(s, n) + kCrLf;
    // The file must import again: the block is read back as the import reads it (a weight
    // of 0.0004 % writes as .000, and a total of 0 is refused), and a block the import
    // would refuse stops the export before anything is written.
    DbEnv quiet = env;  // the read-back is not logged as an import's blocks are
    quiet.Debug = false;
    std::vector<Sample> readBack;
    std::vector<std::string> problems;
    if (!StandardParseDATText(quiet, block, readBack, problems)) return false;
    if (!problems.empty() || readBack.size() != 1) {
      std::string why = problems.empty() ? std::string("no block read") : problems.front();
      // The reader names a file and line; the block is not in a file yet.
      const std::size_t in = why.rfind(" in " + x.ImportExportPath + " on line");
      if (in != std::string::npos) why.erase(in);
      env.Out.warning("StandardWriteDATSample",
                      "Standard " + Trim(NumStr(s.Number)) + " (" + s.Name +
                          ") cannot be exported: the import would refuse it (" + why +
                          "). Correct the standard and export again.");
      return false;
    }
    x.Writer->write(block);
    return true;
  });
}

std::string DecodeExchangeText(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // Not UTF-8: Windows-1252, as exchange files of older programs are written; an undefined
  // byte stays a C1 control character, which the name and description check refuses.
  return Utf8FromWindows1252(bytes, 0);
}

bool HasControlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7F) return true;
    // U+0080..U+009F, the C1 controls, are C2 80..C2 9F in UTF-8.
    if (b == 0xC2 && i + 1 < text.size()) {
      const unsigned char next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

namespace {

// The fields of one line by the list-input rules (quoted text, blanks or commas between).
std::vector<std::string> LineFields(const std::string& line) {
  std::vector<std::string> fields;
  ListInput in(line, "");
  while (!in.atEnd()) fields.push_back(in.readString());
  return fields;
}

// A whole number in [low, high] written as one (an exponent or point is allowed when the
// value is whole, as list input reads "1.0").
std::optional<int> WholeNumber(const std::string& text, int low, int high) {
  if (Trim(text).empty()) return std::nullopt;
  const auto value = ListInput::parseNumber(text);
  if (!value || *value != std::floor(*value) || *value < low || *value > high) return std::nullopt;
  return static_cast<int>(*value);
}

// Reads one seven-line block starting at lines[first] into sample; every refusal of the
// block is added to problems with its line number.
class BlockReader {
 public:
  BlockReader(const DbEnv& env, const std::vector<std::string>& lines, std::size_t first,
              std::vector<std::string>& problems)
      : env_(env), lines_(lines), first_(first), problems_(problems) {}

  bool read(Sample& s) {
    const std::size_t before = problems_.size();
    const auto head = fields(0, 2, 2);
    const auto text = fields(1, 0, 1);
    const auto kind = fields(2, 2, 2);
    if (!head || !text || !kind) return false;
    const auto number = WholeNumber((*head)[0], 1, 32767);
    if (!number) refuse(0, "Standard number \"" + (*head)[0] + "\" is invalid (1 to 32767)");
    s.Number = static_cast<int16_t>(number.value_or(0));
    s.Name = (*head)[1];
    s.Description = text->empty() ? std::string() : (*text)[0];
    if (Trim(s.Name).empty()) refuse(0, "The standard name is blank");
    if (HasControlCharacter(s.Name))
      refuse(0, "The standard name contains a control character (line break, tab or other)");
    if (HasControlCharacter(s.Description))
      refuse(1, "The description contains a control character (line break, tab or other)");
    const auto flag = WholeNumber((*kind)[0], -1, 0);
    if (!flag) refuse(2, "DisplayAsOxideFlag flag is invalid");
    s.DisplayAsOxide = static_cast<int16_t>(flag.value_or(0));
    const auto count = WholeNumber((*kind)[1], 1, MaxChannels);
    if (!count) {
      refuse(2, "The element count \"" + (*kind)[1] + "\" is invalid (1 to " +
                    std::to_string(MaxChannels) + ")");
      return false;
    }
    const int n = *count;
    s.ChannelCount = s.AnalyzedChannelCount = static_cast<int16_t>(n);
    SampleLoadDefaults(env_, s);  // the default conditions for the checks below
    if (s.TakeOff < kMinTakeOff || s.TakeOff > kMaxTakeOff) refuse(2, "TakeOff is invalid");
    if (s.KiloVolts < kMinKiloVolts || s.KiloVolts > kMaxKiloVolts)
      refuse(2, "KiloVolts is invalid");

    const auto symbols = fields(3, n, n);
    const auto cations = fields(4, n, n);
    const auto oxygens = fields(5, n, n);
    const auto weights = fields(6, n, n);
    if (!symbols || !cations || !oxygens || !weights) return false;
    double total = 0.0;
    for (int c = 1; c <= n; ++c) {
      const std::string& symbol = (*symbols)[idx(c - 1)];
      const std::string col = " (element " + std::to_string(c) + ")";
      if (ConvertSymbolEntry(env_.Chem.ElementTable, symbol) == 0)
        refuse(3, "Invalid Element \"" + symbol + "\"" + col);
      for (int d = 1; d < c; ++d)
        if (TextEqualNoCase(symbol, (*symbols)[idx(d - 1)]))
          refuse(3, "Element " + symbol + " is entered twice");
      s.ElementSymbols[idx(c)] = symbol;
      const auto cat = WholeNumber((*cations)[idx(c - 1)], 1, 9);
      if (!cat) refuse(4, "Cations \"" + (*cations)[idx(c - 1)] + "\" are invalid (1 to 9)" + col);
      s.NumCations[idx(c)] = static_cast<int16_t>(cat.value_or(0));
      const auto oxd = WholeNumber((*oxygens)[idx(c - 1)], 0, 9);
      if (!oxd) refuse(5, "Oxygens \"" + (*oxygens)[idx(c - 1)] + "\" are invalid (0 to 9)" + col);
      s.NumOxygens[idx(c)] = static_cast<int16_t>(oxd.value_or(0));
      const std::string& w = (*weights)[idx(c - 1)];
      const auto percent = Trim(w).empty() ? std::nullopt : ListInput::parseNumber(w);
      if (!percent || !std::isfinite(static_cast<float>(*percent)) || *percent < 0.0 ||
          *percent > kMaxWeightPercent) {
        refuse(6, "Weight percent \"" + w + "\" is invalid (0 to " + NumStr(kMaxWeightPercent) +
                      ")" + col);
        continue;
      }
      s.WeightPercents[idx(c)] = static_cast<float>(*percent);
      total += s.WeightPercents[idx(c)];
    }
    if (problems_.size() == before && (total <= 0.0 || total > kMaxTotal))
      refuse(6, "The total of " + NumStr(static_cast<float>(total)) +
                    " weight percent is invalid "
                    "(more than 0, at most " +
                    NumStr(kMaxTotal) + ")");
    if (problems_.size() != before) return false;
    SampleLoadDefaults(env_, s);  // the x-ray lines of the elements
    return true;
  }

 private:
  // The fields of line first + k when there are min..max of them.
  std::optional<std::vector<std::string>> fields(std::size_t k, int min, int max) {
    if (first_ + k >= lines_.size()) {
      if (!ended_) refuse(k, "The block ends early (7 lines per standard)");
      ended_ = true;
      return std::nullopt;
    }
    std::vector<std::string> f = LineFields(lines_[first_ + k]);
    const int have = static_cast<int>(f.size());
    if (have < min || have > max) {
      refuse(k, std::to_string(have) + (have == 1 ? " value" : " values") + " where " +
                    (min == max ? std::to_string(min)
                                : std::to_string(min) + " to " + std::to_string(max)) +
                    " belong");
      return std::nullopt;
    }
    return f;
  }
  void refuse(std::size_t k, const std::string& text) {
    problems_.push_back(text + " in " + env_.Exchange.ImportExportPath + " on line " +
                        NumStr(static_cast<int>(first_ + k + 1)));
  }

  static constexpr double kMaxWeightPercent = 100.0;
  static constexpr double kMaxTotal = 200.0;

  const DbEnv& env_;
  const std::vector<std::string>& lines_;
  std::size_t first_;
  std::vector<std::string>& problems_;
  bool ended_ = false;  // the end of the file has been reported
};

}  // namespace

bool StandardParseDATText(const DbEnv& env, const std::string& bytes, std::vector<Sample>& samples,
                          std::vector<std::string>& problems) {
  const std::vector<std::string> lines = SplitLines(DecodeExchangeText(bytes));
  std::size_t at = 0;
  for (;;) {
    while (at < lines.size() && Trim(lines[at]).empty()) ++at;  // blank lines between blocks
    if (at >= lines.size()) break;
    Sample sample;
    if (!InitSample(env.Out, sample)) return false;
    if (BlockReader(env, lines, at, problems).read(sample)) {
      if (env.Debug) {
        const int n = sample.ChannelCount;
        env.Out.line(NumStr(sample.Number) + " " + sample.Name + " " + NumStr(n));
        env.Out.line(Columns(
            n, [&](std::size_t c) { return FormatText(sample.ElementSymbols[c], kAlign8); }));
        env.Out.line(CountColumns(sample.NumCations, n));
        env.Out.line(CountColumns(sample.NumOxygens, n));
        env.Out.line(PercentColumns(sample, n));
      }
      samples.push_back(sample);
    }
    at += 7;
  }
  return true;
}

bool StandardReadDATFile(const DbEnv& env, const StandardQuestion& ask) {
  return guard(env.Out, "StandardReadDATFile", [&] {
    const std::string& path = env.Exchange.ImportExportPath;
    std::ifstream file(path, std::ios::binary);
    if (!file) fault("Unable to open file " + path + " for reading");
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) fault("Unable to read file " + path);

    // The whole file is read and checked before anything is stored.
    std::vector<Sample> samples;
    std::vector<std::string> problems;
    if (!StandardParseDATText(env, bytes, samples, problems)) return false;
    if (!problems.empty()) {
      std::string text;
      for (const std::string& p : problems) text += p + "\r\n";
      text += "Nothing was imported from " + path + ".";
      env.Out.warning("StandardReadDATSample", text);
      return false;
    }
    // Room in the index for every new number, before the first is stored; an index that
    // does not hold the whole database cannot tell which numbers are new.
    if (!StandardIndexComplete(env, "StandardReadDATFile", false)) return false;
    StandardIndexTable& index = env.StandardIndex;
    std::vector<int16_t> added;
    for (const Sample& s : samples)
      if (StandardGetRow(index, s.Number) == 0 &&
          std::find(added.begin(), added.end(), s.Number) == added.end())
        added.push_back(s.Number);
    if (index.Count + static_cast<int>(added.size()) > MaxStandards) {
      env.Out.warning("StandardReadDATFile", NumStr(static_cast<int>(added.size())) +
                                                 " new standards in " + path +
                                                 " do not fit beside the " + NumStr(index.Count) +
                                                 " of the database (at most " +
                                                 NumStr(MaxStandards) + "). Nothing was imported.");
      return false;
    }

    // Names and descriptions longer than their fields are stored cut: said once, by standard.
    std::string cut;
    for (const Sample& s : samples)
      for (const auto& [text, limit, what] :
           {std::tuple{&s.Name, kNameLength, "name"},
            std::tuple{&s.Description, kDescriptionLength, "description"}})
        if (CutText(*text, limit) != *text)
          cut += kCrLf + "Standard " + std::to_string(s.Number) + ": the " + what + " is cut to " +
                 std::to_string(limit) + " characters";
    if (!cut.empty())
      env.Out.warning("StandardReadDATFile",
                      "Some texts in " + path + " are longer than the database keeps:" + cut);

    // One transaction for the whole file: every standard is stored, or (a refusal, a Cancel,
    // a full disk, a busy or damaged database, a killed program) none.
    const std::string database = CurrentDatabasePath(env);
    StandardBatchResult result;
    if (!StandardStoreRecords(env, samples, ask, result, "StandardReadDATFile")) {
      env.Out.warning("StandardReadDATFile", "Nothing was imported from " + path +
                                                 ": the database " + database +
                                                 " is as it was before the import.");
      return false;
    }
    for (const Sample& sample : samples)
      if (StandardGetRow(index, sample.Number) == 0)
        index.add(StandardRow{sample.Number, Trim(CutText(sample.Name, kNameLength)),
                              Trim(CutText(sample.Description, kDescriptionLength))});
    env.Out.line("Imported from " + path + " into " + database + ": " +
                 std::to_string(result.Added) + " added, " + std::to_string(result.Replaced) +
                 " replaced, " + std::to_string(result.Kept) + " kept as stored");
    return true;
  });
}

}  // namespace korvant
