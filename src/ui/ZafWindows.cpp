#include "ui/ZafWindows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "app/Context.h"
#include "matrix/CorrectionModels.h"
#include "ui/WindowUtil.h"

namespace korvant {

static QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

static QString Q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

namespace {

// The published source of a model from its trait table; empty where the list has no
// traits (method, MAC table, fluorescence) or the option names no model.
template <class Row, std::size_t N>
QString ReferenceOf(const std::array<Row, N>& table, int option) {
  const Row* row = FindModelRow<Row>(table, option);
  return row ? Q(row->Reference) : QString();
}

QString ModelReference(ZafList list, int option) {
  switch (list) {
    case ZafList::Absorption:
      return ReferenceOf(kAbsorptionModels, option);
    case ZafList::StoppingPower:
      return ReferenceOf(kStoppingModels, option);
    case ZafList::Backscatter:
      return ReferenceOf(kBackscatterModels, option);
    case ZafList::MeanIonization:
      return ReferenceOf(kMeanIonizationModels, option);
    case ZafList::PhiEquation:
      return ReferenceOf(kPhiEquationModels, option);
    case ZafList::BackscatterCoefficient:
      return ReferenceOf(kBackscatterCoefficientModels, option);
    default:
      return {};
  }
}

}  // namespace

QString OptionToolTip(ZafList list, int option) {
  if (list == ZafList::Preset && option > 0) {
    // A preset is a set of models: each with its source.
    const ZafPreset& p = ZafPresetOptions(option);
    const std::pair<ZafList, int> parts[] = {
        {ZafList::Absorption, p.Absorption},
        {ZafList::StoppingPower, p.StoppingPower},
        {ZafList::Backscatter, p.Backscatter},
        {ZafList::MeanIonization, p.MeanIonization},
        {ZafList::PhiEquation, p.PhiEquation},
        {ZafList::BackscatterCoefficient, p.BackscatterCoefficient}};
    QStringList lines;
    for (auto [part, value] : parts) {
      const QString reference = ModelReference(part, value);
      lines << Q(ZafCaption(part, value)) + (reference.isEmpty() ? "" : ": " + reference);
    }
    return lines.join('\n');
  }
  return ModelReference(list, option);
}

OptionGroup::OptionGroup(const OptionButtons& buttons, QWidget* parent,
                         const std::vector<std::string>& notes)
    : QGroupBox(Q(buttons.Frame), parent), group_(new QButtonGroup(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(2);
  for (int i = 0; i < buttons.count(); ++i) {
    auto* b = new QRadioButton(Q(buttons.Captions[static_cast<std::size_t>(i)]), this);
    b->setToolTip(OptionToolTip(buttons.List, buttons.First + i));
    group_->addButton(b, buttons.First + i);
    layout->addWidget(b);
    const std::size_t n = static_cast<std::size_t>(i);
    if (n < notes.size() && !notes[n].empty()) {
      auto* note = new QLabel(Q(notes[n]), this);
      note->setWordWrap(true);
      note->setIndent(QFontMetrics(b->font()).height() + 6);
      QFont small = note->font();
      small.setPointSizeF(small.pointSizeF() * 0.9);
      note->setFont(small);
      note->setForegroundRole(QPalette::PlaceholderText);
      layout->addWidget(note);
    }
  }
  connect(group_, &QButtonGroup::idClicked, this, [this](int option) {
    if (onClick) onClick(option);
  });
  redraw(buttons);
}

void OptionGroup::redraw(const OptionButtons& buttons) {
  for (int i = 0; i < buttons.count(); ++i) {
    QAbstractButton* b = group_->button(buttons.First + i);
    b->setEnabled(buttons.Enabled[static_cast<std::size_t>(i)]);
    const QSignalBlocker block(b);
    b->setChecked(buttons.First + i == buttons.Selected);
  }
}

QRadioButton* OptionGroup::button(int option) const {
  return qobject_cast<QRadioButton*>(group_->button(option));
}

ZafAllWindow::ZafAllWindow(Context& ctx, FormGetZafAll& form, QWidget* parent)
    : QDialog(parent), ctx_(ctx), form_(form) {
  setObjectName("FormGETZAFALL");
  setWindowTitle(Q(form.Caption));
  SetProgramIcon(this);
  method_ = new OptionGroup(form.Method, this);
  method_->setObjectName("Option6");
  empirical_ = new QCheckBox(Q(form.EmpiricalAlphaCaption), method_);
  empirical_->setObjectName("CheckEmpiricalAlphaFlag");
  static_cast<QVBoxLayout*>(method_->layout())->addSpacing(6);
  method_->layout()->addWidget(empirical_);
  method_->onClick = [this](int method) {
    GetZAFAllClickMethod(form_, method);
    redraw();
  };
  connect(empirical_, &QCheckBox::toggled, this,
          [this](bool on) { form_.EmpiricalAlphaChecked = on; });

  auto* box = MakeOkCancelButtons(this);
  options_ = box->addButton("&Options", QDialogButtonBox::ActionRole);
  macs_ = box->addButton("&MACs", QDialogButtonBox::ActionRole);
  connect(options_, &QPushButton::clicked, this, [this] { showOptions(); });
  connect(macs_, &QPushButton::clicked, this, [this] { showMacs(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(method_);
  layout->addWidget(box);
  redraw();
}

void ZafAllWindow::redraw() {
  method_->redraw(form_.Method);
  const QSignalBlocker block(empirical_);
  empirical_->setChecked(form_.EmpiricalAlphaChecked);
  empirical_->setEnabled(form_.EmpiricalAlphaEnabled);
  options_->setEnabled(form_.OptionsEnabled);
}

void ZafAllWindow::showOptions() {
  FormGetZaf sub;
  if (!GetZAFAllOptions(ctx_, form_, sub)) {
    // Methods 0-3 always load; anything else refused here is a failed load.
    if (form_.Method.Selected >= 0 && form_.Method.Selected <= 3) error_ = true;
    return;
  }
  ZafWindow w(ctx_, sub, this);
  CenterOnScreen(&w);
  w.exec();
}

void ZafAllWindow::showMacs() {
  FormMac sub;
  if (!GetZAFAllLoadMAC(ctx_, sub)) {
    error_ = true;
    return;
  }
  MacWindow w(ctx_, sub, this);
  CenterOnScreen(&w);
  w.exec();
}

void ZafAllWindow::accept() {
  if (GetZAFAllSave(ctx_, form_)) {
    error_ = false;
    QDialog::accept();
  } else {
    error_ = true;  // the form stays open after the error box
  }
}

ZafWindow::ZafWindow(Context& ctx, FormGetZaf& form, QWidget* parent)
    : QDialog(parent), ctx_(ctx), form_(form) {
  setObjectName("FormGETZAF");
  setWindowTitle(Q(form.Caption));
  SetProgramIcon(this);
  auto add = [this](OptionButtons& buttons, const char* name) {
    auto* g = new OptionGroup(buttons, this);
    g->setObjectName(name);
    groups_.emplace_back(&buttons, g);
    return g;
  };
  OptionGroup* preset = add(form.Preset, "OptionZaf");
  preset->setTitle("ZAF or Phi-Rho-Z Selections");
  OptionGroup* absorption = add(form.Absorption, "OptionAbs");
  OptionGroup* stopping = add(form.StoppingPower, "OptionStp");
  OptionGroup* backscatter = add(form.Backscatter, "OptionBks");
  OptionGroup* ionization = add(form.MeanIonization, "OptionMip");
  OptionGroup* phi = add(form.PhiEquation, "OptionPhi");
  OptionGroup* coefficient = add(form.BackscatterCoefficient, "OptionBsc");
  OptionGroup* fluorescence = add(form.Fluorescence, "OptionFlu");

  electron_ = new QCheckBox(Q(form.ElectronFractionsCaption), backscatter);
  electron_->setObjectName("CheckUseElectronFractions");
  static_cast<QVBoxLayout*>(backscatter->layout())->addSpacing(6);
  backscatter->layout()->addWidget(electron_);
  connect(electron_, &QCheckBox::toggled, this,
          [this](bool on) { form_.ElectronFractionsChecked = on; });

  preset->onClick = [this](int v) {
    GetZAFClickPreset(ctx_, form_, v);
    redraw();
  };
  absorption->onClick = [this](int v) {
    GetZAFClickAbsorption(form_, v);
    redraw();
  };
  backscatter->onClick = [this](int v) {
    GetZAFClickBackscatter(ctx_, form_, v);
    redraw();
  };
  for (auto [buttons, g] : groups_) {
    if (g->onClick) continue;
    g->onClick = [this, buttons](int v) {
      GetZAFClickOption(*buttons, v);
      redraw();
    };
  }

  // Three columns of about equal height: presets with stopping power and fluorescence,
  // absorption with the phi equations, backscatter with its coefficient and the mean
  // ionisation potential. Where the screen is not wide enough for three (large fonts, a
  // high display scale), two or one, so that the groups only ever scroll up and down.
  const std::vector<std::vector<std::vector<QWidget*>>> arrangements = {
      {{preset, stopping, fluorescence}, {absorption, phi}, {backscatter, coefficient, ionization}},
      {{preset, backscatter, coefficient, stopping}, {absorption, phi, ionization, fluorescence}},
      {{preset, stopping, fluorescence, absorption, phi, backscatter, coefficient, ionization}}};
  redraw();  // the captions and states as shown, polished, before measuring
  const int available = AvailableScreenWidth(this);
  const int around = 2 * style()->pixelMetric(QStyle::PM_LayoutLeftMargin) +
                     style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  QWidget* content = nullptr;
  for (std::size_t a = 0; a < arrangements.size(); ++a) {
    if (content) {  // too wide: the groups go back to the window, the attempt away
      for (const auto& columnWidgets : arrangements[a - 1])
        for (QWidget* w : columnWidgets) w->setParent(this);
      delete content;
    }
    content = new QWidget;
    auto* grid = new QGridLayout(content);
    content->ensurePolished();
    for (std::size_t col = 0; col < arrangements[a].size(); ++col) {
      auto* v = new QVBoxLayout;
      for (QWidget* w : arrangements[a][col]) v->addWidget(w);
      v->addStretch(1);
      grid->addLayout(v, 0, static_cast<int>(col));
    }
    if (content->sizeHint().width() + around <= available) break;
  }
  // The groups scroll, OK and Cancel stay below them: with large fonts or a high display
  // scale the columns are taller than a 1080-line screen.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("ScrollSelections");
  scroll->setWidget(content);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scroll, 1);
  layout->addWidget(MakeOkCancelButtons(this));
  FitDialogToScreen(this, scroll);
}

OptionGroup* ZafWindow::group(ZafList list) const {
  for (auto [buttons, g] : groups_)
    if (buttons->List == list) return g;
  return nullptr;
}

void ZafWindow::redraw() {
  for (auto [buttons, g] : groups_) g->redraw(*buttons);
  const QSignalBlocker block(electron_);
  electron_->setChecked(form_.ElectronFractionsChecked);
  electron_->setEnabled(form_.ElectronFractionsEnabled);
}

void ZafWindow::accept() {
  if (GetZAFSave(ctx_, form_)) QDialog::accept();
}

MacWindow::MacWindow(Context& ctx, FormMac& form, QWidget* parent)
    : QDialog(parent), ctx_(ctx), form_(form) {
  setObjectName("FormMAC");
  setWindowTitle(Q(form.Caption));
  SetProgramIcon(this);
  table_ = new OptionGroup(form.Table, this, form.Provenance);
  table_->setObjectName("Option6");
  // The captions pad the file stem to nine characters: a fixed-pitch font lines them up.
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  for (int v = form.Table.First; v < form.Table.First + form.Table.count(); ++v)
    table_->button(v)->setFont(fixed);
  table_->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(60, 'M')));
  table_->onClick = [this](int v) {
    GetZAFClickOption(form_.Table, v);
    table_->redraw(form_.Table);
  };
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addWidget(MakeOkCancelButtons(this));
}

void MacWindow::accept() {
  if (GetZAFAllSaveMAC(ctx_, form_)) QDialog::accept();
}

}  // namespace korvant
