/*
 * Reads the element table row by row, fills in symbols and atomic weights from xraylib and stops
 * with an error at the first row that breaks a rule. LoadElements yields the vector the other two
 * functions take, with element Z at index Z - 1 and a line number that can index kXrayLineNames.
 * CheckDefaultLines changes nothing and reports only by throwing, so it has to run before
 * WriteElements if a bad default is to be kept out of the output.
 */
#include "Elements.h"

#include <cctype>
#include <cmath>

#include "SourceTable.h"
#include "XrayData.h"

namespace korvant::mkdata {

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative char values.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::vector<ElementDefaults> LoadElements(const std::string& tablePath) {
  std::vector<ElementDefaults> elements;
  for (const Row& row : ReadRows(tablePath, true)) {
    if (row.fields.size() != 6) throw RowError(tablePath, row, "expected 6 fields");
    ElementDefaults e;
    e.z = IntField(tablePath, row, 0);
    // Comparing with the count loaded so far rejects gaps, repeats and swapped rows in one test:
    // after 25 elements only Z = 26 is accepted.
    if (e.z != static_cast<int>(elements.size()) + 1)
      throw RowError(tablePath, row, "rows must run Z = 1, 2, ... 100 in order");
    e.displaySymbol = XraySymbol(e.z);
    e.symbol = Lower(e.displaySymbol);
    // The table must spell the symbol in lower case itself: "fe" passes for Z = 26, "Fe" does not.
    if (row.fields[1] != e.symbol)
      throw RowError(tablePath, row, "symbol " + row.fields[1] + " is not xraylib's " + e.symbol);
    for (int line = 1; line <= MaxRay; ++line)
      if (row.fields[2] == kXrayLineNames[line - 1]) e.line = line;
    // Line numbers start at 1, so the initial 0 survives only when no name matched.
    if (e.line == 0) throw RowError(tablePath, row, "unknown line symbol " + row.fields[2]);
    e.crystal = row.fields[3];
    e.atomicWeight = static_cast<float>(XrayAtomicWeight(e.z));
    e.cations = IntField(tablePath, row, 4);
    e.oxygens = IntField(tablePath, row, 5);
    // The ranges the program's reader accepts.
    if (e.atomicWeight < 1.0f || e.atomicWeight > 254.0f)
      throw RowError(tablePath, row, "atomic weight outside 1..254");
    if (e.cations < 1 || e.cations > 9) throw RowError(tablePath, row, "cations outside 1..9");
    if (e.oxygens < 0 || e.oxygens > 9) throw RowError(tablePath, row, "oxygens outside 0..9");
    elements.push_back(e);
  }
  if (elements.size() != kElements) throw GenError(tablePath + ": expected 100 elements");
  return elements;
}

void CheckDefaultLines(const std::vector<ElementDefaults>& elements,
                       const std::vector<Crystal>& crystals, const Instrument& instrument) {
  for (const ElementDefaults& e : elements) {
    const std::string what =
        e.displaySymbol + " " + kXrayLineNames[e.line - 1] + " on " + e.crystal;
    const Crystal* crystal = FindCrystal(crystals, e.crystal);
    // This comes before the energy test, so even an element without an emission line must name a
    // known crystal.
    if (crystal == nullptr) throw GenError(e.displaySymbol + ": unknown crystal " + e.crystal);
    float energy = LineEnergyEv(e.z, e.line);
    if (energy <= 0.0f) {
      // Only H, He, Li and Be have no tabulated emission line; heavier elements must have
      // their default line.
      if (e.z > 4) throw GenError(what + ": xraylib has no energy for this line");
      continue;
    }
    // Li Ka (228 A) is longer than twice the widest layer spacing of any crystal here.
    if (e.z == 3) continue;
    // Bragg reflection needs a sine below 1; past that, a motor position would have no physical
    // meaning.
    if (SinTheta(*crystal, energy) >= 1.0)
      throw GenError(what + ": the crystal cannot reflect the line (sin theta >= 1)");
    bool reachable = false;
    // One spectrometer that carries the crystal and reaches the line is enough; the others may
    // miss it.
    for (int s = 1; s <= instrument.tunableCount(); ++s) {
      if (!instrument.carries(s, crystal->name)) continue;
      double p = instrument.position(s, *crystal, energy);
      reachable = reachable || instrument.inLimits(s, p);
    }
    if (!reachable)
      throw GenError(what +
                     ": no spectrometer carrying the crystal reaches the line within "
                     "its motor limits");
  }
}

void WriteElements(const std::vector<ElementDefaults>& elements, const std::string& path) {
  TextFile file;
  // The line goes out by name, not number, and rows keep the vector's order.
  for (const ElementDefaults& e : elements)
    file.line(std::to_string(e.z) + "," + Quoted(e.symbol) + "," + Quoted(e.displaySymbol) + "," +
              Quoted(kXrayLineNames[e.line - 1]) + "," + Quoted(e.crystal) + "," +
              PlainNumber(e.atomicWeight) + "," + std::to_string(e.cations) + "," +
              std::to_string(e.oxygens));
  file.write(path);
}

}  // namespace korvant::mkdata
