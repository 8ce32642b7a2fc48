#include "ui/LogPrint.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetricsF>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <algorithm>

#include "app/Context.h"
#include "app/Startup.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/TextUtil.h"
#include "matrix/ZafOptions.h"
#include "ui/LogView.h"

namespace korvant {

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

QString Number(float value) {
  return Q(Trim(NumStr(value)));
}

// The first line of a standard's description block ("St   26 Iron") after an empty line,
// or at the start of the text.
bool StartsBlock(const QStringList& lines, qsizetype i) {
  static const QRegularExpression standardLine("^(St|Un) +\\d+ ");
  if (!standardLine.match(lines[i]).hasMatch()) return false;
  return i == 0 || lines[i - 1].trimmed().isEmpty();
}

}  // namespace

QStringList LogPrintHeader(const Context& ctx) {
  const ZafOptions& o = ctx.matrix.Options;
  const AnalyticalConditions& c = ctx.matrix.Conditions;
  QString method = Q(ZafCaption(ZafList::Method, o.CorrectionMethod));
  if (o.CorrectionMethod != ZafMethod::CalibrationCurve) {
    method += ", " + (o.ZafSelection > 0 ? Q(ZafCaption(ZafList::Preset, o.ZafSelection))
                                         : Q(ZafCaption(ZafList::Absorption, o.AbsorptionOption)));
  }
  return {
      Q(ProgramNameAndVersion(ctx)) + "    " +
          QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm"),
      "Database: " +
          (ctx.db.DatabasePath.empty() ? QString("(none open)") : Q(ctx.db.DatabasePath)),
      "Correction: " + method,
      "MAC table: " + Q(ZafCaption(ZafList::MacType, o.MACTypeFlag)).simplified(),
      "Conditions: " + Number(c.KiloVolts) + " keV, take-off " + Number(c.Takeoff) +
          " degrees, beam current " + Number(c.BeamCurrent) + " nA, beam size " +
          Number(c.BeamSize) + " um",
  };
}

LogPages::LogPages(const QString& text, const QFont& font, const QStringList& header,
                   QPaintDevice* device, const QRectF& page)
    : font_(font), headerFont_(font), header_(header), page_(page) {
  headerFont_.setBold(false);
  headerFont_.setPointSizeF(font.pointSizeF() * 0.85);
  lineHeight_ = QFontMetricsF(font_, device).lineSpacing();
  headerLineHeight_ = QFontMetricsF(headerFont_, device).lineSpacing();
  // Header lines, a rule, half a line of space; the page number below the body.
  bodyTop_ = page.top() + headerLineHeight_ * (header.size() + 1);
  const qreal bodyHeight = page.bottom() - headerLineHeight_ * 1.5 - bodyTop_;
  const int perPage = std::max(1, static_cast<int>(bodyHeight / lineHeight_));

  QString plain = text;
  if (plain.endsWith('\n')) plain.chop(1);
  const QStringList lines = plain.split('\n');
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

  // Blocks of visual lines.
  std::vector<std::vector<LineRef>> blocks;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // The empty line before a standard's block belongs to that block.
    const bool emptyBeforeBlock =
        lines[i].trimmed().isEmpty() && i + 1 < lines.size() && StartsBlock(lines, i + 1);
    if (blocks.empty() || emptyBeforeBlock) blocks.emplace_back();
    auto layout = std::make_unique<QTextLayout>(lines[i], font_, device);
    layout->setTextOption(option);
    layout->beginLayout();
    int count = 0;
    for (QTextLine l = layout->createLine(); l.isValid(); l = layout->createLine()) {
      l.setLineWidth(page.width());
      blocks.back().push_back({static_cast<int>(layouts_.size()), count++});
    }
    layout->endLayout();
    if (count == 0) blocks.back().push_back({static_cast<int>(layouts_.size()), -1});
    layouts_.push_back(std::move(layout));
  }

  pages_.emplace_back();
  for (const auto& block : blocks) {
    const int room = perPage - static_cast<int>(pages_.back().size());
    const int size = static_cast<int>(block.size());
    if (size > room && size <= perPage && !pages_.back().empty()) pages_.emplace_back();
    for (const LineRef& ref : block) {
      if (static_cast<int>(pages_.back().size()) >= perPage) pages_.emplace_back();
      // No page starts with the empty line that separates two blocks.
      if (pages_.back().empty() && ref.line <= 0 &&
          layouts_[ref.layout]->text().trimmed().isEmpty())
        continue;
      pages_.back().push_back(ref);
    }
  }
}

LogPages::~LogPages() = default;

QStringList LogPages::pageText(int page) const {
  QStringList out;
  for (const LineRef& ref : pages_[static_cast<std::size_t>(page)]) {
    const QTextLayout& layout = *layouts_[ref.layout];
    if (ref.line < 0) {
      out << QString();
      continue;
    }
    const QTextLine l = layout.lineAt(ref.line);
    out << layout.text().mid(l.textStart(), l.textLength());
  }
  return out;
}

void LogPages::paint(QPainter& painter, int page) const {
  painter.save();
  painter.setPen(Qt::black);
  painter.setFont(headerFont_);
  qreal y = page_.top();
  for (const QString& line : header_) {
    painter.drawText(QRectF(page_.left(), y, page_.width(), headerLineHeight_),
                     Qt::AlignLeft | Qt::AlignVCenter, line);
    y += headerLineHeight_;
  }
  const qreal rule = y + headerLineHeight_ * 0.4;
  painter.drawLine(QPointF(page_.left(), rule), QPointF(page_.right(), rule));
  painter.drawText(
      QRectF(page_.left(), page_.bottom() - headerLineHeight_, page_.width(), headerLineHeight_),
      Qt::AlignHCenter | Qt::AlignVCenter, QString("Page %1 of %2").arg(page + 1).arg(count()));

  y = bodyTop_;
  for (const LineRef& ref : pages_[static_cast<std::size_t>(page)]) {
    if (ref.line >= 0) {
      const QTextLine l = layouts_[ref.layout]->lineAt(ref.line);
      // A wrapped line's own y within its layout is replaced by the page position.
      l.draw(&painter, QPointF(page_.left(), y - l.y()));
    }
    y += lineHeight_;
  }
  painter.restore();
}

int PrintLogText(const Context& ctx, LogView& log, QPrinter& printer, bool printSelection) {
  log.flushPending();
  const QTextCursor cursor = log.textCursor();
  QString text = printSelection && cursor.hasSelection() ? cursor.selection().toPlainText()
                                                         : log.document()->toPlainText();
  text.replace(QChar::ParagraphSeparator, '\n');
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  const LogPages pages(text, log.logFont(), LogPrintHeader(ctx), &printer,
                       QRectF(0, 0, page.width(), page.height()));
  QPainter painter;
  if (!painter.begin(&printer)) fault("The printer could not be started");
  for (int i = 0; i < pages.count(); ++i) {
    if (i > 0) printer.newPage();
    pages.paint(painter, i);
  }
  painter.end();
  return pages.count();
}

void PreparePrinter(const Context& ctx, QPrinter& printer) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) return;
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) return;
  printer.setOutputFormat(QPrinter::PdfFormat);
  // The user data folder follows the open database and may be a read-only program folder.
  QFileInfo folder(QString::fromStdString(ctx.app.UserDataDirectory));
  if (ctx.app.UserDataDirectory.empty() || !folder.isDir() || !folder.isWritable())
    folder = QFileInfo(QString::fromStdString(ctx.app.WritableFolder()));
  printer.setOutputFileName(QDir(folder.absoluteFilePath()).absoluteFilePath("log.pdf"));
}

bool IOPrintLog(Context& ctx, LogView& log, QPrinter& printer, QWidget* parent) {
  return guard(ctx.ui, "IOPrintLog", [&] {
    log.flushPending();
    if (log.document()->isEmpty()) {
      ctx.ui.warning("IOPrintLog", "No text in log window to print");
      return false;
    }
    PreparePrinter(ctx, printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    const bool selection = log.textCursor().hasSelection();
    dialog.setOption(QAbstractPrintDialog::PrintSelection, selection);
    printer.setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);
    if (dialog.exec() != QDialog::Accepted) return false;
    int pages = 0;
    {
      ctx.ui.setBusy(true);
      struct Idle {
        Ui& ui;
        ~Idle() { ui.setBusy(false); }
      } idle{ctx.ui};
      pages = PrintLogText(ctx, log, printer, printer.printRange() == QPrinter::Selection);
    }
    // A file is not where a printout is looked for: say where it went.
    if (printer.outputFormat() == QPrinter::PdfFormat)
      ctx.ui.information("IOPrintLog", "The log (" + std::to_string(pages) +
                                           (pages == 1 ? " page" : " pages") +
                                           ") was printed to the PDF file " +
                                           printer.outputFileName().toStdString());
    return true;
  });
}

bool IOPrintSetup(Context& ctx, QPrinter& printer, QWidget* parent) {
  return guard(ctx.ui, "IOPrintSetup", [&] {
    PreparePrinter(ctx, printer);
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
  });
}

bool IOLogFont(Context& ctx, LogView& log, QWidget* parent) {
  return guard(ctx.ui, "IOLogFont", [&] {
    // The dialog opens on the family actually drawn (a configured name this machine lacks
    // falls back to another), and offers fixed-pitch families only: the listing's columns
    // line up in no other.
    QFont start = log.logFont();
    start.setFamily(QFontInfo(start).family());
    QFontDialog dialog(start, parent);
    dialog.setWindowTitle("Font");
    dialog.setOption(QFontDialog::MonospacedFonts);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QFont font = dialog.selectedFont();
    QTextCharFormat format;
    format.setFont(font);
    QTextCursor cursor = log.textCursor();
    if (cursor.hasSelection()) cursor.mergeCharFormat(format);
    log.setLogFont(font);
    return true;
  });
}

}  // namespace korvant
