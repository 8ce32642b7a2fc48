// FormMQOPTIONS ("MQ (Monte-Carlo Input File Options)"): the options of the MQ input files,
// the default operating conditions they are written for, and the buttons for the
// pure-element and binary input files and the extraction of MQ results, over FormMqOptions.
#pragma once

#include <QDialog>
#include <array>

#include "forms/FormMqOptions.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvant {

class ToolHost;
class ToolWindowRegistry;

class MqWindow : public QDialog {
  Q_OBJECT
 public:
  // form: loaded by MqOptionsLoad (its RunBatch hook, when set, adds the run button).
  MqWindow(ToolHost& host, const FormMqOptions& form, QWidget* parent = nullptr);
  FormMqOptions& form() { return form_; }
  // The operating conditions have changed: save, load and redraw.
  void conditionsClosed();

 private:
  void pull();
  void redraw();
  ToolHost& host_;
  FormMqOptions form_;
  QLabel *takeoff_, *kiloVolts_;
  QCheckBox *useMinimum_, *useMaximum_;
  std::array<QLineEdit*, kMqBoxCount> boxes_{};
};

// The MQ window of the registry, if open, follows new operating conditions.
void MqWindowsConditionsClosed(ToolWindowRegistry& windows);

}  // namespace korvant
