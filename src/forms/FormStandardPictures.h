// Pictures of the standard on display (Output menu): the phi(rho z) curves, generated and
// emitted, of each analysed line under the selections of the run, and the k-ratios of each
// analysed line against the beam energy. Toolkit-free controller of both plot windows.
#pragma once

#include <string>
#include <vector>

#include "core/Sample.h"
#include "evaluation/StandardCurves.h"

namespace korvant {

struct Context;

struct FormStandardPictures {
  Sample Standard;
  DepthCurves Depth;
  std::vector<KvCurve> Kv;
  float FromKv = 5.0f, ToKv = 30.0f, StepKv = 1.0f;
  // "Fayalite: Phi(pz) Absorption of Pouchou and Pichoir (Full), 15 kV, take-off 40 degrees",
  // and the same without the beam energy for the k-ratios against kV.
  std::string Title, KvTitle;
};

// Both sets of curves of standard (a displayed standard); false after a box.
bool StandardPicturesLoad(Context& ctx, FormStandardPictures& form, const Sample& standard);

// The curves as CSV text: the mass depth (ug/cm2) then generated and emitted phi(rho z) of
// each line; the beam energy then the k-ratio of each line (empty where none).
std::string StandardDepthCsv(const FormStandardPictures& form);
std::string StandardKvCsv(const FormStandardPictures& form);
// The same as text lines for the log (every step-th depth point).
std::vector<std::string> StandardDepthLines(const FormStandardPictures& form, int step = 10);
std::vector<std::string> StandardKvLines(const FormStandardPictures& form);

}  // namespace korvant
