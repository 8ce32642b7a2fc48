#include "forms/FormCond.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "app/Context.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/PrivateProfile.h"
#include "core/TextUtil.h"
#include "forms/RangeText.h"

namespace korvant {

namespace {

constexpr std::size_t kNameWidth = 12;
constexpr std::size_t kValueWidth = 8;

// Text cut to width bytes (never inside a UTF-8 sequence) and padded with spaces.
std::string Field(std::string_view text, std::size_t width) {
  std::size_t cut = std::min(text.size(), width);
  while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  std::string field(text.substr(0, cut));
  field.resize(width, ' ');
  return field;
}

struct ColumnRecord {
  std::string Name, Takeoff, KiloVolts, BeamCurrent, BeamSize;
};

ColumnRecord Parse(const std::string& bytes) {
  return {bytes.substr(0, 12), bytes.substr(12, 8), bytes.substr(20, 8), bytes.substr(28, 8),
          bytes.substr(36, 8)};
}

std::string Values(const FormCond& form) {
  return Field(form.Takeoff, kValueWidth) + Field(form.KiloVolts, kValueWidth) +
         Field(form.BeamCurrent, kValueWidth) + Field(form.BeamSize, kValueWidth);
}

// All whole records of COLUMN.DAT (a trailing fragment is not a record).
std::vector<std::string> ReadRecords(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fault("Unable to open file " + path);
  std::vector<std::string> records;
  std::string record(kColumnRecordBytes, '\0');
  while (in.read(record.data(), static_cast<std::streamsize>(kColumnRecordBytes)))
    records.push_back(record);
  return records;
}

// First record (0-based) whose name matches; a record of zero bytes matches nothing.
std::optional<std::size_t> FindRecord(const std::vector<std::string>& records,
                                      const std::string& name) {
  for (std::size_t r = 0; r < records.size(); ++r)
    if (TextEqualNoCase(Parse(records[r]).Name, name)) return r;
  return std::nullopt;
}

bool AcquireStringsStored(const Context& ctx) {
  const int type = ctx.app.InterfaceType;
  return type == 5 || type == 6 ||
         (type == 0 && !Trim(ctx.matrix.Conditions.SX50PreAcquireString).empty());
}

}  // namespace

bool CondLoad(Context& ctx, FormCond& form) {
  return guard(ctx.ui, "CondLoad", [&] {
    const AnalyticalConditions& c = ctx.matrix.Conditions;
    form = FormCond{};
    form.ColumnConditionMethod = c.ColumnConditionMethod;
    form.KiloVolts = NumStr(c.KiloVolts);
    form.Takeoff = NumStr(c.Takeoff);
    form.BeamCurrent = NumStr(c.BeamCurrent);
    form.BeamSize = NumStr(c.BeamSize);
    form.ForceBeamSize = c.ForceBeamSize;
    form.ColumnCondition = Trim(c.ColumnConditionString);
    form.TakeoffEnabled = false;  // shown, but not edited in this program
    form.MethodButtonsVisible = ctx.app.ColumnConditionPresent;
    const bool blankPre = Trim(c.SX50PreAcquireString).empty();
    if (ctx.app.InterfaceType != 0 || !blankPre) {
      form.PreAcquire = c.SX50PreAcquireString;
      form.PostAcquire = c.SX50PostAcquireString;
    } else {
      form.AcquireEnabled = false;
    }
    return true;
  });
}

bool CondLoadColumn(Context& ctx, FormCond& form, const std::string& name) {
  return guard(ctx.ui, "CondLoadColumn", [&] {
    const std::string path = ColumnFilePath(ctx);
    if (Trim(name).empty() || !std::filesystem::exists(path)) return true;
    const auto records = ReadRecords(path);
    if (auto r = FindRecord(records, name)) {
      const ColumnRecord record = Parse(records[*r]);
      form.Takeoff = Trim(record.Takeoff);
      form.KiloVolts = Trim(record.KiloVolts);
      form.BeamCurrent = Trim(record.BeamCurrent);
      form.BeamSize = Trim(record.BeamSize);
    }
    return true;
  });
}

bool CondSave(Context& ctx, FormCond& form) {
  const bool stored = guard(ctx.ui, "CondSave", [&] {
    ctx.matrix.FactorsNeedUpdate = true;
    // Values compared in double precision as typed: 0.01 nA is inside the range.
    const double kilovolts = LeadingNumber(form.KiloVolts);
    const double takeoff = LeadingNumber(form.Takeoff);
    const double beamCurrent = LeadingNumber(form.BeamCurrent);
    const double beamSize = LeadingNumber(form.BeamSize);
    auto refuse = [&](const std::string& text) {
      ctx.ui.warning("CondSave", text);
      return false;
    };
    if (kilovolts < 1.0 || kilovolts > 50.0)
      return refuse(form.KiloVolts + " kilovolts is out of range!" + AllowedRange(1, 50));
    if (takeoff < 1.0 || takeoff > 90.0)
      return refuse(form.Takeoff + " takeOff is out of range!" + AllowedRange(1, 90));
    if (beamCurrent < 0.01 || beamCurrent > 1000.0)
      return refuse("Beam current is out of range!" + AllowedRange(0.01, 1000));
    if (beamSize < 0.0 || beamSize > 500.0)
      return refuse("Beam size is out of range!" + AllowedRange(0, 500));

    AnalyticalConditions& c = ctx.matrix.Conditions;
    c.ForceBeamSize = form.ForceBeamSize;
    const std::string column = Trim(form.ColumnCondition);
    if (column.empty() && form.ColumnConditionMethod == 1)
      return refuse("No column condition was specified");

    c.KiloVolts = static_cast<float>(kilovolts);
    c.Takeoff = static_cast<float>(takeoff);
    c.BeamCurrent = static_cast<float>(beamCurrent);
    c.BeamSize = static_cast<float>(beamSize);
    c.ColumnConditionMethod = form.ColumnConditionMethod == 0 ? 0 : 1;
    c.ColumnConditionString = column;
    if (AcquireStringsStored(ctx)) {
      c.SX50PreAcquireString = Trim(form.PreAcquire);
      c.SX50PostAcquireString = Trim(form.PostAcquire);
    }
    return true;
  });
  return stored && CondSaveColumn(ctx, form, ctx.matrix.Conditions.ColumnConditionString);
}

bool CondSaveColumn(Context& ctx, const FormCond& form, const std::string& name) {
  return guard(ctx.ui, "CondSaveColumn", [&] {
    const std::string trimmed = Trim(name);
    if (trimmed.empty()) return true;
    const std::string path = ColumnFilePath(ctx);
    if (!std::filesystem::exists(path)) std::ofstream(path, std::ios::binary);
    const auto records = ReadRecords(path);
    // The stored name is the first 12 characters, so a longer name is matched by those:
    // saving it again replaces its record instead of appending another.
    const std::string stored = Field(trimmed, kNameWidth);
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!file) fault("Unable to open file " + path);
    if (auto r = FindRecord(records, stored)) {
      file.seekp(static_cast<std::streamoff>(*r * kColumnRecordBytes + kNameWidth));
      file << Values(form);
    } else {
      file.seekp(static_cast<std::streamoff>(records.size() * kColumnRecordBytes));
      file << stored << Values(form) << "\r\n";
    }
    if (!file) fault("Unable to write file " + path);
    return true;
  });
}

}  // namespace korvant
