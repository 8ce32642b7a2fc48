// The controller of FormXRAY ("Xray Database"): the lines (and optionally the absorption
// edges) of XRAY.MDB in a wavelength range, above a relative intensity and excitable at a
// voltage, in a multi-select list that can be copied and searched for one element.
#pragma once

#include <string>
#include <vector>

#include "core/ListModel.h"
#include "xray/XrayLines.h"

namespace korvant {

struct Context;

struct FormXray {
  bool Open = false;
  std::string Caption = "Xray Database";
  int Mode = 2;  // 1 would enable "Graph Selected"; every command of this program uses 2
  std::string TextMinimumIntensity, TextKeV, TextStartAngstroms, TextStopAngstroms;
  bool AbsorptionEdges = false;  // "Absorption Edges"
  bool GraphSelectedEnabled = false;
  std::vector<std::string> ElementItems;  // the 100 capitalised symbols
  std::string ComboElement;
  ListModel List{false};      // one entry per row, item data the atomic number
  std::vector<XrayRow> Rows;  // the records behind the entries
  float Threshold = 0.0f;     // the intensity threshold of the last load
  // The window's own voltage: the analytical conditions' kilovolts when it first opens,
  // then what Load New Range took. It never changes the analytical conditions.
  float KiloVolts = 0.0f;
};

// "&Xray Database": start and stop 9.8 and 10.1 when still 0, the list loaded in mode 2
// with the current settings and the window shown.
bool XrayGetDatabase(Context& ctx, FormXray& form);

// Loads the list and shows the four values and the edges box.
bool XrayLoad(Context& ctx, FormXray& form, int mode, bool edges, float minimumIntensity,
              float kiloVolts, float start, float stop);

// The query with the 1000-row cap; the list cleared and refilled in table order.
bool XrayLoadDatabase(Context& ctx, FormXray& form, bool edges, float minimumIntensity,
                      float kiloVolts, float start, float stop);

// "Load New Range": the four boxes checked in order (warnings titled "XrayLoadNewRange"),
// then the settings and the window's own kilovolts updated and the list reloaded.
bool XrayLoadNewRange(Context& ctx, FormXray& form);

// Selects the rows of the element typed or chosen in the element box.
void XrayHighlightElement(FormXray& form);

// "Copy to Clipboard" (mode 1, all rows) and "Copy Selected to Clipboard" (mode 2).
std::string XrayListText(const FormXray& form, int mode);
bool XrayCopyList(Context& ctx, const FormXray& form, int mode);

}  // namespace korvant
