#include "cli/CommandsJson.h"

#include <algorithm>
#include <cstdio>

#include "app/Context.h"
#include "app/LogSinks.h"
#include "core/Utf8.h"
#include "forms/StanForm.h"

namespace korvant {

std::string JsonUtf8(const std::string& text) {
  // Names imported from older exchange files may hold Windows-1252 bytes; U+FFFD where that
  // code page has no character.
  return Utf8FromWindows1252(text, 0xFFFD);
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

template <class T, class F>
std::string Array(const std::vector<T>& items, F item) {
  std::string o = "[";
  for (std::size_t k = 0; k < items.size(); ++k) o += (k ? ", " : "") + item(items[k]);
  return o + "]";
}

std::string Numbers(const std::vector<double>& values) {
  return Array(values, [](double v) { return Number(static_cast<float>(v)); });
}

std::string Texts(const std::vector<std::string>& texts) {
  return Array(texts, Quoted);
}

// A column of the continuum table; the absorption terms are null where the reference edge
// is not excited.
std::string ContinuumJson(const ContinuumColumn& c, const ContinuumReference& ref) {
  auto term = [&](double v) { return c.Excited ? Number(static_cast<float>(v)) : "null"; };
  return "{" + Field("symbol", Quoted(ref.Symbol)) + ", " +
         Field("wavelength", Number(static_cast<float>(c.Wavelength))) + ", " +
         Field("energy", Number(static_cast<float>(c.Energy))) + ", " +
         Field("mac", Number(static_cast<float>(c.SampleMac))) + ", " +
         Field("excited", c.Excited ? "true" : "false") + ", " + Field("gstd", term(c.Gstd)) +
         ", " + Field("gsmp", term(c.Gsmp)) + ", " + Field("absc", term(c.Absc)) + "}";
}

// The range, continuum and Zbar tables that the display calculated (none when their
// options are off).
std::string OutputTablesJson(const OutputTables& t) {
  std::string o;
  if (t.Ranges) {
    const RangeTable& r = *t.Ranges;
    o += ",\n      " + Quoted("ranges") + ": {" + Field("kiloVolts", Number(r.KiloVolts)) + ", " +
         Field("radiusMicrons", Numbers(r.Radius)) + ", " + Quoted("transmission") + ": " +
         Array(r.Blocks,
               [](const RangeTable::Block& b) {
                 std::vector<double> depth(b.Thickness.begin(), b.Thickness.end());
                 return "{" + Field("density", std::to_string(b.Density)) + ", " +
                        Field("symbols", Texts(b.Symbols)) + ", " + Field("lines", Texts(b.Lines)) +
                        ", " + Field("microns", Numbers(depth)) + ", " +
                        Field("rows", Array(b.Transmission, Numbers)) + "}";
               }) +
         "}";
  }
  if (t.Continuum) {
    auto columns = [](const auto& cols) {
      std::string a = "[";
      for (std::size_t k = 0; k < cols.size(); ++k)
        a += (k ? ", " : "") + ContinuumJson(cols[k], kContinuumReferences[k]);
      return a + "]";
    };
    o += ",\n      " + Quoted("continuum") + ": {" +
         Field("characteristic", columns(t.Continuum->Characteristic)) + ", " +
         Field("continuum", columns(t.Continuum->Continuum)) + "}";
  }
  if (t.Zbars) {
    o += ",\n      " + Quoted("zbarTable") + ": {" + Quoted("channels") + ": " +
         Array(t.Zbars->Channels,
               [](const ZbarTable::Channel& c) {
                 auto n = [](double v) { return Number(static_cast<float>(v)); };
                 return "{" + Field("symbol", Quoted(c.Symbol)) + ", " +
                        Field("massFraction", n(c.MassFraction)) + ", " +
                        Field("electronFraction", n(c.ElectronFraction)) + ", " +
                        Field("percentDifference", n(c.PercentDifference)) + ", " +
                        Field("atomicFraction", n(c.AtomicFraction)) + ", " +
                        Field("elasticFraction", n(c.ElasticFraction)) + ", " +
                        Field("aOverZ", n(c.AOverZ)) + "}";
               }) +
         ", " + Quoted("definitions") + ": " +
         Array(t.Zbars->Definitions,
               [](const std::pair<std::string, double>& d) {
                 return "{" + Field("name", Quoted(d.first)) + ", " +
                        Field("value", Number(static_cast<float>(d.second))) + "}";
               }) +
         "}";
  }
  return o;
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
  o += OutputTablesJson(d.Output);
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
