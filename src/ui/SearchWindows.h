// The modeless search windows of the Options menu: "Find Standards" (FormFIND), "Find
// Standard" (FormFIND2) and "Match Standards" (FormMATCH). Each draws its toolkit-free
// controller, which lives for the run in SearchWindowsState so that what the analyst chose
// carries over from one opening to the next; they act on the main window through ToolHost.
#pragma once

#include <QDialog>
#include <memory>

#include "forms/FormFind.h"
#include "forms/FormFind2.h"
#include "forms/FormMatch.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace korvant {

class ToolHost;

struct SearchWindowsState {
  SearchWindowsState() { Match.ElementRows = Find.ElementRows; }
  FormFind Find;
  FormFind2 Find2;
  FormMatch Match;
};

// Window keys of the tool-window registry (the forms' names).
inline constexpr const char* kFindKey = "FormFIND";
inline constexpr const char* kFind2Key = "FormFIND2";
inline constexpr const char* kMatchKey = "FormMATCH";

class FindWindow : public QDialog {
  Q_OBJECT
 public:
  FindWindow(ToolHost& host, std::shared_ptr<SearchWindowsState> state, QWidget* parent);
  QComboBox* element() const { return element_; }
  QLineEdit* low() const { return low_; }
  QLineEdit* high() const { return high_; }
  QListWidget* list() const { return list_; }
  QPushButton* findButton() const { return find_; }
  QPushButton* copyButton() const { return copy_; }

 private:
  void redraw();
  ToolHost& host_;
  std::shared_ptr<SearchWindowsState> state_;
  QComboBox* element_;
  QLineEdit* low_;
  QLineEdit* high_;
  QListWidget* list_;
  QPushButton* find_;
  QPushButton* copy_;
};

class Find2Window : public QDialog {
  Q_OBJECT
 public:
  Find2Window(ToolHost& host, std::shared_ptr<SearchWindowsState> state, QWidget* parent);
  QLineEdit* text() const { return text_; }

 protected:
  bool event(QEvent* e) override;

 private:
  ToolHost& host_;
  std::shared_ptr<SearchWindowsState> state_;
  QLineEdit* text_;
};

class MatchWindow : public QDialog {
  Q_OBJECT
 public:
  MatchWindow(ToolHost& host, std::shared_ptr<SearchWindowsState> state, QWidget* parent);
  void redraw();
  QPlainTextEdit* composition() const { return composition_; }
  QLineEdit* threshold() const { return threshold_; }
  QListWidget* list() const { return list_; }
  QPushButton* enterButton() const { return enter_; }
  QPushButton* matchButton() const { return match_; }
  QPushButton* copyButton() const { return copy_; }

 private:
  void runMatch();
  ToolHost& host_;
  std::shared_ptr<SearchWindowsState> state_;
  QPlainTextEdit* composition_;
  QLineEdit* threshold_;
  QListWidget* list_;
  QPushButton* enter_;
  QPushButton* match_;
  QPushButton* copy_;
};

}  // namespace korvant
