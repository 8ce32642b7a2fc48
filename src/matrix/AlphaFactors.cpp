#include "matrix/AlphaFactors.h"

#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include "chem/ChemState.h"
#include "chem/Element.h"
#include "chem/Summary.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/ListInput.h"
#include "core/TextUtil.h"
#include "matrix/MatrixState.h"
#include "matrix/ZafOptions.h"
#include "matrix/ZafPrint.h"
#include "matrix/ZafSetup.h"
#include "matrix/ZafState.h"
#include "matrix/ZafStd.h"

namespace korvant {

namespace {

// The five binary compositions (mass fraction of the first element).
constexpr std::array<float, kAlphaBinaryPoints> kBinaryFractions{0.99f, 0.9f, 0.5f, 0.1f, 0.01f};

bool HasLine(const std::string& line) {
  return !Trim(line).empty();
}

bool SameText(const std::string& a, const std::string& b) {
  return ToLower(Trim(a)) == ToLower(Trim(b));
}

int ZOf(const MatrixEnv& env, const std::string& symbol) {
  return ElementIndex(env.Chem, symbol);
}

std::string Pad2(const std::string& s) {
  return s.size() >= 2 ? s : s + std::string(2 - s.size(), ' ');
}

// Clear every cached fit (coefficients 1, 0, 0, no line) and the cached conditions.
void ClearCache(AlphaFactorState& a) {
  for (int m = 1; m <= kAlphaElements; ++m) {
    a.AlphaLine[m].fill("");
    a.Alpha1[m].fill(1.0f);
    a.Alpha2[m].fill(0.0f);
    a.Alpha3[m].fill(0.0f);
  }
  a.AlphaKiloVolts = a.AlphaTakeOff = 0.0f;
  a.Initialised = true;
}

}  // namespace

std::string AFactorEmpiricalPath(const MatrixEnv& env) {
  return (std::filesystem::path(env.ProgramPath) / "EMPFAC.DAT").string();
}

std::vector<double> AlphaLeastSquares(const std::vector<double>& x, const std::vector<double>& y,
                                      int order) {
  const Eigen::Index n = static_cast<Eigen::Index>(x.size());
  Eigen::MatrixXd a(n, order + 1);
  Eigen::VectorXd b(n);
  for (Eigen::Index r = 0; r < n; ++r) {
    double p = 1.0;
    for (int c = 0; c <= order; ++c, p *= x[static_cast<std::size_t>(r)]) a(r, c) = p;
    b(r) = y[static_cast<std::size_t>(r)];
  }
  const Eigen::VectorXd s = a.colPivHouseholderQr().solve(b);
  return std::vector<double>(s.data(), s.data() + s.size());
}

AlphaFit AlphaFitPoints(const std::vector<float>& c, const std::vector<float>& k, int method) {
  AlphaFit fit;
  std::vector<double> xs, ys;
  for (std::size_t n = 0; n < c.size(); ++n) {
    if (!(k[n] > 0.0f) || c[n] >= 1.0f) continue;
    const double alpha = (c[n] / k[n] - c[n]) / (1.0 - c[n]);
    if (!(alpha > 0.0) || !std::isfinite(alpha)) continue;
    xs.push_back(c[n]);
    ys.push_back(alpha);
  }
  fit.Points = static_cast<int>(xs.size());
  if (fit.Points < 2 || !IsAlphaFactorMethod(method)) return fit;
  // A quadratic through two points is not determined: it falls back to the straight line.
  const int order = method == ZafMethod::PolynomialAlpha && fit.Points >= 3 ? 2 : 1;
  const std::vector<double> a = AlphaLeastSquares(xs, ys, order);
  if (method == ZafMethod::ConstantAlpha) {
    fit.A1 = static_cast<float>(a[0] + 0.5 * a[1]);
    fit.A2 = fit.A3 = 0.0f;
  } else {
    fit.A1 = static_cast<float>(a[0]);
    fit.A2 = static_cast<float>(a[1]);
    fit.A3 = order == 2 ? static_cast<float>(a[2]) : 0.0f;
  }
  for (std::size_t n = 0; n < xs.size(); ++n) {
    const double dev =
        100.0 * std::fabs(ys[n] - AlphaAt(fit.A1, fit.A2, fit.A3, static_cast<float>(xs[n]))) /
        ys[n];
    fit.MaxDeviation = std::max(fit.MaxDeviation, static_cast<float>(dev));
  }
  return fit;
}

bool AFactorInitFactors(const MatrixEnv& env) {
  return guard(env.Out, "AFactorInitFactors", [&] {
    env.Out.line("Initializing alpha-factors...");
    ClearCache(env.Alpha);
    env.FactorsNeedUpdate = false;
    return true;
  });
}

bool AFactorReadEmpirical(const MatrixEnv& env) {
  const std::string path = AFactorEmpiricalPath(env);
  return guard(env.Out, "AFactorReadEmpirical", [&]() -> bool {
    std::optional<ListInput> in = ListInput::open(path);
    if (!in) {
      env.Out.error("AFactorReadEmpirical",
                    "Empirical alpha-factor file " + path + " was not found");
      return false;
    }
    env.Out.line("Reading file " + path + "...");
    std::vector<EmpiricalAlpha>& list = env.Alpha.Empirical;
    list.clear();
    while (!in->atEnd() && static_cast<int>(list.size()) < kMaxEmpiricalAlphas) {
      EmpiricalAlpha e;
      e.TakeOff = static_cast<float>(in->readDouble());
      e.KiloVolts = static_cast<float>(in->readDouble());
      e.FitType = static_cast<int>(in->readDouble());
      e.Emitter = in->readString();
      e.Line = in->readString();
      e.Matrix = in->readString();
      e.A1 = static_cast<float>(in->readDouble());
      e.A2 = static_cast<float>(in->readDouble());
      e.A3 = static_cast<float>(in->readDouble());
      e.Comment = in->readString();
      list.push_back(e);
    }
    return true;
  });
}

bool AFactorLoadEmpirical(const MatrixEnv& env, const Sample& standard) {
  return guard(env.Out, "AFactorLoadEmpirical", [&] {
    env.Out.line("Loading Empirical Alpha-Factors...");
    AlphaFactorState& a = env.Alpha;
    for (const EmpiricalAlpha& e : a.Empirical) {
      if (e.TakeOff != standard.TakeOff || e.KiloVolts != standard.KiloVolts) continue;
      if (e.FitType != env.Options.CorrectionMethod) continue;
      int emitter = 0, matrix = 0;
      for (int c = 1; c <= standard.AnalyzedChannelCount; ++c)
        if (SameText(standard.ElementSymbols[c], e.Emitter)) emitter = c;
      for (int c = 1; c <= standard.ChannelCount; ++c)
        if (SameText(standard.ElementSymbols[c], e.Matrix)) matrix = c;
      if (emitter == 0 || matrix == 0 || !SameText(standard.XrayLines[emitter], e.Line)) continue;
      a.SampleAlpha1[matrix][emitter] = e.A1;
      a.SampleAlpha2[matrix][emitter] = e.FitType >= 2 ? e.A2 : 0.0f;
      a.SampleAlpha3[matrix][emitter] = e.FitType == 3 ? e.A3 : 0.0f;
      if (env.Debug)
        env.Out.line("Loading empirical alpha for " + standard.ElementSymbols[emitter] + " " +
                     standard.XrayLines[emitter] + " in " + standard.ElementSymbols[matrix] + " " +
                     NumStr(e.A1) + " " + NumStr(e.A2) + " " + NumStr(e.A3));
    }
    return true;
  });
}

bool ZAFAFactor(const MatrixEnv& env, ZafState& zaf, AlphaBinaryPoints& points) {
  if (zaf.ElementCount != 2) {
    env.Out.warning("ZAFAFactor", "Binary sample does not contain two elements");
    return false;
  }
  points = AlphaBinaryPoints{};
  // A term outside its range refuses its channel: in the pure pass (the set-up) for every
  // composition, in the binary pass for that composition only. A refused channel gives no
  // k-ratio, so the point is left out of the fit like a non-positive alpha; one line per
  // emitter says why and how many points went.
  const ZafVector<std::string> pureRefusals = zaf.Refusal;
  std::array<std::string, 3> firstRefusal;
  std::array<int, 3> refusedPoints{};
  for (int n = 1; n <= kAlphaBinaryPoints; ++n) {
    const float f = kBinaryFractions[static_cast<std::size_t>(n - 1)];
    zaf.StandardNumber = static_cast<int16_t>(n);
    zaf.Total = 1.0f;
    zaf.Concentration[1] = zaf.MassFraction[1] = f;
    zaf.Concentration[2] = zaf.MassFraction[2] = 1.0f - f;
    zaf.Refusal = pureRefusals;
    const bool ok = ZAFSamplePass(env, zaf);
    for (int e = 1; e <= 2; ++e) {
      AlphaBinaryPoint& p = points[static_cast<std::size_t>(2 * n - 2 + e)];
      p.Percent = 100.0f * zaf.MassFraction[e];
      p.Symbol = ZafSymbol(env, zaf, e);
      p.Line =
          zaf.LineIndex[e] >= 1 && zaf.LineIndex[e] <= 6 ? ZafLineSymbol(zaf.LineIndex[e]) : "";
      p.Z = static_cast<int>(zaf.AtomicNumber[e]);
      if (!ok || p.Line.empty() || zaf.MassFraction[e] <= 0.0f) continue;
      if (!ZAFCombineFactors(env, zaf, e, "ZAFAFactor")) continue;
      if (zaf.Refusal[e].empty()) {
        p.KRatio = zaf.KRatio[e];
        continue;
      }
      if (firstRefusal[static_cast<std::size_t>(e)].empty())
        firstRefusal[static_cast<std::size_t>(e)] = zaf.Refusal[e];
      ++refusedPoints[static_cast<std::size_t>(e)];
    }
    if (ok && env.Debug && !ZAFPrintSmp(env, zaf)) return false;
  }
  return guard(env.Out, "ZAFAFactor", [&] {
    for (std::size_t e = 1; e <= 2; ++e)
      if (refusedPoints[e] > 0)
        env.Out.line(firstRefusal[e] + " " + std::to_string(refusedPoints[e]) + " of " +
                     std::to_string(kAlphaBinaryPoints) + " binary points left out.");
    return true;
  });
}

bool AFactorCalculateFitFactors(const MatrixEnv& env, const AlphaBinaryPoints& points) {
  return guard(env.Out, "AFactorCalculateFitFactors", [&] {
    const int method = env.Options.CorrectionMethod;
    AlphaFactorState& a = env.Alpha;
    if (env.Debug) {
      env.Out.line("");
      env.Out.line(method == ZafMethod::ConstantAlpha ? "                  CONSTANT"
                   : method == ZafMethod::LinearAlpha ? "                   LINEAR"
                                 : "                 NON-LINEAR");
      env.Out.line("Xray Matrix  Alpha1  Alpha2  Alpha3 %MaxDev");
    }
    for (int e = 1; e <= 2; ++e) {
      const AlphaBinaryPoint& first = points[static_cast<std::size_t>(e)];
      const AlphaBinaryPoint& other = points[static_cast<std::size_t>(3 - e)];
      const std::string sym = ToLower(Trim(first.Symbol));
      if (sym == "h" || sym == "he" || !HasLine(first.Line)) continue;
      std::vector<float> c, k;
      for (int n = 1; n <= kAlphaBinaryPoints; ++n) {
        const AlphaBinaryPoint& p = points[static_cast<std::size_t>(2 * n - 2 + e)];
        c.push_back(p.Percent / 100.0f);
        k.push_back(p.KRatio);
        if (env.Debug && p.KRatio > 0.0f) {
          const float cc = p.Percent / 100.0f;
          const float alpha = (cc / p.KRatio - cc) / (1.0f - cc);
          if (alpha > 0.0f)
            env.Out.line("P=" + NumStr(n) + ", Pt#" + NumStr(static_cast<int>(c.size())) + ", C=" +
                         NumStr(cc) + ", K=" + NumStr(p.KRatio) + ", Alpha=" + NumStr(alpha));
        }
      }
      const AlphaFit fit = AlphaFitPoints(c, k, method);
      const int mz = other.Z, ez = first.Z;
      if (mz < 1 || mz > kAlphaElements || ez < 1 || ez > kAlphaElements) continue;
      if (fit.Points < 2) {
        // Nothing usable: the pair keeps (or returns to) 1, 0, 0 and is tried again.
        a.AlphaLine[mz][ez] = "";
        a.Alpha1[mz][ez] = 1.0f;
        a.Alpha2[mz][ez] = a.Alpha3[mz][ez] = 0.0f;
        if (env.Debug)
          env.Out.line(first.Symbol + " " + first.Line + " in " + other.Symbol +
                       ": fewer than two usable binary points, alpha kept at 1, 0, 0");
        continue;
      }
      if (env.Debug)
        env.Out.line(first.Symbol + " " + first.Line + "  " + other.Symbol + "  " +
                     FormatColumn(fit.A1, kDec4) + FormatColumn(fit.A2, kDec4) +
                     FormatColumn(fit.A3, kDec4) + FormatColumn(fit.MaxDeviation, kDec2));
      a.Alpha1[mz][ez] = fit.A1;
      a.Alpha2[mz][ez] = fit.A2;
      a.Alpha3[mz][ez] = fit.A3;
      a.AlphaLine[mz][ez] = ToLower(Trim(first.Line));
    }
    return true;
  });
}

bool AFactorCalculateKFactors(const MatrixEnv& env, int j, int i, const Sample& standard) {
  const bool lineJ = HasLine(standard.XrayLines[j]);
  const bool lineI = i <= standard.AnalyzedChannelCount && HasLine(standard.XrayLines[i]);
  if (SameText(standard.ElementSymbols[j], standard.ElementSymbols[i])) return true;
  if (!lineJ && !lineI) return true;
  Sample binary = standard;
  const bool ok = guard(env.Out, "AFactorCalculateKFactors", [&] {
    env.Out.line("Calculating alpha-factor binary " + Pad2(standard.ElementSymbols[j]) + " " +
                 standard.XrayLines[j] + " in " + Pad2(standard.ElementSymbols[i]));
    const int first = lineJ ? j : i, second = lineJ ? i : j;
    binary.ChannelCount = 2;
    binary.OxideOrElemental = OxideOrElementalMode::Elemental;
    binary.AnalyzedChannelCount = lineJ && lineI ? 2 : 1;
    const int from[3] = {0, first, second};
    for (int c = 1; c <= 2; ++c) {
      binary.ElementSymbols[c] = standard.ElementSymbols[from[c]];
      binary.XrayLines[c] = c <= binary.AnalyzedChannelCount ? standard.XrayLines[from[c]] : "";
      binary.ElementKiloVolts[c] = standard.ElementKiloVolts[from[c]];
      binary.ElementTakeOff[c] = standard.ElementTakeOff[from[c]];
      binary.WeightPercents[c] = 50.0f;
    }
    return true;
  });
  if (!ok) return false;
  ++env.Alpha.BinariesCalculated;
  ZafState zaf;
  if (!ElementGetData(env, binary) || !ZAFSetZAF(env, zaf, binary)) return false;
  AlphaBinaryPoints points;
  if (!ZAFAFactor(env, zaf, points)) return false;
  return AFactorCalculateFitFactors(env, points);
}

bool AFactorCalculateFactor(const MatrixEnv& env, int j, int i, Sample& standard) {
  if (j != 0 || i != 0) {
    const bool ok = AFactorCalculateKFactors(env, j, i, standard);
    return ok;
  }
  int count = 0;
  for (int a = 1; a <= standard.AnalyzedChannelCount; ++a) count += standard.ChannelCount - a;
  env.Out.line("Number of alpha-factor binaries to be calculated = " + NumStr(count));
  env.Out.progressBegin();
  bool ok = true;
  int n = 0;
  for (int a = 1; ok && a <= standard.AnalyzedChannelCount; ++a) {
    for (int b = a + 1; ok && b <= standard.ChannelCount; ++b) {
      ++n;
      env.Out.progress("Calculating alpha-factor binary " + Format(n, kAlign5) + " of " +
                       Format(count, kAlign5) + "...");
      if (env.Out.cancelled()) {
        ok = false;
        break;
      }
      ok = AFactorCalculateKFactors(env, a, b, standard);
    }
  }
  env.Out.progressEnd();
  if (!ok) return false;
  env.Alpha.AlphaKiloVolts = standard.KiloVolts;
  env.Alpha.AlphaTakeOff = standard.TakeOff;
  return true;
}

bool AFactorLoadFactors(const MatrixEnv& env, Sample& standard) {
  AlphaFactorState& a = env.Alpha;
  if (env.FactorsNeedUpdate || !a.Initialised) {
    if (!AFactorInitFactors(env)) return false;
    if (env.Options.EmpiricalAlphaFlag == 2 && !AFactorReadEmpirical(env)) return false;
  }
  if (standard.KiloVolts != a.AlphaKiloVolts || standard.TakeOff != a.AlphaTakeOff) {
    // Nothing fitted under other conditions may be used at these: the whole cache goes,
    // not only the pairs of this standard.
    ClearCache(a);
    if (!AFactorCalculateFactor(env, 0, 0, standard)) return false;
  }
  // Atomic numbers of the channels, looked up once.
  ChannelArray<int> z{};
  for (int c = 1; c <= standard.ChannelCount; ++c) z[c] = ZOf(env, standard.ElementSymbols[c]);
  for (int j = 1; j <= standard.AnalyzedChannelCount; ++j) {
    const std::string line = ToLower(Trim(standard.XrayLines[j]));
    for (int i = 1; i <= standard.ChannelCount; ++i) {
      if (z[i] < 1 || z[j] < 1 || z[i] == z[j]) continue;
      if (a.AlphaLine[z[i]][z[j]] != line && !AFactorCalculateFactor(env, j, i, standard))
        return false;
    }
  }
  return guard(env.Out, "AFactorLoadFactors", [&]() -> bool {
    for (int i = 1; i <= standard.ChannelCount; ++i) {
      for (int j = 1; j <= standard.ChannelCount; ++j) {
        const bool fitted =
            j <= standard.AnalyzedChannelCount && z[i] >= 1 && z[j] >= 1 && z[i] != z[j];
        a.SampleAlpha1[i][j] = fitted ? a.Alpha1[z[i]][z[j]] : 1.0f;
        a.SampleAlpha2[i][j] = fitted ? a.Alpha2[z[i]][z[j]] : 0.0f;
        a.SampleAlpha3[i][j] = fitted ? a.Alpha3[z[i]][z[j]] : 0.0f;
      }
    }
    if (env.Options.EmpiricalAlphaFlag == 2) return AFactorLoadEmpirical(env, standard);
    return true;
  });
}

bool AFactorBeta(const MatrixEnv& env, const AnalysisRecord& results, const Sample& standard,
                 ChannelArray<float>& standardBetas) {
  if (results.TotalPercent == 0.0f) {
    env.Out.warning("AFactorBeta", "Total percent equals zero, cannot calculate beta factors");
    return false;
  }
  const AlphaFactorState& a = env.Alpha;
  // The fit is a function of the emitter's concentration (x = C of the emitter), so alpha_ji
  // is evaluated at c_i: beta_i = sum_j c_j (a1 + a2 c_i + a3 c_i^2), alpha_ii = 1.
  for (int i = 1; i <= standard.AnalyzedChannelCount; ++i) {
    const float ci = results.ElementPercents[i] / results.TotalPercent;
    double beta = 0.0;
    for (int j = 1; j <= standard.ChannelCount; ++j) {
      const float cj = results.ElementPercents[j] / results.TotalPercent;
      beta += j == i ? cj
                     : cj * AlphaAt(a.SampleAlpha1[j][i], a.SampleAlpha2[j][i],
                                    a.SampleAlpha3[j][i], ci);
    }
    standardBetas[i] = static_cast<float>(beta);
  }
  return true;
}

bool AFactorTypeStandard(const MatrixEnv& env, const AnalysisRecord& results,
                         const Sample& standard, const ChannelArray<float>& standardBetas) {
  return guard(env.Out, "AFactorTypeStandard", [&] {
    env.Out.line("");
    env.Out.line(TypeLoadDescription(standard));
    env.Out.line("Standard Z-bar: " + NumStr(results.Zbar));
    env.Out.line("");
    std::string elem = "ELEM: ", elwt = "ELWT: ", nrwt = "NRWT: ", beta = "BETA: ";
    for (int c = 1; c <= standard.ChannelCount; ++c) {
      elem += FormatText(standard.ElementSymbols[c], kAlign8);
      elwt += FormatColumn(standard.WeightPercents[c], kDec3);
      nrwt += FormatColumn(results.ElementPercents[c], kDec3);
      beta += FormatColumn(c <= standard.AnalyzedChannelCount ? standardBetas[c] : 0.0f, kDec4);
    }
    for (const std::string* s : {&elem, &elwt, &nrwt, &beta}) env.Out.line(*s);
    env.Out.line("");
    return true;
  });
}

bool AFactorStd(const MatrixEnv& env, int row, AnalysisRecord& results,
                StandardResultTables& tables, Sample& sample, Sample& standard,
                ChannelArray<float>& standardBetas) {
  if (!AFactorLoadFactors(env, standard) || !ElementGetData(env, standard)) return false;
  float total = 0.0f;
  const bool ok = guard(env.Out, "AFactorStd", [&]() -> bool {
    for (int c = 1; c <= standard.ChannelCount; ++c) total += standard.WeightPercents[c];
    if (total <= 0.0f) {
      env.Out.warning("AFactorStd",
                      "Standard " + NumStr(standard.Number) + " has a zero or less total sum");
      return false;
    }
    if (total < 98.0f)
      env.Out.line("WARNING- standard " + NumStr(standard.Number) + " total is " + NumStr(total));
    for (int c = 1; c <= standard.ChannelCount; ++c)
      results.ElementPercents[c] = 100.0f * standard.WeightPercents[c] / total;
    results.TotalPercent = 100.0f;
    return true;
  });
  if (!ok || !AFactorBeta(env, results, standard, standardBetas)) return false;
  if (env.Debug && !AFactorTypeStandard(env, results, standard, standardBetas)) return false;
  return guard(env.Out, "AFactorStd", [&]() -> bool {
    for (int c = 1; c <= standard.ChannelCount; ++c)
      results.ElementPercents[c] = results.ElementPercents[c] * total / 100.0f;
    results.TotalPercent = total;
    if (!ZAFCalZbar(env, 0.0f, results, standard)) return false;
    for (int c = 1; c <= sample.ChannelCount; ++c) {
      int e = 0;
      for (int s = 1; s <= standard.ChannelCount && e == 0; ++s)
        if (SameText(sample.ElementSymbols[c], standard.ElementSymbols[s])) e = s;
      if (e == 0) continue;
      tables.StdSymbols[c] = standard.ElementSymbols[e];
      tables.StdChannelPercents[c][row] = standard.WeightPercents[e];
      tables.StdChannelZbar[row] = results.Zbar;
      if (c <= sample.AnalyzedChannelCount && e <= standard.AnalyzedChannelCount)
        tables.StdBetaFactors[c][row] = standardBetas[e];
    }
    return true;
  });
}

}  // namespace korvant
