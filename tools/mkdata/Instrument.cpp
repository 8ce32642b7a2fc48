/*
 * Turns the hand-written motor, scaler and detector tables into a checked list of spectrometers,
 * then uses that list to compute where an X-ray line falls on a given crystal. The constructor
 * does the reading and checking and throws on the first fault, so the const methods work on
 * complete data. Spectrometers are numbered from 1 in calls and stored from 0. Peak calibration
 * combines position and inLimits to pick reachable elements, then applies the offsets of
 * peakcal.csv to them.
 */
#include "Instrument.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Elements.h"
#include "SourceTable.h"
#include "XrayData.h"

namespace korvant::mkdata {

namespace {

// Rows of the hardware files (1-based) that the program reads.
constexpr int kMotorLabelRow = 1, kMotorLowRow = 2, kMotorHighRow = 3, kMotorScaleRow = 5;
constexpr int kMotorRows = 6;
// Crystal names fill rows 7 to 12, one row for each of the six crystal positions.
constexpr int kScalerFirstCrystalRow = 7, kScalerOffPeakRow = 14;
constexpr int kScalerRows = 14;
constexpr int kDetectorFields = 8;
constexpr int kPointsPerBlock = 5;  // calibration points written per crystal and line

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Rows of a hardware file, each holding `items` items and a closing comment item.
std::vector<Row> ReadHardwareRows(const std::string& path, int rowCount, int items) {
  // Checking both row and item counts here lets callers index rows and columns directly
  // afterwards.
  std::vector<Row> rows = ReadRows(path, false);
  if (static_cast<int>(rows.size()) != rowCount)
    throw GenError(path + ": expected " + std::to_string(rowCount) + " rows");
  for (const Row& row : rows)
    if (static_cast<int>(row.fields.size()) != items + 1)
      throw RowError(path, row, "expected " + std::to_string(items) + " items and a comment");
  return rows;
}

}  // namespace

// The reference spacing is taken first, through at(), so a crystal list too short to hold the
// reference crystal throws before a table is opened.
Instrument::Instrument(const std::string& tablesDir, const std::vector<Crystal>& crystals)
    : tablesDir_(tablesDir), referenceTwoD_(crystals.at(kReferenceCrystal - 1).twoD) {
  const std::string motorsPath = tablesDir + "/MOTORS.DAT";
  const std::string scalersPath = tablesDir + "/SCALERS.DAT";
  // The spectrometers are all tunable: the scaler columns are the spectrometers, the
  // motor columns the spectrometers followed by the stage motors.
  int motors =
      static_cast<int>(ReadRows(motorsPath, false).at(kMotorLabelRow - 1).fields.size()) - 1;
  // The closing comment item is not a column, hence the minus 1: a row of six items means five
  // spectrometers. ReadHardwareRows later holds all rows to the widths found here.
  int tunable = static_cast<int>(ReadRows(scalersPath, false).at(0).fields.size()) - 1;
  if (tunable < 1 || tunable > 6 || motors < tunable)
    throw GenError(scalersPath + ": 1 to 6 spectrometers expected, each with a motor");
  std::vector<Row> motorRows = ReadHardwareRows(motorsPath, kMotorRows, motors);
  std::vector<Row> scalerRows = ReadHardwareRows(scalersPath, kScalerRows, tunable);
  // This covers the stage motors too, while the next loop stops at the last spectrometer. Equal
  // limits are refused as well as reversed ones.
  for (int m = 0; m < motors; ++m) {
    double low = NumberField(motorsPath, motorRows[kMotorLowRow - 1], m);
    double high = NumberField(motorsPath, motorRows[kMotorHighRow - 1], m);
    if (!(low < high))
      throw RowError(motorsPath, motorRows[kMotorHighRow - 1], "low limit not below high limit");
  }
  for (int s = 0; s < tunable; ++s) {
    Spectrometer sp;
    sp.low = NumberField(motorsPath, motorRows[kMotorLowRow - 1], s);
    sp.high = NumberField(motorsPath, motorRows[kMotorHighRow - 1], s);
    sp.scale = NumberField(motorsPath, motorRows[kMotorScaleRow - 1], s);
    // position divides by this scale, so zero cannot be let through.
    if (sp.scale == 0.0)
      throw RowError(motorsPath, motorRows[kMotorScaleRow - 1], "wavelength scale is 0");
    sp.offPeakFactor = NumberField(scalersPath, scalerRows[kScalerOffPeakRow - 1], s);
    if (sp.offPeakFactor < 20.0 || sp.offPeakFactor > 500.0)
      throw RowError(scalersPath, scalerRows[kScalerOffPeakRow - 1],
                     "off-peak factor outside 20..500");
    for (int c = 0; c < kCrystalsPerSpectrometer; ++c) {
      const Row& row = scalerRows[kScalerFirstCrystalRow - 1 + c];
      sp.crystals[c] = row.fields[s];
      // A blank name marks an empty crystal position and is allowed; other names must be in the
      // crystal list, which writePeakCalibrations relies on when it looks them up again.
      if (!sp.crystals[c].empty() && FindCrystal(crystals, sp.crystals[c]) == nullptr)
        throw RowError(scalersPath, row,
                       "crystal " + sp.crystals[c] + " is not in the crystal list");
    }
    spectrometers_.push_back(sp);
  }
  // DETECTORS.DAT: one row per spectrometer, checked as the program checks it.
  const std::string detectorsPath = tablesDir + "/DETECTORS.DAT";
  std::vector<Row> detectorRows = ReadRows(detectorsPath, false);
  if (static_cast<int>(detectorRows.size()) != tunable)
    throw GenError(detectorsPath + ": one row per spectrometer expected");
  for (int s = 0; s < tunable; ++s) {
    const Row& row = detectorRows[s];
    if (row.fields.size() != kDetectorFields)
      throw RowError(detectorsPath, row, "expected 8 items");
    // Row order is what ties a detector row to its spectrometer, so the number in the first item
    // must agree with it: the row at index 0 must say 1.
    if (IntField(detectorsPath, row, 0) != s + 1)
      throw RowError(detectorsPath, row, "spectrometer number out of order");
  }
}

// Case is ignored by raising both names to upper case. The blank test keeps an empty argument from
// matching an empty crystal position.
bool Instrument::carries(int s, const std::string& crystal) const {
  const auto& names = spectrometer(s).crystals;
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
    return !n.empty() && Upper(n) == Upper(crystal);
  });
}

// Position grows with wavelength and shrinks with crystal spacing. With k = 0 and a scale of 0.01,
// a 2 angstrom line sits at 200 on the reference crystal and at 400 on one with half its spacing.
// The energy must be above zero, so callers drop lines without an energy first.
double Instrument::position(int s, const Crystal& crystal, double energyEv) const {
  double lambda = kHcEvAngstrom / energyEv;
  return lambda / spectrometer(s).scale * referenceTwoD_ / (crystal.twoD * (1.0 - crystal.k));
}

// Both limits count as reachable.
bool Instrument::inLimits(int s, double position) const {
  return position >= spectrometer(s).low && position <= spectrometer(s).high;
}

void Instrument::writeHardwareFiles(const std::string& outDir) const {
  for (const char* name : {"MOTORS.DAT", "SCALERS.DAT", "DETECTORS.DAT"})
    CopyTextFile(tablesDir_ + "/" + name, outDir + "/" + name);
}

void Instrument::writePeakCalibrations(const std::vector<ElementDefaults>& elements,
                                       const std::vector<Crystal>& crystals,
                                       const std::string& outDir) const {
  const std::string tablePath = tablesDir_ + "/peakcal.csv";
  std::vector<std::array<double, 3>> coefficients(spectrometers_.size());
  std::vector<bool> seen(spectrometers_.size(), false);
  for (const Row& row : ReadRows(tablePath, true)) {
    int s = IntField(tablePath, row, 0);
    // The range test must stand before seen[s - 1], which would otherwise be read out of bounds.
    if (s < 1 || s > tunableCount() || seen[s - 1])
      throw RowError(tablePath, row, "unknown or repeated spectrometer");
    seen[s - 1] = true;
    for (int i = 0; i < 3; ++i) coefficients[s - 1][i] = NumberField(tablePath, row, i + 1);
  }
  // Rows may come in any order, but each spectrometer needs one; a missing row would otherwise
  // pass as three zero coefficients.
  if (std::find(seen.begin(), seen.end(), false) != seen.end())
    throw GenError(tablePath + ": coefficients missing for a spectrometer");

  const struct {
    int line;
    const char* file;
  } kFiles[] = {{1, "QUELLMRK-KA.CAL"}, {2, "QUELLMRK-KB.CAL"}, {3, "QUELLMRK-LA.CAL"}};
  for (const auto& target : kFiles) {
    TextFile file;
    for (int s = 1; s <= tunableCount(); ++s) {
      const auto& [a, b, c] = coefficients[s - 1];
      for (int position = 1; position <= kCrystalsPerSpectrometer; ++position) {
        const std::string& name = spectrometer(s).crystals[position - 1];
        if (name.empty()) continue;
        // The pointer is used without a null test, so the list passed here must hold all the
        // crystals that the constructor's list was checked against.
        const Crystal& crystal = *FindCrystal(crystals, name);
        // Elements whose line this crystal puts within the motor limits, in position order.
        std::vector<std::pair<double, const ElementDefaults*>> candidates;
        // Candidates keep pointers into elements, which stay valid because the vector is not
        // changed during the call.
        for (const ElementDefaults& e : elements) {
          float energy = LineEnergyEv(e.z, target.line);
          if (energy <= 0.0f) continue;
          double p = this->position(s, crystal, energy);
          if (inLimits(s, p)) candidates.emplace_back(p, &e);
        }
        std::sort(candidates.begin(), candidates.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
        // Up to five points spread over the reachable range.
        std::vector<std::pair<double, const ElementDefaults*>> points;
        std::size_t n = candidates.size();
        // The index formula always takes the first and last candidate and spaces the rest evenly,
        // rounding down. Twelve candidates give indices 0, 2, 5, 8 and 11; with five or fewer,
        // each is taken once. A single candidate is handled apart because wanted - 1 would be a
        // zero divisor.
        std::size_t wanted = std::min<std::size_t>(kPointsPerBlock, n);
        for (std::size_t i = 0; i < wanted; ++i)
          points.push_back(candidates[wanted == 1 ? 0 : i * (n - 1) / (wanted - 1)]);
        // A crystal that reaches nothing still gets its block, with a count of 0 and zero
        // coefficients.
        file.line(std::to_string(position) + "," + Quoted(crystal.name) + "," +
                  std::to_string(points.size()));
        for (const auto& [p, e] : points) {
          // The polynomial is the calculated position minus the measured one. With a = 10, b =
          // 0.001 and c = 0, a calculated 50000 has an offset of 60 and a measured position of
          // 49940.
          double measured = p - (a + b * p + c * p * p);
          file.line(Quoted(e->displaySymbol) + "," + Quoted(kXrayLineNames[target.line - 1]) + "," +
                    PlainNumberDigits(std::round(p * 10.0) / 10.0, 7) + "," +
                    PlainNumberDigits(std::round(measured * 10.0) / 10.0, 7) + ",1");
        }
        // Coefficients only where points support them.
        bool fitted = points.size() >= 3;
        file.line(std::to_string(s) + "," + PlainNumberDigits(fitted ? a : 0.0, 6) + "," +
                  PlainNumberDigits(fitted ? b : 0.0, 6) + "," +
                  PlainNumberDigits(fitted ? c : 0.0, 6));
      }
    }
    file.write(outDir + "/" + target.file);
  }
}

}  // namespace korvant::mkdata
