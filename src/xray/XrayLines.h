// The X-ray line database XRAY.MDB of the program folder (table Xray: one row per emission
// line in one diffraction order, or per absorption edge) and the line energy look-up of the
// analytical lines (XLINE.DAT).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "xray/XrayState.h"

namespace korvant {

inline constexpr const char* kXrayDatabaseName = "XRAY.MDB";
// The list never holds this many rows: the intensity threshold doubles until it does not.
inline constexpr int kXrayListCap = 1000;

// Names of the diffraction orders 1..10 as the list shows them (4 characters each).
inline constexpr std::array<const char*, 10> kXrayOrderNames = {"I",  "II",  "III",  "IV", "V",
                                                                "VI", "VII", "VIII", "IX", "X"};

struct XrayRow {
  int16_t AtomNum = 0;
  int16_t Order = 1;
  std::string Symbol;     // "Fe"
  std::string Line;       // blank-padded to 8 characters
  std::string AbsEdge;    // "ABS" or empty
  std::string Reference;  // source code of the row
  float Lambda = 0.0f;    // angstroms, first-order wavelength x order
  float Energy = 0.0f;    // keV
  float Intensity = 0.0f;
};

struct XrayQuery {
  bool Edges = false;
  float MinimumIntensity = 0.0f;
  float KiloVolts = 0.0f;
  float Start = 0.0f;  // angstroms; start and stop in either order
  float Stop = 0.0f;
};

struct XrayQueryResult {
  std::vector<XrayRow> Rows;  // in table order, fewer than kXrayListCap
  float Threshold = 0.0f;     // the intensity threshold that gave them
};

// Path of XRAY.MDB in the program folder.
std::string XrayDatabasePath(const XrayEnv& env);

// The rows of the database file with XrayIntensity >= threshold, XrayEnergy <= kilovolts
// and low < XrayLambda < high (plus, with edges, every "ABS" row within the same energy and
// wavelength limits, whatever its intensity), the threshold starting at the minimum
// intensity and doubling while 1000 rows or more qualify. When the edges alone keep the
// count at 1000 or more, the doubling stops once the threshold exceeds the largest
// intensity in the range and the first 999 rows in table order are returned. Every value
// is bound as a parameter. Throws DbError on a database fault.
XrayQueryResult XrayQueryDatabase(const std::string& path, const XrayQuery& query);

// The same on XRAY.MDB of the program folder; a fault is shown in an error box titled
// "XrayLoadDatabase" and gives nullopt.
std::optional<XrayQueryResult> XrayLoadRows(const XrayEnv& env, const XrayQuery& query);

// The list entry of a row: symbol (2), blank, line (8), blank, order name (4; blanks in
// first order), tab, wavelength, blank, energy, blank, intensity (AutoFormatColumn each),
// blank, edge marker right-aligned in 3, tab, reference.
std::string XrayListEntry(const XrayRow& row);

// A list entry read back by position: symbol (1-2), line (4-11), order (13-16; blanks for
// the first order), wavelength (18-25), energy (27-34), intensity (36-43), edge (45-47).
struct XrayEntryFields {
  std::string Symbol;
  std::string Line;
  int Order = 1;
  float Lambda = 0.0f;
  float Energy = 0.0f;
  float Intensity = 0.0f;
  bool Edge = false;
};
std::optional<XrayEntryFields> XrayParseEntry(const std::string& entry);

// h c in eV angstrom: wavelength (angstroms) = kHcEvAngstrom / energy (eV).
inline constexpr double kHcEvAngstrom = 12398.54;

// Energy (keV) and wavelength (angstroms) of an analytical line (XrayGetKevLambda).
struct KevLambda {
  float Kev = 0.0f;
  float Lambda = 0.0f;
};

}  // namespace korvant
