// The six analytical X-ray lines and nine absorption edges of the program's data files
// (XLINE.DAT, XEDGE.DAT, XFLUR.DAT and every record that names a line), in the order of
// their indexes, and the edge whose ionisation each line fills.
#pragma once

#include <array>
#include <string>

namespace korvant {

inline constexpr int MaxRay = 6;      // Ka, Kb, La, Lb, Ma, Mb
inline constexpr int MaxEdg = 9;      // K, L1, L2, L3, M1..M5
inline constexpr int NoXrayLine = 7;  // a specified element without an X-ray line

inline constexpr std::array<const char*, MaxRay> kXrayLineNames = {"ka", "kb", "la",
                                                                   "lb", "ma", "mb"};
inline constexpr std::array<const char*, MaxEdg> kEdgeNames = {"k",  "l1", "l2", "l3", "m1",
                                                               "m2", "m3", "m4", "m5"};
// The absorption edge (1..9) that belongs to each line (1..6): the K edge for Ka and Kb,
// L3 for La, L2 for Lb, M5 for Ma, M4 for Mb.
inline constexpr std::array<int, MaxRay> kLineEdge = {1, 1, 4, 3, 9, 8};

// Position 1..6 of a line symbol among the six line symbols (case and surrounding blanks
// ignored); 0 when it is none of them.
int XrayLineIndex(const std::string& symbol);

}  // namespace korvant
