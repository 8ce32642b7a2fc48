// The program folder and its fixed file names, the user data folder with its example files,
// the start-up check of the required files, and the help-context look-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace korvant {

struct Context;

inline constexpr const char* kIniFileName = "QUELLMRK.INI";
inline constexpr const char* kHelpFileName = "QUELLMRK.HLP";
// Private-profile file of help-context numbers: section [KORVANT], one key per window.
inline constexpr const char* kHelpContextFileName = "KORVANT.HLPCTX";
inline constexpr const char* kUserDataFolderName = "UserData";

// Files that must be in the program folder at start-up, in the order they are checked.
inline constexpr std::array<const char*, 12> kRequiredFiles = {
    "STANDARD.MDB", "XLINE.DAT",  "XEDGE.DAT",  "XFLUR.DAT",  "ELEMENTS.DAT", "ABSORB.DAT",
    "EMPMAC.DAT",   "EMPAPF.DAT", "LINEMU.DAT", "CITZMU.DAT", "EMPFAC.DAT",   "EMPPHA.DAT"};
// Copied into a newly created user data folder when present in the program folder.
inline constexpr std::array<const char*, 6> kOptionalExampleFiles = {
    "JEOLOX.MDB", "JEOLEL.MDB", "GRIDMIN.DAT", "XYSCAN.BAS", "XYSCAN.BLN", "XYSCAN.DAT"};
// Copied into a newly created user data folder; each must be present.
inline constexpr std::array<const char*, 11> kExampleDataFiles = {
    "MODAL.DAT",      "NISTBIN.DAT",    "POUCHOU.DAT",    "AUAGCU2.DAT",
    "NISTBINA20.DAT", "NISTBINZ10.DAT", "POUCHOUA20.DAT", "POUCHOUZ10.DAT",
    "DHZ.DAT",        "SRM.DAT",        "ORE.DAT"};

// Program folder (kept with a trailing separator), help and configuration file names, the
// writable folder (the program folder when this process may write it, else the per-user
// data folder, created when missing) and the user data folder "UserData" in the writable
// folder: created when missing, and only then filled with the example files. false after
// its message when a step fails.
bool InitFiles(Context& ctx, const std::string& programFolder);

// The per-user folders of the platform, each with the program's own subfolder "korvant":
// $XDG_DATA_HOME (else ~/.local/share) for data, $XDG_CONFIG_HOME (else ~/.config) for
// settings. A relative XDG value is ignored, as the XDG base directory rules ask. Returned
// with a trailing separator; nothing is created.
std::string UserDataHome();
std::string UserConfigHome();

// True when this process may create files in folder (access W_OK).
bool FolderWritable(const std::string& folder);

// The first missing required file gives "The <path> file was not found"; false then.
bool InitCheckFiles(Context& ctx);

// Help-context number of a window (its form name, or empty for the main window): the
// key FormMAIN of the help-context file (default 1), then the form's own key with that as
// its default; 1 when the file is missing.
int32_t IOGetHelpContextID(Context& ctx, const std::string& formName);

// The folder of the running executable (empty when it cannot be determined).
std::string ExecutableFolder(const char* argv0);

}  // namespace korvant
