// The five mass absorption coefficient tables of the MAC table choice (MACTypeFlag 1..5):
// file name and caption. The caption names the compilations the shipped file holds (the
// data generator tools/mkdata writes the files and repeats these captions in MACTABLES.TXT;
// docs/mac-tables.md describes them entry by entry). It pads the file stem to nine
// characters and stays within the 60 characters the table window shows.
#pragma once

#include <array>
#include <string_view>

namespace korvant {

struct MacTableCaption {
  std::string_view File;
  std::string_view Caption;
};

inline constexpr std::array<MacTableCaption, 5> kMacTableCaptions{{
    {"LINEMU.DAT", "LINEMU   Henke (1993) < 10 keV / Elam (2002) > 10 keV"},
    {"CITZMU.DAT", "CITZMU   Elam, Ravel and Sieber (2002)"},
    {"MCMASTER.DAT", "MCMASTER McMaster form fitted to Elam (2002); Henke < 1 keV"},
    {"MAC30.DAT", "MAC30    Heinrich (1986); Henke/Elam beyond its range"},
    {"MACJTA.DAT", "MACJTA   Chantler (2005) FFAST"},
}};

}  // namespace korvant
