// The mark profile editor.
#include "connector/marks/ui/mark_user.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "connector/marks/param_string_parser.h"

namespace qn {

int ConfirmMarkUser(TParamStringParserStored& parser, const QString& storedName, const QString& name,
                    const QString& paramString, QString& message) {
  const QString n = name.trimmed(), s = paramString.trimmed();
  message.clear();
  if (n.isEmpty()) {
    message = ResourceText(QStringLiteral("Assegnare un identificativo prima di confermare il profilo."));
    return 1;
  }
  if (s.isEmpty()) {
    message = ResourceText(QStringLiteral("Assegnare un profilo di siglatura personalizzata prima di confermare."));
    return 2;
  }
  if (!storedName.isEmpty()) {
    // The profile keeps its name and its place: only its string changes.
    parser.SetStoredValue(storedName, s);
    return 0;
  }
  if (!parser.AddStored(n, s)) {
    message = ResourceText(QStringLiteral("L'identificativo \"%1\" è già presente nella lista dei profili.")).arg(n) +
              QStringLiteral("\r\n") +
              ResourceText(QStringLiteral("Selezionare un nuovo identificativo per il profilo corrente."));
    return 1;
  }
  return 0;
}

TFormMarkUser::TFormMarkUser(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText(QStringLiteral("Profilo personalizzato di siglatura")));
  SetBorderStyle(bsDialog);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  LabelName = new QLabel(ResourceText(QStringLiteral("&Identificativo:")), this);
  EditName = new QLineEdit(this);
  LabelName->setBuddy(EditName);
  LabelKey = new QLabel(ResourceText(QStringLiteral("&Profilo di siglatura:")), this);
  EditKey = new QLineEdit(this);
  LabelKey->setBuddy(EditKey);
  grid->addWidget(LabelName, 0, 0);
  grid->addWidget(EditName, 0, 1);
  grid->addWidget(LabelKey, 1, 0);
  grid->addWidget(EditKey, 1, 1);
  layout->addLayout(grid);
  LabelHint = new QLabel(this);
  layout->addWidget(LabelHint);
  auto* add = new QHBoxLayout;
  LabelAdd = new QLabel(ResourceText(QStringLiteral("Aggiungi il parametro selezionato al profilo:")), this);
  SBAdd = new QToolButton(this);
  SBAdd->setText(QStringLiteral("+"));
  SBAdd->setAutoRaise(true);
  add->addWidget(LabelAdd, 1);
  add->addWidget(SBAdd);
  layout->addLayout(add);
  ListView = new QTreeWidget(this);
  ListView->setRootIsDecorated(false);
  ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView->setHeaderLabels({ResourceText(QStringLiteral("Descrizione")), ResourceText(QStringLiteral("Parametro"))});
  ListView->header()->setStretchLastSection(false);
  ListView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  ListView->setColumnWidth(1, ScaleValue(100));
  layout->addWidget(ListView, 1);
  auto* row = new QHBoxLayout;
  row->addStretch();
  ButtonOk = new QPushButton(ResourceText(QStringLiteral("OK")), this);
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(ResourceText(QStringLiteral("Annulla")), this);
  row->addWidget(ButtonOk);
  row->addWidget(ButtonCancel);
  layout->addLayout(row);
  LabelAdd->setEnabled(false);
  SBAdd->setEnabled(false);
  ButtonCancel->setFocus();

  connect(EditKey, &QLineEdit::textChanged, this, [this] { UpdateHint(); });
  connect(ListView, &QTreeWidget::itemSelectionChanged, this, [this] {
    const bool selected = !ListView->selectedItems().isEmpty();
    LabelAdd->setEnabled(selected);
    SBAdd->setEnabled(selected);
  });
  connect(SBAdd, &QToolButton::clicked, this, [this] { AddSelectedParam(); });
  connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this] { AddSelectedParam(); });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonOk, &QPushButton::clicked, this, [this] {
    if (!FParser) return;
    QString message;
    const int fault = ConfirmMarkUser(*FParser, FStoredName, EditName->text(), EditKey->text(), message);
    if (fault == 0) {
      accept();
      return;
    }
    AppMessageBox(message, win::MB_OK | win::MB_ICONINFORMATION, HandleOfWidget(this));
    (fault == 1 ? EditName : EditKey)->setFocus();
  });
}

void TFormMarkUser::Init(TParamStringParserStored* parser, const QString& storedName) {
  FParser = parser;
  FStoredName = storedName;
  ListView->clear();
  const QString pc = parser->ParamChar();
  for (int i = 0; i < parser->ParamCount(); ++i) {
    const QString name = parser->Param(i);
    if (!parser->ParamVisible(name)) continue;
    new QTreeWidgetItem(ListView, {parser->ParamPrompt(name), pc + name});
  }
  new QTreeWidgetItem(ListView, {ResourceText(QStringLiteral("Carattere")) + u' ' + pc, pc + pc});
  EditName->setEnabled(storedName.isEmpty());
  LabelName->setEnabled(storedName.isEmpty());
  EditName->setText(storedName);
  EditKey->setText(storedName.isEmpty() ? QString() : parser->StoredValue(storedName));
  UpdateHint();
}

void TFormMarkUser::UpdateHint() {
  const QString key = EditKey->text().trimmed();
  LabelHint->setText(key.isEmpty() || !FParser ? ResourceText(QStringLiteral("<Sigla personalizzata>"))
                                               : FParser->Prompt(key));
}

void TFormMarkUser::AddSelectedParam() {
  QTreeWidgetItem* item = ListView->currentItem();
  if (!item || ListView->selectedItems().isEmpty()) return;
  EditKey->insert(item->text(1));
}

bool EditMarkUser(TParamStringParserStored& parser, const QString& storedName) {
  auto* form = NewForm<TFormMarkUser>();
  form->Init(&parser, storedName);
  const bool ok = qn::ExecModal(*form) == QDialog::Accepted;
  delete form;
  return ok;
}

}  // namespace qn
