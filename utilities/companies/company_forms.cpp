// The companies archive window, the company editor, the find dialog and the mail compose.
#include "utilities/companies/company_forms.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCollator>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/messages/ui_language.h"
#include "common/settings/registry_routines.h"
#include "common/files/file_routines.h"
#include "common/files/path_routines.h"
#include "common/modules/common_dialogs.h"
#include "common/modules/module_loader.h"
#include "office/qr/qr_generator_form.h"
#include "toolbench.h"
#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "reports/headers/company_data.h"
#include "tables/project/articles/ui/company_list.h"
#include "tables/project/db_ini.h"
#include "tables/project/db_fields.h"
#include "common/text/text_routines.h"
#include "tables/project/db_open.h"

namespace qn {

namespace {

const QString kFindKey = QStringLiteral("Software\\Norvane\\R12.2\\Database\\Db003\\Find");
const QString kSizeKey = QStringLiteral("Software\\Norvane\\R12.2\\Ditte");

const char* const kProvinces[] = {
    "AGRIGENTO", "ALESSANDRIA", "ANCONA", "AOSTA", "AREZZO", "ASCOLI PICENO", "ASTI", "AVELLINO", "BARI",
    "BELLUNO", "BENEVENTO", "BERGAMO", "BIELLA", "BOLOGNA", "BOLZANO", "BRESCIA", "BRINDISI", "CAGLIARI",
    "CALTANISETTA", "CAMPOBASSO", "CASERTA", "CATANIA", "CATANZARO", "CHIETI", "COMO", "COSENZA", "CREMONA",
    "CROTONE", "CUNEO", "ENNA", "FERRARA", "FIRENZE", "FOGGIA", "FORLI", "FROSINONE", "GENOVA", "GORIZIA",
    "GROSSETO", "IMPERIA", "ISERNIA", "L'AQUILA", "LA SPEZIA", "LATINA", "LECCE", "LECCO", "LIVORNO", "LODI",
    "LUCCA", "MACERATA", "MANTOVA", "MASSA CARRARA", "MATERA", "MESSINA", "MILANO", "MODENA", "NAPOLI",
    "NOVARA", "NUORO", "ORISTANO", "PADOVA", "PALERMO", "PARMA", "PAVIA", "PERUGIA", "PESARO", "PESCARA",
    "PIACENZA", "PISA", "PISTOIA", "PORDENONE", "POTENZA", "PRATO", "RAGUSA", "RAVENNA", "REGGIO CALABRIA",
    "REGGIO EMILIA", "RIETI", "RIMINI", "ROMA", "ROVIGO", "SALERNO", "SASSARI", "SAVONA", "SIENA", "SIRACUSA",
    "SONDRIO", "TARANTO", "TERAMO", "TERNI", "TORINO", "TRAPANI", "TRENTO", "TREVISO", "TRIESTE", "UDINE",
    "VARESE", "VENEZIA", "VERBANIA", "VERCELLI", "VERONA", "VIBO VALENTIA", "VICENZA", "VITERBO"};
const char kPictureFilter[] =
    "Tutti|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png|JPEG|*.jpg;*.jpeg|Bitmap|*.bmp|MetaFile|*.emf;*.wmf|"
    "Portable Network Graphics|*.png";
const char kBrazilianStates[] = "AC,AL,AP,AM,BA,CE,DF,ES,GO,MA,MT,MS,MG,PA,PB,PR,PE,PI,RJ,RN,RS,RO,RR,SC,SP,SE,TO";

// One field of the editor: where it is shown and under which label; `list` fields propose
// the provinces.
struct TEditorField {
  const char* field;
  int width;
  const char* page;
  const char* group;
  const char* label;
  bool list;
};
const TEditorField kEditorFields[] = {
    {"DIT_COM", 100, "Ditta", "Ditta", "&Società:", false},
    {"DIT_SEC", 100, "Ditta", "Ditta", "S&ettore:", false},
    {"DIT_PHO", 50, "Ditta", "Ditta", "&Telefono:", false},
    {"DIT_FAX", 50, "Ditta", "Ditta", "Fa&x:", false},
    {"DIT_EML", 64, "Ditta", "Ditta", "E-&mail:", false},
    {"DIT_ADD", 100, "Ditta", "Indirizzi", "Sede 1: &Indirizzo:", false},
    {"DIT_COU", 100, "Ditta", "Indirizzi", "Sede 1: &Comune:", false},
    {"DIT_POS", 10, "Ditta", "Indirizzi", "Sede 1: C&AP:", false},
    {"DIT_DIS", 50, "Ditta", "Indirizzi", "Sede 1: Pro&vincia:", true},
    {"NAZ_001", 10, "Ditta", "Indirizzi", "Sede 1: Na&zione:", false},
    {"IND_002", 100, "Ditta", "Indirizzi", "Sede 2: Indirizzo:", false},
    {"CIT_002", 100, "Ditta", "Indirizzi", "Sede 2: Comune:", false},
    {"CAP_002", 10, "Ditta", "Indirizzi", "Sede 2: CAP:", false},
    {"PRV_002", 50, "Ditta", "Indirizzi", "Sede 2: Provincia:", true},
    {"NAZ_002", 10, "Ditta", "Indirizzi", "Sede 2: Nazione:", false},
    {"PRS_002", 100, "Ditta", "Riferimenti", "Persona 2:", false},
    {"TEL_002", 50, "Ditta", "Riferimenti", "Telefono:", false},
    {"EML_002", 64, "Ditta", "Riferimenti", "E-mail:", false},
    {"PRS_003", 100, "Ditta", "Riferimenti", "Persona 3:", false},
    {"TEL_003", 50, "Ditta", "Riferimenti", "Telefono:", false},
    {"EML_003", 64, "Ditta", "Riferimenti", "E-mail:", false},
    {"DIT_REP", 100, "Ditta", "Responsabile", "&Nome:", false},
    {"DIT_CGN", 100, "Ditta", "Responsabile", "&Cognome:", false},
    {"COM_NAS", 100, "Ditta", "Responsabile", "&Nato a:", false},
    {"DIT_VAT", 20, "Altro", "Dati fiscali", "Partita &IVA:", false},
    {"COD_FIS", 16, "Altro", "Dati fiscali", "Codice fiscale:", false},
    {"DIT_CCN", 50, "Altro", "Dati fiscali", "N° &Iscrizione R.E.A.:", false},
    {"DIT_CCI", 50, "Altro", "Dati fiscali", "Pr&ovincia di:", true},
    {"DIT_REN", 50, "Altro", "Dati fiscali", "&N° Registrazione Trib.:", false},
    {"DIT_REG", 50, "Altro", "Dati fiscali", "Pr&ovincia di:", true},
    {"DIT_DES", 100, "Altro", "Progettista", "Prog&ettista:", false},
    {"DIT_WRI", 100, "Altro", "Progettista", "Re&datto da:", false},
    {"DIT_ARN", 50, "Altro", "Progettista", "N° Iscrizione &Albo:", false},
    {"DIT_ASS", 50, "Altro", "Progettista", "Pr&ovincia di:", true},
    {"DIT_WEB", 50, "Altro", "Sito Internet", "&Indirizzo:", false},
    {"DIT_USR", 20, "Altro", "Sito Internet", "Uten&te:", false},
};

// The record's fields by table field, as ReadData and WriteData copy them.
QString* RecordField(RDatiDitta& r, const std::string& field) {
  static const std::map<std::string, QString RDatiDitta::*> fields = {
      {"DIT_COM", &RDatiDitta::Company}, {"DIT_SEC", &RDatiDitta::Sector}, {"DIT_PHO", &RDatiDitta::Phone},
      {"DIT_FAX", &RDatiDitta::TeleFax}, {"DIT_EML", &RDatiDitta::Email}, {"DIT_ADD", &RDatiDitta::Address},
      {"DIT_COU", &RDatiDitta::Country}, {"DIT_POS", &RDatiDitta::PostalCode},
      {"DIT_DIS", &RDatiDitta::District}, {"NAZ_001", &RDatiDitta::Nazione1},
      {"IND_002", &RDatiDitta::Indirizzo2}, {"CIT_002", &RDatiDitta::Comune2}, {"CAP_002", &RDatiDitta::CAP2},
      {"PRV_002", &RDatiDitta::Provincia2}, {"NAZ_002", &RDatiDitta::Nazione2},
      {"PRS_002", &RDatiDitta::Persona2}, {"TEL_002", &RDatiDitta::TelPersona2},
      {"EML_002", &RDatiDitta::EmailPersona2}, {"PRS_003", &RDatiDitta::Persona3},
      {"TEL_003", &RDatiDitta::TelPersona3}, {"EML_003", &RDatiDitta::EmailPersona3},
      {"DIT_REP", &RDatiDitta::Representative}, {"DIT_CGN", &RDatiDitta::LastName},
      {"COM_NAS", &RDatiDitta::BirthPlace}, {"DIT_VAT", &RDatiDitta::VATRegistrationNumber},
      {"COD_FIS", &RDatiDitta::CodiceFiscale}, {"DIT_CCN", &RDatiDitta::CCIAANumber},
      {"DIT_CCI", &RDatiDitta::CCIAA}, {"DIT_REN", &RDatiDitta::RegisterCompaniesNumber},
      {"DIT_REG", &RDatiDitta::RegisterCompanies}, {"DIT_DES", &RDatiDitta::Designer},
      {"DIT_WRI", &RDatiDitta::WrittenBy}, {"DIT_ARN", &RDatiDitta::AssociationRegistrationNumber},
      {"DIT_ASS", &RDatiDitta::Association}, {"DIT_WEB", &RDatiDitta::Web}, {"DIT_USR", &RDatiDitta::User}};
  const auto it = fields.find(field);
  return it == fields.end() ? nullptr : &(r.*(it->second));
}

QStringList ProvinceList() {
  if (IsBrazilianUi()) return QString::fromLatin1(kBrazilianStates).split(QLatin1Char(','));
  QStringList out;
  for (const char* p : kProvinces) out << QString::fromLatin1(p);
  return out;
}

bool RunModal(QDialog* dialog) { return qn::ExecModal(*dialog) == QDialog::Accepted; }

// The one editor that may be open.
bool g_editorOpen = false;

// Runs the editor over the table; `prepare` loads it (false: nothing to edit). The stored
// code, or -1.
int RunEditor(DBDATA table, int code, const std::function<bool(TFormMod003&)>& prepare) {
  if (g_editorOpen || !table) return -1;
  g_editorOpen = true;
  struct TReset {
    ~TReset() { g_editorOpen = false; }
  } reset;
  std::unique_ptr<TFormMod003> editor(NewForm<TFormMod003>());
  editor->findChild<QPushButton*>(QStringLiteral("ButtonDitte"))->hide();
  if (!prepare(*editor) || !RunModal(editor.get())) return -1;
  editor->Assign_db003(code, table);
  return code;
}

}  // namespace

QString CompanyFindFilter(const QString& typed, int mode) {
  QString text = typed;
  text.replace(QLatin1Char('"'), QLatin1Char(' '));
  text = text.trimmed();
  if (text.isEmpty()) return QString();
  const bool anyCase = text == text.toLower();
  if (anyCase) text = text.toUpper();
  const QString n = QString::number(text.size());
  const auto quoted = [](const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); };
  QStringList terms;
  for (const char* name : {"DIT_COM", "DIT_REP", "DIT_SEC", "DIT_ADD", "DIT_COU"}) {
    QString f = QString::fromLatin1(name);
    if (anyCase) f = QStringLiteral("upper(") + f + QLatin1Char(')');
    switch (mode) {
      case 1: terms << quoted(text) + QStringLiteral(" $ ") + f; break;
      case 2: terms << quoted(text + QLatin1Char('#')) + QStringLiteral(" $ trim(") + f + QStringLiteral(") + \"#\""); break;
      case 3:
        terms << quoted(QLatin1Char(' ') + text + QLatin1Char(' ')) + QStringLiteral(" $ \" \" + ") + f +
                     QStringLiteral(" + \" \"");
        break;
      default: terms << quoted(text) + QStringLiteral(" = left(") + f + QStringLiteral(", ") + n + QLatin1Char(')');
    }
  }
  return terms.join(QStringLiteral(" .or. "));
}

int SendMapiMail(const QString& recipientName, const QString& recipientAddress) {
  Q_UNUSED(recipientName);
  QString address = recipientAddress;
  while (address.endsWith(QLatin1Char(' '))) address.chop(1);
  if (address.trimmed().isEmpty()) return 0;
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
  if (program.isEmpty()) return 1;
  // As a mailto address, so that no stored text is ever taken for one of the program's options.
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(address.trimmed());
  return QProcess::startDetached(program, {url.toString(QUrl::FullyEncoded)}) ? 0 : 1;
}

bool OpenCompanyWebPage(const QString& text) {
  QUrl url = QUrl::fromUserInput(text.trimmed());
  if (!text.trimmed().contains(QStringLiteral("://"))) url.setScheme(QStringLiteral("http"));
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return false;
  return QDesktopServices::openUrl(url);
}

// ---- Find -----------------------------------------------------------------------------

TFormFnd003::TFormFnd003(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(QStringLiteral("Trova"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("&Digitare la parola o le parole da cercare:"), this));
  ComboText = new QComboBox(this);
  ComboText->setObjectName(QStringLiteral("ComboText"));
  ComboText->setEditable(true);
  for (int i = 0; i < 10; ++i) {
    const QString found = RegReadStr(kFindKey, QStringLiteral("Found%1").arg(i), QString(), false).trimmed();
    if (!found.isEmpty()) ComboText->addItem(found);
  }
  if (ComboText->count() > 0) ComboText->setCurrentIndex(0);
  connect(ComboText->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!text.contains(QLatin1Char('"'))) return;
    QString cleaned = text;
    ComboText->lineEdit()->setText(cleaned.remove(QLatin1Char('"')));
  });
  layout->addWidget(ComboText);
  auto* group = new QGroupBox(QStringLiteral("&Mostra le parole che"), this);
  auto* groupLayout = new QVBoxLayout(group);
  ComboMode = new QComboBox(group);
  ComboMode->setObjectName(QStringLiteral("ComboMode"));
  ComboMode->addItems({QStringLiteral("Iniziano con il testo digitato"), QStringLiteral("Contengono il testo digitato"),
                       QStringLiteral("Terminano con il testo digitato"),
                       QStringLiteral("Corrispondono al testo digitato")});
  const int mode = RegReadInt(kFindKey, QStringLiteral("FindMode"), 0, false);
  ComboMode->setCurrentIndex(mode >= 0 && mode <= 3 ? mode : 0);
  groupLayout->addWidget(ComboMode);
  layout->addWidget(group);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* find = buttons->addButton(QStringLiteral("&Trova"), QDialogButtonBox::ActionRole);
  find->setObjectName(QStringLiteral("ButtonTrova"));
  find->setDefault(true);
  QPushButton* clear = buttons->addButton(QStringLiteral("&Cancella"), QDialogButtonBox::ActionRole);
  clear->setObjectName(QStringLiteral("ButtonCancella"));
  buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("ButtonAnnulla"));
  connect(find, &QPushButton::clicked, this, [this] { FindClick(); });
  connect(clear, &QPushButton::clicked, this, [this] { ClearClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void TFormFnd003::FindClick() {
  // No search animation: the filter is made at once, there is no wait to show.
  QString typed = ComboText->currentText();
  typed = typed.replace(QLatin1Char('"'), QLatin1Char(' ')).trimmed();
  QStringList texts{typed};
  for (int i = 0; i < ComboText->count(); ++i) {
    const QString other = ComboText->itemText(i).trimmed();
    if (!other.isEmpty() && other != typed && !texts.contains(other)) texts << other;
  }
  for (int i = 0; i < 10; ++i)
    RegWriteStr(kFindKey, QStringLiteral("Found%1").arg(i), i < texts.size() ? texts[i] : QString());
  RegWriteInt(kFindKey, QStringLiteral("FindMode"), ComboMode->currentIndex());
  if (!typed.isEmpty()) cFilter = CompanyFindFilter(typed, ComboMode->currentIndex());
  accept();
}

void TFormFnd003::ClearClick() {
  if (AppMessageBox(QStringLiteral("Questa operazione cancellerà i criteri di ricerca."),
                    win::MB_OKCANCEL | win::MB_ICONQUESTION, win::WindowId(winId()), QStringLiteral("Trova")) != win::IDOK)
    return;
  cFilter.clear();
  accept();
}

QString ShowCompanyFind(QWidget* owner) {
  std::unique_ptr<TFormFnd003> form(NewForm<TFormFnd003>(owner));
  RunModal(form.get());
  return form->cFilter;
}

// ---- Editor ---------------------------------------------------------------------------

TFormMod003::TFormMod003(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(QStringLiteral("Proprietà"));
  auto* layout = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  layout->addWidget(Pages);
  std::map<std::string, QFormLayout*> groups;
  std::map<std::string, QVBoxLayout*> pages;
  const QStringList provinces = ProvinceList();
  const auto pageLayout = [&](const char* page, const char* text) {
    auto* widget = new QWidget(Pages);
    auto* v = new QVBoxLayout(widget);
    v->addWidget(new QLabel(QString::fromUtf8(text), widget));
    Pages->addTab(widget, QString::fromUtf8(page));
    pages[page] = v;
  };
  pageLayout("Ditta", "Inserire le informazioni relative alla ditta.");
  pageLayout("Altro", "Inserire ulteriori informazioni riguardanti la ditta.");
  pageLayout("Logo", "Logo della ditta.");
  pageLayout("Codice QR", "Seleziona o genera codice QR.");
  for (const TEditorField& f : kEditorFields) {
    QFormLayout*& form = groups[f.group];
    if (!form) {
      auto* box = new QGroupBox(QString::fromUtf8(f.group), this);
      box->setObjectName(QStringLiteral("Group") + QString::fromUtf8(f.group).remove(QLatin1Char(' ')));
      form = new QFormLayout(box);
      pages[f.page]->addWidget(box);
    }
    QWidget* control;
    if (f.list) {
      auto* combo = new QComboBox(this);
      combo->setEditable(true);
      combo->addItems(provinces);
      combo->setCurrentIndex(-1);
      combo->lineEdit()->setMaxLength(f.width);
      combo->setObjectName(QString::fromLatin1(f.field));
      FLists[f.field] = combo;
      control = combo;
    } else {
      auto* edit = new QLineEdit(this);
      edit->setMaxLength(f.width);
      edit->setObjectName(QString::fromLatin1(f.field));
      FEdits[f.field] = edit;
      control = edit;
    }
    const std::string field = f.field;
    if (field == "DIT_EML" || field == "EML_002" || field == "EML_003") {
      auto* row = new QWidget(this);
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      h->addWidget(control);
      auto* send = new QPushButton(QStringLiteral("&Invia..."), row);
      send->setObjectName(QStringLiteral("Invia_") + QString::fromLatin1(f.field));
      const char* nameField = field == "DIT_EML" ? "DIT_COM" : field == "EML_002" ? "PRS_002" : "PRS_003";
      const char* addressField = f.field;
      connect(send, &QPushButton::clicked, this, [this, nameField, addressField] { SendTo(nameField, addressField); });
      h->addWidget(send);
      control = row;
    } else if (field == "DIT_WEB") {
      auto* row = new QWidget(this);
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      h->addWidget(control);
      auto* web = new QPushButton(QStringLiteral("..."), row);
      web->setObjectName(QStringLiteral("ButtonWeb"));
      web->setToolTip(QStringLiteral("Apri la pagina web"));
      connect(web, &QPushButton::clicked, this, [this] { OpenCompanyWebPage(Text("DIT_WEB")); });
      h->addWidget(web);
      control = row;
    }
    form->addRow(QString::fromUtf8(f.label), control);
    if (field == "DIT_EML") {
      CheckCommittente = new QCheckBox(QStringLiteral("Committente"), this);
      CheckCommittente->setObjectName(QStringLiteral("CheckCommittente"));
      form->addRow(CheckCommittente);
    } else if (field == "COM_NAS") {
      EditBirthDay = new QDateEdit(QDate::currentDate(), this);
      EditBirthDay->setObjectName(QStringLiteral("EditBirthDay"));
      EditBirthDay->setCalendarPopup(true);
      form->addRow(QStringLiteral("&In data:"), EditBirthDay);
    } else if (field == "DIT_USR") {
      EditPassword = new QLineEdit(this);
      EditPassword->setObjectName(QStringLiteral("DIT_PWD"));
      EditPassword->setEchoMode(QLineEdit::Password);
      EditPassword->setMaxLength(20);
      form->addRow(QStringLiteral("&Password:"), EditPassword);
    }
  }
  GroupProgettista = findChild<QGroupBox*>(QStringLiteral("GroupProgettista"));
  connect(CheckCommittente, &QCheckBox::toggled, this, [this](bool client) { GroupProgettista->setVisible(!client); });
  BuildPictures(Pages->widget(2), Pages->widget(3));
  auto* buttons = new QHBoxLayout;
  auto* ditte = new QPushButton(QStringLiteral("&Ditte..."), this);
  ditte->setObjectName(QStringLiteral("ButtonDitte"));
  auto* reset = new QPushButton(QStringLiteral("&Reset"), this);
  reset->setObjectName(QStringLiteral("ButtonReset"));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("ButtonOk"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Annulla"), this);
  cancel->setObjectName(QStringLiteral("ButtonAnnulla"));
  buttons->addWidget(ditte);
  buttons->addWidget(reset);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(reset, &QPushButton::clicked, this, [this] { ResetClick(); });
  connect(ditte, &QPushButton::clicked, this, [this] { DitteClick(); });
  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormMod003::BuildPictures(QWidget* logoPage, QWidget* qrPage) {
  auto* logo = static_cast<QVBoxLayout*>(logoPage->layout());
  auto* logoPath = new QHBoxLayout;
  logoPath->addWidget(new QLabel(QStringLiteral("Percorso:"), logoPage));
  LabelLogoPath = new QLabel(logoPage);
  LabelLogoPath->setObjectName(QStringLiteral("LabelLogoPath"));
  logoPath->addWidget(LabelLogoPath, 1);
  logo->addLayout(logoPath);
  ImageLogo = new QLabel(logoPage);
  ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
  ImageLogo->setMinimumSize(200, 150);
  ImageLogo->setAlignment(Qt::AlignCenter);
  logo->addWidget(ImageLogo, 1);
  auto* logoButtons = new QHBoxLayout;
  ButtonLogoOpen = new QPushButton(QStringLiteral("&Apri..."), logoPage);
  ButtonLogoOpen->setObjectName(QStringLiteral("ButtonLogoOpen"));
  ButtonLogoOpen->setToolTip(QStringLiteral("Apre un'immagine"));
  ButtonLogoClear = new QPushButton(QStringLiteral("&Cancella"), logoPage);
  ButtonLogoClear->setObjectName(QStringLiteral("ButtonLogoClear"));
  ButtonLogoClear->setToolTip(QStringLiteral("Cancella l'immagine"));
  logoButtons->addWidget(ButtonLogoOpen);
  logoButtons->addWidget(ButtonLogoClear);
  logoButtons->addStretch();
  logo->addLayout(logoButtons);
  const auto openLogo = [this] {
    QString file = FLogo;
    if (OpenFileDialog(Handle(), QString::fromUtf8(kPictureFilter), QString(), file, false)) ShowLogo(file);
  };
  const auto clearLogo = [this] { ShowLogo(QString()); };
  connect(ButtonLogoOpen, &QPushButton::clicked, this, openLogo);
  connect(ButtonLogoClear, &QPushButton::clicked, this, clearLogo);
  // The picture's pop-up menu does the same, with the long hints.
  ImageLogo->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* openAction = new QAction(QStringLiteral("&Apri..."), ImageLogo);
  openAction->setObjectName(QStringLiteral("ActionLogoOpen"));
  openAction->setToolTip(QStringLiteral("Apre un'immagine"));
  openAction->setStatusTip(QStringLiteral("Apre un'immagine esistente come logo ditta"));
  auto* clearAction = new QAction(QStringLiteral("&Cancella"), ImageLogo);
  clearAction->setObjectName(QStringLiteral("ActionLogoClear"));
  clearAction->setToolTip(QStringLiteral("Cancella l'immagine"));
  clearAction->setStatusTip(QStringLiteral("Cancella l'immagine del logo ditta"));
  ImageLogo->addActions({openAction, clearAction});
  connect(openAction, &QAction::triggered, this, openLogo);
  connect(clearAction, &QAction::triggered, this, clearLogo);

  auto* qr = static_cast<QVBoxLayout*>(qrPage->layout());
  auto* qrPath = new QHBoxLayout;
  qrPath->addWidget(new QLabel(QStringLiteral("Percorso:"), qrPage));
  LabelQrPath = new QLabel(qrPage);
  LabelQrPath->setObjectName(QStringLiteral("LabelQrPath"));
  qrPath->addWidget(LabelQrPath, 1);
  qr->addLayout(qrPath);
  auto* qrBody = new QHBoxLayout;
  ListQr = new QListWidget(qrPage);
  ListQr->setObjectName(QStringLiteral("ListQr"));
  qrBody->addWidget(ListQr);
  ImageQr = new QLabel(qrPage);
  ImageQr->setObjectName(QStringLiteral("ImageQr"));
  ImageQr->setMinimumSize(150, 150);
  ImageQr->setAlignment(Qt::AlignCenter);
  qrBody->addWidget(ImageQr, 1);
  qr->addLayout(qrBody, 1);
  ButtonQrNew = new QPushButton(QStringLiteral("&Nuovo..."), qrPage);
  ButtonQrNew->setObjectName(QStringLiteral("ButtonQrNew"));
  qr->addWidget(ButtonQrNew, 0, Qt::AlignLeft);
  connect(ListQr, &QListWidget::currentTextChanged, this, [this](const QString& name) {
    if (!name.isEmpty()) ShowQr(QrImagesFolder() + name);
  });
  connect(ButtonQrNew, &QPushButton::clicked, this, [this] { NewQrClick(); });
  FillQrList();
}

void TFormMod003::ShowLogo(const QString& path) {
  QPixmap picture;
  if (path.isEmpty() || !QFileInfo::exists(path)) {
    FLogo.clear();
  } else {
    FLogo = path;
    picture.load(path);  // a picture that does not load leaves the path
  }
  LabelLogoPath->setText(FLogo);
  ImageLogo->setPixmap(picture.isNull() ? QPixmap() : picture.scaled(ImageLogo->size(), Qt::KeepAspectRatio));
}

void TFormMod003::ShowQr(const QString& file) {
  if (file.isEmpty() || !QFileInfo::exists(file)) {
    FQr.clear();
    LabelQrPath->clear();
    ImageQr->clear();
    return;
  }
  FQr = file;
  LabelQrPath->setText(AddSlash(QFileInfo(file).path()));
  QPixmap picture(file);
  ImageQr->setPixmap(picture.isNull() ? QPixmap() : picture.scaled(ImageQr->size(), Qt::KeepAspectRatio));
}

void TFormMod003::FillQrList() {
  ListQr->clear();
  if (QrImagesFolder().isEmpty()) return;
  ListQr->addItems(QDir(QrImagesFolder()).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name));
}

void TFormMod003::NewQrClick() {
  const auto generator = GetLibProc<decltype(&QnQRGenerator)>(QStringLiteral("Toolbench122.dll"), "QnQRGenerator");
  if (!generator) return;
  RDatiDitta record;
  WriteData(record);
  char16_t fileName[261] = {};
  if (!generator(uintptr_t(winId()), &record, fileName)) return;
  FillQrList();
  const QString saved = QString::fromUtf16(fileName);
  const QList<QListWidgetItem*> items = ListQr->findItems(QFileInfo(saved).fileName(), Qt::MatchExactly);
  if (!items.isEmpty()) ListQr->setCurrentItem(items.first());
  ShowQr(saved);
}

QString TFormMod003::Text(const char* field) const {
  if (FEdits.count(field)) return FEdits.at(field)->text();
  return FLists.at(field)->currentText();
}

void TFormMod003::SetText(const char* field, const QString& text) {
  if (FEdits.count(field)) {
    FEdits.at(field)->setText(text);
    return;
  }
  QComboBox* combo = FLists.at(field);
  combo->setCurrentIndex(-1);
  combo->setEditText(text);
}

void TFormMod003::showEvent(QShowEvent* event) {
  TQnDlgForm::showEvent(event);
  QLineEdit* company = Edit("DIT_COM");
  if (company->isReadOnly() && company->text().isEmpty()) QTimer::singleShot(0, this, [this] { DitteClick(); });
}

void TFormMod003::DitteClick() {
  int code = 0;
  if (!CallGestioneDitte(reinterpret_cast<void*>(winId()), code, FTipoArchivio)) return;
  RDatiDitta record;
  ReadCompanyRecord(code, record);
  ReadData(record);
}

void TFormMod003::SetClient(bool client) { CheckCommittente->setChecked(client); GroupProgettista->setVisible(!client); }

void TFormMod003::SendTo(const char* nameField, const char* addressField) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SendMapiMail(Text(nameField), Text(addressField));
  QApplication::restoreOverrideCursor();
}

void TFormMod003::ResetClick() {
  for (auto& [field, edit] : FEdits) edit->clear();
  for (auto& [field, combo] : FLists) {
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
  }
  EditPassword->clear();
  ShowLogo(QString());
}

void TFormMod003::OkClick() {
  QLineEdit* company = Edit("DIT_COM");
  if (!company->isReadOnly() && company->text().trimmed().isEmpty()) {
    Pages->setCurrentIndex(0);
    company->setFocus();
    AppMessageBox(QStringLiteral("Inserire un nome per la configurazione corrente."), win::MB_OK | win::MB_ICONWARNING,
                  win::WindowId(winId()));
    return;
  }
  accept();
}

void TFormMod003::SetReadOnly(bool readOnly) {
  if (!readOnly) return;
  for (auto& [field, edit] : FEdits) {
    edit->setReadOnly(true);
    edit->setStyleSheet(QStringLiteral("color: palette(mid);"));
  }
  EditPassword->setReadOnly(true);
  for (auto& [field, combo] : FLists) combo->setEnabled(false);
  EditBirthDay->setEnabled(false);
  ButtonLogoOpen->setEnabled(false);
  ButtonLogoClear->setEnabled(false);
  ButtonQrNew->setEnabled(false);
}

void TFormMod003::ReadData(const RDatiDitta& record) {
  RDatiDitta r = record;
  for (const TEditorField& f : kEditorFields) SetText(f.field, *RecordField(r, f.field));
  EditPassword->setText(r.Password);
  if (r.BirthDay != 0) EditBirthDay->setDate(DateTimeToDate(r.BirthDay));
  ShowLogo(r.Logo);
  ShowQr(r.Qr);
}

void TFormMod003::WriteData(RDatiDitta& r) const {
  for (const TEditorField& f : kEditorFields) *RecordField(r, f.field) = Text(f.field);
  r.Password = EditPassword->text();
  r.BirthDay = DateToDateTime(EditBirthDay->date());
  r.Logo = FLogo;
  r.Qr = FQr;
}

bool TFormMod003::Read_db003(int code, DBDATA table) {
  if (!table || !DbfSelectTag(table, QStringLiteral("CODICE")) || DbfSeek(table, StrIntWidth(code, 6)) != 0)
    return false;
  for (const TEditorField& f : kEditorFields) SetText(f.field, DbfGetStr(table, QString::fromLatin1(f.field)));
  EditPassword->setText(ReadCompanyPassword(table));
  const TDateTime birth = DbfGetDateOrZero(table, QStringLiteral("DAT_NAS"));
  if (birth != 0) EditBirthDay->setDate(DateTimeToDate(birth));
  ShowLogo(ExpandCommonDir(DbfGetStr(table, QStringLiteral("DIT_LOG"))));
  ShowQr(ExpandCommonDir(DbfGetStr(table, QStringLiteral("QR_CODE"))));
  SetClient(DbfGetInt(table, QStringLiteral("DIT_FLG")) == 1);
  return true;
}

void TFormMod003::Assign_db003(int& code, DBDATA table) {
  const bool found = DbfSelectTag(table, QStringLiteral("CODICE")) && DbfSeek(table, StrIntWidth(code, 6)) == 0;
  if (!found) {
    code = d4bottom(table) == 0 && !d4eof(table) ? DbfGetInt(table, QStringLiteral("COD_DIT")) + 1 : 1;
    if (DbfAppendBlank(table) != 0) {
      code = -1;
      return;
    }
  }
  DbfSetInt(table, QStringLiteral("COD_DIT"), code);
  for (const TEditorField& f : kEditorFields) DbfSetStr(table, QString::fromLatin1(f.field), Text(f.field));
  DbfSetStr(table, QStringLiteral("DIT_LOG"), CollapseCommonDir(FLogo));
  DbfSetStr(table, QStringLiteral("QR_CODE"), CollapseCommonDir(FQr));
  DbfSetDate(table, QStringLiteral("DAT_NAS"), DateToDateTime(EditBirthDay->date()));
  DbfSetInt(table, QStringLiteral("DIT_FLG"), CheckCommittente->isChecked() ? 1 : 0);
  SaveCompanyPassword(table, EditPassword->text());
  const bool written = found ? d4flush(table) == 0 : d4append(table) == 0;
  d4unlock(table);
  if (!written) code = -1;
}

bool EditDatiDitta(RDatiDitta& record, bool readOnly, bool general) {
  std::unique_ptr<TFormMod003> editor(NewForm<TFormMod003>());
  editor->setWindowTitle(QStringLiteral("Proprietà - ") +
                         (general ? QStringLiteral("Impostazioni generali") : QStringLiteral("Impostazioni di commessa")));
  editor->SetReadOnly(readOnly);
  editor->findChild<QCheckBox*>(QStringLiteral("CheckCommittente"))->hide();
  editor->ReadData(record);
  if (!RunModal(editor.get())) return false;
  editor->WriteData(record);
  return true;
}

bool SaveFirm(const RDatiDitta& record, const QString& projectFile) {
  const QString section = QStringLiteral("Firm");
  if (!projectFile.isEmpty() && IsSqliteFile(projectFile)) {
    std::unique_ptr<TDbDataIniFile> ini(NewDbDataIniFile(projectFile));
    if (!ini || !WriteDittaSection(*ini, section, record)) return false;
    ini->UpdateFile();
    return true;
  }
  QString file = Paths().MainIniFile;
  if (!projectFile.isEmpty()) {
    const QFileInfo info(projectFile);
    file = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".ini");
  }
  std::unique_ptr<win::TMemIniFile> ini = CreateMemIni(file);
  if (!ini || !WriteDittaSection(*ini, section, record)) return false;
  ini->UpdateFile();
  return true;
}

int NewCompany(DBDATA table, int kind) {
  return RunEditor(table, -1, [kind](TFormMod003& editor) {
    editor.SetClient(kind == 1);
    return true;
  });
}

void EditCompany(DBDATA table, int code) {
  RunEditor(table, code, [code, table](TFormMod003& editor) { return editor.Read_db003(code, table); });
}

int CopyCompany(DBDATA table, int code) {
  return RunEditor(table, -1, [code, table](TFormMod003& editor) { return editor.Read_db003(code, table); });
}

// ---- Companies window -----------------------------------------------------------------

TFormDitte::TFormDitte(QWidget* owner, bool modal) : TQnDlgForm(owner), FModal(modal) {
  setWindowTitle(QStringLiteral("Ditte"));
  resize(RegReadInt(kSizeKey, QStringLiteral("ClientWidth"), 600, false),
         RegReadInt(kSizeKey, QStringLiteral("ClientHeight"), 400, false));
  auto* layout = new QVBoxLayout(this);
  auto* toolbar = new QToolBar(this);
  layout->addWidget(toolbar);
  const auto action = [&](const char* name, const QString& text, const QString& hint) {
    QAction* a = toolbar->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    a->setStatusTip(hint.section(QLatin1Char('|'), -1));
    return a;
  };
  ActionSelect = action("ActionSelect", QStringLiteral("&Seleziona ditta"), QStringLiteral("Rendi corrente la ditta selezionata"));
  ActionNew = action("ActionNew", QStringLiteral("&Nuovo..."), QStringLiteral("Inserisce|Inserisce un nuovo record"));
  ActionEdit = action("ActionEdit", QStringLiteral("&Modifica..."), QStringLiteral("Modifica|Modifica l'elemento selezionato"));
  ActionCopy = action("ActionCopy", QStringLiteral("&Duplica..."), QStringLiteral("Duplica|Duplica un record esistente"));
  ActionDelete = action("ActionDelete", QStringLiteral("&Elimina..."), QStringLiteral("Elimina|Elimina uno o più record"));
  ActionFind = action("ActionFind", QStringLiteral("Tro&va..."), QStringLiteral("Trova|Trova uno o più record"));
  ActionFind->setShortcut(QKeySequence(Qt::Key_F3));
  ActionCompact = action("ActionCompact", QStringLiteral("&Ottimizza archivio..."), QStringLiteral("Ottimizza|Ottimizza l'archivio"));
  ActionRefresh = action("ActionRefresh", QStringLiteral("&Duzidura"), QStringLiteral("Duzidura"));
  ActionRefresh->setShortcut(QKeySequence(Qt::Key_F5));
  ActionRefresh->setEnabled(false);  // it has no handler
  auto* body = new QHBoxLayout;
  Tree = new QTreeWidget(this);
  Tree->setObjectName(QStringLiteral("Tree"));
  Tree->setHeaderHidden(true);
  auto* all = new QTreeWidgetItem(Tree, {QStringLiteral("(tutti)")});
  new QTreeWidgetItem(all, {QStringLiteral("Ditte")});
  new QTreeWidgetItem(all, {QStringLiteral("Committenti")});
  Tree->expandAll();
  Tree->setMaximumWidth(160);
  body->addWidget(Tree);
  List = new QTreeWidget(this);
  List->setObjectName(QStringLiteral("List"));
  SetupCompanyListColumns(List);
  List->setContextMenuPolicy(Qt::ActionsContextMenu);
  List->addActions({ActionSelect, ActionNew, ActionEdit, ActionCopy, ActionDelete, ActionFind, ActionCompact, ActionRefresh});
  body->addWidget(List, 1);
  layout->addLayout(body);
  List->header()->setSectionsClickable(true);
  connect(List->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortColumn(column); });
  // By selection: the view makes its first node current when it gets the focus, which picks no kind.
  connect(Tree, &QTreeWidget::itemSelectionChanged, this, [this] {
    const QList<QTreeWidgetItem*> nodes = Tree->selectedItems();
    if (!nodes.isEmpty()) NodeSelected(nodes.first());
  });
  connect(List, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
  connect(List, &QTreeWidget::itemDoubleClicked, this, [this] { SelectClick(); });
  connect(ActionSelect, &QAction::triggered, this, [this] { SelectClick(); });
  connect(ActionNew, &QAction::triggered, this, [this] { NewClick(); });
  connect(ActionEdit, &QAction::triggered, this, [this] { EditClick(); });
  connect(ActionCopy, &QAction::triggered, this, [this] { CopyClick(); });
  connect(ActionDelete, &QAction::triggered, this, [this] { DeleteClick(); });
  connect(ActionFind, &QAction::triggered, this, [this] { FindClick(); });
  connect(ActionCompact, &QAction::triggered, this, [this] { CompactClick(); });
  UpdateActions();
}

TFormDitte::~TFormDitte() { DbfClose(DbData, DbIndex); }

QString TFormDitte::GetFiltro() const {
  return IndiceFiltro == -1 ? QString() : QStringLiteral("DIT_FLG=") + QString::number(IndiceFiltro);
}

void TFormDitte::SetArchivio(int tipoArchivio) {
  QTreeWidgetItem* all = Tree->topLevelItem(0);
  QTreeWidgetItem* node = tipoArchivio == -1 ? all : tipoArchivio == 0 ? all->child(0) : tipoArchivio == 1 ? all->child(1) : nullptr;
  if (node) Tree->setCurrentItem(node);
}

bool TFormDitte::OpenTable() { return DbData || OpenCompanyTable(DbData, DbIndex, 0); }

void TFormDitte::Fill(const QString& filter, int code) {
  if (!OpenTable()) {
    List->clear();
    return;
  }
  FillCompanyList(List, filter, DbData, code);
  UpdateActions();
}

void TFormDitte::NodeSelected(QTreeWidgetItem* node) {
  if (!node) return;
  const QString text = node->text(0);
  IndiceFiltro = text == QLatin1String("Ditte") ? 0 : text == QLatin1String("Committenti") ? 1 : -1;
  Fill(GetFiltro(), ResultBuffer);
}

void TFormDitte::UpdateActions() {
  const int selected = int(List->selectedItems().size());
  ActionSelect->setEnabled(selected == 1);
  ActionEdit->setEnabled(selected == 1);
  ActionCopy->setEnabled(selected == 1);
  ActionDelete->setEnabled(selected >= 1);
}

int TFormDitte::SelectedCode() const {
  const QList<QTreeWidgetItem*> items = List->selectedItems();
  return items.size() == 1 ? items.first()->data(0, Qt::UserRole).toInt() : -1;
}

void TFormDitte::SelectClick() {
  if (SelectedCode() < 0) return;
  ResultBuffer = SelectedCode();
  if (FModal)
    accept();
  else
    EditClick();
}

void TFormDitte::NewClick() {
  if (!OpenTable()) return;
  const int code = NewCompany(DbData, IndiceFiltro);
  if (code >= 0) Fill(GetFiltro(), code);
}

void TFormDitte::EditClick() {
  const int code = SelectedCode();
  if (code < 0 || !OpenTable()) return;
  EditCompany(DbData, code);
  Fill(GetFiltro(), code);
}

void TFormDitte::CopyClick() {
  const int code = SelectedCode();
  if (code < 0 || !OpenTable()) return;
  const int copy = CopyCompany(DbData, code);
  if (copy >= 0) Fill(GetFiltro(), copy);
}

void TFormDitte::DeleteClick() {
  const QList<QTreeWidgetItem*> items = List->selectedItems();
  if (items.isEmpty() || !OpenTable()) return;
  for (QTreeWidgetItem* item : items) List->scrollToItem(item);
  const QString question =
      items.size() == 1 ? QStringLiteral("Eliminare \"") + items.first()->text(0).trimmed() + QStringLiteral("\" ?")
                        : QString::number(items.size()) + QStringLiteral(" record selezionati. Eliminare?");
  if (AppMessageBox(question, win::MB_YESNO | win::MB_ICONQUESTION | win::MB_DEFBUTTON2, win::WindowId(List->winId())) !=
      win::IDYES)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  DbfSelectTag(DbData, QStringLiteral("CODICE"));
  for (QTreeWidgetItem* item : items) {
    // A row whose record is gone goes too; one whose record could not be deleted stays, as
    // the record still stands.
    if (DbfSeek(DbData, StrIntWidth(item->data(0, Qt::UserRole).toInt(), 6)) == 0 &&
        (d4delete(DbData) != 0 || d4flush(DbData) != 0))
      continue;
    delete item;
  }
  d4unlock(DbData);
  QApplication::restoreOverrideCursor();
  UpdateActions();
}

void TFormDitte::FindClick() { Fill(ShowCompanyFind(this), -1); }

void TFormDitte::CompactClick() {
  DbfClose(DbData, DbIndex);
  PackCompanyTable();
  Fill(GetFiltro(), SelectedCode());
}

void TFormDitte::SortColumn(int column) {
  if (column == OldCol)
    FAtoZ = !FAtoZ;
  else
    OldCol = column;
  QList<QTreeWidgetItem*> rows;
  while (List->topLevelItemCount() > 0) rows << List->takeTopLevelItem(0);
  const bool ascending = FAtoZ;
  // Linguistic order as the desktop's lists sort: letters before case, also under the C locale.
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    const int order = collator.compare(a->text(column), b->text(column));
    return ascending ? order < 0 : order > 0;
  });
  List->addTopLevelItems(rows);
  List->header()->setSortIndicatorShown(true);
  List->header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  const QList<QTreeWidgetItem*> selected = List->selectedItems();
  if (!selected.isEmpty()) List->scrollToItem(selected.first());
}

void TFormDitte::SaveSize() {
  // The size the window is opened with: keeping the outer size here would make it grow by its
  // frame at every opening, since a window can only be given its inner size before it shows.
  RegWriteInt(kSizeKey, QStringLiteral("ClientHeight"), height());
  RegWriteInt(kSizeKey, QStringLiteral("ClientWidth"), width());
}

void TFormDitte::done(int result) {
  SaveSize();
  DbfClose(DbData, DbIndex);
  TQnDlgForm::done(result);
}

void TFormDitte::closeEvent(QCloseEvent* event) {
  SaveSize();
  DbfClose(DbData, DbIndex);
  TQnDlgForm::closeEvent(event);
  if (!FModal) deleteLater();
}

}  // namespace qn
