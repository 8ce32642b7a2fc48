// Process-wide state of the matrix subsystem.
#pragma once

namespace korvant {

struct MatrixState {};

}  // namespace korvant
