// The inspector's options dialog and the connector debugger.
#include "connector/ui/inspector_dialogs.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/forms/modal_script.h"
#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"

namespace qn {

namespace {

QPointer<TFormInspOptions>& OptionsSlot() {
  static QPointer<TFormInspOptions> form;
  return form;
}
QPointer<TFormDbcDebugger>& DebuggerSlot() {
  static QPointer<TFormDbcDebugger> form;
  return form;
}

// A coordinate in the fixed format with two decimals.
QString FloatText(double value) { return QString::number(value, 'f', 2); }

}  // namespace

QString InspectorOptionsKey() { return SuiteRegKey() + QStringLiteral("\\Linkbase\\Inspector\\Options"); }

TInspOptions ReadInspOptions() {
  TInspOptions o;
  o.ChangeSheet = RegReadBool(InspectorOptionsKey(), QStringLiteral("ChangeSheetOn"), true);
  o.HideInspector = RegReadBool(InspectorOptionsKey(), QStringLiteral("HideInspectorOn"), true);
  o.AutoUpdate = RegReadBool(InspectorOptionsKey(), QStringLiteral("AutoUpdateOn"), true);
  return o;
}

TFormInspOptions::TFormInspOptions(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText(QStringLiteral("Opzioni")));
  SetBorderStyle(bsDialog);
  auto* layout = new QVBoxLayout(this);
  CheckBoxCambiaFoglio = new QCheckBox(ResourceText(QStringLiteral("Esegui il cambio &foglio in selezione")), this);
  CheckBoxSparizione = new QCheckBox(ResourceText(QStringLiteral("&Nascondi finestra in localizzazione simbolo")), this);
  CheckBoxUpdate = new QCheckBox(ResourceText(QStringLiteral("Abilita l'&duziduramento automatico")), this);
  for (QCheckBox* box : {CheckBoxCambiaFoglio, CheckBoxSparizione, CheckBoxUpdate}) layout->addWidget(box);
  auto* bevel = new QFrame(this);
  bevel->setFrameShape(QFrame::HLine);
  layout->addWidget(bevel);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ButtonOK = new QPushButton(ResourceText(QStringLiteral("OK")), this);
  ButtonESC = new QPushButton(ResourceText(QStringLiteral("Annulla")), this);
  ButtonOK->setDefault(true);
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonESC);
  layout->addLayout(buttons);
  const TInspOptions o = ReadInspOptions();
  CheckBoxCambiaFoglio->setChecked(o.ChangeSheet);
  CheckBoxSparizione->setChecked(o.HideInspector);
  CheckBoxUpdate->setChecked(o.AutoUpdate);
  connect(ButtonOK, &QPushButton::clicked, this, [this] {
    RegWriteBool(InspectorOptionsKey(), QStringLiteral("ChangeSheetOn"), CheckBoxCambiaFoglio->isChecked());
    RegWriteBool(InspectorOptionsKey(), QStringLiteral("HideInspectorOn"), CheckBoxSparizione->isChecked());
    RegWriteBool(InspectorOptionsKey(), QStringLiteral("AutoUpdateOn"), CheckBoxUpdate->isChecked());
    accept();
  });
  connect(ButtonESC, &QPushButton::clicked, this, &QDialog::reject);
}

bool ShowInspectorOptions() {
  TFormInspOptions* form = NewForm<TFormInspOptions>(nullptr);
  OptionsSlot() = form;
  const bool ok = qn::ExecModal(*form) == QDialog::Accepted;
  delete form;
  return ok;
}

TFormDbcDebugger::TFormDbcDebugger(QWidget* owner) : TQnDlgStdForm(owner) {
  setWindowTitle(QStringLiteral("Dbc Debugger"));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(this);
  auto* grid = new QGridLayout(group);
  const char* captions[] = {"Componenti presenti in Dbc:", "Componenti non cancellati:", "Componenti cancellati:",
                            "Memoria struttura:"};
  QLabel** counters[] = {&StaticTextCount, &StaticTextNotErased, &StaticTextErased, &StaticTextMemory};
  for (int i = 0; i < 4; ++i) {
    grid->addWidget(new QLabel(ResourceText(QString::fromUtf8(captions[i])), group), i, 0);
    *counters[i] = new QLabel(QStringLiteral("0"), group);
    grid->addWidget(*counters[i], i, 1);
  }
  StaticTextMemory->setText(QStringLiteral("0 B"));
  layout->addWidget(group);
  Memo = new QPlainTextEdit(this);
  Memo->setReadOnly(true);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(Memo);
  ButtonOK = new QPushButton(ResourceText(QStringLiteral("OK")), this);
  layout->addWidget(ButtonOK, 0, Qt::AlignRight);
  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormDbcDebugger::SetDialog(TLinkbase* dbc) {
  if (dbc) Linkbase = dbc;
}

void TFormDbcDebugger::UpdateDebugger() {
  if (!Linkbase || !TLinkbase::IsLive(Linkbase)) return;
  int erased = 0;
  QStringList lines;
  for (int i = 0; i < Linkbase->Count(); ++i) {
    const REntData& d = Linkbase->Items(i)->FData;
    if (d.Erased != 0) {
      ++erased;
      continue;
    }
    lines << QStringList{FieldText(d.CID_RIF), FieldText(d.NOM_BLK), FieldText(d.SIG_RIF), FieldText(d.PIN_RIF),
                         FieldText(d.COL_RIF), FieldText(d.ARE_SIM), FieldText(d.TIP_BLO),
                         FloatText(LoadField<double>(d, offsetof(REntData, x))),
                         FloatText(LoadField<double>(d, offsetof(REntData, y)))}
                 .join(u'\t');
  }
  Memo->setPlainText(lines.join(u'\n'));
  StaticTextCount->setText(QString::number(Linkbase->Count()));
  StaticTextNotErased->setText(QString::number(lines.size()));
  StaticTextErased->setText(QString::number(erased));
  StaticTextMemory->setText(QStringLiteral("%1 B").arg(sizeof(REntData)));
}

TFormInspOptions* InspOptionsForm() { return OptionsSlot(); }
TFormDbcDebugger* DbcDebuggerForm() { return DebuggerSlot(); }

void ShowDbcDebugger(TLinkbase* dbc, QWidget* parent) {
  TFormDbcDebugger* form = NewForm<TFormDbcDebugger>(parent);
  DebuggerSlot() = form;
  form->SetDialog(dbc);
  form->UpdateDebugger();
  qn::ExecModal(*form);
  delete form;
}

}  // namespace qn
