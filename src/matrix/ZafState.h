// The working record of one matrix-correction calculation (standard or binary
// composition), and the characteristic-fluorescence record kept next to it.
//
// Every per-element array has 41 slots: the 40 channels of a Sample plus one for oxygen
// added by stoichiometry. Element positions are 1-based; pair tables are indexed [i][j]
// with both positions 1-based. Units: keV, mass fractions, cm2/g, g/cm2. Quantities are
// single precision as in the published CITZAF arithmetic the models come from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Array1.h"
#include "core/Sample.h"
#include "xray/XraySymbols.h"

namespace korvant {

// The value of pi of every matrix-correction expression (five figures, as the models
// were programmed and their tables checked).
inline constexpr double kPi = 3.14159;

inline constexpr int MaxZafElements = MaxChannels + 1;  // 41

template <class T>
using ZafVector = Array1<T, MaxZafElements>;
template <class T>
using ZafPair = Array1<Array1<T, MaxZafElements>, MaxZafElements>;

// Line index of ZafState::LineIndex.
inline constexpr int16_t kZafLineAddedOxygen = 0;
inline constexpr int16_t kZafLineKa = 1;
inline constexpr int16_t kZafLineKb = 2;
inline constexpr int16_t kZafLineLa = 3;
inline constexpr int16_t kZafLineLb = 4;
inline constexpr int16_t kZafLineMa = 5;
inline constexpr int16_t kZafLineMb = 6;

// Inputs of the Pouchou and Pichoir models, set by the absorption term before each call of
// the PAP model for one element (pure values in mode 0, composition values in mode 1).
struct PapScalars {
  float Zbar = 0.0f;     // mass-weighted mean Z
  float ZbarB = 0.0f;    // exp(sum c ln Z) (full model)
  float Zb = 0.0f;       // (sum c sqrt Z)^2 (simplified model)
  float RoverS = 0.0f;   // backscatter / stopping-power ratio
  float J = 0.0f;        // mean ionisation potential, keV
  float Eta = 0.0f;      // backscatter coefficient
  float Chi = 0.0f;      // mu/rho x cosec(take-off)
  float M = 0.0f;        // sum c Z/A
  Array1<float, 3> D{};  // deceleration-law constants D1..D3
  Array1<float, 3> P{};  // deceleration-law exponents P1..P3
  float FChi = 0.0f;     // result: f(chi)
};

// Reed's characteristic fluorescence: which element k excites the analysed line of j, and
// the constants of that pair. Indexed [k][j] by element positions of the working record.
struct FluorescenceState {
  ZafPair<int16_t> FluorescenceType;  // 0 none, else (line of j - 1) * 6 + line of k
  ZafPair<float> ShellFactor;
  ZafPair<float> FluorescerYield;
  ZafPair<float> FluorescerOvervoltage;
  // [k][i][l]: MAC of line l of element k in element i.
  ZafVector<ZafVector<Array1<float, MaxRay>>> FluorescerMac;
  ZafVector<float> JumpFactor;
  float FluorescerMacSum = 0.0f;

  // One term of the sample pass, recorded for the debug report: line of j excited by
  // line l of k, with the composition's MACs of both lines (cm2/g).
  struct Term {
    int J, K, Type, Line;
    float MuJ, MuK;
  };
  std::vector<Term> Terms;  // debug mode only
};

struct ZafState {
  int16_t StandardNumber = 0;
  int16_t AnalyzedCount = 0;  // composition elements without added oxygen
  int16_t ElementCount = 0;   // including added oxygen
  int16_t IterationCount = 0;
  float Total = 0.0f;  // sum of the input mass fractions, calculated oxygen included

  ZafVector<float> Cosecant;           // 1 / sin(take-off)
  ZafVector<float> BeamEnergy;         // E0, keV
  ZafVector<float> OxygenRatio;        // stoichiometric oxygen per unit mass of element i
  ZafVector<float> OxygenCationRatio;  // working ratio numox/numcat of the set-up
  ZafVector<int16_t> LineIndex;        // 1..6 Ka..Mb, 7 no line, 0 added oxygen
  ZafVector<float> AtomicNumber;
  ZafVector<float> AtomicWeight;
  ZafVector<float> MassFraction;   // normalised to a sum of 1
  ZafVector<float> Concentration;  // input mass fraction (un-normalised)
  ZafVector<float> KRatio;         // calculated k-ratio of an analysed line (x Total)
  // A standard calculation refuses single channels: a line whose R, S, f(chi) or k has no
  // physical meaning keeps the text of its first refusal here ("" = listed as usual) and
  // its factors are not used; the other channels go on. The binaries of the alpha factors
  // (AlphaBinary) refuse by channel too, a refused channel's point being left out of the
  // fit, but only values that are not finite or not positive: the ranges of the models are
  // not checked there. Other calculations stop at the first refusal instead.
  bool RefuseByChannel = false;
  bool AlphaBinary = false;
  ZafVector<std::string> Refusal;
  // The line of element i was absorbed with a substituted MAC (none tabulated: 1.0 assumed,
  // a WARNING line says which pair).
  ZafVector<bool> MacSubstituted;
  ZafVector<float> PureAbsorption;                // 1/f(chi) of the pure element
  ZafVector<float> SampleAbsorption;              // 1/f(chi) in the composition
  ZafVector<float> CriticalLineEnergy;            // energy of the line whose edge gives Ec, keV
  ZafVector<Array1<float, MaxRay>> LineEnergies;  // keV
  ZafVector<Array1<float, MaxRay>> FluorescentYields;
  ZafVector<Array1<float, MaxEdg>> EdgeEnergies;  // keV
  ZafVector<float> CriticalEnergy;                // Ec, keV
  ZafVector<float> Overvoltage;                   // U0 = E0 / Ec
  ZafVector<float> FluorescenceRatio;             // secondary / primary intensity
  ZafPair<float> Mac;                             // [i][j]: line of i in element j, cm2/g
  ZafPair<float> Backscatter;                     // [i][j]: R of the line of i in pure j
  ZafPair<float> StoppingPower;                   // [i][j]: S of the line of i in pure j
  ZafVector<float> SampleBackscatter;  // R in the composition, then R(pure)/R(composition)
  ZafVector<float> SampleStopping;     // S in the composition, then S(composition)/S(pure)
  ZafVector<float> AtomicNumberFactor;

  // Auxiliary terms of the atomic-number and absorption corrections.
  ZafVector<float> MeanIonization;                // J, keV
  ZafVector<float> PureBackscatterCoefficient;    // eta of pure element i
  ZafVector<float> SampleBackscatterCoefficient;  // eta of the composition (every slot)
  float SampleZOverA = 0.0f;                      // sum c Z/A
  float SampleMeanIonization = 0.0f;              // J of the composition, keV
  ZafVector<float> PhiIntegral;                   // integral of phi(rho z) without absorption
  ZafVector<float> PapExponent;                   // m of Pouchou and Pichoir
  ZafVector<float> PapIonizationFactor;           // 0.38 q Zn n
  ZafVector<float> LoveScottI;
  ZafVector<float> LoveScottG;
  ZafVector<float> PhilibertH;
  ZafVector<float> PhilibertSigma;
  ZafPair<float> MeanDepth;  // [j][i]: mean depth (or alpha) of the line of i in pure j
  PapScalars Pap;

  // The characteristic-fluorescence record of this calculation (ZAFFlu).
  FluorescenceState Fluorescence;
};

}  // namespace korvant
