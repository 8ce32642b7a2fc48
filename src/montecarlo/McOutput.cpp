#include "montecarlo/McOutput.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Format.h"
#include "core/TextUtil.h"

namespace korvant {

namespace {

constexpr const char* kEol = "\r\n";
constexpr double kMicronPerCm = 1e4;

std::string Sci(double v) {
  return Format(v, "0.00000E+00");
}
std::string Fix(double v, std::string_view pattern) {
  return Format(v, pattern);
}
// Text left-aligned in width characters (longer text is kept whole).
std::string Left(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}
// Text right-aligned in width characters.
std::string Right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
// General number form without the leading blank.
std::string Num(double v) {
  return Trim(NumStr(v));
}

std::string BaseWithoutExtension(const std::string& path) {
  const std::filesystem::path p(path);
  return (p.parent_path() / p.stem()).string();
}

std::string LayerLine(std::size_t count, const char* what, double density, double thickness) {
  return Right(std::to_string(count), 5) + "  " + what + "; density " + Num(density) +
         " g/cm3; thickness " + Num(thickness) + " um";
}

std::string ElementLine(const McLayerElement& e, const McRowData& r) {
  return Right(std::to_string(e.Z), 5) + Right(Fix(r.AtomicWeight, "0.000"), 11) +
         Right(Fix(r.MassFraction, "0.000000"), 11) + "   " + Left(r.Symbol + " " + r.LineName, 6) +
         Right(Fix(r.LineEnergy, "0.0000"), 9) + Right(Fix(r.EdgeEnergy, "0.0000"), 9) +
         Right(Fix(r.Yield, "0.00000"), 9) + Right(Fix(r.MeanIonization, "0.00000"), 9);
}

constexpr const char* kElementHeading =
    "    Z  At. weight  Mass frac.   Line   E (keV) Ec (keV)    Yield  J (keV)";

}  // namespace

std::string McOutputPath(const std::string& inputPath) {
  return BaseWithoutExtension(inputPath) + ".DAT";
}

std::string McDepthPath(const std::string& inputPath) {
  return BaseWithoutExtension(inputPath) + "_DEPTH.CSV";
}

std::string McResultText(const McSetup& setup, const McModel& model, const McTally& tally,
                         uint64_t seed) {
  const McInputFile& in = setup.Input;
  const double n = tally.Trajectories > 0 ? static_cast<double>(tally.Trajectories) : 1.0;
  std::ostringstream out;
  out << "\"korvant-mcarlo single-scattering Monte Carlo\"" << kEol;
  out << "\"" << std::filesystem::path(in.Path).filename().string() << "\"" << kEol;

  const std::size_t nF = in.Film.size(), nS = in.Substrate.size();
  out << LayerLine(nF, "film elements", in.FilmDensity, in.FilmThickness) << kEol;
  out << kElementHeading << kEol;
  for (std::size_t k = 0; k < nF; ++k) out << ElementLine(in.Film[k], setup.Rows[k]) << kEol;
  out << LayerLine(nS, "substrate elements", in.SubstrateDensity, in.SubstrateThickness) << kEol;
  out << kElementHeading << kEol;
  for (std::size_t k = 0; k < nS; ++k)
    out << ElementLine(in.Substrate[k], setup.Rows[nF + k]) << kEol;

  out << Left("Beam energy (keV)", 40) << Num(in.BeamEnergy) << kEol;
  out << Left("Beam tilt from normal incidence (deg)", 40) << Num(in.Tilt()) << kEol;
  out << Left("Take-off angle (deg)", 40) << Num(in.TakeOff()) << kEol;
  out << Left("Trajectories", 40) << tally.Trajectories << kEol;
  out << Left("Random seed", 40) << seed << kEol;
  out << Left("Electron cut-off energy (keV)", 40) << Fix(model.ECut, "0.000")
      << "   (minimum energy of the input " << Num(in.MinimumEnergy) << ")" << kEol;
  out << Left("Depth histogram (um)", 40) << "0 to " << Num(in.HistogramRange) << " in "
      << model.Bins << " bins" << kEol;

  for (const McRowData& r : setup.Rows) {
    const std::string name = Left(r.Symbol + " " + r.LineName, 6);
    out << name << " line data: Z " << r.Z << "; line " << Fix(r.LineEnergy, "0.0000")
        << " keV; edge " << Fix(r.EdgeEnergy, "0.0000") << " keV; yield " << Fix(r.Yield, "0.00000")
        << (r.HasLine ? "" : "; no data, not generated") << kEol;
    out << name << " MAC (cm2/g): film " << Fix(r.Mac[0], "0.000") << "; substrate "
        << Fix(r.Mac[1], "0.000") << kEol;
  }

  const double eta = tally.Backscattered / n;
  const double transmitted = tally.Transmitted / n;
  out << "Electron results" << kEol;
  out << Left("Transmitted fraction =", 24) << Fix(transmitted, "0.00000") << kEol;
  out << Left("Absorbed fraction =", 24) << Fix(1.0 - eta - transmitted, "0.00000") << kEol;
  out << "Backscatter coefficient (eta) = " << Fix(eta, "0.00000") << " +- "
      << Fix(std::sqrt(eta * (1.0 - eta) / n), "0.00000") << kEol;
  out << Left("Mean energy of backscattered electrons (keV) =", 48)
      << Fix(tally.Backscattered > 0 ? tally.BackscatteredEnergy / tally.Backscattered : 0.0,
             "0.000")
      << kEol;
  out << "X-ray intensities, photons per incident electron into 4 pi" << kEol;
  out << Left("Element  Line  Layer", 32) << Right("Generated", 13) << Right("Emit./Gen.", 12)
      << Right("Emitted", 13) << kEol;
  for (std::size_t row = 0; row < setup.Rows.size(); ++row) {
    const McRowData& r = setup.Rows[row];
    const double g = tally.Generated[row] / n, e = tally.Emitted[row] / n;
    const std::string label =
        Left(r.Symbol, 9) + Left(r.LineName, 6) + (r.Layer == 0 ? "film" : "substrate");
    out << Left(label, 32) << Right(Sci(g), 13) << Right(Fix(g > 0 ? e / g : 0.0, "0.00000"), 12)
        << Right(Sci(e), 13) << kEol;
  }
  for (std::size_t row = 0; row < nF; ++row) {
    const McRowData& r = setup.Rows[row];
    const double mean = tally.Generated[row] / n;
    double relative = 0.0;
    if (mean > 0 && row < tally.GeneratedSq.size()) {
      const double variance = tally.GeneratedSq[row] / n - mean * mean;
      relative = std::sqrt(std::max(0.0, variance) / n) / mean;
    }
    // From the depth cells, whatever the histogram's range.
    const double generated = tally.Generated[row];
    out << Left(r.Symbol + " " + r.LineName, 6) << " relative standard error of generated "
        << Fix(relative, "0.00000") << "; mean depth of generation (um) "
        << Fix(generated > 0 ? tally.GeneratedDepth[row] / generated * kMicronPerCm : 0.0, "0.0000")
        << kEol;
  }
  return out.str();
}

std::string McDepthText(const McSetup& setup, const McModel& model, const McTally& tally) {
  const McInputFile& in = setup.Input;
  const double n = tally.Trajectories > 0 ? static_cast<double>(tally.Trajectories) : 1.0;
  std::ostringstream out;
  out << "\"Depth from (um)\",\"Depth to (um)\",\"Mass depth (mg/cm2)\"";
  for (const McRowData& r : setup.Rows) {
    const std::string name = r.Symbol + " " + r.LineName + (r.Layer == 0 ? "" : " substrate");
    out << ",\"" << name << " phi generated\",\"" << name << " phi emitted\"";
  }
  out << kEol;
  const double filmBottom = model.Layers[0].Bottom;
  for (int b = 0; b < model.Bins; ++b) {
    const double z1 = b * model.BinWidth, z2 = (b + 1) * model.BinWidth;
    const double zm = 0.5 * (z1 + z2);
    const double massDepth =
        (zm <= filmBottom ? zm * in.FilmDensity
                          : filmBottom * in.FilmDensity + (zm - filmBottom) * in.SubstrateDensity) *
        1000.0;
    out << Fix(z1 * kMicronPerCm, "0.00000") << "," << Fix(z2 * kMicronPerCm, "0.00000") << ","
        << Fix(massDepth, "0.00000");
    for (int row = 0; row < model.RowCount; ++row) {
      const McLayerTables& layer = model.Layers[setup.Rows[row].Layer];
      // Thickness of the row's own layer inside the bin: phi is the intensity over that of
      // an isolated thin layer of the same thickness.
      const double inside = std::max(0.0, std::min(z2, layer.Bottom) - std::max(z1, layer.Top));
      const double reference = model.ThinLayer[row] * inside * n;
      const std::size_t at = static_cast<std::size_t>(row) * model.Bins + b;
      const double pg = reference > 0 ? tally.HistGenerated[at] / reference : 0.0;
      const double pe = reference > 0 ? tally.HistEmitted[at] / reference : 0.0;
      out << "," << Fix(pg, "0.00000") << "," << Fix(pe, "0.00000");
    }
    out << kEol;
  }
  return out.str();
}

}  // namespace korvant
