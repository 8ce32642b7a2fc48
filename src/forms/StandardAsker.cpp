#include "forms/StandardAsker.h"

#include "core/Format.h"
#include "core/TextUtil.h"

namespace korvant {

Answer StandardAsker::operator()(const std::string& title, const std::string& action,
                                 const StandardRow& stored, const std::string& path) {
  Answer a = Answer::No;
  if (toAll_) {
    a = *toAll_;
  } else {
    const std::string text = "Are you sure that you want to " + action + " standard :" + kCrLf +
                             NumStr(stored.Number) + " " + stored.Name + kCrLf +
                             " from database :" + kCrLf + path + "?";
    bool toAll = false;
    a = askEach_ ? askEach_(title, text, toAll) : ui_.ask(title, text, Answer::No, true);
    if (toAll && a != Answer::Cancel) toAll_ = a;
  }
  if (a == Answer::Yes) busy_.emplace(ui_);
  return a;
}

}  // namespace korvant
