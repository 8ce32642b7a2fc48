// FormXRAY ("Xray Database"): the line list of XRAY.MDB with its range boxes, the element
// box that highlights one element's rows and the two copy buttons, over FormXray.
#pragma once

#include <QDialog>

#include "forms/FormXray.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace korvant {

struct Context;

class XrayWindow : public QDialog {
  Q_OBJECT
 public:
  // form: a loaded controller (XrayGetDatabase or XrayLoad done).
  XrayWindow(Context& ctx, const FormXray& form, QWidget* parent = nullptr);
  FormXray& form() { return form_; }
  QListWidget* list() const { return list_; }
  // Reload with the process-wide settings (after an interference calculation moved them).
  void reloadFromSettings();

 private:
  void pull();
  void redraw();
  Context& ctx_;
  FormXray form_;
  QListWidget* list_;
  QLineEdit *minimum_, *kev_, *start_, *stop_;
  QCheckBox* edges_;
  QComboBox* element_;
  QPushButton* graph_;
};

}  // namespace korvant
