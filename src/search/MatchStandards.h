// Matching an unknown composition against every standard of the open database that holds
// one of its elements. Closeness is the match vector v, the Euclidean distance between the
// two weight-percent vectors over the elements they are compared on.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "search/ElementRows.h"
#include "search/FoundList.h"

namespace korvant {

struct DbEnv;
struct Sample;
class ListModel;

// One element of a composition: symbol trimmed and lower-cased, elemental weight percent.
struct MatchChannel {
  std::string Symbol;
  float Percent = 0.0f;
};

// The compared channels of a sample (1..ChannelCount).
std::vector<MatchChannel> MatchChannels(const Sample& sample);

// v of a standard against the unknown, in single precision. The comparison copy holds the
// unknown's channels followed by each element of the standard that the unknown lacks, at
// weight 0, up to 40 channels. Every channel of the copy found in the standard adds the
// square of its difference: an element of the unknown that the standard lacks adds
// nothing, an element of the standard that the unknown lacks adds its own square.
float MatchVector(std::span<const MatchChannel> unknown, std::span<const MatchChannel> standard);

// The search of "Match Standards" over the database (the status window is the caller's):
// every standard holding one of the unknown's elements (the Element table read in one
// pass, or taken from the cache) is compared in ascending number order; those with v strictly below
// threshold are listed as "v = " + v "#####.00" right-aligned in eight + " " + list string, item
// data the number. Between standards the status text "Checking Standard n (i of N)" is set and
// pending events run; a cancel ends the search with false and no message. Nothing found: "No
// standards matched with the given composition" (warning "MatchStandards"), false. The
// list and found keep their items on every failure. found receives the standards parallel
// to the list's entries (Value: v). The rows come from the cache of the Element table.
bool MatchSearchDatabase(const DbEnv& env, const Sample& unknown, float threshold, ListModel& list,
                         std::vector<FoundStandard>& found, ElementRowsCache& elementRows);

}  // namespace korvant
