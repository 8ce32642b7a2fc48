// The "File Information" window over its toolkit-free controller.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace korvant {

struct Context;
struct FileInfoForm;

class FileInfoWindow : public QDialog {
  Q_OBJECT
 public:
  FileInfoWindow(Context& ctx, FileInfoForm& form, QWidget* parent = nullptr);
  void accept() override;
  void reject() override;

 private:
  Context& ctx_;
  FileInfoForm& form_;
  QLineEdit* user_;
  QLineEdit* title_;
  QLineEdit* custom_[3];
  QPlainTextEdit* description_;
};

}  // namespace korvant
