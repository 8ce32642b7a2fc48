#include "cli/CommandsJson.h"

#include <cstdio>

#include "core/Context.h"
#include "forms/StanForm.h"

namespace korvant {

namespace {

std::string Quoted(const std::string& text) {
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

void JsonListing::add(const Context&, const StanFormDisplay& d) {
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
    o += i > 1 ? ",\n        {" : "\n        {";
    o += Field("symbol", Quoted(s.DisplaySymbols[i])) + ", " +
         Field("line", Quoted(s.XrayLines[i])) + ", " +
         Field("weight", Number(s.WeightPercents[i])) + ", " +
         Field("kratio", Number(d.Tables.StdKRatios[i]));
    for (int f = 1; f <= 6; ++f)
      o += ", " + Field(kFactors[f - 1], Number(d.Tables.StdChannelFactors[i][1][f]));
    if (d.BetaFactorsCalculated) o += ", " + Field("beta", Number(d.Tables.StdBetaFactors[i][1]));
    o += "}";
  }
  o += s.AnalyzedChannelCount > 0 ? "\n      ]" : "]";
  if (d.MassZbar != 0.0f)
    o += ",\n      " + Quoted("zbars") + ": {" + Field("mass", Number(d.MassZbar)) + ", " +
         Field("electron", Number(d.ElectronZbar)) + "}";
  o += "}";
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
