#include "xray/Hardware.h"

#include <filesystem>
#include <functional>

#include "core/Failure.h"
#include "core/FileReplace.h"
#include "core/ListInput.h"
#include "core/ListRecord.h"
#include "core/TextUtil.h"
#include "core/Ui.h"

namespace korvant {

namespace {

constexpr int kMotorRows = 6;
constexpr int kScalerRows = 14;
constexpr int kScalerFirstCrystalRow = 7;

// One row of MOTORS.DAT or SCALERS.DAT: `items` columns, each handed to store(column,
// record), then the closing comment item (the last item of the line; columns beyond
// `items` are not used). False when the line ends before the comment.
bool ReadHardwareRow(ListInput& in, int items, const std::function<void(int, ListRecord&)>& store) {
  ListRecord record(in);
  for (int column = 1; column <= items; ++column) store(column, record);
  if (!record.hasMore()) {
    record.finish();
    return false;
  }
  while (record.hasMore()) record.text();
  return record.finish();
}

}  // namespace

bool InitMotors(Ui& ui, ListInput& in, const HardwareCounts& counts, SpectrometerHardware& hw) {
  return guard(ui, "InitMotors", [&] {
    MotorTable& m = hw.Motors;
    m = MotorTable{};
    const int motors = counts.tunableSpecs + counts.stageMotors;
    auto bad = [&](int line) {
      ui.warning("InitMotors", InvalidLineMessage("motor", in, line));
      return false;
    };
    for (int row = 1; row <= kMotorRows; ++row) {
      const bool read = ReadHardwareRow(in, motors, [&](int c, ListRecord& r) {
        switch (row) {
          case 1:
            m.Labels[c] = r.text();
            break;
          case 2:
            m.LowLimits[c] = r.single();
            break;
          case 3:
            m.HighLimits[c] = r.single();
            break;
          case 4:
            m.Backlash[c] = r.single();
            break;
          case 5:
            m.WavelengthScale[c] = r.single();
            break;
          default:
            m.Driven[c] = r.single() != 0.0f;
            break;
        }
      });
      if (!read) return bad(row);
    }
    for (int c = 1; c <= motors; ++c)
      if (!(m.LowLimits[c] < m.HighLimits[c])) return bad(3);
    // A spectrometer needs its wavelength scale to convert positions.
    for (int c = 1; c <= counts.tunableSpecs; ++c)
      if (m.WavelengthScale[c] == 0.0f) return bad(5);
    return true;
  });
}

bool InitScalers(Ui& ui, ListInput& in, const HardwareCounts& counts, const CrystalList& crystals,
                 SpectrometerHardware& hw) {
  return guard(ui, "InitScalers", [&] {
    ScalerTable& s = hw.Scalers;
    s = ScalerTable{};
    const int scalers = counts.fixedSpecs + counts.tunableSpecs;
    auto bad = [&](int line) {
      ui.warning("InitScalers", InvalidLineMessage("scaler", in, line));
      return false;
    };
    for (int row = 1; row <= kScalerRows; ++row) {
      const bool read = ReadHardwareRow(in, scalers, [&](int c, ListRecord& r) {
        if (row >= kScalerFirstCrystalRow && row < kScalerFirstCrystalRow + MaxSpecCrystals) {
          s.CrystalNames[c][row - kScalerFirstCrystalRow + 1] = r.text();
          return;
        }
        switch (row) {
          case 1:
            s.Labels[c] = r.text();
            break;
          case 2:
            s.RowlandRadius[c] = r.single();
            break;
          case 3:
            s.DeadTime[c] = r.single();
            break;
          case 4:
            s.OnPeakTime[c] = r.single();
            break;
          case 5:
            s.OffPeakTime[c] = r.single();
            break;
          case 6:
            s.BraggOrder[c] = r.integer();
            break;
          case 13:
            s.CrystalChangeTime[c] = r.single();
            break;
          default:
            s.OffPeakFactor[c] = r.single();
            break;
        }
      });
      if (!read) return bad(row);
    }
    // The tunable spectrometers follow the fixed ones.
    for (int c = counts.fixedSpecs + 1; c <= scalers; ++c) {
      if (s.OffPeakFactor[c] < 20.0f || s.OffPeakFactor[c] > 500.0f) return bad(kScalerRows);
      for (int x = 1; x <= MaxSpecCrystals; ++x) {
        const std::string& name = s.CrystalNames[c][x];
        if (!Trim(name).empty() && CrystalIndex(crystals, name) == 0)
          return bad(kScalerFirstCrystalRow + x - 1);
      }
    }
    return true;
  });
}

bool InitDetectors(Ui& ui, ListInput& in, const HardwareCounts& counts, SpectrometerHardware& hw) {
  return guard(ui, "InitDetectors", [&] {
    const int scalers = counts.fixedSpecs + counts.tunableSpecs;
    for (int n = 1; n <= MaxScalers; ++n) hw.Detectors[n] = DetectorEntry{};
    for (int n = 1; n <= scalers; ++n) {
      DetectorEntry& d = hw.Detectors[n];
      ListRecord record(in);
      const int number = record.integer();
      d.Type = record.text();
      d.Bias = record.single();
      d.Gain = record.single();
      d.Baseline = record.single();
      d.Window = record.single();
      d.Mode = record.integer();
      d.Comment = record.text();
      const bool valid = record.finish() && number == n && d.Bias >= 0.0f && d.Bias <= 5000.0f &&
                         d.Gain >= 0.0f && d.Gain <= 10000.0f && d.Baseline >= 0.0f &&
                         d.Baseline <= 10.0f && d.Window >= 0.0f && d.Window <= 10.0f &&
                         (d.Mode == 0 || d.Mode == 1);
      if (!valid) {
        ui.warning("InitDetectors", InvalidLineMessage("detector", in, n));
        return false;
      }
    }
    return true;
  });
}

bool InitDetectorsCreate(Ui& ui, const std::string& path, const HardwareCounts& counts) {
  return guard(ui, "InitDetectorsCreate", [&] {
    std::string text;
    // An argon-methane (P-10) flow counter at its usual bias, integral mode.
    for (int n = 1; n <= counts.fixedSpecs + counts.tunableSpecs; ++n)
      text +=
          std::to_string(n) + ",\"Ar-CH4 (P-10) flow\",1650,32,0.5,4.5,0,\"default detector\"\r\n";
    ReplaceFile(path, text);
    return true;
  });
}

bool InitCoefficients(Ui& ui, const std::string& programPath, const HardwareCounts& counts,
                      SpectrometerHardware& hw) {
  return guard(ui, "InitCoefficients", [&] {
    for (auto& spectrometer : hw.PeakCalibration)
      for (auto& crystal : spectrometer) crystal.fill(PeakCoefficients{});
    for (int line = 1; line <= kCalibratedLines; ++line) {
      const std::string path = programPath + kPeakCalibrationFileNames[line - 1];
      std::error_code ec;
      if (!std::filesystem::exists(path, ec)) continue;
      std::optional<ListInput> in = ListInput::open(path);
      if (!in) fault("Cannot open " + path);
      bool more = true;
      for (int s = 1; s <= counts.tunableSpecs && more; ++s) {
        for (int x = 1; x <= MaxSpecCrystals && more; ++x) {
          const std::string& crystal = hw.Scalers.CrystalNames[counts.fixedSpecs + s][x];
          if (Trim(crystal).empty()) continue;
          if (in->atEnd()) {
            more = false;
            break;
          }
          in->readInteger();
          const std::string name = in->readString();
          const int blockLine = in->lineNumber();
          const int points = in->readInteger();
          if (points < 0) {
            ui.warning("InitCoefficients", InvalidLineMessage("peak calibration", *in, blockLine));
            return false;
          }
          for (int p = 0; p < points; ++p) {
            in->readString();
            in->readString();
            in->readDouble();
            in->readDouble();
            in->readInteger();
          }
          const int spectrometer = in->readInteger();
          PeakCoefficients c;
          c.A = in->readSingle();
          c.B = in->readSingle();
          c.C = in->readSingle();
          if (spectrometer == s && TextEqualNoCase(name, crystal)) hw.PeakCalibration[s][x][line] = c;
        }
      }
    }
    return true;
  });
}

}  // namespace korvant
