// The Modal Analysis window (FormMODAL, modeless) and the standards-in-run dialog
// (FormADDSTD, modal): thin Qt forms over the FormModal and FormAddStd controllers.
#pragma once

#include <QDialog>
#include <QWidget>
#include <array>
#include <map>

#include "forms/FormAddStd.h"
#include "forms/FormModal.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace korvant {

struct Context;
class ListModel;
class ToolHost;

// Redraw a list widget from its model (texts, item data, selection, current entry).
void ModalDrawList(QListWidget* widget, const ListModel& model);

class AddStdWindow : public QDialog {
  Q_OBJECT
 public:
  AddStdWindow(Context& ctx, FormAddStd& form, QWidget* parent);
  QListWidget* availableList() const { return available_; }
  QListWidget* currentList() const { return current_; }
  QPushButton* addButton() const { return add_; }
  QPushButton* removeButton() const { return remove_; }

  void accept() override;
  void reject() override;

 private:
  void pull();
  void redraw();

  Context& ctx_;
  FormAddStd& form_;
  QListWidget* available_;
  QListWidget* current_;
  QPushButton* add_;
  QPushButton* remove_;
};

class ModalWindow : public QWidget {
  Q_OBJECT
 public:
  ModalWindow(Context& ctx, ToolHost& host, QWidget* parent);
  // ModalLoadForm and the first drawing; false when the window should not be shown.
  bool load();

  FormModal& form() { return form_; }
  QListWidget* groupsList() const { return groups_; }
  QListWidget* phasesList() const { return phases_; }
  QListWidget* standardsList() const { return standards_; }
  QPushButton* button(const QString& name) const;  // by caption path, e.g. "Groups/New"
  QLineEdit* inputFile() const { return inputFile_; }
  QLineEdit* outputFile() const { return outputFile_; }
  QLineEdit* minimumTotal() const { return minimumTotal_; }
  QLineEdit* minimumVector() const { return minimumVector_; }

 private:
  void pull();
  void redraw();
  // Copy the widgets into the controller, run the command, flush the log, redraw.
  template <class F>
  void command(F&& body);

  Context& ctx_;
  ToolHost& host_;
  FormModal form_;
  QListWidget* groups_;
  QListWidget* phases_;
  QListWidget* standards_;
  QLineEdit* minimumTotal_;
  QCheckBox* doEndMembers_;
  QCheckBox* normalize_;
  QCheckBox* weight_;
  QLineEdit* minimumVector_;
  std::array<QRadioButton*, 5> endMember_{};
  QLineEdit* inputFile_;
  QLineEdit* outputFile_;
  std::map<QString, QPushButton*> buttons_;
};

}  // namespace korvant
