#include "cli/CommandsJson.h"

#include <algorithm>
#include <cstdio>

#include "app/LogSinks.h"
#include "core/Context.h"
#include "forms/StanForm.h"

namespace korvant {

namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Length of the well-formed UTF-8 sequence at text[at] (overlong forms, surrogates and
// code points beyond U+10FFFF are not well formed), or 0.
std::size_t Utf8SequenceLength(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byte(at);
  if (b < 0x80) return 1;
  std::size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + n > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (byte(at + k) < 0x80 || byte(at + k) > 0xBF) return 0;
  return n;
}

}  // namespace

std::string JsonUtf8(const std::string& text) {
  // Windows-1252 for the bytes 0x80-0x9F; 0 where the code page defines no character.
  static const char16_t kCp1252[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t n = Utf8SequenceLength(text, at); n > 0) {
      out.append(text, at, n);
      at += n;
      continue;
    }
    // Not UTF-8: the byte is read as Windows-1252 (names imported from older exchange
    // files), U+FFFD where that code page has no character.
    const auto b = static_cast<unsigned char>(text[at++]);
    const char32_t c = b >= 0xA0 ? b : kCp1252[b - 0x80];
    AppendUtf8(out, c != 0 ? c : 0xFFFD);
  }
  return out;
}

namespace {

std::string Quoted(const std::string& raw) {
  const std::string text = JsonUtf8(raw);
  std::string q = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        q += "\\\"";
        break;
      case '\\':
        q += "\\\\";
        break;
      case '\n':
        q += "\\n";
        break;
      case '\r':
        q += "\\r";
        break;
      case '\t':
        q += "\\t";
        break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          q += escaped;
        } else {
          q += static_cast<char>(c);
        }
    }
  }
  return q + "\"";
}

// Nine significant digits: the float comes back bit for bit.
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

std::string Field(const char* name, const std::string& value) {
  return Quoted(name) + ": " + value;
}

}  // namespace

std::vector<std::string> JsonListing::takeWarnings(const Context& ctx) {
  // In --json mode the log goes to a string sink; the text since the previous standard is
  // what the sink holds plus the part of the unflushed buffer not taken before.
  auto* sink = dynamic_cast<StringLogSink*>(ctx.logSink);
  const std::string text = (sink ? sink->text() : std::string()) + ctx.app.LogBuffer;
  std::vector<std::string> lines;
  for (std::size_t at = std::min(logTaken_, text.size()); at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (line.rfind("WARNING", 0) == 0) lines.push_back(std::move(line));
    at = end + 2;
  }
  // Taken: the sink is emptied, and the buffer's text reaches it at the next flush.
  if (sink) sink->trimFront(sink->length());
  logTaken_ = ctx.app.LogBuffer.size();
  return lines;
}

void JsonListing::add(const Context& ctx, const StanFormDisplay& d) {
  const Sample& s = d.WorkingCopy;
  const AnalysisRecord& a = d.Analysis;
  std::string o = count_++ ? ",\n    {" : "\n    {";
  o += Field("number", std::to_string(s.Number)) + ", " + Field("name", Quoted(s.Name)) + ",\n";
  o += "      " + Quoted("summary") + ": {" + Field("TotalPercent", Number(a.TotalPercent)) + ", " +
       Field("TotalOxygen", Number(a.TotalOxygen)) + ", " +
       Field("CalculatedOxygen", Number(a.CalculatedOxygen)) + ", " +
       Field("ExcessOxygen", Number(a.ExcessOxygen)) + ", " + Field("Zbar", Number(a.Zbar)) + ", " +
       Field("AverageAtomicWeight", Number(a.AverageAtomicWeight)) + ", " +
       Field("OxygenFromHalogens", Number(a.OxygenFromHalogens)) + ", " +
       Field("ChargeBalance", Number(a.ChargeBalance)) + ", " +
       Field("FeCharge", Number(a.FeCharge)) + "},\n";
  o += "      " + Quoted("channels") + ": [";
  static const char* kFactors[] = {"absorption", "fluorescence",  "atomicNumber",
                                   "zaf",        "stoppingPower", "backscatter"};
  for (int i = 1; i <= s.AnalyzedChannelCount; ++i) {
    // A refused channel has no k-ratio and no factors (the warnings say why).
    const bool refused = d.Tables.StdRefused[i];
    auto value = [&](float v) { return refused ? std::string("null") : Number(v); };
    o += i > 1 ? ",\n        {" : "\n        {";
    o += Field("symbol", Quoted(s.DisplaySymbols[i])) + ", " +
         Field("line", Quoted(s.XrayLines[i])) + ", " +
         Field("weight", Number(s.WeightPercents[i])) + ", " +
         Field("kratio", value(d.Tables.StdKRatios[i]));
    for (int f = 1; f <= 6; ++f)
      o += ", " + Field(kFactors[f - 1], value(d.Tables.StdChannelFactors[i][1][f]));
    if (d.BetaFactorsCalculated) o += ", " + Field("beta", value(d.Tables.StdBetaFactors[i][1]));
    // Only present when true: a MAC had to be substituted for this channel's line.
    if (d.Tables.StdMacSubstituted[i]) o += ", " + Field("macSubstituted", "true");
    o += "}";
  }
  o += s.AnalyzedChannelCount > 0 ? "\n      ]" : "]";
  if (d.MassZbar != 0.0f)
    o += ",\n      " + Quoted("zbars") + ": {" + Field("mass", Number(d.MassZbar)) + ", " +
         Field("electron", Number(d.ElectronZbar)) + "}";
  o += ",\n      " + Quoted("warnings") + ": [";
  const std::vector<std::string> warnings = takeWarnings(ctx);
  for (std::size_t k = 0; k < warnings.size(); ++k) o += (k ? ", " : "") + Quoted(warnings[k]);
  o += "]}";
  standards_ += o;
}

void JsonListing::addFailure(int number, const std::string& name, const std::string& message) {
  failed_ += std::string(failed_.empty() ? "\n    {" : ",\n    {") +
             Field("number", std::to_string(number)) + ", " + Field("name", Quoted(name)) + ", " +
             Field("message", Quoted(message)) + "}";
}

std::string JsonListing::text() const {
  const std::string failed = failed_.empty() ? "" : ",\n  \"failed\": [" + failed_ + "\n  ]";
  return "{\"standards\": [" + standards_ + (count_ ? "\n  ]" : "]") + failed + "}\n";
}

}  // namespace korvant
