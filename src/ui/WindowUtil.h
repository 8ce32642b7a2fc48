// Window helpers shared by every form.
#pragma once

class QDialog;
class QDialogButtonBox;
class QWidget;
class QTableWidget;
class QScrollArea;

namespace korvant {

// Centre the form on its screen.
void CenterOnScreen(QWidget* form);
// After the QApplication is made: Qt sets the C library's locale from the environment
// (setlocale(LC_ALL, "")), which under a comma-decimal language (de_DE, fr_FR, ...) would
// make every number the program prints or reads through the C library use a comma, in the
// log and in the files it writes. Numbers go back to the C form; the rest of the locale
// (character classes, messages) stays the analyst's.
void KeepCNumericLocale();
// Keep the form above all other windows (or release it) without moving or resizing it.
void SetAlwaysOnTop(bool onTop, QWidget* form);
// Give the form the program's icon.
void SetProgramIcon(QWidget* form);
// Blank every cell (fixed rows and columns included) and select the first cell.
void BlankGrid(QTableWidget* grid);
// The "OK" / "Cancel" row of a dialog, wired to its accept() and reject().
QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog);
// Size a dialog whose content sits in scroll: all of the content where the screen's
// available area allows, no more than that area (less its window frame) otherwise, so that
// its buttons stay on the screen and the content scrolls.
void FitDialogToScreen(QDialog* dialog, QScrollArea* scroll);
// Keep a window (its window-manager frame included) on the available area of its screen:
// a size larger than that area shrinks to it, and a position partly off it moves on (a
// geometry restored from another screen, a window that grew). The window's minimum size
// gives way where it is larger than the screen.
void ClipToScreen(QWidget* window);
// The width a window of this widget's screen can take, its window-manager frame deducted.
int AvailableScreenWidth(const QWidget* widget);
// Select the whole text of a line edit when it receives the focus (installs a filter).
void SelectAllOnFocus(QWidget* control);
// A box for one decimal number: only digits, a sign, a point and an exponent can be typed
// (blanks around it stay, as the program writes numbers with a leading blank); whether the
// number is in range stays the controller's check.
void NumberBox(QWidget* control);

}  // namespace korvant
