#include "ui/LogPrint.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "core/Context.h"
#include "core/Failure.h"
#include "ui/LogView.h"

namespace korvant {

void PrintLogText(const LogView& log, QPrinter& printer) {
  const QTextCursor cursor = log.textCursor();
  if (!cursor.hasSelection()) {
    log.document()->print(&printer);
    return;
  }
  QTextDocument part;
  part.setDefaultFont(log.logFont());
  QTextCursor(&part).insertFragment(cursor.selection());
  part.print(&printer);
}

void PreparePrinter(const Context& ctx, QPrinter& printer) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) return;
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) return;
  printer.setOutputFormat(QPrinter::PdfFormat);
  // The user data folder follows the open database and may be a read-only program folder.
  QFileInfo folder(QString::fromStdString(ctx.app.UserDataDirectory));
  if (ctx.app.UserDataDirectory.empty() || !folder.isDir() || !folder.isWritable())
    folder = QFileInfo(QDir::homePath());
  printer.setOutputFileName(QDir(folder.absoluteFilePath()).absoluteFilePath("log.pdf"));
}

bool IOPrintLog(Context& ctx, LogView& log, QPrinter& printer, QWidget* parent) {
  return guard(ctx.ui, "IOPrintLog", [&] {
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
    ctx.ui.setBusy(true);
    struct Idle {
      Ui& ui;
      ~Idle() { ui.setBusy(false); }
    } idle{ctx.ui};
    if (printer.printRange() == QPrinter::Selection) {
      PrintLogText(log, printer);
    } else {
      log.document()->print(&printer);
    }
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
