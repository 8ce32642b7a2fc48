#include "cli/CliTools.h"

namespace korvant {

void AddSearchTools(std::vector<CliTool>&) {}

}  // namespace korvant
