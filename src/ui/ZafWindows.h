// The three windows of the correction selections: "Matrix Correction Methods" (method and
// empirical alpha factors), "ZAF, Phi (pz) and Characteristic Fluorescence Selections"
// (preset and individual expressions) and "Mass Absorption Coefficients" (MAC table).
// Each is a thin view over its toolkit-free controller: a click goes to the controller's
// click rule and the window redraws from the controller's record.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QString>
#include <functional>
#include <vector>

#include "forms/ZafDialogs.h"

class QButtonGroup;
class QCheckBox;
class QPushButton;
class QRadioButton;

namespace korvant {

struct Context;

// The tooltip of an option button: the published source of its model (from the model
// tables), for a preset the models it sets with theirs; empty where there is none.
QString OptionToolTip(ZafList list, int option);

// A framed list of option buttons drawn from an OptionButtons record; button id = option
// number.
class OptionGroup : public QGroupBox {
  Q_OBJECT
 public:
  // notes: a line of smaller text under each button (empty entries draw nothing).
  OptionGroup(const OptionButtons& buttons, QWidget* parent = nullptr,
              const std::vector<std::string>& notes = {});
  void redraw(const OptionButtons& buttons);
  QRadioButton* button(int option) const;
  std::function<void(int)> onClick;

 private:
  QButtonGroup* group_;
};

class ZafAllWindow : public QDialog {
  Q_OBJECT
 public:
  ZafAllWindow(Context& ctx, FormGetZafAll& form, QWidget* parent = nullptr);
  void accept() override;
  // False when a procedure of the window failed while it was open.
  bool noError() const { return !error_; }
  QRadioButton* methodButton(int method) const { return method_->button(method); }
  QCheckBox* empiricalAlpha() const { return empirical_; }
  QPushButton* optionsButton() const { return options_; }
  QPushButton* macsButton() const { return macs_; }

 private:
  void redraw();
  void showOptions();
  void showMacs();
  Context& ctx_;
  FormGetZafAll& form_;
  bool error_ = false;
  OptionGroup* method_;
  QCheckBox* empirical_;
  QPushButton* options_;
  QPushButton* macs_;
};

class ZafWindow : public QDialog {
  Q_OBJECT
 public:
  ZafWindow(Context& ctx, FormGetZaf& form, QWidget* parent = nullptr);
  void accept() override;
  // The group of a list (Preset, Absorption, ... Fluorescence).
  OptionGroup* group(ZafList list) const;
  QCheckBox* electronFractions() const { return electron_; }

 private:
  void redraw();
  Context& ctx_;
  FormGetZaf& form_;
  std::vector<std::pair<OptionButtons*, OptionGroup*>> groups_;
  QCheckBox* electron_;
};

class MacWindow : public QDialog {
  Q_OBJECT
 public:
  MacWindow(Context& ctx, FormMac& form, QWidget* parent = nullptr);
  void accept() override;
  OptionGroup* tables() const { return table_; }

 private:
  Context& ctx_;
  FormMac& form_;
  OptionGroup* table_;
};

}  // namespace korvant
