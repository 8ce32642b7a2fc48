// "Evaluate Corrections Against Measured k-ratios" (Analytical menu) and the two picture
// windows of the standard on display (Output menu): phi(rho z) curves and k-ratios against
// the beam energy. Thin Qt Charts windows over FormEvaluate and FormStandardPictures.
#pragma once

#include <QDialog>

#include "forms/FormEvaluate.h"
#include "forms/FormStandardPictures.h"

class QButtonGroup;
class QChartView;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace korvant {

class ToolHost;
struct Context;

// Save dialog for a chart, then the picture: PNG (the rendered view) or SVG (the chart
// drawn into an SVG document) by the chosen file's extension. False when cancelled or
// after an error box titled procName.
bool SaveChartPicture(Context& ctx, QChartView* view, const std::string& procName,
                      const std::string& defaultName);
// The chart as a PNG or SVG file at path (by its extension); false when it cannot be
// written.
bool WriteChartPicture(QChartView* view, const QString& path);

class EvaluateWindow : public QDialog {
  Q_OBJECT
 public:
  EvaluateWindow(ToolHost& host, QWidget* parent = nullptr);
  FormEvaluate& form() { return form_; }
  QTableWidget* table() const { return table_; }
  QListWidget* worstList() const { return worst_; }
  QChartView* histogramView() const { return histogram_; }
  QChartView* scatterView() const { return scatter_; }
  // Run the evaluation of the chosen file and selections (the Evaluate button).
  void evaluate();

 private:
  void pull();
  void redrawTable();
  void redrawPlots();
  ToolHost& host_;
  FormEvaluate form_;
  QLineEdit* file_;
  QButtonGroup* sets_;
  QButtonGroup* axes_;
  QTableWidget* table_;
  QLabel* status_;
  QChartView* histogram_;
  QChartView* scatter_;
  QListWidget* worst_;
};

// The phi(rho z) curves (Kind::Depth) or the k-ratios against kV (Kind::Kv) of a standard.
class StandardPicturesWindow : public QDialog {
  Q_OBJECT
 public:
  enum class Kind { Depth, Kv };
  StandardPicturesWindow(Context& ctx, const FormStandardPictures& form, Kind kind,
                         QWidget* parent = nullptr);
  QChartView* chartView() const { return view_; }
  QLabel* note() const { return note_; }

 private:
  Context& ctx_;
  FormStandardPictures form_;
  Kind kind_;
  QChartView* view_ = nullptr;
  QLabel* note_ = nullptr;
};

}  // namespace korvant
