// "Show Failures": the closing summary of a List All or List Selected that could not
// calculate some standards, and the list of them with each one's reason. List Standard (or
// a double-click) lists the chosen standard again in the log, where its box would show.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "forms/StanForm.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace korvant {

class ListFailuresWindow : public QDialog {
  Q_OBJECT
 public:
  // listStandard lists one standard (by number) in the main window.
  ListFailuresWindow(const QString& title, const QString& summary,
                     const std::vector<ListFailure>& failures,
                     std::function<void(int)> listStandard, QWidget* parent);

  QListWidget* failureList() const { return list_; }
  QPushButton* listButton() const { return listButton_; }

 private:
  void listCurrent();

  QListWidget* list_;
  QPushButton* listButton_;
  std::function<void(int)> listStandard_;
};

}  // namespace korvant
