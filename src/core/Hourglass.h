// The busy mouse pointer for the length of a scope; restored on every exit, failures
// included.
#pragma once

#include "core/Ui.h"

namespace korvant {

class Hourglass {
 public:
  explicit Hourglass(Ui& ui) : ui_(ui) { ui_.setBusy(true); }
  ~Hourglass() { ui_.setBusy(false); }
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;

 private:
  Ui& ui_;
};

}  // namespace korvant
