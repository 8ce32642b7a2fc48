// The whole-file checks of the physical data files of the program folder, run once during
// data initialisation before anything reads them.
//
// The readers of the binary tables take a value of 0 as "not tabulated", so a file cut
// short, emptied, overwritten with zeros or with other bytes would otherwise give other
// numbers without a word (a MAC of 1.0 in place of the missing one, a yield of 0). Each file
// present is checked for its exact size in whole records, for finite values in their
// physical range in every record the program reads, and for holding any tabulated value at
// all. A single zero entry is not a fault: tables leave pairs they do not cover at 0.
//
// Files checked: XLINE.DAT, XEDGE.DAT, XFLUR.DAT (102 records of 188 bytes), the MAC tables
// LINEMU.DAT, CITZMU.DAT, MCMASTER.DAT, MAC30.DAT, MACJTA.DAT (100 records of 2400 bytes) and
// the McMaster coefficients ABSORB.DAT (2900 numbers). A file that is missing is left to
// the required-file check or to the reader that needs it.
#pragma once

#include <string>

namespace korvant {

class Ui;

// The fault of the data file called name in programPath (a path ending in the separator),
// empty when the file is sound or absent. The text names the file by its full path.
std::string DataFileFault(const std::string& programPath, const std::string& name);

// Every data file above: the first damaged one gives the warning "The data file <path> is
// damaged: <what>" titled "InitCheckDataFiles", and false.
bool InitCheckDataFiles(Ui& ui, const std::string& programPath);

}  // namespace korvant
