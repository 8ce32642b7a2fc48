#include "forms/XrayTables.h"

#include <fstream>
#include <vector>

#include "app/Context.h"
#include "app/Log.h"
#include "chem/Element.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/Hourglass.h"
#include "core/TextUtil.h"
#include "matrix/ZafOptions.h"
#include "xray/ElementFiles.h"
#include "xray/XrayLines.h"
#include "xray/XraySymbols.h"

namespace korvant {

namespace {

constexpr int kMacRecordValues = 600;  // 100 absorbers x 6 lines per emitter record

// One right-aligned cell of 8 characters and a blank.
std::string Cell(const std::string& text) {
  return FormatText(text, kAlign8) + " ";
}

std::string ValueCell(double value, std::string_view pattern) {
  return Cell(value > 0.0 ? Format(value, pattern) : std::string());
}

std::string Heading(const std::string& first, const char* const* cells, int count) {
  std::string line = Cell(first);
  for (int k = 0; k < count; ++k) line += Cell(cells[k]);
  return line + kCrLf;
}

const char* const kLineHeadings[MaxRay] = {"Ka", "Kb", "La", "Lb", "Ma", "Mb"};

// A table of the element data file: keV ("##.00000" of eV / 1000), angstroms ("###.0000"
// of 12398.54 / eV) or the stored value ("###.0000").
std::string ElementFileTable(Context& ctx, ElementFile file, const std::string& title,
                             const char* const* headings, int count, XrayTableUnit unit,
                             bool energies) {
  std::string text = kCrLf + title + kCrLf + Heading("Element", headings, count);
  for (int z = 1; z <= MaxElm; ++z) {
    const auto record = ReadElementRecord(ctx.xray.ElementFiles, ctx.app.ProgramPath, file, z);
    std::string line = Cell(ctx.chem.ElementTable[z].DisplaySymbol);
    for (int k = 0; k < count; ++k) {
      const double v = record[static_cast<std::size_t>(k)];
      if (!energies)
        line += ValueCell(v, kDec4);
      else if (unit == XrayTableUnit::Angstroms)
        line += ValueCell(v > 0.0 ? kHcEvAngstrom / v : 0.0, kDec4);
      else
        line += ValueCell(v / 1000.0, kDec5);
    }
    text += line + kCrLf;
  }
  return text;
}

}  // namespace

std::string XrayGetEmissionTable(Context& ctx, XrayTableUnit unit) {
  return guard(ctx.ui, "XrayGetEmissionTable", [&] {
    return ElementFileTable(ctx, ElementFile::Line,
                            unit == XrayTableUnit::KeV ? "Table of Emission Energies (KeV)"
                                                       : "Table of Emission Angstroms",
                            kLineHeadings, MaxRay, unit, true);
  });
}

std::string XrayGetEdgeTable(Context& ctx, XrayTableUnit unit) {
  return guard(ctx.ui, "XrayGetEdgeTable", [&] {
    const char* headings[MaxEdg];
    for (int k = 0; k < MaxEdg; ++k) headings[k] = kEdgeNames[static_cast<std::size_t>(k)];
    return ElementFileTable(
        ctx, ElementFile::Edge,
        unit == XrayTableUnit::KeV ? "Table of Edge Energies (KeV)" : "Table of Edge Angstroms",
        headings, MaxEdg, unit, true);
  });
}

std::string XrayGetFluorescentYieldTable(Context& ctx) {
  return guard(ctx.ui, "XrayGetFluorescentYieldTable", [&] {
    return ElementFileTable(ctx, ElementFile::Yield, "Table of Fluorescent Yields", kLineHeadings,
                            MaxRay, XrayTableUnit::KeV, false);
  });
}

std::string XrayGetMACTable(Context& ctx, const std::string& emitter) {
  return guard(ctx.ui, "XrayGetMACTable", [&]() -> std::string {
    const int z = ElementIndex(ctx.chem, emitter);
    if (z == 0) {
      ctx.ui.warning("XrayGetMACTable", "Invalid element symbol");
      return {};
    }
    if (ctx.app.DebugMode) IOWriteLog(ctx, "Now loading MACs...");
    const std::string path = MacTablePath(ctx, ctx.matrix.Options.MACTypeFlag);
    std::ifstream in(path, std::ios::binary);
    if (!in) fault("File not found: " + path);
    // The emitter's record: its six lines in each of the 100 absorbers.
    std::vector<unsigned char> record(kMacRecordValues * sizeof(float));
    in.seekg(static_cast<std::streamoff>(z - 1) * static_cast<std::streamoff>(record.size()));
    if (!in.read(reinterpret_cast<char*>(record.data()),
                 static_cast<std::streamsize>(record.size())))
      fault("Input past end of file: " + path);
    std::string text = kCrLf + "Table of MACs (mass absorption coefficients) from " + path + kCrLf +
                       "Emitting Element: " + ctx.chem.ElementTable[z].DisplaySymbol + kCrLf +
                       Heading("Absorber", kLineHeadings, MaxRay);
    for (int absorber = 1; absorber <= MaxElm; ++absorber) {
      std::string line = Cell(ctx.chem.ElementTable[absorber].DisplaySymbol);
      for (int k = 0; k < MaxRay; ++k)
        line +=
            ValueCell(LittleEndianFloat(record.data() + ((absorber - 1) * MaxRay + k) * 4), kDec2);
      text += line + kCrLf;
    }
    return text;
  });
}

bool XrayWriteTable(Context& ctx, XrayTable table, XrayTableUnit unit, const std::string& emitter) {
  Hourglass busy(ctx.ui);
  std::string text;
  switch (table) {
    case XrayTable::Emission:
      text = XrayGetEmissionTable(ctx, unit);
      break;
    case XrayTable::Edge:
      text = XrayGetEdgeTable(ctx, unit);
      break;
    case XrayTable::FluorescentYield:
      text = XrayGetFluorescentYieldTable(ctx);
      break;
    case XrayTable::Mac:
      text = XrayGetMACTable(ctx, emitter);
      break;
  }
  if (text.empty()) return false;
  IOWriteLog(ctx, text);
  return true;
}

bool XrayGetTable(Context& ctx, XrayTable table) {
  XrayTableUnit unit = XrayTableUnit::KeV;
  std::string emitter;
  if (table == XrayTable::Emission || table == XrayTable::Edge) {
    const Answer a =
        ctx.ui.ask("XrayGetTable", "Display the x-ray table values in angstrom units?", Answer::No);
    if (a == Answer::Cancel) return false;
    if (a == Answer::Yes) unit = XrayTableUnit::Angstroms;
  } else if (table == XrayTable::Mac) {
    const auto answer =
        ctx.ui.inputBox("XrayGetTable", "Enter the emitter element symbol for MAC table", "O");
    if (!answer || Trim(*answer).empty()) return false;
    emitter = Trim(*answer);
  }
  return XrayWriteTable(ctx, table, unit, emitter);
}

}  // namespace korvant
