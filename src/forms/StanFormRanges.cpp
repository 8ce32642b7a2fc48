// The range and continuum-absorption tables of the Output menu, written to the log after
// the listing of a standard.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "app/Context.h"
#include "app/Log.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "forms/StanForm.h"
#include "matrix/MassAbsorption.h"
#include "matrix/Ranges.h"

namespace korvant {

namespace {

// mu of the analysed line of channel i in the composition (concentrations as listed).
double LineMac(const ZafPair<float>& macs, const AnalysisRecord& analysis, const Sample& sample,
               int i) {
  double mu = 0.0;
  for (int j = 1; j <= sample.ChannelCount; ++j)
    mu += analysis.ElementPercents[j] / 100.0 * macs[i][j];
  return mu;
}

// The channels of a block whose line has a MAC row (H and He have none: their
// transmission would be 1 at every depth and keep every density printing).
std::vector<int> AbsorbedChannels(const ZafPair<float>& macs, const AnalysisRecord& analysis,
                                  const Sample& sample, int first, int last) {
  std::vector<int> channels;
  for (int i = first; i <= last; ++i)
    if (LineMac(macs, analysis, sample, i) > 0.0) channels.push_back(i);
  return channels;
}

}  // namespace

bool ZAFCalculateRange(Context& ctx, StanFormDisplay& display, const Sample& sample) {
  return guard(ctx.ui, "ZAFCalculateRange", [&] {
    ctx.ui.setBusy(true);
    RangeTable table;
    const bool ok = ZAFCalculateRanges(ctx, display.StandardMacs, display.Analysis, sample, &table);
    if (ok) display.Output.Ranges = std::move(table);
    ctx.ui.setBusy(false);
    return ok;
  });
}

bool ZAFCalculateRanges(Context& ctx, const ZafPair<float>& macs, const AnalysisRecord& analysis,
                        const Sample& sample, RangeTable* record) {
  return guard(ctx.ui, "ZAFCalculateRanges", [&]() -> bool {
    if (sample.AnalyzedChannelCount < 1) {
      ctx.ui.warning("ZAFCalculateRanges",
                     "No analyzed elements, enter or load at least one analyzed element");
      return false;
    }
    if (analysis.ElementPercents[1] == 0.0f) {
      ctx.ui.warning(
          "ZAFCalculateRanges",
          "No analyzed concentrations, calculate the concentrations first and try again");
      return false;
    }
    double zbar = 0.0, abar = 0.0;
    for (int i = 1; i <= sample.ChannelCount; ++i) {
      const double c = analysis.ElementPercents[i] / 100.0;
      zbar += c * sample.AtomicNumbers[i];
      abar += c * sample.AtomicWeights[i];
    }
    IOWriteLog(ctx, "");
    IOWriteLog(ctx,
               "Kanaya-Okayama Range (1972) at " + NumStr(sample.KiloVolts) + " KeV, in microns:");
    for (int rho = 1; rho <= 8; ++rho) {
      const double r = KanayaOkayamaRange(abar, zbar, sample.KiloVolts, rho);
      if (record) record->Radius.push_back(r);
      IOWriteLog(ctx,
                 "Density =" + NumStr(rho) + ", radius = " + AutoFormatColumn(static_cast<float>(r)));
    }

    if (record) record->KiloVolts = sample.KiloVolts;
    static constexpr int kSeries[5][3] = {
        {1, 8, 1}, {10, 18, 2}, {20, 45, 5}, {50, 100, 10}, {125, 200, 25}};
    for (int rho = 1; rho <= 8; ++rho) {
      IOWriteLog(ctx, "");
      IOWriteLog(ctx, "Xray Transmission Efficiency for density = " + NumStr(rho));
      bool stop = true;
      for (int group = 1;; ++group) {
        const ChannelRange r = TypeGetRange(ctx, 1, group, sample);
        if (r.First > sample.AnalyzedChannelCount || r.First > r.Last) break;
        const std::vector<int> chans = AbsorbedChannels(macs, analysis, sample, r.First, r.Last);
        if (chans.empty()) continue;
        RangeTable::Block block;
        block.Density = rho;
        std::string elem = "ELEM: ", xray = "XRAY: ";
        for (int i : chans) {
          elem += FormatText(sample.DisplaySymbols[i], kAlign8);
          xray += FormatText(sample.XrayLines[i], kAlign8);
          block.Symbols.push_back(sample.DisplaySymbols[i]);
          block.Lines.push_back(sample.XrayLines[i]);
        }
        IOWriteLog(ctx, elem);
        IOWriteLog(ctx, xray);
        for (const auto& s : kSeries)
          if (!ZAFCalculateTransmissionSeries(ctx, stop, s[0], s[1], s[2], r.First, r.Last, rho, macs,
                                   analysis, sample, record ? &block : nullptr))
            return false;
        if (record) record->Blocks.push_back(std::move(block));
      }
      if (stop) break;
    }
    return true;
  });
}

bool ZAFCalculateTransmissionSeries(Context& ctx, bool& stopFlag, int start, int stop, int step, int first,
                         int last, int density, const ZafPair<float>& macs,
                         const AnalysisRecord& analysis, const Sample& sample,
                         RangeTable::Block* record) {
  return guard(ctx.ui, "ZAFCalculateRanges2", [&] {
    const std::vector<int> chans = AbsorbedChannels(macs, analysis, sample, first, last);
    for (int t = start; t <= stop; t += step) {
      std::vector<double> tran;
      for (int i : chans)
        tran.push_back(XrayTransmission(LineMac(macs, analysis, sample, i), density, t));
      const double largest = tran.empty() ? 0.0 : *std::max_element(tran.begin(), tran.end());
      if (start > 5 && largest > 0.005) stopFlag = false;
      if (largest < 0.01) break;
      std::string thic = "THIC: ", row = "TRAN: ";
      for (double v : tran) {
        thic += FormatText(NumStr(t), kAlign8);
        row += AutoFormatColumn(static_cast<float>(v));
      }
      IOWriteLog(ctx, thic);
      IOWriteLog(ctx, row);
      if (record) {
        record->Thickness.push_back(t);
        record->Transmission.push_back(std::move(tran));
      }
    }
    return true;
  });
}

bool StanFormCalculateContinuum(Context& ctx, const Sample& sample, ContinuumTable* record) {
  return guard(ctx.ui, "StanFormCalculateContinuum", [&]() -> bool {
    double w = 0.0;
    for (int j = 1; j <= sample.ChannelCount; ++j) w += sample.WeightPercents[j];
    if (w == 0.0) fault("The total weight percent of the standard is zero");
    const double csc = Cosecant(sample.TakeOff);
    // MAC of element z and of the composition at energy e (keV), McMaster fits.
    auto mac = [&](int z, double e) -> std::optional<double> {
      const std::optional<AbsorbResult> r = AbsorbGetMAC(ctx, z, static_cast<float>(e));
      if (!r) return std::nullopt;
      return r->Total;
    };
    auto sampleMac = [&](double e) -> std::optional<double> {
      double mu = 0.0;
      for (int j = 1; j <= sample.ChannelCount; ++j) {
        const std::optional<double> m = mac(sample.AtomicNumbers[j], e);
        if (!m) return std::nullopt;
        mu += *m * sample.WeightPercents[j] / w;
      }
      return mu;
    };
    std::array<ContinuumColumn, 5> line{}, cont{};
    for (std::size_t k = 0; k < kContinuumReferences.size(); ++k) {
      const ContinuumReference& ref = kContinuumReferences[k];
      const double lc = ref.TwoD * (ref.Wavelength / ref.TwoD + 0.01);
      for (int pass = 0; pass < 2; ++pass) {
        const double lambda = pass == 0 ? ref.Wavelength : lc;
        const double e = kHcKeVAngstrom / lambda;
        const std::optional<double> stdMac = mac(ref.Z, e), smp = sampleMac(e);
        if (!stdMac || !smp) return false;
        (pass == 0 ? line : cont)[k] =
            ContinuumTerms(lambda, *stdMac, *smp, sample.KiloVolts, ref.Edge, csc, pass == 1);
      }
    }
    bool notExcited = false;
    auto rows = [&](const std::array<ContinuumColumn, 5>& cols) {
      auto put = [&](const std::string& label, auto value, bool needsExcitation,
                     std::string_view pattern) {
        std::string s = label;
        for (const ContinuumColumn& c : cols) {
          if (needsExcitation && !c.Excited) {
            s += FormatText("----", kAlign8);
            notExcited = true;
          } else {
            s += FormatColumn(value(c), pattern);
          }
        }
        IOWriteLog(ctx, s);
      };
      put(
          "ANGS: ", [](const ContinuumColumn& c) { return c.Wavelength; }, false, kDec4);
      put(
          "KEV : ", [](const ContinuumColumn& c) { return c.Energy; }, false, kDec4);
      put(
          "MAC : ", [](const ContinuumColumn& c) { return c.SampleMac; }, false, kSci2);
      put(
          "GSTD: ", [](const ContinuumColumn& c) { return c.Gstd; }, true, kDec4);
      put(
          "GSMP: ", [](const ContinuumColumn& c) { return c.Gsmp; }, true, kDec4);
      put(
          "ABSC: ", [](const ContinuumColumn& c) { return c.Absc; }, true, kDec4);
    };
    IOWriteLog(ctx, "");
    IOWriteLog(ctx, "Characteristic calculations at" + NumStr(5) +
                        " wavelengths (McMaster MACs, Heinrich Anal. Chem.):");
    std::string elem = "ELEM: ";
    for (const ContinuumReference& ref : kContinuumReferences)
      elem += FormatText(ref.Symbol, kAlign8);
    IOWriteLog(ctx, elem);
    rows(line);
    IOWriteLog(ctx, "");
    IOWriteLog(ctx, "Continuum calculations at" + NumStr(5) +
                        " wavelengths (0.01 sin0 above emission lines):");
    rows(cont);
    if (notExcited)
      IOWriteLog(ctx, "----: the reference edge lies at or above the beam energy (not excited)");
    if (record) *record = ContinuumTable{line, cont};
    return true;
  });
}

}  // namespace korvant
