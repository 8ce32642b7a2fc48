// "Add Empirical MACs (mass absorption coefficients) to Run": the entries of EMPMAC.DAT on
// the left, the run's entries on the right, over the toolkit-free FormEmp controller.
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace korvant {

struct Context;
struct FormEmp;

class EmpWindow : public QDialog {
  Q_OBJECT
 public:
  EmpWindow(Context& ctx, FormEmp& form, QWidget* parent = nullptr);
  void accept() override;
  bool saved() const { return saved_; }
  QListWidget* available() const { return available_; }
  QListWidget* current() const { return current_; }
  QPushButton* addButton() const { return add_; }
  QPushButton* deleteButton() const { return delete_; }

 private:
  void pull();
  void redraw();
  Context& ctx_;
  FormEmp& form_;
  bool saved_ = false;
  QListWidget* available_;
  QListWidget* current_;
  QPushButton* add_;
  QPushButton* delete_;
};

}  // namespace korvant
