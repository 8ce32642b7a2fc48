#include "ui/WindowUtil.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <clocale>

namespace korvant {

void KeepCNumericLocale() {
  std::setlocale(LC_NUMERIC, "C");
}

void CenterOnScreen(QWidget* form) {
  if (!form) return;
  // A form not yet shown has no size unless it was given one.
  if (!form->isVisible() && !form->testAttribute(Qt::WA_Resized)) form->adjustSize();
  QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect avail = screen->availableGeometry();
  const QSize size = form->frameGeometry().size();
  form->move(avail.x() + (avail.width() - size.width()) / 2,
             avail.y() + (avail.height() - size.height()) / 2);
}

QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog) {
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return box;
}

void SetAlwaysOnTop(bool onTop, QWidget* form) {
  if (!form) return;
  const bool visible = form->isVisible();
  const QRect geometry = form->geometry();
  form->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  form->setAttribute(Qt::WA_ShowWithoutActivating, true);
  if (visible) {
    form->setGeometry(geometry);
    form->show();
  }
}

// The program's icon: a probe beam striking a specimen, drawn once.
static QIcon ProgramIcon() {
  static QIcon icon = [] {
    QIcon i;
    for (int size : {16, 32, 48, 64}) {
      QPixmap pm(size, size);
      pm.fill(Qt::transparent);
      QPainter p(&pm);
      p.setRenderHint(QPainter::Antialiasing);
      const double s = size / 64.0;
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(40, 70, 120));
      p.drawRoundedRect(QRectF(2 * s, 2 * s, 60 * s, 60 * s), 10 * s, 10 * s);
      p.setBrush(QColor(250, 200, 60));
      p.drawPolygon(QPolygonF({QPointF(26 * s, 6 * s), QPointF(38 * s, 6 * s),
                               QPointF(33 * s, 40 * s), QPointF(31 * s, 40 * s)}));
      p.setBrush(QColor(200, 210, 225));
      p.drawRect(QRectF(8 * s, 42 * s, 48 * s, 14 * s));
      p.setBrush(QColor(250, 120, 60));
      p.drawEllipse(QPointF(32 * s, 42 * s), 6 * s, 6 * s);
      p.end();
      i.addPixmap(pm);
    }
    return i;
  }();
  return icon;
}

void SetProgramIcon(QWidget* form) {
  if (form) form->setWindowIcon(ProgramIcon());
}

void BlankGrid(QTableWidget* grid) {
  if (!grid) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (int r = 0; r < grid->rowCount(); ++r)
    for (int c = 0; c < grid->columnCount(); ++c)
      if (QTableWidgetItem* item = grid->item(r, c)) item->setText(QString());
  for (int c = 0; c < grid->columnCount(); ++c)
    if (QTableWidgetItem* h = grid->horizontalHeaderItem(c)) h->setText(QString());
  for (int r = 0; r < grid->rowCount(); ++r)
    if (QTableWidgetItem* h = grid->verticalHeaderItem(r)) h->setText(QString());
  if (grid->rowCount() > 0 && grid->columnCount() > 0) grid->setCurrentCell(0, 0);
  QApplication::restoreOverrideCursor();
}

namespace {
class SelectAllOnFocusFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      if (auto* edit = qobject_cast<QLineEdit*>(watched))
        QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    }
    return false;
  }
};
}  // namespace

void NumberBox(QWidget* control) {
  auto* edit = qobject_cast<QLineEdit*>(control);
  if (!edit) return;
  const QRegularExpression kNumber(R"(\s*[-+]?[0-9]*\.?[0-9]*([eE][-+]?[0-9]*)?\s*)");
  edit->setValidator(new QRegularExpressionValidator(kNumber, edit));
}

void SelectAllOnFocus(QWidget* control) {
  if (auto* edit = qobject_cast<QLineEdit*>(control))
    edit->installEventFilter(new SelectAllOnFocusFilter(edit));
}

namespace {
// The title bar and borders of the window manager are outside a dialog's own size.
constexpr int kFrameWidth = 16, kFrameHeight = 48;
}  // namespace

int AvailableScreenWidth(const QWidget* widget) {
  const QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().width() - kFrameWidth : 1 << 20;
}

void ClipToScreen(QWidget* window) {
  if (!window) return;
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // A window's geometry is where it stands on the virtual desktop: keep it on the screen
  // that holds most of it, the primary screen when none does.
  for (const QScreen* s : QGuiApplication::screens())
    if (s->availableGeometry().intersects(window->geometry()) &&
        s->availableGeometry().contains(window->geometry().center()))
      screen = s;
  const QRect area = screen->availableGeometry();
  // The frame around the client area: the window manager's once shown, an estimate before.
  const bool framed = window->isVisible() && window->frameGeometry() != window->geometry();
  const int frameW = framed ? window->frameGeometry().width() - window->width() : kFrameWidth;
  const int frameH = framed ? window->frameGeometry().height() - window->height() : kFrameHeight;
  const int maxW = std::max(area.width() - frameW, 100),
            maxH = std::max(area.height() - frameH, 100);
  const QSize minimum = window->minimumSize();
  if (minimum.width() > maxW || minimum.height() > maxH)
    window->setMinimumSize(std::min(minimum.width(), maxW), std::min(minimum.height(), maxH));
  QRect g = window->geometry();
  g.setSize(g.size().boundedTo(QSize(maxW, maxH)));
  // A window never placed is placed by the window manager: only its size is kept within the
  // screen.
  if (!window->testAttribute(Qt::WA_Moved)) {
    window->resize(g.size());
    return;
  }
  // The client area's top left corner sits inside the frame.
  const int left = framed ? window->geometry().x() - window->frameGeometry().x() : frameW / 2;
  const int top =
      framed ? window->geometry().y() - window->frameGeometry().y() : frameH - frameW / 2;
  const int x = std::clamp(g.x(), area.left() + left, area.left() + left + maxW - g.width());
  const int y = std::clamp(g.y(), area.top() + top, area.top() + top + maxH - g.height());
  g.moveTo(x, y);
  window->setGeometry(g);
}

void FitDialogToScreen(QDialog* dialog, QScrollArea* scroll) {
  QWidget* content = scroll->widget();
  content->ensurePolished();
  const QSize contentHint = content->sizeHint();
  // Around the content: the dialog's margins and the scroll area's frame sideways; those and
  // the buttons below it.
  const QMargins margins = dialog->layout() ? dialog->layout()->contentsMargins() : QMargins();
  const int frame = 2 * scroll->frameWidth();
  const int below = dialog->sizeHint().height() - scroll->sizeHint().height();
  // Room for a scroll bar on either side in case the other one is needed.
  const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Two pixels more each way: a fractional display scale (150 %) may round the window a
  // pixel smaller than asked, which would call up a scroll bar for that one pixel.
  QSize want(contentHint.width() + margins.left() + margins.right() + frame + 2,
             contentHint.height() + below + 2);
  const QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
  if (!screen) {
    dialog->resize(want);
    return;
  }
  const QRect area = screen->availableGeometry();
  const int maxWidth = area.width() - kFrameWidth, maxHeight = area.height() - kFrameHeight;
  if (want.height() > maxHeight) want.rwidth() += bar;
  if (want.width() > maxWidth) want.rheight() += bar;
  dialog->setMaximumSize(std::max(maxWidth, 200), std::max(maxHeight, 150));
  dialog->resize(std::min(want.width(), maxWidth), std::min(want.height(), maxHeight));
}

}  // namespace korvant
