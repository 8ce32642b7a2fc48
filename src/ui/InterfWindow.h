// FormINTERF ("Calculate Nominal Interferences"): composition, position mode, element
// choice with its spin button, the four settings, over FormInterf.
#pragma once

#include <QDialog>
#include <functional>

#include "forms/FormInterf.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace korvant {

struct Context;

class InterfWindow : public QDialog {
  Q_OBJECT
 public:
  // form: loaded by InterfLoad. afterCalculate runs after each successful calculation (the
  // log is flushed and an open X-ray window follows the new range).
  InterfWindow(Context& ctx, const FormInterf& form, std::function<void()> afterCalculate,
               QWidget* parent = nullptr);
  FormInterf& form() { return form_; }

 private:
  void pull();
  void redraw();
  Context& ctx_;
  FormInterf form_;
  std::function<void()> afterCalculate_;
  QPlainTextEdit* composition_;
  QRadioButton* modes_[3];
  QRadioButton *all_, *selected_;
  QComboBox* element_;
  QToolButton *up_, *down_;
  QPushButton* loadXray_;
  QLineEdit *range_, *width_, *overlap_, *pha_;
};

}  // namespace korvant
