#include "cli/CliTools.h"

namespace korvant {

void AddModalTools(std::vector<CliTool>&) {}

}  // namespace korvant
