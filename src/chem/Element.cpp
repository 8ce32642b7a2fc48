#include "chem/Element.h"

#include <cmath>

#include "chem/ChemState.h"
#include "core/Failure.h"
#include "core/FileReplace.h"
#include "core/ListInput.h"
#include "core/ListRecord.h"
#include "core/Sample.h"
#include "core/TextUtil.h"

namespace korvant {

namespace {

// Entries whose default charge is fixed whatever their oxide: the noble gases (0) and
// oxygen (-2).
struct ChargeOverride {
  int entry;
  int charge;
};
constexpr ChargeOverride kChargeOverrides[] = {{2, 0},  {10, 0}, {18, 0}, {36, 0},
                                               {54, 0}, {86, 0}, {8, -2}};

}  // namespace

void InitXraySymbols(ChemState& chem) {
  for (int i = 1; i <= MaxRay; ++i) chem.XraySymbols[i] = kXrayLineNames[i - 1];
  chem.XraySymbols[NoXrayLine] = "";
  for (int i = 1; i <= MaxEdg; ++i) chem.EdgeSymbols[i] = kEdgeNames[i - 1];
}

int ElementIndex(const ChemState& chem, const std::string& symbol) {
  // Trimmed and case-blind, compared in place: every channel of every calculation looks
  // its element up here.
  for (int i = 1; i <= MaxElm; ++i)
    if (TextEqualNoCase(chem.ElementTable[i].Symbol, symbol)) return i;
  return 0;
}

bool InitElements(Ui& ui, ListInput& in, const CrystalList& crystals, ChemState& chem) {
  return guard(ui, "InitElements", [&] {
    for (int n = 1; n <= MaxElm; ++n) {
      ElementEntry& e = chem.ElementTable[n];
      ListRecord record(in);
      e.AtomicNumber = record.integer();
      e.Symbol = record.text();
      e.DisplaySymbol = record.text();
      e.DefaultXray = record.text();
      e.DefaultCrystal = record.text();
      e.AtomicWeight = record.single();
      e.DefaultCations = record.integer();
      e.DefaultOxygens = record.integer();
      const bool complete = record.finish();
      const bool valid = complete && e.AtomicNumber >= 1 && e.AtomicNumber <= MaxElm &&
                         ToLower(Trim(e.Symbol)) == ToLower(Trim(e.DisplaySymbol)) &&
                         XrayLineIndex(e.DefaultXray) > 0 &&
                         CrystalIndex(crystals, e.DefaultCrystal) > 0 && e.AtomicWeight >= 1.0f &&
                         e.AtomicWeight <= 254.0f && e.DefaultCations >= 1 &&
                         e.DefaultCations <= 9 && e.DefaultOxygens >= 0 && e.DefaultOxygens <= 9;
      if (!valid) {
        ui.warning("InitElements", InvalidLineMessage("element", in, n));
        return false;
      }
    }
    return true;
  });
}

bool InitChargesCreate(Ui& ui, const std::string& path, const ChemState& chem) {
  return guard(ui, "InitChargesCreate", [&] {
    std::string text;
    for (int n = 1; n <= MaxElm; ++n) {
      const ElementEntry& e = chem.ElementTable[n];
      // The charge that balances the default oxide; nearbyint rounds halves to even.
      int charge = e.DefaultOxygens != 0
                       ? static_cast<int>(std::nearbyint(2.0 * e.DefaultOxygens / e.DefaultCations))
                       : -1;
      for (const ChargeOverride& o : kChargeOverrides)
        if (o.entry == n) charge = o.charge;
      text += std::to_string(e.AtomicNumber) + ",\"" + e.DisplaySymbol + "\"," +
              std::to_string(charge) + "\r\n";
    }
    ReplaceFile(path, text);
    return true;
  });
}

bool InitCharges(Ui& ui, ListInput& in, ChemState& chem) {
  return guard(ui, "InitCharges", [&] {
    for (int n = 1; n <= MaxElm; ++n) {
      ListRecord record(in);
      record.integer();  // atomic number and symbol: the entry is the line
      record.text();
      const float charge = record.single();
      if (!record.finish() || charge < -10.0f || charge > 10.0f) {
        ui.warning("InitCharges", InvalidLineMessage("charge", in, n));
        return false;
      }
      chem.ElementTable[n].Charge = charge;
    }
    return true;
  });
}

namespace {

template <class Sink>
int elementGetSymbols(Sink& ui, const ChemState& chem, const std::string& symbol, int cations,
                      int oxygens, std::string& oxideFormula, std::string& displaySymbol) {
  return guard(ui, "ElementGetSymbols", [&] {
    const int index = ElementIndex(chem, symbol);
    if (index == 0) {
      ui.warning("ElementGetSymbols", "Element " + symbol + " is not a legal element symbol");
      return 0;
    }
    displaySymbol = Trim(chem.ElementTable[index].DisplaySymbol);
    oxideFormula = OxideFormula(displaySymbol, cations, oxygens);
    return index;
  });
}

}  // namespace

int ElementGetSymbols(Ui& ui, const ChemState& chem, const std::string& symbol, int cations,
                      int oxygens, std::string& oxideFormula, std::string& displaySymbol) {
  return elementGetSymbols(ui, chem, symbol, cations, oxygens, oxideFormula, displaySymbol);
}
int ElementGetSymbols(Report& out, const ChemState& chem, const std::string& symbol, int cations,
                      int oxygens, std::string& oxideFormula, std::string& displaySymbol) {
  return elementGetSymbols(out, chem, symbol, cations, oxygens, oxideFormula, displaySymbol);
}

}  // namespace korvant
