#include "forms/StandardAsker.h"

#include "core/Format.h"
#include "core/TextUtil.h"

namespace korvant {

Answer StandardAsker::operator()(const std::string& title, const std::string& action,
                                 const StandardRow& stored, const std::string& path) {
  const Answer a = ui_.ask(title,
                           "Are you sure that you want to " + action + " standard :" + kCrLf +
                               NumStr(stored.Number) + " " + stored.Name + kCrLf +
                               " from database :" + kCrLf + path + "?",
                           Answer::No, true);
  if (a == Answer::Yes) busy_.emplace(ui_);
  return a;
}

}  // namespace korvant
