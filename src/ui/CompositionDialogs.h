// Windows of the composition entry ("Standard Composition"), its element dialog ("Element
// Properties") and the formula / weight-percent string dialogs. Each copies its widgets into
// the toolkit-free controller, calls it and redraws from it.
#pragma once

#include <QDialog>
#include <QTimer>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace korvant {

struct Context;
struct FormGetCmp;
struct FormSetCmp;
struct FormulaDialog;
struct Sample;

class FormulaWindow : public QDialog {
  Q_OBJECT
 public:
  FormulaWindow(Context& ctx, FormulaDialog& dialog, Sample& record, QWidget* parent = nullptr);
  void accept() override;
  void reject() override;

 private:
  Context& ctx_;
  FormulaDialog& dialog_;
  Sample& record_;
  QLineEdit* text_;
};

class ElementWindow : public QDialog {
  Q_OBJECT
 public:
  ElementWindow(Context& ctx, FormGetCmp& form, FormSetCmp& sub, QWidget* parent = nullptr);
  void accept() override;
  void reject() override;

 private:
  void pull();
  void redraw();
  Context& ctx_;
  FormGetCmp& form_;
  FormSetCmp& sub_;
  QComboBox* element_;
  QComboBox* xray_;
  QComboBox* cations_;
  QComboBox* oxygens_;
  QComboBox* crystal_;
  QLabel* compositionLabel_;
  QLineEdit* composition_;
  QLineEdit* charge_;
  QLabel* frame_;
};

class CompositionWindow : public QDialog {
  Q_OBJECT
 public:
  CompositionWindow(Context& ctx, FormGetCmp& form, QWidget* parent = nullptr);
  void accept() override;
  void reject() override;
  QTableWidget* grid() const { return grid_; }

 private:
  void pull();
  void redraw();
  void editRow(int row);
  void enterFormula();
  void enterWeightString();
  void enterThrough(FormulaDialog (*dialogOf)(const FormGetCmp&));
  Context& ctx_;
  FormGetCmp& form_;
  QLineEdit* number_;
  QLineEdit* name_;
  QLineEdit* description_;
  QPushButton* formula_;
  QPushButton* weight_;
  QRadioButton* enterOxide_;
  QRadioButton* enterElemental_;
  QRadioButton* displayOxide_;
  QRadioButton* displayElemental_;
  QTableWidget* grid_;
  // A grid click opens the row after a 100 ms one-shot delay, so that the grid has drawn
  // its new current cell and a double click opens one window, not two.
  QTimer clickTimer_;
  int clickedRow_ = 0;
  QLineEdit* excess_;
  QLabel* totals_[6];
};

}  // namespace korvant
