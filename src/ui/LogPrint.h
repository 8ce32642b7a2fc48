// Printing and the font of the log window: IOPrintLog, IOPrintSetup and IOLogFont.
#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace korvant {

struct Context;
class LogView;

// Print the log window's selection, or all of it when nothing is selected, to printer.
void PrintLogText(const LogView& log, QPrinter& printer);

// A printer ready for the print dialog: the system's default printer, or, on a machine
// without any printer, a PDF file in the user data folder so that "Print to File (PDF)" is
// what the dialog offers first.
void PreparePrinter(const Context& ctx, QPrinter& printer);

// File, "&Print Log": "No text in log window to print" when empty; the print dialog (page
// ranges off, "selection" chosen when the log has one); cancelling is silent. false when
// nothing was printed.
bool IOPrintLog(Context& ctx, LogView& log, QPrinter& printer, QWidget* parent);
// File, "Print Set&up": the page set-up dialog of printer; cancelling is silent.
bool IOPrintSetup(Context& ctx, QPrinter& printer, QWidget* parent);
// Output, "&Log Window Font": the font dialog preset with the log font; the choice goes to
// the log window's selection and becomes the log font of every later batch.
bool IOLogFont(Context& ctx, LogView& log, QWidget* parent);

}  // namespace korvant
