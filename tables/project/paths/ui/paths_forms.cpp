// The network-paths form, the server entry form and the routines that show them.
#include "tables/project/paths/ui/paths_forms.h"

#include "common/forms/gui_host.h"
#include "common/forms/control_routines.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/startup/runtime_init.h"
#include "common/text/text_routines.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qn {
namespace {

QString R(const char* text) { return ResourceText(QString::fromUtf8(text)); }

template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLabel* LinkLabel(QWidget* parent, const char* name) {
  auto* label = Named(new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(StripCaption(R("&Apri"), true)), parent),
                      name);
  label->setTextFormat(Qt::RichText);
  return label;
}

void SetComboItems(QComboBox* box, const QStringList& items, const QString& text) {
  box->clear();
  box->addItems(items);
  box->setEditText(text);
}

}  // namespace

// ---- TFormDirector ----

TFormDirector::TFormDirector(QWidget* owner) : TQnDlgForm(owner), FLogic(std::make_unique<TDirectorLogic>()) {
  setWindowTitle(R("Percorsi di rete"));
  ButtonOK = Named(new QPushButton(QStringLiteral("OK"), this), "ButtonOK");
  ButtonOK->setDefault(true);
  ButtonChiudi = Named(new QPushButton(R("Annulla"), this), "ButtonChiudi");
  ButtonPredefinito = Named(new QPushButton(R("&Predefinito"), this), "ButtonPredefinito");
  ButtonTestConnection = Named(new QPushButton(R("Verifica connessione"), this), "ButtonTestConnection");
  PageControl = Named(new QTabWidget(this), "PageControl");
  TabSheet = Named(new QWidget, "TabSheet");
  TabSheetMateriali = Named(new QWidget, "TabSheetMateriali");
  PageControl->addTab(TabSheet, R("Percorsi"));
  PageControl->addTab(TabSheetMateriali, R("Percorsi"));

  // The paths page.
  auto* staticText = Named(new QLabel(R("Specificare le cartelle in cui") + QLatin1Char(' ') + AppTitle() +
                                          QLatin1Char(' ') + R("deve cercare le librerie dei simboli e i database.")),
                           "StaticText");
  staticText->setWordWrap(true);
  ComboBoxCommonDir = Named(new QComboBox, "ComboBoxCommonDir");
  ComboBoxCommonDir->setEditable(true);
  auto* buttonSfogliaCommonDir = Named(new QPushButton(R("&Sfoglia...")), "ButtonSfogliaCommonDir");
  StaticTextLocalCommondir = Named(new QLabel, "StaticTextLocalCommondir");
  ButtonSet = Named(new QPushButton(R("<- Imposta")), "ButtonSet");
  auto* radioGroup = Named(new QGroupBox(R("Percorso dei database (magazzino, dispositivi, ...)")), "RadioGroupDatabase");
  auto* radios = new QButtonGroup(this);
  auto* radioLayout = new QVBoxLayout(radioGroup);
  const char* radioTexts[] = {"&Medesimo percorso", "&Percorso specificato", "S&erver di rete"};
  for (int i = 0; i < 3; ++i) {
    RadioItems[i] = new QRadioButton(R(radioTexts[i]));
    RadioItems[i]->setObjectName(QStringLiteral("RadioGroupDatabase%1").arg(i));
    radios->addButton(RadioItems[i], i);
    radioLayout->addWidget(RadioItems[i]);
  }
  PanelLocal = Named(new QWidget, "PanelLocal");
  ComboBoxDatabaseDir = Named(new QComboBox, "ComboBoxDatabaseDir");
  ComboBoxDatabaseDir->setEditable(true);
  auto* buttonSfogliaDatabaseDir = Named(new QPushButton(R("&Sfoglia...")), "ButtonSfogliaDatabaseDir");
  auto* localLayout = new QGridLayout(PanelLocal);
  localLayout->setContentsMargins(0, 0, 0, 0);
  localLayout->addWidget(Named(new QLabel(R("Percorso dei file di database:")), "LabelDatabaseDir"), 0, 0, 1, 2);
  localLayout->addWidget(ComboBoxDatabaseDir, 1, 0);
  localLayout->addWidget(buttonSfogliaDatabaseDir, 1, 1);
  localLayout->addWidget(LinkLabel(PanelLocal, "LabelApri2"), 1, 2);
  PanelServer = Named(new QWidget, "PanelServer");
  ComboBoxServer = Named(new QComboBox, "ComboBoxServer");
  auto* buttonNewServer = Named(new QPushButton(StripCaption(R("&Nuovo..."), false)), "ButtonNewServer");
  auto* buttonModifyServer = Named(new QPushButton(StripCaption(R("&Modifica..."), false)), "ButtonModifyServer");
  auto* buttonDeleteServer = Named(new QPushButton(StripCaption(R("Eli&mina"), false)), "ButtonDeleteServer");
  auto* serverLayout = new QHBoxLayout(PanelServer);
  serverLayout->setContentsMargins(0, 0, 0, 0);
  serverLayout->addWidget(Named(new QLabel(R("&Identificativo server:")), "LabelServer"));
  serverLayout->addWidget(ComboBoxServer, 1);
  serverLayout->addWidget(buttonNewServer);
  serverLayout->addWidget(buttonModifyServer);
  serverLayout->addWidget(buttonDeleteServer);
  ImageWarning = Named(new QLabel, "ImageWarning");
  ImageWarning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  LabelWarning = Named(new QLabel(R("Non è consigliato utilizzare i database su cartelle condivise in rete. "
                                    "Utilizzare un server di rete.")),
                       "LabelWarning");
  LabelWarning->setWordWrap(true);

  auto* paths = new QGridLayout(TabSheet);
  paths->addWidget(staticText, 0, 0, 1, 4);
  paths->addWidget(Named(new QLabel(R("Percorso dei file di configurazione, listini e librerie:")), "LabelCommonDir"),
                   1, 0, 1, 4);
  paths->addWidget(ComboBoxCommonDir, 2, 0);
  paths->addWidget(buttonSfogliaCommonDir, 2, 1);
  paths->addWidget(LinkLabel(TabSheet, "LabelApri1"), 2, 2);
  paths->addWidget(Named(new QLabel(R("Percorso dei dati locali:")), "LabelLocalCommonDir"), 3, 0, 1, 4);
  paths->addWidget(StaticTextLocalCommondir, 4, 0);
  paths->addWidget(ButtonSet, 4, 1);
  paths->addWidget(LinkLabel(TabSheet, "LabelApri3"), 4, 2);
  paths->addWidget(radioGroup, 5, 0, 1, 4);
  paths->addWidget(PanelLocal, 6, 0, 1, 4);
  paths->addWidget(PanelServer, 7, 0, 1, 4);
  auto* warning = new QHBoxLayout;
  warning->addWidget(ImageWarning);
  warning->addWidget(LabelWarning, 1);
  paths->addLayout(warning, 8, 0, 1, 4);
  paths->setRowStretch(9, 1);
  paths->setColumnStretch(0, 1);

  // The advanced page.
  EditCommonDocs = Named(new QLineEdit, "EditCommonDocs");
  EditCommonImages = Named(new QLineEdit, "EditCommonImages");
  LabelHintDocs = Named(new QLabel, "LabelHintDocs");
  LabelHintImages = Named(new QLabel, "LabelHintImages");
  auto* buttonSfogliaDocs = Named(new QPushButton(R("&Sfoglia...")), "ButtonSfogliaDocs");
  auto* buttonSfogliaImages = Named(new QPushButton(R("&Sfoglia...")), "ButtonSfogliaImages");
  auto* advanced = new QVBoxLayout(TabSheetMateriali);
  auto* hint = Named(new QLabel(R("Selezionare i percorsi di archiviazione dei documenti e delle immagini associate "
                                  "ai materiali.")),
                     "LabelAvanzateHint");
  hint->setWordWrap(true);
  advanced->addWidget(hint);
  const struct {
    const char* caption;
    const char* name;
    QLineEdit* edit;
    QPushButton* button;
    QLabel* hint;
  } groups[] = {{"Percorso di ricerca dei documenti associati", "GroupBoxCommonDocs", EditCommonDocs,
                 buttonSfogliaDocs, LabelHintDocs},
                {"Percorso di ricerca delle immagini associate", "GroupBoxCommonImages", EditCommonImages,
                 buttonSfogliaImages, LabelHintImages}};
  for (const auto& g : groups) {
    auto* box = Named(new QGroupBox(R(g.caption)), g.name);
    auto* layout = new QGridLayout(box);
    layout->addWidget(g.edit, 0, 0);
    layout->addWidget(g.button, 0, 1);
    layout->addWidget(g.hint, 1, 0, 1, 2);
    advanced->addWidget(box);
  }
  advanced->addStretch();

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonPredefinito);
  buttons->addWidget(ButtonTestConnection);
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonChiudi);
  auto* main = new QVBoxLayout(this);
  main->addWidget(PageControl);
  main->addLayout(buttons);
  resize(560, 460);

  connect(ButtonOK, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonPredefinito, &QPushButton::clicked, this, [this] {
    Pull();
    FLogic->Predefinito();
    Push();
  });
  connect(ButtonSet, &QPushButton::clicked, this, [this] {
    Pull();
    FLogic->SetLocalCommonDir();
    Push();
  });
  connect(radios, &QButtonGroup::idClicked, this, [this](int id) {
    Pull();
    FLogic->SetDbMode(id);
    Push();
  });
  for (QComboBox* box : {ComboBoxCommonDir, ComboBoxDatabaseDir})
    connect(box, &QComboBox::editTextChanged, this, [this] {
      if (FPushing) return;
      Pull();
      FLogic->UpdateNetworkWarning();
      Push();
    });
  for (QLineEdit* edit : {EditCommonDocs, EditCommonImages})
    connect(edit, &QLineEdit::textChanged, this, [this] {
      if (FPushing) return;
      Pull();
      Push();
    });
  connect(buttonSfogliaCommonDir, &QPushButton::clicked, this, [this] {
    Browse(ComboBoxCommonDir, R("Selezionare il percorso di ricerca dei file comuni (librerie, configurazioni, ...):"));
  });
  connect(buttonSfogliaDatabaseDir, &QPushButton::clicked, this, [this] {
    Browse(ComboBoxDatabaseDir, R("Selezionare il percorso di ricerca dei file di database (magazzino, listini, ...):"));
  });
  connect(buttonSfogliaDocs, &QPushButton::clicked, this,
          [this] { BrowseEdit(EditCommonDocs, R("Percorso di ricerca dei documenti associati")); });
  connect(buttonSfogliaImages, &QPushButton::clicked, this,
          [this] { BrowseEdit(EditCommonImages, R("Percorso di ricerca delle immagini associate")); });
  for (int which = 1; which <= 3; ++which)
    connect(findChild<QLabel*>(QStringLiteral("LabelApri%1").arg(which)), &QLabel::linkActivated, this,
            [this, which] {
              Pull();
              FLogic->OpenFolder(which);
            });
  connect(buttonNewServer, &QPushButton::clicked, this, [this] {
    Pull();
    FLogic->NewServer(EditEntry, Handle());
    Push();
  });
  connect(buttonModifyServer, &QPushButton::clicked, this, [this] {
    Pull();
    FLogic->ModifyServer(EditEntry, Handle());
    Push();
  });
  connect(buttonDeleteServer, &QPushButton::clicked, this, [this] {
    Pull();
    FLogic->DeleteServer(Handle());
    Push();
  });
  connect(ComboBoxServer, &QComboBox::currentIndexChanged, this, [this] {
    if (!FPushing) Pull();
  });
  connect(ButtonTestConnection, &QPushButton::clicked, this, [this] {
    Pull();
    FLogic->TestConnection(Handle());
  });
  ShowPage(false);
  Push();
}

TFormDirector::~TFormDirector() = default;

void TFormDirector::ShowPage(bool advancedPage) {
  FLogic->AdvancedPage = advancedPage;
  PageControl->setTabVisible(0, !advancedPage);
  PageControl->setTabVisible(1, advancedPage);
  PageControl->setCurrentIndex(advancedPage ? 1 : 0);
}

void TFormDirector::Pull() {
  TDirectorLogic& l = *FLogic;
  l.CommonDir = ComboBoxCommonDir->currentText();
  l.DatabaseDir = ComboBoxDatabaseDir->currentText();
  l.CommonDocs = EditCommonDocs->text();
  l.CommonImages = EditCommonImages->text();
  l.ServerIndex = ComboBoxServer->currentIndex();
  l.ServerText = ComboBoxServer->currentText();
}

void TFormDirector::Push() {
  FPushing = true;
  const TDirectorLogic& l = *FLogic;
  if (ComboBoxCommonDir->count() != l.CommonRecent.size()) SetComboItems(ComboBoxCommonDir, l.CommonRecent, l.CommonDir);
  else if (ComboBoxCommonDir->currentText() != l.CommonDir) ComboBoxCommonDir->setEditText(l.CommonDir);
  if (ComboBoxDatabaseDir->count() != l.DatabaseRecent.size())
    SetComboItems(ComboBoxDatabaseDir, l.DatabaseRecent, l.DatabaseDir);
  else if (ComboBoxDatabaseDir->currentText() != l.DatabaseDir) ComboBoxDatabaseDir->setEditText(l.DatabaseDir);
  StaticTextLocalCommondir->setText(l.LocalCommonDir);
  if (EditCommonDocs->text() != l.CommonDocs) EditCommonDocs->setText(l.CommonDocs);
  if (EditCommonImages->text() != l.CommonImages) EditCommonImages->setText(l.CommonImages);
  LabelHintDocs->setText(l.DocsHint());
  LabelHintImages->setText(l.ImagesHint());
  for (int i = 0; i < 3; ++i) RadioItems[i]->setChecked(i == l.DbMode);
  PanelLocal->setVisible(l.PanelLocalVisible);
  PanelServer->setVisible(l.PanelServerVisible);
  ButtonTestConnection->setVisible(l.TestButtonVisible);
  ButtonSet->setVisible(l.ButtonSetVisible);
  ImageWarning->setVisible(l.WarningVisible);
  LabelWarning->setVisible(l.WarningVisible);
  ComboBoxServer->clear();
  for (qsizetype i = 0; i < l.ServerList.Count(); ++i) ComboBoxServer->addItem(l.ServerList.Strings(i));
  ComboBoxServer->setCurrentIndex(int(l.ServerIndex));
  FPushing = false;
}

void TFormDirector::Browse(QComboBox* box, const QString& title) {
  QString folder = box->currentText();
  if (!SelectFolderDialog(Handle(), title, folder)) return;
  box->setEditText(folder);
}

void TFormDirector::BrowseEdit(QLineEdit* edit, const QString& title) {
  QString folder = edit->text();
  if (SelectFolderDialog(Handle(), title, folder)) edit->setText(folder);
}

void TFormDirector::OkClick() {
  Pull();
  if (!FLogic->Ok(Handle())) {
    Push();
    if (QWidget* focus = findChild<QWidget*>(FLogic->FocusControl)) focus->setFocus();
    return;
  }
  accept();
}

// ---- TFormSelectServer ----

TFormSelectServer::TFormSelectServer(TServerList& list, qsizetype index, QWidget* owner)
    : TQnDlgForm(owner), FLogic(std::make_unique<TSelectServerLogic>(list, index)) {
  setWindowTitle(R("Dati del server"));
  EditId = Named(new QLineEdit, "EditId");
  EditServerId = Named(new QLineEdit, "EditServerId");
  ComboBoxDbType = Named(new QComboBox, "ComboBoxDbType");
  ComboBoxDbType->addItems(ServerTypeItems());
  EditServerPort = Named(new QLineEdit, "EditServerPort");
  EditUserName = Named(new QLineEdit, "EditUserName");
  EditPassword = Named(new QLineEdit, "EditPassword");
  EditPassword->setEchoMode(QLineEdit::Password);
  ButtonOk = Named(new QPushButton(QStringLiteral("OK")), "ButtonOk");
  ButtonOk->setDefault(true);
  ButtonCancel = Named(new QPushButton(R("Annulla")), "ButtonCancel");
  auto* label1 = Named(new QLabel(R("&Identificativo:")), "Label1");
  Label2 = Named(new QLabel(R("I&ndirizzo:")), "Label2");
  auto* label3 = Named(new QLabel(R("&Tipo database:")), "Label3");
  Label4 = Named(new QLabel(R("&Porta:")), "Label4");
  Label6 = Named(new QLabel(R("Nome &utente:")), "Label6");
  Label7 = Named(new QLabel(R("&Password:")), "Label7");
  const std::pair<QLabel*, QWidget*> rows[] = {{label1, EditId},         {Label2, EditServerId},
                                               {label3, ComboBoxDbType}, {Label4, EditServerPort},
                                               {Label6, EditUserName},   {Label7, EditPassword}};
  auto* fields = new QFormLayout;
  for (const auto& [label, edit] : rows) {
    label->setBuddy(edit);
    fields->addRow(label, edit);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  SetBorderStyle(bsDialog);

  // The identifier is typed in upper case.
  connect(EditId, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (text != text.toUpper()) {
      const int cursor = EditId->cursorPosition();
      EditId->setText(text.toUpper());
      EditId->setCursorPosition(cursor);
    }
  });
  for (QLineEdit* edit : {EditId, EditUserName, EditPassword})
    connect(edit, &QLineEdit::textChanged, this, [this] {
      if (FPushing) return;
      Pull();
      Push();
    });
  connect(ComboBoxDbType, &QComboBox::activated, this, [this](int item) {
    Pull();
    FLogic->ChooseType(item, isVisible());
    Push();
  });
  connect(ButtonOk, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  Push();
}

TFormSelectServer::~TFormSelectServer() = default;

void TFormSelectServer::showEvent(QShowEvent* event) {
  TQnDlgForm::showEvent(event);
  EditId->setFocus();
}

void TFormSelectServer::Pull() {
  TSelectServerLogic& l = *FLogic;
  l.Id = EditId->text();
  l.Address = EditServerId->text();
  l.Port = EditServerPort->text();
  l.UserName = EditUserName->text();
  l.Password = EditPassword->text();
}

void TFormSelectServer::Push() {
  FPushing = true;
  const TSelectServerLogic& l = *FLogic;
  const std::pair<QLineEdit*, const QString*> texts[] = {{EditId, &l.Id},
                                                         {EditServerId, &l.Address},
                                                         {EditServerPort, &l.Port},
                                                         {EditUserName, &l.UserName},
                                                         {EditPassword, &l.Password}};
  for (const auto& [edit, text] : texts)
    if (edit->text() != *text) edit->setText(*text);
  ComboBoxDbType->setCurrentIndex(l.TypeItem);
  EditServerId->setEnabled(l.AddressEnabled());
  Label2->setEnabled(l.AddressEnabled());
  for (QWidget* w : std::initializer_list<QWidget*>{EditServerPort, Label4, EditUserName, Label6, EditPassword, Label7})
    w->setEnabled(l.DetailsEnabled());
  ButtonOk->setEnabled(l.OkEnabled());
  FPushing = false;
}

void TFormSelectServer::OkClick() {
  Pull();
  if (FLogic->IdTaken()) {
    AppMessageBox(R("Identificativo già presente"), win::MB_ICONWARNING, Handle());
    EditId->setFocus();
    return;
  }
  accept();
}

// ---- The routines ----

bool EditServerEntry(win::HWND owner, TServerList& list, qint32& index) {
  std::unique_ptr<TFormSelectServer> form(NewForm<TFormSelectServer>(list, index));
  if (qn::ExecModal(*form) != QDialog::Accepted) return false;  // a new entry goes with the form
  index = qint32(form->Logic().Confirm());
  return true;
}

bool ShowNetworkPathsDialog(win::HWND owner, bool noRestartMessage, bool advancedPage) {
  InitRuntime(owner);
  // The start-up asks for this dialog on its own: without anyone to answer it, it counts as
  // cancelled instead of holding the module.
  if (!EnsureGuiHost(TGuiNeed::Windows) || !ModalDialogAnswerable()) {
    qWarning("network-paths dialog without display: cancelled");
    return false;
  }
  std::unique_ptr<TFormDirector> form(NewForm<TFormDirector>());
  form->ShowPage(advancedPage);
  form->Logic().WithMsg = !noRestartMessage;
  return qn::ExecModal(*form) == QDialog::Accepted;
}

}  // namespace qn
