// The question a controller asks before the store replaces or deletes a standard.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/Hourglass.h"
#include "core/Ui.h"
#include "db/StandardStore.h"

namespace korvant {

// The question with two more answers, Yes to All and No to All: the answer, and toAll set
// for those two. A front end without such a box leaves it empty.
using AskEachQuestion =
    std::function<Answer(const std::string& title, const std::string& text, bool& toAll)>;

// The Yes/No/Cancel question before the store replaces or deletes a standard ("No"
// preselected). After a Yes the busy cursor shows until the asker goes out of scope: over
// the write that the answer lets through. Given askEach (a command over many standards, as
// an import), the question also offers Yes to All and No to All, and such an answer stands
// for every later question of this asker.
class StandardAsker {
 public:
  explicit StandardAsker(Ui& ui, AskEachQuestion askEach = {})
      : ui_(ui), askEach_(std::move(askEach)) {}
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
  AskEachQuestion askEach_;
  std::optional<Answer> toAll_;  // the Yes to All or No to All given
  std::optional<Hourglass> busy_;
};

}  // namespace korvant
