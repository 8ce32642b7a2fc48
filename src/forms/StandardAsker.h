// The question a controller asks before the store replaces or deletes a standard.
#pragma once

#include <optional>
#include <string>

#include "core/Hourglass.h"
#include "core/Ui.h"
#include "db/StandardStore.h"

namespace korvant {

// The Yes/No/Cancel question before the store replaces or deletes a standard ("No"
// preselected). After a Yes the busy cursor shows until the asker goes out of scope: over
// the write that the answer lets through.
class StandardAsker {
 public:
  explicit StandardAsker(Ui& ui) : ui_(ui) {}
  StandardAsker(const StandardAsker&) = delete;
  StandardAsker& operator=(const StandardAsker&) = delete;

  Answer operator()(const std::string& title, const std::string& action, const StandardRow& stored,
                    const std::string& path);
  // The question as the store asks it; valid while the asker lives.
  StandardQuestion question() {
    return [this](const std::string& title, const std::string& action, const StandardRow& stored,
                  const std::string& path) { return (*this)(title, action, stored, path); };
  }

 private:
  Ui& ui_;
  std::optional<Hourglass> busy_;
};

}  // namespace korvant
