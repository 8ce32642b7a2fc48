#include "cli/CliTools.h"

namespace korvant {

const std::vector<CliTool>& CliTools() {
  static const std::vector<CliTool> tools = [] {
    std::vector<CliTool> t;
    AddSearchTools(t);
    AddModalTools(t);
    AddXrayTools(t);
    AddMqTools(t);
    AddEvaluateTools(t);
    return t;
  }();
  return tools;
}

const CliTool* FindCliTool(const std::string& name) {
  for (const CliTool& tool : CliTools())
    if (tool.Name == name) return &tool;
  return nullptr;
}

}  // namespace korvant
