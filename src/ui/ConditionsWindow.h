// The "Analytical Conditions" window over its toolkit-free controller.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace korvant {

struct Context;
struct FormCond;

class ConditionsWindow : public QDialog {
  Q_OBJECT
 public:
  ConditionsWindow(Context& ctx, FormCond& form, QWidget* parent = nullptr);
  void accept() override;
  bool saved() const { return saved_; }

 private:
  void pull();
  void redraw();
  Context& ctx_;
  FormCond& form_;
  bool saved_ = false;
  QRadioButton* methodAnalytical_;
  QRadioButton* methodColumn_;
  QLineEdit* kiloVolts_;
  QLineEdit* takeoff_;
  QLineEdit* beamCurrent_;
  QLineEdit* beamSize_;
  QCheckBox* forceSize_;
  QLineEdit* column_;
  QLabel* preLabel_;
  QLabel* postLabel_;
  QLineEdit* pre_;
  QLineEdit* post_;
};

}  // namespace korvant
