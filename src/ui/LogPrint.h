// Printing and the font of the log window: IOPrintLog, IOPrintSetup and IOLogFont.
//
// A printed page carries a header (program, database, date and time, correction method,
// MAC table, operating conditions) and its number ("Page 2 of 5"); lines longer than the
// page wrap; a standard's listing that fits on one page is not split between two.
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class QPainter;
class QPaintDevice;
class QPrinter;
class QTextLayout;
class QWidget;

namespace korvant {

struct Context;
class LogView;

// The header lines of every page, from the settings in force.
QStringList LogPrintHeader(const Context& ctx);

// The log text laid out on pages of a paint device: its lines wrapped to the page width,
// grouped into blocks (a standard's listing starts a block at its "St <number>" line), a
// block moved whole to a new page when it does not fit on the rest of the current one but
// fits on a page of its own.
class LogPages {
 public:
  // page: the printable area of one page in device pixels.
  LogPages(const QString& text, const QFont& font, const QStringList& header, QPaintDevice* device,
           const QRectF& page);
  ~LogPages();
  int count() const { return static_cast<int>(pages_.size()); }
  // The visual lines of a page as their text (for tests: what lands on which page).
  QStringList pageText(int page) const;
  // Paint header, lines and page number of one page.
  void paint(QPainter& painter, int page) const;

 private:
  struct LineRef {
    int layout;
    int line;
  };
  QFont font_, headerFont_;
  QStringList header_;
  QRectF page_;
  qreal lineHeight_ = 0, headerLineHeight_ = 0, bodyTop_ = 0;
  std::vector<std::unique_ptr<QTextLayout>> layouts_;
  std::vector<std::vector<LineRef>> pages_;
};

// Print the log text (the selection when printSelection) with its header and page numbers.
// Returns the number of pages printed.
int PrintLogText(const Context& ctx, LogView& log, QPrinter& printer, bool printSelection);

// A printer ready for the print dialog: the system's default printer, or, on a machine
// without any printer, a PDF file in the user data folder (the writable folder when that
// cannot be written) so that "Print to File (PDF)" is what the dialog offers first.
void PreparePrinter(const Context& ctx, QPrinter& printer);

// File, "&Print Log": "No text in log window to print" when empty; the print dialog (page
// ranges off, "selection" chosen when the log has one); cancelling is silent. Printing to a
// PDF file ends with a box naming the file. false when nothing was printed.
bool IOPrintLog(Context& ctx, LogView& log, QPrinter& printer, QWidget* parent);
// File, "Print Set&up": the page set-up dialog of printer; cancelling is silent.
bool IOPrintSetup(Context& ctx, QPrinter& printer, QWidget* parent);
// Output, "&Log Window Font": the font dialog preset with the log font; the choice goes to
// the log window's selection and becomes the log font of every later batch.
bool IOLogFont(Context& ctx, LogView& log, QWidget* parent);

}  // namespace korvant
