// The Standard menu driven through the real windows: the "Standard Composition" and
// "Element Properties" dialogs filled in through their widgets, the questions answered by a
// scripted Ui, and the Status window of List All cancelled by a click on its button.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Context.h"
#include "db/StandardStore.h"
#include "support/ScriptedUi.h"
#include "ui/CompositionDialogs.h"
#include "ui/FormMain.h"
#include "ui/FormStatus.h"
#include "ui/LogView.h"
#include "ui/QtUi.h"
#include "ui/UiFixtures.h"

namespace korvant {
namespace {

// The layout below `layout` that holds `w` directly.
QLayout* HoldingLayout(QLayout* layout, QWidget* w) {
  if (!layout) return nullptr;
  if (layout->indexOf(w) >= 0) return layout;
  for (int i = 0; i < layout->count(); ++i)
    if (QLayout* inner = HoldingLayout(layout->itemAt(i)->layout(), w)) return inner;
  return nullptr;
}

// The control a person finds beside the caption that begins with `caption`: the field of
// its form row, or the next cell of its grid row.
template <class T>
T* Beside(QWidget* window, const QString& caption) {
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (!label->text().startsWith(caption)) continue;
    QLayout* layout = HoldingLayout(label->parentWidget()->layout(), label);
    QLayoutItem* item = nullptr;
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
      int row = -1;
      QFormLayout::ItemRole role;
      form->getWidgetPosition(label, &row, &role);
      item = form->itemAt(row, QFormLayout::FieldRole);
    } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
      int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
      grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
      item = grid->itemAtPosition(row, column + columnSpan);
    }
    if (item && qobject_cast<T*>(item->widget())) return qobject_cast<T*>(item->widget());
  }
  ADD_FAILURE() << "No control beside \"" << caption.toStdString() << "\" in "
                << window->objectName().toStdString();
  return nullptr;
}

void Click(QWidget* button) {
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
}

void Press(QDialog* window, QDialogButtonBox::StandardButton which) {
  auto* box = window->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(box, nullptr);
  Click(box->button(which));
}

void Type(QLineEdit* edit, const QString& text) {
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

// Picks an entry of a combo box's drop-down list with the mouse.
void Choose(QComboBox* combo, const QString& text) {
  ASSERT_NE(combo, nullptr);
  const int i = combo->findText(text);
  ASSERT_GE(i, 0) << text.toStdString();
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  const QModelIndex index = view->model()->index(i, combo->modelColumn());
  view->scrollTo(index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

void ClickCell(QTableWidget* grid, int row, int column) {
  QTableWidgetItem* item = grid->item(row, column);
  ASSERT_NE(item, nullptr);
  grid->scrollToItem(item);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(item).center());
}

// One element row as a person enters it: the element chosen from its list (which fills in
// line, cations, oxygens, crystal and charge from the element's defaults) and its weight.
struct ElementInput {
  QString symbol;  // empty: keep the row's element
  QString weight;
};

// Clicks the grid row of `channel` and fills in the "Element Properties" window it opens.
void EditChannel(CompositionWindow* composition, int channel, const ElementInput& input) {
  test::ModalDriver<ElementWindow> element([&](ElementWindow* e) {
    if (!input.symbol.isEmpty()) Choose(Beside<QComboBox>(e, "Element"), input.symbol);
    Type(Beside<QLineEdit>(e, "Enter Composition In"), input.weight);
    Press(e, QDialogButtonBox::Ok);
    EXPECT_FALSE(e->isVisible()) << "the element window refused its OK";
  });
  ClickCell(composition->grid(), channel - 1, 1);
  // The window opens after the grid's short click delay.
  EXPECT_TRUE(QTest::qWaitFor([&] { return element.ran(); }, 2000))
      << "no Element Properties window for channel " << channel;
}

// Symbol and weight-percent text of every channel of the last composition listing of
// standard `number` in the log ("ELEM: " and "ELWT: " lines of 8-character columns).
std::map<QString, QString> ListedComposition(const QString& log, int number) {
  const QStringList lines = QString(log).remove('\r').split('\n');
  const QString identification = QString("St %1 ").arg(number, 4);
  qsizetype start = -1;
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (lines[i].startsWith(identification)) start = i;
  std::map<QString, QString> composition;
  if (start < 0) return composition;
  QStringList symbols;
  for (qsizetype i = start + 1; i < lines.size() && !lines[i].startsWith("St "); ++i) {
    const QString& line = lines[i];
    auto columns = [&line] {
      QStringList out;
      for (qsizetype c = 6; c < line.size(); c += 8) out << line.mid(c, 8).trimmed();
      return out;
    };
    if (line.startsWith("ELEM: ")) symbols = columns();
    if (line.startsWith("ELWT: ")) {
      const QStringList weights = columns();
      for (qsizetype c = 0; c < symbols.size() && c < weights.size(); ++c)
        composition[symbols[c]] = weights[c];
    }
  }
  return composition;
}

std::string Show(const std::map<QString, QString>& composition) {
  std::string out;
  for (const auto& [symbol, weight] : composition)
    out += symbol.toStdString() + "=" + weight.toStdString() + " ";
  return out;
}

// Numbers of the standards stored in the database file, read through a context of its own.
std::set<int> StoredNumbers(const std::string& path) {
  test::ScriptedUi ui;
  Context ctx(ui);
  ctx.db.DatabasePath = path;
  std::set<int> numbers;
  if (!StandardGetMDBIndex(ctx)) {
    ADD_FAILURE() << ::testing::PrintToString(ui.boxLines());
    return numbers;
  }
  for (int i = 1; i <= ctx.db.StandardIndex.Count; ++i)
    numbers.insert(ctx.db.StandardIndex.Rows[static_cast<std::size_t>(i)].Number);
  return numbers;
}

// Row of the standards list whose entry carries `number`, or -1.
int ListRow(const QListWidget* list, int number) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->data(Qt::UserRole).toInt() == number) return i;
  return -1;
}

std::set<int> ListedNumbers(const QListWidget* list) {
  std::set<int> numbers;
  for (int i = 0; i < list->count(); ++i) numbers.insert(list->item(i)->data(Qt::UserRole).toInt());
  return numbers;
}

// The smallest standard number not yet in use: what the composition window offers for a new
// standard.
int FirstFreeNumber(const std::set<int>& used) {
  int n = 1;
  while (used.count(n)) ++n;
  return n;
}

class StandardCommands : public ::testing::Test {
 protected:
  static constexpr int kIron = 26;  // pure iron of the default database: fe 100 %

  // A copy of the program folder: the commands change its STANDARD.MDB.
  test::ProgramFolder folder;
  test::ScriptedUi ui;
  Context ctx{ui};
  FormMain form{ctx, nullptr};

  std::string database() const { return folder.home() + "STANDARD.MDB"; }
  void Start() {
    form.setProgramFolder(folder.home());
    ui.files.push_back(database());
    ASSERT_TRUE(form.runStartupChain()) << ::testing::PrintToString(ui.boxLines());
    ASSERT_GT(list()->count(), 10);
    ui.boxes.clear();
  }
  QListWidget* list() const { return form.standardsList(); }
  QString log() const { return form.logView()->toPlainText(); }

  // A click on the list entry of `number`, as a person selects a standard.
  void Select(int number) {
    const int row = ListRow(list(), number);
    ASSERT_GE(row, 0) << "standard " << number << " is not in the list";
    list()->scrollToItem(list()->item(row));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualItemRect(list()->item(row)).center());
    ASSERT_EQ(list()->currentRow(), row);
  }
  // Double-click on the entry of `number` after Clear All: the log holds just its listing.
  std::map<QString, QString> Relist(int number) {
    form.action("Edit/Clear &All")->trigger();
    Select(number);
    const int row = ListRow(list(), number);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {},
                       list()->visualItemRect(list()->item(row)).center());
    return ListedComposition(log(), number);
  }
  void Trigger(const char* path) {
    QAction* a = form.action(path);
    ASSERT_NE(a, nullptr) << path;
    ASSERT_TRUE(a->isEnabled()) << path;
    a->trigger();
  }
};

TEST_F(StandardCommands, NewStandardEnteredInTheCompositionWindowIsStoredAndListed) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::set<int> before = ListedNumbers(list());
  const int expectedNumber = FirstFreeNumber(before);
  int number = 0;

  test::ModalDriver<CompositionWindow> composition([&](CompositionWindow* w) {
    EXPECT_EQ(w->windowTitle(), "Standard Composition");
    auto* numberBox = Beside<QLineEdit>(w, "Number");
    auto* nameBox = Beside<QLineEdit>(w, "Name");
    auto* descriptionBox = Beside<QLineEdit>(w, "Description");
    ASSERT_TRUE(numberBox && nameBox && descriptionBox);
    // A new standard opens with the next free number and the placeholder texts.
    EXPECT_EQ(numberBox->text().trimmed().toInt(), expectedNumber);
    EXPECT_TRUE(numberBox->isEnabled());
    EXPECT_EQ(nameBox->text(), "Standard Name");
    EXPECT_EQ(descriptionBox->text(), "Standard Description");
    number = numberBox->text().trimmed().toInt();
    Type(nameBox, "Kamacite test alloy");
    Type(descriptionBox, "entered through the window");
    EditChannel(w, 1, {"fe", "93.5"});
    EditChannel(w, 2, {"ni", "6.5"});
    // The grid shows both channels and the column total.
    EXPECT_EQ(w->grid()->item(0, 1)->text(), "Fe");
    EXPECT_EQ(w->grid()->item(1, 1)->text(), "Ni");
    EXPECT_EQ(w->grid()->item(1, 5)->text().trimmed(), "6.500");
    EXPECT_EQ(Beside<QLabel>(w, "Elemental")->text().trimmed(), "100.000");
    Press(w, QDialogButtonBox::Ok);
    EXPECT_FALSE(w->isVisible()) << ::testing::PrintToString(ui.boxLines());
  });
  Trigger("Standard/&New");
  ASSERT_TRUE(composition.ran());
  EXPECT_TRUE(ui.boxes.empty()) << ::testing::PrintToString(ui.boxLines());
  EXPECT_TRUE(ui.questions.empty());

  // In the list, selected, and in the database file.
  ASSERT_EQ(list()->count(), static_cast<int>(before.size()) + 1);
  const int row = ListRow(list(), number);
  ASSERT_GE(row, 0);
  EXPECT_EQ(list()->item(row)->text().toStdString(),
            QString("%1 Kamacite test alloy").arg(number, 4).toStdString());
  EXPECT_EQ(list()->currentRow(), row);
  EXPECT_TRUE(StoredNumbers(database()).count(number));

  const std::map<QString, QString> expected = {{"Fe", "93.500"}, {"Ni", "6.500"}};
  // The command displays the new standard at once, and listing it again shows the same.
  EXPECT_EQ(ListedComposition(log(), number), expected) << log().toStdString();
  EXPECT_EQ(form.summaryLabel(0)->text().trimmed(), "100.000");
  EXPECT_EQ(Relist(number), expected) << log().toStdString();
  EXPECT_TRUE(form.labelStandard()->text().contains("entered through the window"));
}

TEST_F(StandardCommands, ModifyStoresTheChangedWeightUnderTheSameNumber) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(Relist(kIron), (std::map<QString, QString>{{"Fe", "100.000"}}));
  const std::set<int> before = StoredNumbers(database());
  Select(kIron);
  ui.answers.push_back(Answer::Yes);  // "replace/modify" standard 26?

  test::ModalDriver<CompositionWindow> composition([&](CompositionWindow* w) {
    auto* numberBox = Beside<QLineEdit>(w, "Number");
    ASSERT_NE(numberBox, nullptr);
    EXPECT_FALSE(numberBox->isEnabled()) << "the number of a modified standard is fixed";
    EXPECT_EQ(numberBox->text().trimmed().toInt(), kIron);
    EditChannel(w, 1, {"", "99.25"});
    Press(w, QDialogButtonBox::Ok);
    EXPECT_FALSE(w->isVisible()) << ::testing::PrintToString(ui.boxLines());
  });
  Trigger("Standard/&Modify");
  ASSERT_TRUE(composition.ran());
  EXPECT_TRUE(ui.boxes.empty()) << ::testing::PrintToString(ui.boxLines());
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(ui.questions[0].title, "StandardReplaceRecord");

  const std::map<QString, QString> expected = {{"Fe", "99.250"}};
  EXPECT_EQ(ListedComposition(log(), kIron), expected) << log().toStdString();
  EXPECT_EQ(Relist(kIron), expected) << log().toStdString();
  EXPECT_EQ(form.summaryLabel(0)->text().trimmed(), "99.250");
  EXPECT_EQ(StoredNumbers(database()), before);
}

TEST_F(StandardCommands, DuplicateStoresTheSameCompositionUnderTheNextFreeNumber) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Almandine, an oxide standard whose iron is entered as FeO (one cation, one oxygen).
  const int original = 406;
  const std::map<QString, QString> composition = Relist(original);
  ASSERT_GE(composition.size(), 4u) << log().toStdString();
  ASSERT_TRUE(composition.count("FeO")) << Show(composition);
  const QString name = list()->item(ListRow(list(), original))->text().mid(5);
  const std::set<int> before = ListedNumbers(list());
  Select(original);

  int copy = 0;
  test::ModalDriver<CompositionWindow> window([&](CompositionWindow* w) {
    auto* numberBox = Beside<QLineEdit>(w, "Number");
    ASSERT_NE(numberBox, nullptr);
    copy = numberBox->text().trimmed().toInt();
    EXPECT_EQ(copy, FirstFreeNumber(before));
    EXPECT_EQ(Beside<QLineEdit>(w, "Name")->text(), name);
    Press(w, QDialogButtonBox::Ok);
    EXPECT_FALSE(w->isVisible()) << ::testing::PrintToString(ui.boxLines());
  });
  Trigger("Standard/&Duplicate");
  ASSERT_TRUE(window.ran());
  EXPECT_TRUE(ui.boxes.empty()) << ::testing::PrintToString(ui.boxLines());

  ASSERT_EQ(list()->count(), static_cast<int>(before.size()) + 1);
  ASSERT_GE(ListRow(list(), copy), 0);
  EXPECT_EQ(list()->item(ListRow(list(), copy))->text().mid(5), name);
  EXPECT_EQ(list()->currentRow(), ListRow(list(), copy));
  EXPECT_TRUE(StoredNumbers(database()).count(copy));
  EXPECT_EQ(Relist(copy), composition) << Show(composition) << "\n" << log().toStdString();
  EXPECT_EQ(Relist(original), composition);
}

TEST_F(StandardCommands, DeleteAfterBothYesAnswersRemovesTheStandardFromListAndDatabase) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const int before = list()->count();
  Select(kIron);
  // The warning about the default database, then the question of the store itself.
  ui.answers = {Answer::Yes, Answer::Yes};
  Trigger("Standard/Dele&te");
  EXPECT_TRUE(ui.boxes.empty()) << ::testing::PrintToString(ui.boxLines());
  ASSERT_EQ(ui.questions.size(), 2u);
  EXPECT_EQ(ui.questions[0].title, "StanFormDeleteSingleStandards");
  EXPECT_EQ(ui.questions[1].title, "StandardDeleteRecord");
  EXPECT_NE(ui.questions[1].text.find("26 Iron"), std::string::npos) << ui.questions[1].text;

  EXPECT_EQ(list()->count(), before - 1);
  EXPECT_EQ(ListRow(list(), kIron), -1);
  const std::set<int> stored = StoredNumbers(database());
  EXPECT_EQ(static_cast<int>(stored.size()), before - 1);
  EXPECT_FALSE(stored.count(kIron));
}

// Cancel in the composition window, after the entries have been changed, writes nothing.
TEST_F(StandardCommands, CancelInTheCompositionWindowLeavesTheDatabaseUnchanged) {
  ASSERT_NO_FATAL_FAILURE(Start());
  struct Case {
    const char* command;
    ElementInput edit;  // applied to channel 1 before Cancel
  };
  const Case cases[] = {
      {"Standard/&New", {"cu", "100"}},
      {"Standard/&Modify", {"", "50"}},
      {"Standard/&Duplicate", {"", "50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Select(kIron);
    const std::string bytes = test::ReadFileBytes(database());
    const std::set<int> numbers = ListedNumbers(list());
    form.action("Edit/Clear &All")->trigger();

    // Cancel on a changed entry asks first: No keeps the window open, Yes discards.
    ui.questions.clear();
    ui.answers = {Answer::No, Answer::Yes};
    test::ModalDriver<CompositionWindow> window([&](CompositionWindow* w) {
      Type(Beside<QLineEdit>(w, "Name"), "Never stored");
      EditChannel(w, 1, c.edit);
      Press(w, QDialogButtonBox::Cancel);
      EXPECT_TRUE(w->isVisible());
      Press(w, QDialogButtonBox::Cancel);
      EXPECT_FALSE(w->isVisible());
    });
    Trigger(c.command);
    ASSERT_TRUE(window.ran());
    EXPECT_TRUE(ui.boxes.empty()) << ::testing::PrintToString(ui.boxLines());
    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ui.questions[0].title, "GetCmpCancel");
    EXPECT_TRUE(test::ReadFileBytes(database()) == bytes) << "the database file changed";
    EXPECT_EQ(ListedNumbers(list()), numbers);
    EXPECT_EQ(StoredNumbers(database()), numbers);
    EXPECT_FALSE(log().contains("Never stored"));
    // Modify displays the standard again after Cancel: the stored composition.
    if (std::string(c.command) == "Standard/&Modify") {
      EXPECT_EQ(ListedComposition(log(), kIron), (std::map<QString, QString>{{"Fe", "100.000"}}))
          << log().toStdString();
    }
  }
}

// List All with the desktop's own Ui: the real Status window appears, its Cancel button is
// clicked while the listing pumps events, and the listing stops before the next standard.
TEST_F(StandardCommands, CancelInTheStatusWindowStopsListAllStandards) {
  QtUi qtUi;
  Context desk(qtUi);
  FormMain main(desk, &qtUi);
  qtUi.setParent(&main);
  main.setProgramFolder(folder.home());

  // Every message box the desktop would show is recorded and closed, so none can block.
  std::vector<std::string> shownBoxes;
  QTimer boxWatch;
  boxWatch.setInterval(20);
  QObject::connect(&boxWatch, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shownBoxes.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
      box->reject();
    }
  });
  boxWatch.start();

  // The start-up chain asks for the standard database in the file dialog.
  test::ModalDriver<QFileDialog> databaseDialog([&](QFileDialog* d) {
    d->selectFile(QString::fromStdString(database()));
    static_cast<QDialog*>(d)->accept();  // the Open button
  });
  ASSERT_TRUE(main.runStartupChain()) << ::testing::PrintToString(shownBoxes);
  ASSERT_TRUE(databaseDialog.ran());
  QListWidget* standards = main.standardsList();
  const int total = standards->count();
  ASSERT_GT(total, 10);
  standards->setCurrentRow(0);
  main.action("Edit/Clear &All")->trigger();

  FormStatus* status = qtUi.statusWindow();
  auto* label = status->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  const QRegularExpression progress(R"(^Calculating Standard\s+(\d+) \(\s*(\d+) of\s+(\d+)\)$)");
  int cancelledAt = 0;  // n of the progress text shown when Cancel was clicked
  bool statusShown = false;
  QTimer cancelClick;
  cancelClick.setInterval(0);
  QObject::connect(&cancelClick, &QTimer::timeout, [&] {
    if (!status->isVisible()) return;
    statusShown = true;
    const auto m = progress.match(label->text());
    if (!m.hasMatch() || m.captured(2).toInt() < 4) return;
    EXPECT_EQ(m.captured(3).toInt(), total);
    cancelledAt = m.captured(2).toInt();
    cancelClick.stop();
    QTest::mouseClick(status->cancelButton(), Qt::LeftButton);
  });
  cancelClick.start();
  main.action("Standard/List &All Standards")->trigger();
  cancelClick.stop();
  boxWatch.stop();

  EXPECT_TRUE(shownBoxes.empty()) << ::testing::PrintToString(shownBoxes);
  ASSERT_TRUE(statusShown) << "the Status window never appeared";
  ASSERT_GE(cancelledAt, 4) << "the listing ended before Cancel was clicked";
  EXPECT_TRUE(status->cancelled());
  EXPECT_FALSE(status->isVisible());
  // Cancel is served before the standard whose progress was showing: exactly the ones
  // before it were listed, far fewer than the database holds.
  const int listed = static_cast<int>(main.logView()->toPlainText().count("Average Total Oxygen:"));
  EXPECT_EQ(listed, cancelledAt - 1);
  EXPECT_LT(listed, total);
}

}  // namespace
}  // namespace korvant
