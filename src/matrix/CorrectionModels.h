// The physical models behind the individual correction selections: one enum per option
// family whose values are the option numbers the analyst sees, and one table of traits per
// family (caption, kind of model, what it needs, its published source). Every rule that
// depends on the kind of model reads these tables: the dispatch of the absorption term, the
// refused option combinations, the enable rules of the selection window, the log summary
// and the option ranges of the command line. A new model is one row here and one function.
// The full references are in docs/references.md.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "matrix/ClosedFormAbsorption.h"
#include "matrix/GaussianPhiRhoZ.h"
#include "matrix/PouchouPichoir.h"

namespace korvant {

// AbsorptionOption 1..15.
enum class AbsorptionModel : int16_t {
  Philibert = 1,
  HeinrichQuadratic,
  HeinrichDuplex,
  LoveScott,
  SewellLoveScottI,
  SewellLoveScottII,
  PackwoodBrown1982,
  Bastin1984,
  ArmstrongPackwoodBrown,
  Bastin1986,
  Riveros,
  PapFull,
  PapSimplified,
  Packwood1986,
  Proza,
};

// StoppingPowerOption 1..6.
enum class StoppingModel : int16_t {
  DuncumbReed = 1,
  PhilibertTixier,
  NumericalIntegration,
  LoveScott,
  PouchouPichoir,
  PhiRhoZIntegration,
};

// BackscatterOption 0..9.
enum class BackscatterModel : int16_t {
  None = 0,
  DuncumbReedFrame,
  DuncumbReedCor2,
  DuncumbReedCor2AtomicWeight,
  LoveScott,
  Myklebust,
  MyklebustFiori,
  PouchouPichoir,
  AugustRazkaWernisch,
  Springer,
};

// MeanIonizationOption 1..9.
enum class MeanIonizationModel : int16_t {
  BergerSeltzer = 1,
  DuncumbDaCasa,
  RusteZeller,
  Springer,
  Wilson,
  Heinrich,
  Bloch,
  Armstrong,
  Joy,
};

// PhiEquationOption 1..7: the surface ionisation phi(0) of the Gaussian phi(rho z) models.
enum class PhiEquationModel : int16_t {
  Reuter = 1,
  LoveScott,
  Riveros,
  PouchouPichoir,
  KarduckRehbach,
  AugustWernisch,
  Packwood,
};

// BackscatterCoefficientOption 1..4.
enum class BackscatterCoefficientModel : int16_t {
  Heinrich = 1,
  LoveScott,
  PouchouPichoir,
  HunglerKuchler,
};

// How an absorption model obtains f(chi).
enum class ModelFamily {
  ClosedForm,       // an expression in chi (ZAFAbs)
  GaussianPhiRhoZ,  // the integral of a Gaussian phi(rho z) (ZAFPhiCal)
  PouchouPichoir,   // the PAP or XPP phi(rho z), normalised to the generated intensity (ZAFPap)
};

struct AbsorptionTraits {
  AbsorptionModel Model;
  std::string_view Caption;
  ModelFamily Family;
  bool UsesPhiEquation;    // phi(0) from PhiEquationOption
  bool NeedsPapConstants;  // PapExponent, PapIonizationFactor of the pure pass
  // The generated intensity from R/S, so the backscatter and stopping terms must run first.
  bool NeedsBackscatterFirst;
  std::string_view Reference;
  // Tables the pure pass fills before the first element (nullptr: none).
  AbsorptionPreparation Prepare = nullptr;
  ClosedFormExpression ClosedForm = nullptr;  // family ClosedForm
  GaussianShapeFunction Shape = nullptr;      // family GaussianPhiRhoZ
  // After phi(0): alpha and beta from the generated intensity (nullptr: kept).
  GaussianNormalisation Normalise = nullptr;
  PapModelFunction Pap = nullptr;  // family PouchouPichoir
};

inline constexpr auto kClosed = ModelFamily::ClosedForm;
inline constexpr auto kGaussian = ModelFamily::GaussianPhiRhoZ;
inline constexpr auto kPap = ModelFamily::PouchouPichoir;

inline constexpr auto kAbsorptionModels = std::to_array<AbsorptionTraits>({
    {AbsorptionModel::Philibert, "Absorption of Philibert (FRAME)", kClosed, false, false, false,
     "Philibert 1963; Yakowitz, Myklebust and Heinrich 1973 (FRAME)", PhilibertHTable,
     PhilibertAbsorption},
    {AbsorptionModel::HeinrichQuadratic, "Absorption of Heinrich (Quadratic Anal. Chem.)", kClosed,
     false, false, false, "Heinrich, quadratic model (Anal. Chem.)", nullptr,
     HeinrichQuadraticAbsorption},
    {AbsorptionModel::HeinrichDuplex, "Absorption of Heinrich (Duplex 1989 MAS)", kClosed, false,
     false, false, "Heinrich 1989, Microbeam Analysis", nullptr, HeinrichDuplexAbsorption},
    {AbsorptionModel::LoveScott, "Absorption of Love-Scott (1983 J. Phys. D.)", kClosed, false,
     false, false, "Love and Scott 1983, J. Phys. D", nullptr, LoveScottAbsorption},
    {AbsorptionModel::SewellLoveScottI, "Absorption of Sewell-Love-Scott (1985-I J. Phys. D.)",
     kClosed, false, false, false, "Sewell, Love and Scott 1985, J. Phys. D 18",
     SewellLoveScottDepths, SewellLoveScottIAbsorption},
    {AbsorptionModel::SewellLoveScottII, "Absorption of Sewell-Love-Scott (1985-II J. Phys. D.)",
     kClosed, false, false, false, "Sewell, Love and Scott 1985, J. Phys. D 18",
     SewellLoveScottDepths, SewellLoveScottIIAbsorption},
    {AbsorptionModel::PackwoodBrown1982, "Phi(pz) Absorption of Packwood-Brown 1982/XRS Alpha",
     kGaussian, true, false, false, "Brown and Packwood 1982, X-Ray Spectrom. 11", nullptr, nullptr,
     PackwoodBrown1982Shape},
    {AbsorptionModel::Bastin1984, "Phi(pz) Absorption of Bastin 1984/XRS Alpha", kGaussian, true,
     false, false, "Bastin, van Loo and Heijligers 1984, X-Ray Spectrom. 13", nullptr, nullptr,
     Bastin1984Shape},
    {AbsorptionModel::ArmstrongPackwoodBrown,
     "Phi(pz) Absorption of Armstrong/Packwood-Brown 1981 MAS", kGaussian, true, false, false,
     "Packwood and Brown 1981, X-Ray Spectrom. 10, as modified by Armstrong (Microbeam Analysis)",
     nullptr, nullptr, ArmstrongPackwoodBrownShape},
    {AbsorptionModel::Bastin1986, "Phi(pz) Absorption of Bastin 1986/Scanning", kGaussian, true,
     false, false, "Bastin, Heijligers and van Loo 1986, Scanning 8", nullptr, nullptr,
     Bastin1986Shape},
    {AbsorptionModel::Riveros, "Phi(pz) Absorption of Riveros 1987/XRS", kGaussian, true, false,
     false, "Riveros et al. 1987, X-Ray Spectrom.", nullptr, nullptr, Riveros1987Shape},
    {AbsorptionModel::PapFull, "Phi(pz) Absorption of Pouchou and Pichoir (Full)", kPap, false,
     true, true, "Pouchou and Pichoir 1991, Electron Probe Quantitation (PAP)", nullptr, nullptr,
     nullptr, nullptr, PapFullF},
    {AbsorptionModel::PapSimplified, "Phi(pz) Absorption of Pouchou and Pichoir (Simplified)", kPap,
     false, true, true, "Pouchou and Pichoir 1991, Electron Probe Quantitation (XPP)", nullptr,
     nullptr, nullptr, nullptr, PapSimplifiedF},
    {AbsorptionModel::Packwood1986, "Phi(pz) Absorption of Packwood (New)", kGaussian, true, false,
     false, "Packwood, Electron Probe Quantitation 1991 (EPQ-91)", nullptr, nullptr,
     Packwood1986Shape},
    {AbsorptionModel::Proza, "Phi(pz) Absorption of Bastin Proza (EPQ-91)", kGaussian, true, true,
     true, "Bastin and Heijligers 1991, Electron Probe Quantitation (PROZA)", ProzaAlphaTable,
     nullptr, ProzaModelShape, ProzaNormalise},
});

struct StoppingTraits {
  StoppingModel Model;
  std::string_view Caption;
  bool NeedsPapConstants;
  // S = 1 and the generated intensity of the phi(rho z) integral in place of R: needs a
  // Gaussian phi(rho z) absorption model, whose term then runs before this one.
  bool UsesPhiIntegral;
  std::string_view Reference;
};

inline constexpr auto kStoppingModels = std::to_array<StoppingTraits>({
    {StoppingModel::DuncumbReed, "Stopping Power of Duncumb-Reed (FRAME)", false, false,
     "Duncumb and Reed 1968, NBS Special Publication 298"},
    {StoppingModel::PhilibertTixier, "Stopping Power of Philibert and Tixier", false, false,
     "Philibert and Tixier 1968, J. Phys. D 1"},
    {StoppingModel::NumericalIntegration, "Stopping Power (Numerical Integration)", false, false,
     "Bethe 1930; Joy and Luo 1989 (docs/physics-stopping-integration.md)"},
    {StoppingModel::LoveScott, "Stopping Power of Love-Scott", false, false,
     "Love, Cox and Scott 1978, J. Phys. D 11"},
    {StoppingModel::PouchouPichoir, "Stopping Power of Pouchou and Pichoir", true, false,
     "Pouchou and Pichoir 1991, Electron Probe Quantitation"},
    {StoppingModel::PhiRhoZIntegration, "Stopping Power of Phi(pz) Integration", false, true,
     "the integral of the Gaussian phi(rho z) of the absorption term"},
});

// How a backscatter model fills R.
enum class BackscatterKind {
  None,     // R = 1 (or the generated intensities of stopping option 6 stand)
  Row,      // R[i][j] for every matrix element j, summed over the composition
  FromEta,  // from the backscatter coefficient of the pure element or the composition
};

struct BackscatterTraits {
  BackscatterModel Model;
  std::string_view Caption;
  BackscatterKind Kind;  // Row models honour UseElectronFractions in their sum
  std::string_view Reference;
};

inline constexpr auto kBackscatterModels = std::to_array<BackscatterTraits>({
    {BackscatterModel::None, "No Backscatter (used for Packwood and Bastin original)",
     BackscatterKind::None, ""},
    {BackscatterModel::DuncumbReedFrame, "Backscatter of Duncumb-Reed (FRAME-I)",
     BackscatterKind::Row, "Duncumb and Reed 1968; Yakowitz, Myklebust and Heinrich 1973"},
    {BackscatterModel::DuncumbReedCor2, "Backscatter of Duncumb-Reed (COR-II) and Heinrich",
     BackscatterKind::Row, "Duncumb and Reed 1968, fitted by Heinrich"},
    {BackscatterModel::DuncumbReedCor2AtomicWeight,
     "Backscatter of Duncumb-Reed (COR-II) and Heinrich", BackscatterKind::Row,
     "Duncumb and Reed 1968, fitted by Heinrich"},
    {BackscatterModel::LoveScott, "Backscatter of Love-Scott", BackscatterKind::FromEta,
     "Love and Scott 1978, J. Phys. D 11"},
    {BackscatterModel::Myklebust, "Backscatter of Myklebust-I", BackscatterKind::Row,
     "Myklebust 1984"},
    {BackscatterModel::MyklebustFiori, "Backscatter of Myklebust and Fiori (not implemented)",
     BackscatterKind::None, ""},
    {BackscatterModel::PouchouPichoir, "Backscatter of Pouchou and Pichoir",
     BackscatterKind::FromEta, "Pouchou and Pichoir 1991, Electron Probe Quantitation"},
    {BackscatterModel::AugustRazkaWernisch, "Backscatter of August, Razka and Wernisch",
     BackscatterKind::Row, "August, Razka and Wernisch 1987"},
    {BackscatterModel::Springer, "Backscatter of Springer", BackscatterKind::Row, "Springer 1967"},
});

// Caption and source of a model of the simpler families.
template <class M>
struct SimpleModelTraits {
  M Model;
  std::string_view Caption;
  std::string_view Reference;
};

inline constexpr auto kMeanIonizationModels =
    std::to_array<SimpleModelTraits<MeanIonizationModel>>({
        {MeanIonizationModel::BergerSeltzer, "Mean Ionization of Berger-Seltzer",
         "Berger and Seltzer 1964, NASA SP-3012"},
        {MeanIonizationModel::DuncumbDaCasa, "Mean Ionization of Duncumb-Da Casa",
         "Duncumb and Da Casa 1969"},
        {MeanIonizationModel::RusteZeller, "Mean Ionization of Ruste and Zeller",
         "Ruste and Zeller 1977"},
        {MeanIonizationModel::Springer, "Mean Ionization of Springer", "Springer 1967"},
        {MeanIonizationModel::Wilson, "Mean Ionization of Wilson", "Wilson 1941"},
        {MeanIonizationModel::Heinrich, "Mean Ionization of Heinrich", "Heinrich 1981"},
        {MeanIonizationModel::Bloch, "Mean Ionization of Bloch (Love-Scott)", "Bloch 1933"},
        {MeanIonizationModel::Armstrong, "Mean Ionization of Armstrong (Springer-Berger)",
         "Springer 1967 below Z 30, Berger and Seltzer 1964 from Z 30"},
        {MeanIonizationModel::Joy, "Mean Ionization of Joy (Wilson-Berger)",
         "Wilson 1941 below Z 13, Berger and Seltzer 1964 from Z 13"},
    });

inline constexpr auto kPhiEquationModels = std::to_array<SimpleModelTraits<PhiEquationModel>>({
    {PhiEquationModel::Reuter, "Phi(pz) Equation of Reuter", "Reuter 1972"},
    {PhiEquationModel::LoveScott, "Phi(pz) Equation of Love-Scott",
     "Love and Scott 1978, J. Phys. D 11"},
    {PhiEquationModel::Riveros, "Phi(pz) Equation of Riveros", "Riveros et al. 1987"},
    {PhiEquationModel::PouchouPichoir, "Phi(pz) Equation of Pouchou and Pichoir",
     "Pouchou and Pichoir 1991, Electron Probe Quantitation"},
    {PhiEquationModel::KarduckRehbach, "Phi(pz) Equation of Karduck and Rehbach",
     "Karduck and Rehbach 1983"},
    {PhiEquationModel::AugustWernisch, "Phi(pz) Equation of August and Wernisch",
     "August and Wernisch 1989"},
    {PhiEquationModel::Packwood, "Phi(pz) Equation of Packwood", "Packwood 1986"},
});

inline constexpr auto kBackscatterCoefficientModels =
    std::to_array<SimpleModelTraits<BackscatterCoefficientModel>>({
        {BackscatterCoefficientModel::Heinrich, "Backscatter Coefficient of Heinrich",
         "Heinrich 1981"},
        {BackscatterCoefficientModel::LoveScott, "Backscatter Coefficient of Love-Scott",
         "Love and Scott 1978, J. Phys. D 11"},
        {BackscatterCoefficientModel::PouchouPichoir,
         "Backscatter Coefficient of Pouchou and Pichoir",
         "Pouchou and Pichoir 1991, Electron Probe Quantitation"},
        {BackscatterCoefficientModel::HunglerKuchler,
         "Backscatter Coefficient of Hungler-Kuchler (A-W Mod.)",
         "Hungler and Kuchler, as modified by August and Wernisch 1989"},
    });

// Consistency the compiler checks: rows in option order without gaps (the caption tables
// and the option ranges are taken from them), and every absorption row with the function of
// its family.
template <class Row, std::size_t N>
constexpr bool InOptionOrder(const std::array<Row, N>& table) {
  for (std::size_t k = 0; k < N; ++k)
    if (static_cast<int>(table[k].Model) != static_cast<int>(table[0].Model) + static_cast<int>(k))
      return false;
  return true;
}
template <std::size_t N>
constexpr bool HasFamilyFunctions(const std::array<AbsorptionTraits, N>& table) {
  for (const AbsorptionTraits& row : table) {
    const bool ok = row.Family == ModelFamily::ClosedForm        ? row.ClosedForm != nullptr
                    : row.Family == ModelFamily::GaussianPhiRhoZ ? row.Shape != nullptr
                                                                 : row.Pap != nullptr;
    if (!ok || row.UsesPhiEquation != (row.Family == ModelFamily::GaussianPhiRhoZ)) return false;
  }
  return true;
}
static_assert(InOptionOrder(kAbsorptionModels));
#ifndef KORVANT_SANITIZED  // GCC's -fsanitize=undefined makes a function's address non-constant
static_assert(HasFamilyFunctions(kAbsorptionModels));
#endif
static_assert(InOptionOrder(kStoppingModels) && InOptionOrder(kBackscatterModels));
static_assert(InOptionOrder(kMeanIonizationModels) && InOptionOrder(kPhiEquationModels));
static_assert(InOptionOrder(kBackscatterCoefficientModels));

// The row of an option number; nullptr for a number outside the family.
template <class Row>
constexpr const Row* FindModelRow(std::span<const Row> table, int option) {
  for (const Row& row : table)
    if (static_cast<int>(row.Model) == option) return &row;
  return nullptr;
}

constexpr const AbsorptionTraits* FindAbsorptionModel(int option) {
  return FindModelRow<AbsorptionTraits>(kAbsorptionModels, option);
}
constexpr const StoppingTraits* FindStoppingModel(int option) {
  return FindModelRow<StoppingTraits>(kStoppingModels, option);
}
constexpr const BackscatterTraits* FindBackscatterModel(int option) {
  return FindModelRow<BackscatterTraits>(kBackscatterModels, option);
}

// The rows of option numbers the dialogs and the combination check know to exist; throw
// Fault for a number outside the family.
const AbsorptionTraits& AbsorptionModelOf(int option);
const StoppingTraits& StoppingModelOf(int option);
const BackscatterTraits& BackscatterModelOf(int option);

// Absorption models that integrate a phi(rho z) distribution (Gaussian or Pouchou and
// Pichoir): the log summary lists the stored phi equation for them, although only the
// Gaussian ones use it.
constexpr bool IsPhiRhoZModel(const AbsorptionTraits& model) {
  return model.Family != ModelFamily::ClosedForm;
}

}  // namespace korvant
