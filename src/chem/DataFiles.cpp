#include "chem/DataFiles.h"

#include "core/Context.h"

namespace korvant {

// Scaffolding until the element-data readers land: reads nothing yet.
bool InitDataFiles(Context&) { return true; }

}  // namespace korvant
