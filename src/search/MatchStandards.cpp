#include "search/MatchStandards.h"

#include <cmath>

#include "core/Failure.h"
#include "core/Format.h"
#include "core/ListModel.h"
#include "core/Sample.h"
#include "core/TextUtil.h"
#include "db/DbState.h"
#include "db/StandardDatabase.h"
#include "search/FoundList.h"

namespace korvant {

namespace {

// First position of symbol among the channels, -1 when none.
int Find(std::span<const MatchChannel> channels, const std::string& symbol) {
  for (std::size_t i = 0; i < channels.size(); ++i)
    if (channels[i].Symbol == symbol) return static_cast<int>(i);
  return -1;
}

// A standard's rows [First, Last) in the grouped rows.
struct Candidate {
  std::size_t First;
  std::size_t Last;
};

// The standards holding at least one of the unknown's elements.
std::vector<Candidate> Candidates(const std::vector<ElementRow>& rows,
                                  std::span<const MatchChannel> unknown) {
  std::vector<Candidate> candidates;
  for (std::size_t first = 0; first < rows.size();) {
    std::size_t last = first;
    bool shares = false;
    for (; last < rows.size() && rows[last].Number == rows[first].Number; ++last)
      shares = shares || Find(unknown, rows[last].Symbol) >= 0;
    if (shares) candidates.push_back({first, last});
    first = last;
  }
  return candidates;
}

}  // namespace

std::vector<MatchChannel> MatchChannels(const Sample& sample) {
  std::vector<MatchChannel> channels;
  for (int i = 1; i <= sample.ChannelCount; ++i)
    channels.push_back(
        {ToLower(Trim(sample.ElementSymbols[idx(i)])), sample.WeightPercents[idx(i)]});
  return channels;
}

float MatchVector(std::span<const MatchChannel> unknown, std::span<const MatchChannel> standard) {
  float sum = 0.0f;
  auto add = [&](float copyPercent, const std::string& symbol) {
    const int e = Find(standard, symbol);
    if (e < 0) return;
    const float d = copyPercent - standard[static_cast<std::size_t>(e)].Percent;
    sum += d * d;
  };
  for (const MatchChannel& k : unknown) add(k.Percent, k.Symbol);
  // The standard's further elements, appended to the copy at weight 0 while it has room.
  std::size_t m = unknown.size();
  for (const MatchChannel& s : standard) {
    if (m >= static_cast<std::size_t>(MaxChannels)) break;
    if (Find(unknown, s.Symbol) >= 0) continue;
    ++m;
    add(0.0f, s.Symbol);
  }
  return std::sqrt(sum);
}

bool MatchSearchDatabase(const DbEnv& env, const Sample& unknown, float threshold, ListModel& list,
                         std::vector<FoundStandard>& found, ElementRowsCache& elementRows) {
  return guard(env.Out, "MatchStandards", [&] {
    const std::vector<MatchChannel> copy = MatchChannels(unknown);
    const std::string path = CurrentDatabasePath(env);
    const auto table = elementRows.read(path);
    const std::vector<ElementRow>& rows = table->Rows;
    const std::vector<Candidate> candidates = Candidates(rows, copy);
    const int total = static_cast<int>(candidates.size());

    std::vector<FoundStandard> matches;
    std::vector<MatchChannel> standard;
    int i = 0;
    for (const Candidate& c : candidates) {
      const int16_t n = rows[c.First].Number;
      standard.clear();
      for (std::size_t r = c.First; r < c.Last; ++r)
        standard.push_back({rows[r].Symbol, rows[r].Percent});
      ++i;
      // What reading the standard into a Sample refuses.
      if (standard.size() > static_cast<std::size_t>(MaxChannels)) {
        env.Out.warning("StandardGetMDBStandard",
                        "Too many elements in standard number " + NumStr(n) + " in " + path);
        return false;
      }
      env.Out.progress("Checking Standard " + NumStr(n) + " (" + NumStr(i) + " of " +
                       NumStr(total) + ")");
      if (env.Out.cancelled()) return false;
      const float v = checkFinite(MatchVector(copy, standard), "MatchStandards");
      if (threshold > v) matches.push_back({n, "", v});
    }

    if (matches.empty()) {
      env.Out.warning("MatchStandards", "No standards matched with the given composition");
      return false;
    }
    const StandardListText listText(env.StandardIndex, table->Names);
    std::vector<std::pair<std::string, FoundStandard>> items;
    items.reserve(matches.size());
    for (FoundStandard& m : matches) {
      m.Name = listText.name(m.Number);
      items.push_back({"v = " + FormatColumn(m.Value, kDec2) + " " + listText.of(m.Number), m});
    }
    FillFoundList(list, found, std::move(items));
    return true;
  });
}

}  // namespace korvant
