#include "db/ModalGroup.h"

namespace korvant {

void ModalInitGroup(const ModalGroupDefaults& defaults, ModalGroup& group) {
  group = ModalGroup{};
  group.MinimumTotal = defaults.MinimumTotal;
  group.NormalizeFlag = defaults.NormalizeFlag;
  group.WeightFlag = defaults.WeightFlag;
  group.MinimumVectors.fill(defaults.MinimumVector);
}

}  // namespace korvant
