// Process-wide state of the db subsystem.
#pragma once

namespace korvant {

struct DbState {};

}  // namespace korvant
