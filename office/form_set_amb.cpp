#include "office/form_set_amb.h"

#include "common/forms/accelerators.h"
#include "common/forms/control_props.h"
#include "common/forms/modal_script.h"
#include "common/forms/radio_group.h"
#include "common/messages/app_message_box.h"
#include "common/modules/common_dialogs.h"
#include "common/trees/text_list.h"
#include "controls/cedit.h"
#include "platform/win/message_presenter.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qn {

namespace {

constexpr int kHelpTopic = 20;

// The items of the unit group, in their order.
enum TUnitItem { uiMetri = 0, uiCentimetri = 1, uiMillimetri = 2 };

QString FixedTwo(double value) { return QString::number(value, 'f', 2); }

TCEdit* NumericEdit(QWidget* parent) {
  auto* edit = new TCEdit(parent);
  edit->SetDisplayFormat(QStringLiteral("0.##"));
  return edit;
}

// The focus goes back to the edit once the focus change under way is over.
void KeepFocusIn(QWidget* edit) { QTimer::singleShot(0, edit, [edit] { edit->setFocus(Qt::OtherFocusReason); }); }

}  // namespace

TFormSetAmb::TFormSetAmb(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(QStringLiteral("Setup ambiente"));
  auto* layout = new QVBoxLayout(this);

  auto* scala = new QGroupBox(QStringLiteral("Scala"), this);
  auto* scalaGrid = new QGridLayout(scala);
  auto* labelScalaDis = new QLabel(QStringLiteral("Scala del disegno:"), scala);
  EditScalaDis = NumericEdit(scala);
  labelScalaDis->setBuddy(EditScalaDis);
  scalaGrid->addWidget(labelScalaDis, 0, 0);
  scalaGrid->addWidget(new QLabel(QStringLiteral("1 a"), scala), 0, 1);
  scalaGrid->addWidget(EditScalaDis, 0, 2);
  auto* labelScalaSim = new QLabel(QStringLiteral("&Fattore di scala simboli:"), scala);
  EditScalaSim = NumericEdit(scala);
  labelScalaSim->setBuddy(EditScalaSim);
  scalaGrid->addWidget(labelScalaSim, 1, 0, 1, 2);
  scalaGrid->addWidget(EditScalaSim, 1, 2);
  ButtonMisura = new QPushButton(QStringLiteral("Misura sulla piantina..."), scala);
  scalaGrid->addWidget(ButtonMisura, 2, 0, 1, 3, Qt::AlignRight);
  layout->addWidget(scala);

  RadioUnita = new TRadioGroup(this);
  RadioUnita->setTitle(QStringLiteral("Unità di misura"));
  RadioUnita->SetItems({QStringLiteral("Metri"), QStringLiteral("Centrimetri"), QStringLiteral("Millimetri")});
  layout->addWidget(RadioUnita);

  auto* plot = new QGroupBox(QStringLiteral("Scala di plottaggio"), this);
  auto* plotLayout = new QVBoxLayout(plot);
  LabelScalaPlot = new QLabel(plot);
  plotLayout->addWidget(LabelScalaPlot);
  layout->addWidget(plot);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ButtonOk = new QPushButton(QStringLiteral("OK"), this);
  ButtonOk->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Annulla"), this);
  SetModalResult(cancel, mrCancel);
  auto* help = new QPushButton(QStringLiteral("&?"), this);
  buttons->addWidget(ButtonOk);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  layout->addLayout(buttons);

  EditScalaDis->installEventFilter(this);
  EditScalaSim->installEventFilter(this);
  for (QRadioButton* item : RadioUnita->findChildren<QRadioButton*>())
    connect(item, &QRadioButton::toggled, this, [this](bool on) {
      if (on) UnitClick();
    });
  connect(ButtonMisura, &QPushButton::clicked, this, [this] { MisuraClick(); });
  connect(ButtonOk, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });
  AssignAccelerators(this, nullptr, true);
  EditScalaDis->setFocus();
}

double TFormSetAmb::UnitFactor() const {
  switch (RadioUnita->ItemIndex()) {
    case uiMillimetri: return 1;
    case uiCentimetri: return 0.1;
    default: return 0.001;
  }
}

QString TFormSetAmb::UnitCode() const {
  switch (RadioUnita->ItemIndex()) {
    case uiMillimetri: return QStringLiteral("1");
    case uiCentimetri: return QStringLiteral("2");
    default: return QStringLiteral("3");
  }
}

void TFormSetAmb::ShowPlotScale() {
  LabelScalaPlot->setText(QStringLiteral("Millimetri = Unità disegno 1:%1").arg(FixedTwo(FScalaDis)));
}

void TFormSetAmb::SetData(TAttr* data) {
  FData = data;
  FSettingsValue = true;
  if (!TextListValue(FData, QStringLiteral("V")).isEmpty()) {
    const QString unit = RadioUnita->ItemIndex() == uiMillimetri   ? QStringLiteral("mm")
                         : RadioUnita->ItemIndex() == uiCentimetri ? QStringLiteral("cm")
                                                                   : QStringLiteral("m");
    AppMessageBox(QStringLiteral("%1: %2 %3")
                      .arg(QStringLiteral("Distanza misurata"), FixedTwo(TextListFloat(FData, QStringLiteral("V"))), unit),
                  win::MB_OK | win::MB_ICONINFORMATION);
  } else {
    EditScalaDis->SetValue(TextListFloat(FData, QStringLiteral("SCALADIS")));
    EditScalaSim->SetValue(TextListFloat(FData, QStringLiteral("SCALASIM")));
    const QString unit = TextListValue(FData, QStringLiteral("UNITAMIS"));
    RadioUnita->SetItemIndex(unit == QLatin1String("1")   ? uiMillimetri
                             : unit == QLatin1String("2") ? uiCentimetri
                                                          : uiMetri);
    FScalaDis = EditScalaDis->Value() * UnitFactor();
    ShowPlotScale();
  }
  FSettingsValue = false;
  TextListSetValue(FData, QStringLiteral("OP"), QString());
  TextListSetValue(FData, QStringLiteral("V"), QString());
}

bool TFormSetAmb::ScalaDisExit() {
  const double scala = EditScalaDis->Value();
  const double scalaDis = scala * UnitFactor();
  if (FScalaDis == scalaDis) return true;
  if (scala <= 0) {
    KeepFocusIn(EditScalaDis);
    return false;
  }
  // The symbols keep their size on paper. A drawing filled with no scale has nothing to
  // keep, and dividing by it would leave the factor infinite.
  if (FScalaDis > 0) EditScalaSim->SetValue(EditScalaSim->Value() * scalaDis / FScalaDis);
  FScalaDis = scalaDis;
  ShowPlotScale();
  return true;
}

bool TFormSetAmb::ScalaSimExit() {
  if (EditScalaSim->Value() > 0) return true;
  KeepFocusIn(EditScalaSim);
  return false;
}

void TFormSetAmb::UnitClick() {
  if (!FSettingsValue) ScalaDisExit();
}

void TFormSetAmb::MisuraClick() {
  TextListSetValue(FData, QStringLiteral("OP"), QStringLiteral("MEASURE"));
  done(kSetAmbMeasure);
}

void TFormSetAmb::OkClick() {
  // The edit being left checks its value first; while it refuses, the dialog stays open.
  QWidget* leaving = focusWidget();
  if (leaving == EditScalaDis && !ScalaDisExit()) return;
  if (leaving == EditScalaSim && !ScalaSimExit()) return;
  ButtonOk->setFocus(Qt::OtherFocusReason);
  TextListSetFloat(FData, QStringLiteral("SCALADIS"), EditScalaDis->Value());
  TextListSetFloat(FData, QStringLiteral("SCALASIM"), EditScalaSim->Value());
  TextListSetValue(FData, QStringLiteral("UNITAMIS"), UnitCode());
  done(mrOk);
}

void TFormSetAmb::reject() { done(mrCancel); }

bool TFormSetAmb::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // Only a move to another control of the dialog leaves the edit; a box or another
    // window taking the focus for a while does not.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (watched == EditScalaDis) ScalaDisExit();
      if (watched == EditScalaSim) ScalaSimExit();
    }
  }
  return TQnDlgForm::eventFilter(watched, event);
}

namespace {
TFormSetAmb* gKeptDialog = nullptr;  // kept while the user measures on the plan
}  // namespace

int RunSetAmbDialog(TAttr* data) {
  if (!gKeptDialog) gKeptDialog = NewForm<TFormSetAmb>();
  gKeptDialog->SetData(data);
  const int result = qn::ExecModal(*gKeptDialog);
  if (result != kSetAmbMeasure) FreeSetAmbDialog();
  return result;
}

void FreeSetAmbDialog() {
  delete gKeptDialog;
  gKeptDialog = nullptr;
}

}  // namespace qn
