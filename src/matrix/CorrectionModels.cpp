#include "matrix/CorrectionModels.h"

#include <string>

#include "core/Failure.h"

namespace korvant {

namespace {

template <class Row>
const Row& RowOf(std::span<const Row> table, int option, const char* family) {
  const Row* row = FindModelRow<Row>(table, option);
  if (!row) fault("Unknown " + std::string(family) + " option " + std::to_string(option));
  return *row;
}

}  // namespace

const AbsorptionTraits& AbsorptionModelOf(int option) {
  return RowOf<AbsorptionTraits>(kAbsorptionModels, option, "absorption");
}

const StoppingTraits& StoppingModelOf(int option) {
  return RowOf<StoppingTraits>(kStoppingModels, option, "stopping power");
}

const BackscatterTraits& BackscatterModelOf(int option) {
  return RowOf<BackscatterTraits>(kBackscatterModels, option, "backscatter");
}

}  // namespace korvant
