// The alternative-Zbar table of the Output menu and its four data files.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/Context.h"
#include "app/Log.h"
#include "chem/Zbars.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "forms/StanForm.h"

namespace korvant {

bool StanFormCalculateZbars(Context& ctx, StanFormDisplay& display, const Sample& sample,
                            float& massZbar, float& electronZbar) {
  const int n = sample.ChannelCount;
  std::vector<double> a, c, weight;
  std::vector<int> z;
  for (int i = 1; i <= n; ++i) {
    a.push_back(display.Percents.AtomicPercents[i] / 100.0);
    c.push_back(sample.WeightPercents[i] / 100.0);
    z.push_back(sample.AtomicNumbers[i]);
    weight.push_back(sample.AtomicWeights[i]);
  }
  const std::vector<double> zreal(z.begin(), z.end());
  std::vector<std::vector<double>> massFrac(kZbarExponents), zFrac(kZbarExponents);
  std::vector<double> massBar(kZbarExponents), zBar(kZbarExponents);
  for (int j = 1; j <= kZbarExponents; ++j) {
    const auto k = static_cast<std::size_t>(j - 1);
    if (!StanFormCalculateZbarFrac(ctx, 1, n, a, z, weight, ZbarExponent(j), massFrac[k],
                                   massBar[k]) ||
        !StanFormCalculateZbarFrac(ctx, 0, n, a, z, zreal, ZbarExponent(j), zFrac[k], zBar[k]))
      return false;
  }
  constexpr std::size_t kOne = 10;  // exponent 1.0 (j = 11)
  massZbar = static_cast<float>(massBar[kOne]);
  electronZbar = static_cast<float>(zBar[kOne]);
  const std::vector<double>& electron = zFrac[kOne];

  std::vector<double> elastic;
  double elasticZbar = 0.0;
  const std::vector<double> sigma = StanFormCalculateElastic(z, sample.KiloVolts);
  if (!StanFormCalculateZbarFrac(ctx, 1, n, a, z, sigma, 1.0, elastic, elasticZbar)) return false;

  // A Z-type or mass-type Zbar at a single exponent.
  auto zbarAt = [&](int mode, double e, double& out) {
    std::vector<double> f;
    return StanFormCalculateZbarFrac(ctx, mode, n, a, z, mode == 1 ? weight : zreal, e, f, out);
  };
  double t05 = 0, t080 = 0, t085 = 0, t090 = 0, bocker = 0;
  if (!zbarAt(0, 0.5, t05) || !zbarAt(0, 0.80, t080) || !zbarAt(0, 0.85, t085) ||
      !zbarAt(0, 0.90, t090) || !zbarAt(1, 0.25, bocker))
    return false;

  return guard(ctx.ui, "StanFormCalculateZbars", [&]() -> bool {
    double zatom = 0, saz2 = 0, saz = 0, scz2 = 0, scz = 0;
    for (std::size_t i = 0; i < z.size(); ++i) {
      zatom += a[i] * z[i];
      saz2 += a[i] * z[i] * z[i];
      saz += a[i] * z[i];
      scz2 += c[i] * z[i] * z[i];
      scz += c[i] * z[i];
    }
    const double saldick = saz2 / saz, joyet = std::sqrt(saz2), everhart = scz2 / scz;
    const double duncumb = DuncumbZbar(c, z);

    ZbarTable table;
    for (std::size_t i = 0; i < z.size(); ++i)
      table.Channels.push_back({sample.DisplaySymbols[static_cast<int>(i) + 1], c[i], electron[i],
                                c[i] == 0.0 ? 0.0 : 100.0 * (electron[i] - c[i]) / c[i], a[i],
                                elastic[i], weight[i] / z[i]});
    for (int group = 1;; ++group) {
      const ChannelRange r = TypeGetRange(ctx, 2, group, sample);
      if (r.First > n || r.First > r.Last) break;
      auto line = [&](const std::string& label, auto value) {
        std::string s = label;
        for (int i = r.First; i <= r.Last; ++i)
          s += FormatColumn(value(static_cast<std::size_t>(i - 1)), kDec4);
        IOWriteLog(ctx, s);
      };
      IOWriteLog(ctx, "");
      std::string elem = "ELEM: ";
      for (int i = r.First; i <= r.Last; ++i) elem += FormatText(sample.DisplaySymbols[i], kAlign8);
      IOWriteLog(ctx, elem);
      line("CONC: ", [&](std::size_t i) { return c[i]; });
      line("ELEC: ", [&](std::size_t i) { return electron[i]; });
      line("%DIF: ", [&](std::size_t i) { return table.Channels[i].PercentDifference; });
      line("ATOM: ", [&](std::size_t i) { return a[i]; });
      line("ELAS: ", [&](std::size_t i) { return elastic[i]; });
      line("A/Z : ", [&](std::size_t i) { return table.Channels[i].AOverZ; });
    }
    auto put = [&](const std::string& label, double v) {
      IOWriteLog(ctx, label + AutoFormatColumn(static_cast<float>(v)));
      // The definition's name without "Zbar (" and ") = ".
      table.Definitions.emplace_back(label.substr(6, label.size() - 10), v);
    };
    IOWriteLog(ctx, "");
    put("Zbar (Mass/Electron fraction Zbar % difference) = ",
        100.0 * (massZbar - electronZbar) / massZbar);
    put("Zbar (Mass fraction) = ", massZbar);
    put("Zbar (Electron fraction) = ", electronZbar);
    put("Zbar (Elastic fraction) = ", elasticZbar);
    put("Zbar (Atomic fraction) = ", zatom);
    IOWriteLog(ctx, "");
    put("Zbar (Saldick and Allen) = ", saldick);
    put("Zbar (Joyet et al.) = ", joyet);
    put("Zbar (Everhart) = ", everhart);
    IOWriteLog(ctx, "");
    put("Zbar (Tessaly Z^0.5 for continuum) = ", t05);
    put("Zbar (Tessaly Z^0.80 for backscatter) = ", t080);
    put("Zbar (Tessaly Z^0.85 for backscatter) = ", t085);
    put("Zbar (Tessaly Z^0.90 for backscatter) = ", t090);
    put("Zbar (Bocker and Hehenkamp for continuum) = ", bocker);
    put("Zbar (Duncumb Log(Mass) for continuum) = ", duncumb);

    display.Output.Zbars = std::move(table);
    const std::string& folder = ctx.app.WritableFolder();
    ZbarFileFlags& flags = display.ZbarFiles;
    return StanFormCalculateSendFracsToFile(ctx, flags, folder, ZbarFile::MassFractions, n,
                                            massFrac) &&
           StanFormCalculateSendFracsToFile(ctx, flags, folder, ZbarFile::ZFractions, n, zFrac) &&
           StanFormCalculateSendBarsToFile(ctx, flags, folder, ZbarFile::MassZbars, massBar) &&
           StanFormCalculateSendBarsToFile(ctx, flags, folder, ZbarFile::ZZbars, zBar);
  });
}

}  // namespace korvant
