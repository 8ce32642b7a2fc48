// The Status window of long operations: one message label and a Cancel button (also
// Escape and the close box). Modeless, centred, optionally kept above all windows.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace korvant {

class FormStatus : public QDialog {
  Q_OBJECT
 public:
  explicit FormStatus(QWidget* parent = nullptr);

  void open(bool alwaysOnTop);
  void setMessage(const QString& text);
  bool cancelled() const { return cancelled_; }
  // As Cancel: the running operation stops at its next check.
  void cancel() { cancelled_ = true; }
  QPushButton* cancelButton() const { return cancel_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QLabel* label_;
  QPushButton* cancel_;
  bool cancelled_ = false;
};

}  // namespace korvant
