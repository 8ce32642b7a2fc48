// Procedure-boundary failure handling: a refusal shows its own warning and returns a
// failure value; an unexpected fault is thrown as an exception and turned into an error
// box titled with the procedure's name by guard().
#pragma once

#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/Report.h"
#include "core/Ui.h"

namespace korvant {

// An unexpected fault (I/O, database, arithmetic, bad data in a file).
class Fault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void fault(const std::string& text) {
  throw Fault(text);
}

// Turn a non-finite physics result into a fault so that NaN or infinity never reaches a
// listing, a file or the database.
inline float checkFinite(float value, std::string_view what) {
  if (!std::isfinite(value)) fault("Arithmetic fault (non-finite value) in " + std::string(what));
  return value;
}
inline double checkFinite(double value, std::string_view what) {
  if (!std::isfinite(value)) fault("Arithmetic fault (non-finite value) in " + std::string(what));
  return value;
}

// Run body; on an exception show it as an error titled procName through sink (the Ui of a
// controller, or the report sink of an engine) and return the value-initialised result
// (false, nullopt, empty text, 0).
template <class Sink, class F>
auto guard(Sink& sink, std::string_view procName, F&& body) -> decltype(body()) {
  using R = decltype(body());
  try {
    return body();
  } catch (const std::exception& e) {
    sink.error(std::string(procName), e.what());
  } catch (...) {
    sink.error(std::string(procName), "Unknown run-time error");
  }
  if constexpr (!std::is_void_v<R>) return R{};
}

}  // namespace korvant
