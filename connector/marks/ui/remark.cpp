// Renaming the mark of a formation.
#include "connector/marks/ui/remark.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/trees/text_list.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/marks/mark_database.h"

namespace qn {

namespace {

bool RenamableBlockType(const QString& type) {
  static const QStringList types = {QStringLiteral("#"), QStringLiteral("A"), QStringLiteral("C"),
                                    QStringLiteral("S"), QStringLiteral("I"), QStringLiteral("O"),
                                    QStringLiteral("#E"), QStringLiteral("PE")};
  return types.contains(type);
}

}  // namespace

TFormRemark::TFormRemark(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText(QStringLiteral("Rinomina formazione")));
  SetBorderStyle(bsDialog);
  auto* layout = new QVBoxLayout(this);
  LabelTitle = new QLabel(
      ResourceText(QStringLiteral("Siglatura dei simboli. Editare la nuova sigla per la formazione selezionata.")), this);
  LabelTitle->setWordWrap(true);
  layout->addWidget(LabelTitle);
  auto* grid = new QGridLayout;
  auto row = [&](int r, const QString& caption, QLabel*& value) {
    grid->addWidget(new QLabel(ResourceText(caption), this), r, 0);
    value = new QLabel(this);
    grid->addWidget(value, r, 1);
  };
  row(0, QStringLiteral("Sigla attuale:"), LabelSiglaValue);
  row(1, QStringLiteral("Ubicazione:"), LabelUbicValue);
  row(2, QStringLiteral("Funzione:"), LabelFunzValue);
  auto* labelNew = new QLabel(ResourceText(QStringLiteral("&Nuova sigla:")), this);
  EditSiglaNew = new QLineEdit(this);
  labelNew->setBuddy(EditSiglaNew);
  grid->addWidget(labelNew, 3, 0);
  grid->addWidget(EditSiglaNew, 3, 1);
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ButtonOK = new QPushButton(ResourceText(QStringLiteral("OK")), this);
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(ResourceText(QStringLiteral("Annulla")), this);
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  layout->addLayout(buttons);
  EditSiglaNew->setFocus();
  connect(ButtonOK, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TQnEnt* TFormRemark::RenamableEntity(TLinkbase* dbc, const QString& cidRif) {
  if (!dbc || cidRif.isEmpty()) return nullptr;
  TQnEnt* entity = dbc->Find(cidRif, false);
  return entity && RenamableBlockType(FieldText(entity->FData.TIP_BLO)) ? entity : nullptr;
}

bool TFormRemark::Init(TLinkbase* dbc, const QString& cidRif, lb_char* newMark, TAttr** cids) {
  TQnEnt* entity = RenamableEntity(dbc, cidRif);
  if (!entity) return false;
  FDbc = dbc;
  FMarkDb = dynamic_cast<TQnMarkDatabase*>(dbc->MarkDb());
  FCidRif = cidRif;
  FEntity = entity;
  FNewMark = newMark;
  FCids = cids;
  const REntData& d = entity->FData;
  QString mark = FieldText(d.SIG_RIF).trimmed();
  const QString group = EntGroupOfTerminal(d);
  if (!group.isEmpty()) mark += u'[' + group + u']';
  LabelSiglaValue->setText(mark);
  LabelUbicValue->setText(FieldText(d.UBI_RIF));
  LabelFunzValue->setText(FieldText(d.FUN_RIF));
  if (FCids) *FCids = nullptr;
  if (FNewMark) FNewMark[0] = 0;
  return true;
}

bool TFormRemark::Confirm() {
  const QString mark = EditSiglaNew->text().trimmed();
  auto refuse = [this](const QString& text) {
    AppMessageBox(text, win::MB_OK | win::MB_ICONINFORMATION, HandleOfWidget(this));
    EditSiglaNew->setFocus();
    return false;
  };
  // An empty mark is not "already used": only the request for a new one applies.
  if (mark.isEmpty()) return refuse(ResourceText(QStringLiteral("Editare una nuova sigla per la formazione.")));
  if (mark.size() > kMaxMark)
    return refuse(ResourceText(QStringLiteral("La sigla editata supera la lunghezza massima di %1 caratteri."))
                      .arg(kMaxMark));
  if (FMarkDb && FMarkDb->Groups()->MarkExists(FEntity, mark))
    return refuse(ResourceText(QStringLiteral(
        "La sigla editata è già utilizzata nello schema corrente. Editare una nuova sigla per la formazione.")));
  TQnMarkEntity* formation = FMarkDb ? FMarkDb->Entities()->Find(FEntity) : nullptr;
  if (!formation) {
    reject();
    return true;
  }
  TAttr* head = nullptr;
  for (int i = 0; i < formation->Count(); ++i) {
    TQnEnt* member = formation->Items(i);
    TAttr* node = TextListAdd(head, FieldText(member->FData.DWG_NOM), QString(), FieldText(member->FData.IDE_RIF));
    if (!node) {
      TextListFree(head);
      return refuse(ResourceText(QStringLiteral("Memoria insufficiente.")));
    }
    node->Index = 0;
    node->Visible = 0;
  }
  TextListReverse(head);  // in the formation's order
  if (FCids) *FCids = head;
  else TextListFree(head);
  if (FNewMark) {
    std::memcpy(FNewMark, mark.utf16(), size_t(mark.size()) * sizeof(lb_char));
    FNewMark[mark.size()] = 0;
  }
  accept();
  return true;
}

int32_t RemarkOperation(TLinkbase* dbc, const QString& cidRif, lb_char* newMark, TAttr** cids) {
  if (cids && *cids) {
    TextListFree(*cids);
    return -1;
  }
  InitLinkbaseGlobals();
  // Nothing to ask about: no window at all.
  if (!TFormRemark::RenamableEntity(dbc, cidRif) || !EnsureGuiHost(TGuiNeed::ModalDialog)) return 0;
  auto* form = NewForm<TFormRemark>();
  int32_t result = 0;
  if (form->Init(dbc, cidRif, newMark, cids)) result = qn::ExecModal(*form) == QDialog::Accepted ? -1 : 0;
  delete form;
  return result;
}

}  // namespace qn
