#include "forms/FormEmp.h"

#include <filesystem>

#include "app/Context.h"
#include "chem/Convert.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/ListInput.h"
#include "matrix/ZafSetup.h"

namespace korvant {

namespace {

struct EmpRecord {
  std::string Emitter, Line, Absorber;
  float Value = 0.0f;
  std::string Comment;
};

EmpRecord ReadRecord(ListInput& input) {
  EmpRecord r;
  r.Emitter = input.readString();
  r.Line = input.readString();
  r.Absorber = input.readString();
  r.Value = input.readSingle();
  r.Comment = input.readString();
  return r;
}

// The record's symbols as atomic numbers and line index; nullopt when one is unknown.
std::optional<EmpiricalMac> Convert(const Context& ctx, const EmpRecord& r) {
  EmpiricalMac entry;
  entry.Emitter = static_cast<int16_t>(ConvertSymbolEntry(ctx.chem.ElementTable, r.Emitter));
  entry.Line = static_cast<int16_t>(ZafLineIndexOf(r.Line));
  entry.Absorber = static_cast<int16_t>(ConvertSymbolEntry(ctx.chem.ElementTable, r.Absorber));
  if (entry.Emitter == 0 || entry.Line == 0 || entry.Absorber == 0) return std::nullopt;
  entry.Value = r.Value;
  entry.Comment = r.Comment;
  return entry;
}

std::string ItemText(const Context& ctx, const EmpiricalMac& e) {
  return FormatText(ZafSymbolOfZ(ctx, e.Emitter), kAlign2) + " " +
         FormatText(ZafLineSymbol(e.Line), kAlign2) + " in " +
         FormatText(ZafSymbolOfZ(ctx, e.Absorber), kAlign2) + "\t" + AutoFormatColumn(e.Value) + " " +
         e.Comment;
}

void WarnBadSymbol(Context& ctx, const char* proc, const std::string& path, int record) {
  ctx.ui.warning(proc, "Bad element or x-ray symbol in " + path + " on line " + NumStr(record));
}

ListInput OpenEmpMac(const Context& ctx) {
  auto input = ListInput::open(EmpMacPath(ctx));
  if (!input) fault("File not found: " + EmpMacPath(ctx));
  return std::move(*input);
}

}  // namespace

bool EmpLoad(Context& ctx, FormEmp& form) {
  return guard(ctx.ui, "EmpLoad", [&] {
    form = FormEmp{};
    form.Caption = "Add Empirical MACs (mass absorption coefficients) to Run";
    form.LabelAvailable = "Available Empirical MACs from " + EmpMacPath(ctx);
    form.LabelCurrent = "Current Empirical MACs in Run";
    if (!std::filesystem::exists(EmpMacPath(ctx))) fault("File not found: " + EmpMacPath(ctx));
    // A bad record ends the available list after its warning; the dialog still opens
    // with the records listed before it.
    EmpLoadListAvailable(ctx, form);
    return EmpLoadListCurrent(ctx, form);
  });
}

bool EmpLoadListAvailable(Context& ctx, FormEmp& form) {
  return guard(ctx.ui, "EmpLoadListAvailable", [&] {
    form.Available.clear();
    form.AvailableSelected = -1;
    ListInput input = OpenEmpMac(ctx);
    for (int record = 1; !input.atEnd(); ++record) {
      auto entry = Convert(ctx, ReadRecord(input));
      if (!entry) {
        WarnBadSymbol(ctx, "EmpLoadListAvailable", EmpMacPath(ctx), record);
        return false;
      }
      form.Available.push_back({ItemText(ctx, *entry), record});
    }
    return true;
  });
}

bool EmpLoadArray(Context& ctx, FormEmp& form, const EmpiricalMac& entry) {
  return guard(ctx.ui, "EmpLoadArray", [&] {
    for (int slot = 1; slot <= MaxEmpiricalMacs; ++slot) {
      if (form.Working[slot].Emitter != 0) continue;
      form.Working[slot] = entry;
      form.Current.push_back({ItemText(ctx, entry), slot});
      return true;
    }
    ctx.ui.warning("EmpLoadArray", "No more room in arrays to add another empirical MAC value");
    return false;
  });
}

bool EmpLoadListCurrent(Context& ctx, FormEmp& form) {
  return guard(ctx.ui, "EmpLoadListCurrent", [&] {
    form.Working = EmpiricalMacList{};
    form.Current.clear();
    form.CurrentSelected = -1;
    for (const EmpiricalMac& e : ctx.matrix.EmpiricalMacs)
      if (e.Emitter != 0 && !EmpLoadArray(ctx, form, e)) return false;
    return true;
  });
}

std::optional<EmpiricalMac> EmpGetEmpParameters(Context& ctx, int record) {
  return guard(ctx.ui, "EmpGetEmpParameters", [&]() -> std::optional<EmpiricalMac> {
    ListInput input = OpenEmpMac(ctx);
    for (int n = 1; n <= record; ++n) {
      if (input.atEnd()) {
        ctx.ui.warning("EmpGetEmpParameters", "Could not find data for line " + NumStr(record) +
                                                  " in file " + EmpMacPath(ctx));
        return std::nullopt;
      }
      EmpRecord r = ReadRecord(input);
      if (n < record) continue;
      auto entry = Convert(ctx, r);
      if (!entry) WarnBadSymbol(ctx, "EmpGetEmpParameters", EmpMacPath(ctx), record);
      return entry;
    }
    return std::nullopt;
  });
}

bool EmpCheckEmp(Context& ctx, const FormEmp& form, const EmpiricalMac& entry) {
  return guard(ctx.ui, "EmpCheckEmp", [&] {
    for (const EmpiricalMac& e : form.Working) {
      if (e.Emitter != 0 && e.Emitter == entry.Emitter && e.Line == entry.Line &&
          e.Absorber == entry.Absorber) {
        ctx.ui.warning("EmpCheckEmp", "Element, xray and absorber combination is already loaded");
        return false;
      }
    }
    return true;
  });
}

bool EmpAddEmp(Context& ctx, FormEmp& form) {
  return guard(ctx.ui, "EmpAddEmp", [&] {
    if (form.AvailableSelected < 0 ||
        form.AvailableSelected >= static_cast<int>(form.Available.size()))
      return true;
    auto entry = EmpGetEmpParameters(
        ctx, form.Available[static_cast<std::size_t>(form.AvailableSelected)].Data);
    if (!entry) return false;
    if (!EmpCheckEmp(ctx, form, *entry)) return false;
    return EmpLoadArray(ctx, form, *entry);
  });
}

bool EmpDeleteEmp(Context& ctx, FormEmp& form) {
  return guard(ctx.ui, "EmpDeleteEmp", [&] {
    if (form.CurrentSelected < 0 || form.CurrentSelected >= static_cast<int>(form.Current.size()))
      return true;
    const auto index = static_cast<std::size_t>(form.CurrentSelected);
    const int slot = form.Current[index].Data;
    if (slot < 1 || slot > MaxEmpiricalMacs) {
      ctx.ui.warning("EmpDeleteEmp", "Bad array row");
      return false;
    }
    form.Working[slot] = EmpiricalMac{};
    form.Current.erase(form.Current.begin() + static_cast<std::ptrdiff_t>(index));
    form.CurrentSelected = -1;
    return true;
  });
}

bool EmpSave(Context& ctx, const FormEmp& form) {
  return guard(ctx.ui, "EmpSave", [&] {
    ctx.matrix.FactorsNeedUpdate = true;
    EmpiricalMacList packed;
    int count = 0;
    for (const EmpiricalMac& e : form.Working)
      if (e.Emitter != 0) packed[++count] = e;
    ctx.matrix.EmpiricalMacs = packed;
    if (count > 0) ctx.matrix.MacOverridesActive = true;
    return true;
  });
}

}  // namespace korvant
