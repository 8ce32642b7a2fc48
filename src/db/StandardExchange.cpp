#include "db/StandardExchange.h"

#include <algorithm>

#include "chem/Convert.h"
#include "chem/SampleDefaults.h"
#include "core/Context.h"
#include "core/Failure.h"
#include "core/FileDialogs.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/Sample.h"
#include "core/Sqlite.h"
#include "core/TextUtil.h"
#include "db/Schema.h"
#include "db/StandardDatabase.h"
#include "db/StandardStore.h"

namespace korvant {

namespace {

// The default operating conditions that an exchange-file standard must be usable with.
constexpr float kMinTakeOff = 15.0f;
constexpr float kMaxTakeOff = 75.0f;
constexpr float kMinKiloVolts = 1.0f;
constexpr float kMaxKiloVolts = 100.0f;

// A double quote would end the quoted field early when read back.
std::string QuoteFree(std::string text) {
  std::replace(text.begin(), text.end(), '"', '\'');
  return text;
}

ListInput& Reader(Context& ctx) {
  if (!ctx.db.Exchange.Reader) fault("No exchange file is open for reading");
  return *ctx.db.Exchange.Reader;
}

// One element row of a block, each entry right-aligned in 8 columns.
template <class F>
std::string Columns(int n, F&& entry) {
  std::string line;
  for (int c = 1; c <= n; ++c) line += entry(idx(c));
  return line;
}

std::string SymbolColumns(const Sample& s, int n) {
  return Columns(
      n, [&](std::size_t c) { return FormatText("\"" + s.ElementSymbols[c] + "\" ", kAlign8); });
}
std::string CountColumns(const ChannelArray<int16_t>& counts, int n) {
  return Columns(n, [&](std::size_t c) { return FormatText(std::to_string(counts[c]), kAlign8); });
}
std::string PercentColumns(const Sample& s, int n) {
  return Columns(n, [&](std::size_t c) { return FormatColumn(s.WeightPercents[c], kDec3); });
}

}  // namespace

bool StandardOpenDATFile(Context& ctx, int mode, ListModel& list) {
  if (ctx.db.DatabasePath.empty() && !StandardOpenMDBFile(ctx, list)) return false;
  std::string path = "standard.dat";
  // Export: save dialog with the overwrite question (an existing file is deleted).
  if (!IOGetFileName(ctx, mode == 1 ? 1 : 2, "DAT", path)) return false;
  return guard(ctx.ui, "StandardOpenDATFile", [&] {
    ExchangeFileState& x = ctx.db.Exchange;
    x.ImportExportPath = path;
    x.Reader.reset();
    if (x.Writer.is_open()) x.Writer.close();
    if (mode == 1) {
      x.Writer.clear();
      x.Writer.open(path, std::ios::binary | std::ios::trunc);
      if (!x.Writer) fault("Unable to open file " + path + " for writing");
    } else {
      x.Reader = ListInput::open(path);
      if (!x.Reader) fault("Unable to open file " + path + " for reading");
    }
    return true;
  });
}

void StandardCloseDATFile(Context& ctx) {
  ExchangeFileState& x = ctx.db.Exchange;
  x.Reader.reset();
  if (x.Writer.is_open()) x.Writer.close();
  x.Writer.clear();
}

bool StandardWriteDATFile(Context& ctx) {
  return guard(ctx.ui, "StandardWriteDATFile", [&] {
    const StandardIndexTable& index = ctx.db.StandardIndex;
    const int count = index.Count;
    for (int i = 1; i <= count; ++i) {
      const int16_t number = index.Rows[idx(i)].Number;
      Sample sample;
      if (!StandardGetMDBStandard(ctx, number, sample)) return false;
      ctx.ui.statusSetText("Exporting Standard " + NumStr(number) + " (" + NumStr(i) + " of " +
                           NumStr(count) + ")");
      ctx.ui.pumpEvents();
      if (ctx.ui.statusCancelled()) return false;
      if (!StandardWriteDATSample(ctx, sample)) return false;
    }
    return true;
  });
}

bool StandardWriteDATSample(Context& ctx, const Sample& s) {
  return guard(ctx.ui, "StandardWriteDATSample", [&] {
    ExchangeFileState& x = ctx.db.Exchange;
    if (!x.Writer.is_open()) fault("No exchange file is open for writing");
    const int n = s.ChannelCount;
    std::string block;
    block += NumStr(s.Number) + " \"" + QuoteFree(s.Name) + "\"" + kCrLf;
    block += "\"" + QuoteFree(s.Description) + "\"" + kCrLf;
    block += NumStr(s.DisplayAsOxide) + " " + NumStr(n) + kCrLf;
    block += SymbolColumns(s, n) + kCrLf;
    block += CountColumns(s.NumCations, n) + kCrLf;
    block += CountColumns(s.NumOxygens, n) + kCrLf;
    block += PercentColumns(s, n) + kCrLf;
    x.Writer << block;
    x.Writer.flush();
    if (!x.Writer) fault("Unable to write to file " + x.ImportExportPath);
    return true;
  });
}

bool StandardReadDATFile(Context& ctx) {
  return guard(ctx.ui, "StandardReadDATFile", [&] {
    ListInput& in = Reader(ctx);
    int lineCounter = 0;
    while (!in.atEnd()) {
      Sample sample;
      if (!StandardReadDATSample(ctx, lineCounter, sample)) return false;
      ctx.ui.statusSetText("Importing Standard " + NumStr(sample.Number) + " " + sample.Name);
      ctx.ui.pumpEvents();
      if (ctx.ui.statusCancelled()) return false;

      if (StandardGetRow(ctx, sample.Number) > 0) {
        if (!StandardReplaceRecord(ctx, sample)) return false;
        continue;
      }
      if (!StandardAddRecord(ctx, sample)) return false;
      // A later block of the same number is then a replacement.
      StandardIndexTable& index = ctx.db.StandardIndex;
      if (index.Count >= MaxStandards) {
        ctx.ui.warning("StandardReadDATFile",
                       "Too many standards were found in " + ctx.db.Exchange.ImportExportPath);
        return false;
      }
      index.Rows[idx(++index.Count)] =
          StandardRow{sample.Number, Trim(CutText(sample.Name, kNameLength)),
                      Trim(CutText(sample.Description, kDescriptionLength))};
    }
    return true;
  });
}

bool StandardReadDATSample(Context& ctx, int& lineCounter, Sample& sample) {
  if (!InitSample(ctx.ui, sample)) return false;
  return guard(ctx.ui, "StandardReadDATSample", [&] {
    const char* title = "StandardReadDATSample";
    ListInput& in = Reader(ctx);
    const std::string& path = ctx.db.Exchange.ImportExportPath;
    const bool debug = ctx.app.DebugMode;

    sample.Number = in.readInteger();
    sample.Name = in.readString();
    ++lineCounter;
    sample.Description = in.readString();
    ++lineCounter;
    sample.DisplayAsOxide = in.readInteger();
    const int n = in.readInteger();
    ++lineCounter;

    sample.AnalyzedChannelCount = static_cast<int16_t>(n);
    sample.ChannelCount = static_cast<int16_t>(n);
    SampleLoadDefaults(ctx, sample);  // conditions now; lines once the symbols are read
    if (debug) IOWriteLog(ctx, NumStr(sample.Number) + " " + sample.Name + " " + NumStr(n));

    const std::string where = " in " + path + " on line " + NumStr(lineCounter);
    std::string refusal;
    if (sample.TakeOff < kMinTakeOff || sample.TakeOff > kMaxTakeOff)
      refusal = "TakeOff is invalid" + where;
    else if (sample.KiloVolts < kMinKiloVolts || sample.KiloVolts > kMaxKiloVolts)
      refusal = "KiloVolts is invalid" + where;
    else if (sample.DisplayAsOxide != 0 && sample.DisplayAsOxide != -1)
      refusal = "DisplayAsOxideFlag flag is invalid" + where;
    else if (sample.Number <= 0)
      refusal = "Standard " + NumStr(sample.Number) + " is invalid" + where;
    else if (n > MaxChannels)
      refusal = "Too many Elements" + where;
    if (!refusal.empty()) {
      ctx.ui.warning(title, refusal);
      return false;
    }

    for (int i = 1; i <= n; ++i) sample.ElementSymbols[idx(i)] = in.readString();
    ++lineCounter;
    for (int i = 1; i <= n; ++i) {
      const int e = ConvertSymbolEntry(ctx.chem.ElementTable, sample.ElementSymbols[idx(i)]);
      if (e == 0) {
        ctx.ui.warning(title, "Invalid Element in " + path + " on line " + NumStr(lineCounter));
        return false;
      }
    }
    SampleLoadDefaults(ctx, sample);
    if (debug)
      IOWriteLog(ctx, Columns(n, [&](std::size_t c) {
                   return FormatText(sample.ElementSymbols[c], kAlign8);
                 }));

    for (int i = 1; i <= n; ++i) sample.NumCations[idx(i)] = in.readInteger();
    ++lineCounter;
    for (int i = 1; i <= n; ++i) sample.NumOxygens[idx(i)] = in.readInteger();
    ++lineCounter;
    for (int i = 1; i <= n; ++i) sample.WeightPercents[idx(i)] = in.readSingle();
    ++lineCounter;
    if (debug) {
      IOWriteLog(ctx, CountColumns(sample.NumCations, n));
      IOWriteLog(ctx, CountColumns(sample.NumOxygens, n));
      IOWriteLog(ctx, PercentColumns(sample, n));
    }
    return true;
  });
}

}  // namespace korvant
