#include "chem/Formula.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "chem/Convert.h"
#include "chem/Element.h"
#include "chem/SampleDefaults.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/Utf8.h"

namespace korvant {

namespace {

using Table = Array1<ElementEntry, MaxElm>;

bool isUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool isLower(char c) {
  return c >= 'a' && c <= 'z';
}
bool isDigitOrPoint(char c) {
  return (c >= '0' && c <= '9') || c == '.';
}

std::string rightTrimmed(const std::string& s) {
  const auto end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// Entry of a capitalised symbol, compared exactly with the table's DisplaySymbol (its
// trailing blanks ignored), searched from entry 100 down; 0 when absent.
int displaySymbolEntry(const Table& table, const std::string& symbol) {
  for (int e = MaxElm; e >= 1; --e) {
    if (rightTrimmed(table[idx(e)].DisplaySymbol) == symbol) return e;
  }
  return 0;
}

// Counts are kept exactly as typed (floating point, "Na0.5" is half an atom). A count
// beyond 32767 (the range of the former 16-bit count, far beyond any mineral formula) or
// one that is not finite is an overflow.
double checkedCount(double value) {
  if (!(value >= -32768.0 && value <= 32767.0)) fault("Overflow");
  return value;
}

// A count or subscript in the echo line: rounded to at most four decimals, in the general
// number form without its leading blank ("2", ".5", "1.3333").
std::string subscriptText(double value) {
  std::string s = NumStr(std::nearbyint(value * 1e4) / 1e4);
  if (!s.empty() && s[0] == ' ') s.erase(0, 1);
  return s;
}

std::string joined(const std::vector<std::string>& parts, const char* separator) {
  std::string s;
  for (const auto& p : parts) s += (s.empty() ? "" : separator) + p;
  return s;
}

// Channel i of a parsed sample: the symbol and, when it is in the table, the element's
// default line, cations and oxygens. Returns the table entry, or nullptr.
const ElementEntry* setElementChannel(const ChemState& chem, const std::string& symbol, int i,
                                      Sample& sample) {
  sample.ElementSymbols[idx(i)] = symbol;
  const int e = ElementIndex(chem, symbol);
  if (e == 0) return nullptr;
  const ElementEntry& element = chem.ElementTable[idx(e)];
  sample.XrayLines[idx(i)] = element.DefaultXray;
  sample.NumCations[idx(i)] = element.DefaultCations;
  sample.NumOxygens[idx(i)] = element.DefaultOxygens;
  return &element;
}

MWParseOutcome refusal(BoxKind kind, std::string message) {
  MWParseOutcome out;
  out.Kind = kind;
  out.Message = std::move(message);
  return out;
}

}  // namespace

double MWNumber(std::string& text) {
  std::size_t taken = 0;
  while (taken < text.size() && isDigitOrPoint(text[taken])) ++taken;
  if (taken == 0) return 1.0;
  // The value of the characters taken is read up to a second point ("1.2.3" is 1.2, "."
  // is 0); a run of digits too long for a double reads as infinity and overflows later.
  std::string digits = text.substr(0, taken);
  text.erase(0, taken);
  if (const auto point = digits.find('.'); point != std::string::npos) {
    if (const auto second = digits.find('.', point + 1); second != std::string::npos)
      digits.resize(second);
  }
  // Read without the C library's locale (a comma-decimal locale would stop at the point).
  double value = 0.0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                         std::chars_format::fixed);
  if (ec == std::errc::result_out_of_range) {
    // As strtod: too large is infinity, too small (only zeros before the point) is 0.
    const std::size_t point = std::min(digits.find('.'), digits.size());
    return digits.find_first_not_of('0') < point ? HUGE_VAL : 0.0;
  }
  return value;  // "." converts nothing and reads as 0
}

MWParseOutcome MWParseString(const Table& table, std::string_view text) {
  try {
    std::string rest(text);
    if (rest.find_first_not_of(' ') == std::string::npos)
      return refusal(BoxKind::Warning, "Empty formula string");

    Array1<double, MaxElm> mainCounts;
    Array1<double, MaxElm> groupCounts;
    bool groupOpen = false;
    float weight = 0.0f;       // molecular weight outside the open group
    float groupWeight = 0.0f;  // weight of the open group
    std::vector<std::string> tokens, groupTokens;

    while (!rest.empty()) {
      const char c = rest[0];
      if (isUpper(c) || isLower(c)) {
        const char upper = isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
        int entry = 0;
        std::size_t used = 1;
        // A lower-case second letter binds to the first when the pair is a symbol.
        if (rest.size() > 1 && isLower(rest[1])) {
          entry = displaySymbolEntry(table, std::string{upper, rest[1]});
          if (entry != 0) used = 2;
        }
        if (entry == 0) entry = displaySymbolEntry(table, std::string(1, upper));
        if (entry == 0)
          return refusal(BoxKind::Warning, std::string(1, upper) + " is not a valid element");
        rest.erase(0, used);
        const double subscript = MWNumber(rest);
        auto& counts = groupOpen ? groupCounts : mainCounts;
        counts[idx(entry)] = checkedCount(counts[idx(entry)] + subscript);
        float& target = groupOpen ? groupWeight : weight;
        target = static_cast<float>(target + static_cast<double>(table[idx(entry)].AtomicWeight) *
                                                 subscript);
        std::string token = rightTrimmed(table[idx(entry)].DisplaySymbol);
        if (subscript != 1.0) token += subscriptText(subscript);
        (groupOpen ? groupTokens : tokens).push_back(token);
      } else if (c == '(') {
        if (groupOpen) return refusal(BoxKind::Warning, "( <- Syntax error!");
        groupOpen = true;
        rest.erase(0, 1);
      } else if (c == ')') {
        if (!groupOpen) return refusal(BoxKind::Warning, ") <- Syntax error!");
        rest.erase(0, 1);
        const double multiplier = checkedCount(MWNumber(rest));
        for (int e = 1; e <= MaxElm; ++e) {
          const double added = groupCounts[idx(e)] * multiplier;
          mainCounts[idx(e)] = checkedCount(mainCounts[idx(e)] + added);
          groupCounts[idx(e)] = 0;
        }
        weight = static_cast<float>(weight + static_cast<double>(groupWeight) * multiplier);
        groupWeight = 0.0f;
        std::string token = "(" + joined(groupTokens, "-") + ")";
        if (multiplier != 1.0) token += subscriptText(multiplier);
        tokens.push_back(token);
        groupTokens.clear();
        groupOpen = false;
      } else if (c == ' ' || c == '-' || c == '_' || c == ',' || c == ';') {
        rest.erase(0, 1);
      } else {
        // The whole character as typed (a multi-byte UTF-8 one included); a byte that
        // starts no UTF-8 character is shown as the Windows-1252 one it would be.
        const std::size_t n = std::max<std::size_t>(Utf8SequenceLength(rest, 0), 1);
        return refusal(BoxKind::Warning,
                       Utf8FromWindows1252(std::string_view(rest).substr(0, n), U'\uFFFD') +
                           " <- Syntax error!");
      }
    }
    // A group still open at the end of the text is dropped.

    MWResult result;
    for (int e = MaxElm; e >= 1; --e) {
      if (mainCounts[idx(e)] == 0) continue;
      if (result.Count == MaxChannels)
        return refusal(BoxKind::Warning, "Too many elements (more than " +
                                             std::to_string(MaxChannels) + ") in string " +
                                             std::string(text));
      ++result.Count;
      result.Symbols[idx(result.Count)] = rightTrimmed(table[idx(e)].DisplaySymbol);
      result.Counts[idx(result.Count)] = static_cast<float>(mainCounts[idx(e)]);
    }
    if (result.Count == 0)
      return refusal(BoxKind::Warning, "No elements found in string " + std::string(text));
    result.MolecularWeight = checkFinite(weight, "MWCalculate");
    result.Echo = joined(tokens, "-");
    MWParseOutcome out;
    out.Result = std::move(result);
    return out;
  } catch (const std::exception& e) {
    return refusal(BoxKind::Error, e.what());
  }
}

std::optional<MWResult> MWCalculate(const ChemEnv& env, std::string_view text) {
  MWParseOutcome parsed = MWParseString(env.Chem.ElementTable, text);
  if (!parsed.Result) {
    env.Out.box(parsed.Kind, "MWCalculate", parsed.Message);
    return std::nullopt;
  }
  const MWResult& r = *parsed.Result;
  if (env.Debug) {
    std::string line = r.Echo + " = ";
    for (int i = 1; i <= r.Count; ++i) line += r.Symbols[idx(i)] + subscriptText(r.Counts[idx(i)]);
    line += " = " + NumStr(r.MolecularWeight) + "g/mol, ";
    for (int i = 1; i <= r.Count; ++i) {
      const auto percent = ConvertAtomToWeight(env, r.Count, i, r.Counts, r.Symbols);
      if (!percent) return std::nullopt;
      const float rounded = static_cast<float>(std::nearbyint(*percent * 100.0) / 100.0);
      line += (i > 1 ? "  " : "") + r.Symbols[idx(i)] + NumStr(rounded) + "%";
    }
    env.Out.line(line);
  }
  return std::move(parsed.Result);
}

bool FormulaFormulaToSample(const ChemEnv& env, std::string_view text, Sample& sample) {
  return guard(env.Out, "FormulaFormulaToSample", [&] {
    const auto parsed = MWCalculate(env, text);
    if (!parsed) return false;
    const MWResult& r = *parsed;
    sample.AnalyzedChannelCount = sample.ChannelCount = static_cast<int16_t>(r.Count);
    for (int i = 1; i <= r.Count; ++i) {
      setElementChannel(env.Chem, r.Symbols[idx(i)], i, sample);
      const auto percent = ConvertAtomToWeight(env, r.Count, i, r.Counts, r.Symbols);
      if (!percent) return false;
      sample.WeightPercents[idx(i)] = *percent;
    }
    return true;
  });
}

bool FormulaWeightToSample(const ChemEnv& env, std::string_view text, Sample& sample) {
  return guard(env.Out, "FormulaWeightToSample", [&] {
    const auto parsed = MWCalculate(env, text);
    if (!parsed) return false;
    const MWResult& r = *parsed;
    sample.AnalyzedChannelCount = sample.ChannelCount = static_cast<int16_t>(r.Count);
    for (int i = 1; i <= r.Count; ++i) {
      setElementChannel(env.Chem, r.Symbols[idx(i)], i, sample);
      // The typed numbers are the weight percents, exactly as typed (not normalised).
      sample.WeightPercents[idx(i)] = r.Counts[idx(i)];
    }
    SampleLoadDefaults(env, sample);
    return true;
  });
}

FormulaDialog FormulaNewFormulaDialog(const std::string& standardName) {
  FormulaDialog d;
  d.Kind = FormulaDialogKind::Formula;
  d.Caption = kFormulaCaption;
  d.FrameCaption = kFormulaFramePrefix + standardName;
  d.Hint = kFormulaHint;
  return d;
}

FormulaDialog FormulaNewWeightDialog() {
  FormulaDialog d;
  d.Kind = FormulaDialogKind::Weight;
  d.Caption = kWeightCaption;
  d.FrameCaption = kWeightFrame;
  d.Label = kWeightLabel;
  d.Hint = kWeightHint;
  return d;
}

namespace {

// The OK action shared by both dialogs: parse into a fresh record, label it as a
// one-line unknown named by the typed text, close.
template <class Parse>
bool saveDialog(const ChemEnv& env, const char* procName, FormulaDialog& dialog, Sample& record,
                Parse parse) {
  return guard(env.Out, procName, [&] {
    if (!InitSample(env.Out, record)) return false;
    if (!parse(dialog.Text, record)) return false;
    record.Number = 1;
    record.Set = 1;
    record.Type = 2;
    record.Name = dialog.Text;
    dialog.Open = false;
    dialog.Cancelled = false;
    return true;
  });
}

}  // namespace

bool FormulaSaveFormula(const ChemEnv& env, FormulaDialog& dialog, Sample& formulaRecord) {
  return saveDialog(
      env, "FormulaSaveFormula", dialog, formulaRecord,
      [&](const std::string& text, Sample& s) { return FormulaFormulaToSample(env, text, s); });
}

bool FormulaSaveWeight(const ChemEnv& env, FormulaDialog& dialog, Sample& formulaRecord) {
  return saveDialog(
      env, "FormulaSaveWeight", dialog, formulaRecord,
      [&](const std::string& text, Sample& s) { return FormulaWeightToSample(env, text, s); });
}

void FormulaCancel(FormulaDialog& dialog) {
  dialog.Open = false;
  dialog.Cancelled = true;
}

bool FormulaReturnSample(const ChemEnv& env, const Sample& formulaRecord, Sample& sample) {
  return guard(env.Out, "FormulaReturnSample", [&] {
    sample = formulaRecord;
    return true;
  });
}

}  // namespace korvant
