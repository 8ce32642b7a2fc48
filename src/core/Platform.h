// How the program names the platform it runs on, in the banner, the main window's caption
// and the About window (one place, so they always agree).
#pragma once

namespace korvant {

inline constexpr const char* kPlatformName = "Linux";
inline constexpr const char* kPlatformBits = "64 bit";

}  // namespace korvant
