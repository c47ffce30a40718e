// The wire references editor.
#include "connector/wiredialogs/form_edita_fili.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/cad/drag_ini.h"
#include "common/forms/control_props.h"
#include "common/forms/modal_script.h"
#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "connector/ent_record.h"
#include "connector/link_manager.h"
#include "connector/linkbase_core.h"
#include "connector/wire/wire_basic.h"

namespace qn {
namespace {

constexpr int kColSigla = 0, kColRiferimento = 1, kColNote = 2;

QString LinksRegKey() { return SuiteRegKey() + QStringLiteral("\\Linkbase\\Links"); }
QString WireSection(int wire) { return QStringLiteral("WIRE%1").arg(wire); }

// The notes cell of a row whose typed mark is taken says so over its notes.
class TAlertDelegate : public QStyledItemDelegate {
 public:
  TAlertDelegate(TFormEditaFili* form) : QStyledItemDelegate(form), FForm(form) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() != kColNote || !FForm->Row(index.row()).ExistsAlert) return;
    painter->save();
    painter->fillRect(option.rect, option.palette.base());
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(Qt::red);
    painter->drawText(option.rect.adjusted(1, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                      ResourceText("Sigla filo già presente"));
    painter->restore();
  }

 private:
  TFormEditaFili* FForm;
};

}  // namespace

TFormEditaFili::TFormEditaFili() {
  setWindowTitle(ResourceText("Edita fili"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  StringGrid = new QTableWidget(0, 3, this);
  StringGrid->setObjectName(QStringLiteral("StringGrid"));
  StringGrid->setHorizontalHeaderLabels(
      {ResourceText("Sigla filo"), ResourceText("Riferimento"), ResourceText("Note")});
  StringGrid->verticalHeader()->hide();
  StringGrid->verticalHeader()->setDefaultSectionSize(ScaleValue(20));
  StringGrid->setColumnWidth(kColSigla, ScaleValue(80));
  StringGrid->setColumnWidth(kColRiferimento, ScaleValue(80));
  StringGrid->horizontalHeader()->setStretchLastSection(true);
  StringGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
  StringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid->setItemDelegate(new TAlertDelegate(this));
  StringGrid->installEventFilter(this);
  ButtonOk = new QPushButton(ResourceText("OK"), this);
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  ButtonOk->setDefault(true);
  ButtonAnnulla = new QPushButton(ResourceText("Annulla"), this);
  ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
  SetModalResult(ButtonAnnulla, mrCancel);
  ButtonDelete = new QPushButton(ResourceText("Rimuovi &tutti i vincoli"), this);
  ButtonDelete->setObjectName(QStringLiteral("ButtonDelete"));
  ButtonDelete->setEnabled(false);
  CheckBoxShow = new QCheckBox(ResourceText("&Visualizza riferimenti inseriti"), this);
  CheckBoxShow->setObjectName(QStringLiteral("CheckBoxShow"));
  CheckBoxShow->setChecked(RegReadBool(LinksRegKey(), QStringLiteral("ShowRif"), true));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonDelete);
  buttons->addStretch();
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonAnnulla);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(StringGrid, 1);
  layout->addWidget(CheckBoxShow);
  layout->addLayout(buttons);
  setFixedSize(ScaleValue(400), ScaleValue(300));

  connect(StringGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (item->column() == kColSigla) MarkEdited(item->row(), item->text());
  });
  connect(ButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
  connect(ButtonDelete, &QPushButton::clicked, this, [this] { ButtonDeleteClick(); });
}

TFormEditaFili::~TFormEditaFili() = default;

bool TFormEditaFili::ShowDialog(TQnLinkManager* linkManager) {
  FLinkManager = linkManager;
  const QString fileName = DragIniFileName();
  if (!fileName.isEmpty()) FIni = CreateIniFile(fileName, TIniClass::InMemory);
  const int count = FIni ? std::max(0, FIni->ReadInteger(QStringLiteral("Drag"), QStringLiteral("Selected"), 0)) : 0;
  FRows.assign(size_t(count), TRefData());
  StringGrid->blockSignals(true);
  StringGrid->setRowCount(count);
  for (int i = 0; i < count; ++i) LoadWire(i);
  StringGrid->blockSignals(false);
  return qn::ExecModal(*this) == mrOk;
}

void TFormEditaFili::LoadWire(int wire) {
  TRefData& row = FRows[size_t(wire)];
  TLinkbase* dbc = FLinkManager ? FLinkManager->Dbc() : nullptr;
  const QString section = WireSection(wire);
  for (int j = 0;; ++j) {
    const QString handle = FIni->ReadString(section, QStringLiteral("ENT%1").arg(j), QString());
    if (handle.isEmpty()) break;
    if (TQnLink* link = FLinkManager ? FLinkManager->Find(handle) : nullptr) {
      QString text, level, branch;
      SplitReturnMark(FieldText(link->FEnt->FData.SIG_RIF), text, level, branch);
      if (row.Riferimento.isEmpty()) row.Riferimento = text;
      row.LivelloRinvio = level;
      row.Add(ResourceText("Filo rinviato"));
      continue;
    }
    QString linkKey, descKey, branch;
    if (!dbc || !GetReturnLinkKeys(dbc->Find(handle, false), linkKey, descKey, branch)) continue;
    row.Sigla = descKey.isEmpty() ? linkKey : descKey;
    if (row.Riferimento.isEmpty()) row.Riferimento = linkKey;
    row.LivelloBus = branch;
    row.Add(ResourceText("Vincolo presente"));
    ButtonDelete->setEnabled(true);
  }
  StringGrid->setItem(wire, kColSigla, new QTableWidgetItem(row.Sigla));
  StringGrid->setItem(wire, kColRiferimento,
                      new QTableWidgetItem(JoinReturnMark(row.Riferimento, row.LivelloRinvio, row.LivelloBus)));
  // The notes are the dialog's own: they cannot be selected or edited.
  auto* notes = new QTableWidgetItem(row.NoteString());
  notes->setFlags(Qt::ItemIsEnabled);
  StringGrid->setItem(wire, kColNote, notes);
}

void TFormEditaFili::MarkEdited(int row, const QString& value) {
  if (row < 0 || row >= int(FRows.size())) return;
  TRefData& data = FRows[size_t(row)];
  const bool alert =
      !value.isEmpty() && value != data.Sigla && FLinkManager && FLinkManager->SiglaExists(value);
  if (alert == data.ExistsAlert) return;
  data.ExistsAlert = alert;
  StringGrid->viewport()->update();
}

bool TFormEditaFili::eventFilter(QObject* watched, QEvent* event) {
  if (watched == StringGrid && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      ButtonOk->click();
      return true;
    }
    if (key == Qt::Key_Escape) {
      reject();
      return true;
    }
  }
  return TQnDlgForm::eventFilter(watched, event);
}

void TFormEditaFili::ButtonOkClick() {
  RegWriteBool(LinksRegKey(), QStringLiteral("ShowRif"), CheckBoxShow->isChecked());
  // Without a selection the hand-off file stays as the host wrote it.
  if (!FIni || FRows.empty()) {
    done(mrOk);
    return;
  }
  for (int i = 0; i < int(FRows.size()); ++i) {
    const QString section = WireSection(i);
    FIni->WriteString(section, QStringLiteral("SIG"), StringGrid->item(i, kColSigla)->text());
    QString text, level, branch;
    SplitReturnMark(StringGrid->item(i, kColRiferimento)->text(), text, level, branch);
    FIni->WriteString(section, QStringLiteral("REF"), text);
    FIni->WriteString(section, QStringLiteral("REF_RINVIO"), JoinReturnMark(text, level, QString()));
    FIni->WriteString(section, QStringLiteral("REF_VINCOLO"), JoinReturnMark(text, QString(), branch));
  }
  // A file that cannot be written keeps the dialog open with the texts typed.
  if (IniUpdateFile(*FIni)) done(mrOk);
}

void TFormEditaFili::ButtonDeleteClick() {
  if (!FIni || FRows.empty()) {
    done(mrOk);
    return;
  }
  for (int i = 0; i < int(FRows.size()); ++i)
    for (const char* key : {"SIG", "REF", "REF_RINVIO", "REF_VINCOLO"})
      FIni->WriteString(WireSection(i), QString::fromLatin1(key), QString());
  if (IniUpdateFile(*FIni)) done(mrOk);
}

}  // namespace qn
