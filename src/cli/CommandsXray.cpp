#include "cli/CliTools.h"

namespace korvant {

void AddXrayTools(std::vector<CliTool>&) {}

}  // namespace korvant
