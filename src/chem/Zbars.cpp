#include "chem/Zbars.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/Failure.h"
#include "core/FileReplace.h"
#include "core/Format.h"
#include "core/TextUtil.h"

namespace korvant {

std::string ZbarFileName(ZbarFile file) {
  static const std::array<const char*, 4> kNames{"MASAFRAC.DAT", "ZEDZFRAC.DAT", "MASZBAR.DAT",
                                                 "ZEDZBAR.DAT"};
  return kNames[static_cast<std::size_t>(file)];
}

bool StanFormCalculateZbarFrac(const ChemEnv& env, int mode, int n,
                               const std::vector<double>& atomic, const std::vector<int>& z,
                               const std::vector<double>& real, double exponent,
                               std::vector<double>& fractions, double& zbar) {
  return guard(env.Out, "StanFormCalculateZbarFrac", [&]() -> bool {
    std::vector<double> w(static_cast<std::size_t>(n));
    double sum = 0.0;
    for (std::size_t i = 0; i < w.size(); ++i) {
      const double p = mode == 1 ? real[i] : static_cast<double>(z[i]);
      w[i] = atomic[i] * std::pow(p, exponent);
      sum += w[i];
    }
    if (sum == 0.0 || !std::isfinite(sum)) {
      env.Out.warning("StanFormCalculateZbarFrac", "Bad sum in fraction calculation");
      return false;
    }
    fractions.assign(w.size(), 0.0);
    zbar = 0.0;
    for (std::size_t i = 0; i < w.size(); ++i) {
      fractions[i] = w[i] / sum;
      zbar += fractions[i] * z[i];
    }
    return true;
  });
}

std::vector<double> StanFormCalculateElastic(const std::vector<int>& z, double kiloVolts) {
  std::vector<double> sigma;
  const double e = kiloVolts;
  for (int zi : z) {
    double s = 5.21e-21 * zi * zi / (e * e);
    const double alpha = 0.0034 * std::pow(zi, 0.67) / e;
    s = s * 12.56636 / (alpha * (1.0 + alpha));
    s = s * std::pow((e + 511.0) / (e + 1022.0), 2.0);
    sigma.push_back(s);
  }
  return sigma;
}

double DuncumbZbar(const std::vector<double>& c, const std::vector<int>& z) {
  double total = 0.0, sum = 0.0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i] <= 0.0) continue;
    total += c[i];
    sum += c[i] * std::log(static_cast<double>(z[i]));
  }
  return total > 0.0 ? std::exp(sum / total) : 0.0;
}

namespace {

// The header (first write of the run, replacing an earlier file; made only then, as the
// binaries append 4950 lines) and one data line.
bool Send(const ChemEnv& env, ZbarFileFlags& flags, const std::string& folder, ZbarFile file,
          const std::function<std::string()>& header, const std::string& line, const char* title) {
  return guard(env.Out, title, [&] {
    const std::string path = (std::filesystem::path(folder) / ZbarFileName(file)).string();
    bool& started = flags[static_cast<std::size_t>(file)];
    if (started)
      AppendToFile(path, line + '\n');
    else
      ReplaceFile(path, header() + '\n' + line + '\n');
    started = true;
    return true;
  });
}

std::string HeaderField(int j) {
  return "n=" + Trim(AutoFormatColumn(static_cast<float>(ZbarExponent(j)))) + "\t";
}

}  // namespace

bool StanFormCalculateSendBarsToFile(const ChemEnv& env, ZbarFileFlags& flags,
                                     const std::string& folder, ZbarFile file,
                                     const std::vector<double>& zbars) {
  std::string line;
  for (int j = 1; j <= kZbarExponents; ++j)
    line += AutoFormatColumn(static_cast<float>(zbars[static_cast<std::size_t>(j - 1)])) + "\t";
  auto header = [] {
    std::string h;
    for (int j = 1; j <= kZbarExponents; ++j) h += HeaderField(j);
    return h;
  };
  return Send(env, flags, folder, file, header, line, "StanFormCalculateSendBarsToFile");
}

bool StanFormCalculateSendFracsToFile(const ChemEnv& env, ZbarFileFlags& flags,
                                      const std::string& folder, ZbarFile file, int n,
                                      const std::vector<std::vector<double>>& fractions) {
  std::string line;
  for (int j = 1; j <= kZbarExponents; ++j)
    for (int i = 1; i <= n; ++i)
      line += AutoFormatColumn(static_cast<float>(
                  fractions[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(i - 1)])) +
              "\t";
  auto header = [n] {
    std::string h;
    for (int j = 1; j <= kZbarExponents; ++j)
      for (int i = 1; i <= n; ++i) h += HeaderField(j);
    return h;
  };
  return Send(env, flags, folder, file, header, line, "StanFormCalculateSendFracsToFile");
}

}  // namespace korvant
