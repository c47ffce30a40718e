// The translation options dialog, its profile pair editor and the export.
#include "components/tables/translator_form.h"

#include "common/forms/accelerators.h"
#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/modules/common_dialogs.h"
#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "common/settings/profiles.h"
#include "common/settings/registry_routines.h"
#include "common/trees/text_list.h"
#include "components/common/archive_launchers.h"  // FieldText, SetFieldText
#include "components/common/macro_table_routines.h"
#include "components/entry/export_startup.h"
#include "platform/win/message_presenter.h"
#include "tables/project/dict_data.h"
#include "tables/project/language_codes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace qn::partkit {

namespace {

constexpr int kTextChars = PARTKIT_TRAD_TEXT_CHARS;
const QString kTradPrefix = QStringLiteral("TRAD_");

// The sentence separators after "Nessuno".
const QStringList kSentenceSeparators = {QStringLiteral("  "), QStringLiteral("/")};

// LingueAttive comes from the host and indexes arrays of 100.
int LanguageCount(const STradParams& params) {
  return std::clamp<int32_t>(params.LingueAttive, 0, PARTKIT_TRAD_LANGUAGES);
}

int RegInt(const QString& name, int defaultValue) { return RegReadInt(kTranslatorKey, name, defaultValue, true); }

// The text between the brackets of a "[...]" list entry.
QString Bracketed(const QString& entry) {
  return entry.startsWith(u'[') && entry.endsWith(u']') ? entry.mid(1, entry.size() - 2) : QString();
}

// A profile name becomes the name of an ini section: ']' and line breaks would end it.
QString SectionSafe(QString text) {
  text.remove(u']');
  text.remove(u'\r');
  text.remove(u'\n');
  return text;
}

}  // namespace

QList<TTradPair> LoadTradProfile(const QString& name) {
  QList<TTradPair> pairs;
  if (Paths().MainIniFile.isEmpty()) return pairs;
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(Paths().MainIniFile);
  const QString section = kTradPrefix + name;
  for (int i = 0;; ++i) {
    TTradPair pair{ini->ReadString(section, QStringLiteral("FromAttr_%1").arg(i), QString()),
                   ini->ReadString(section, QStringLiteral("ToAttr_%1").arg(i), QString())};
    if (pair.FromAttr.isEmpty() || pair.ToAttr.isEmpty()) break;
    pairs << pair;
  }
  return pairs;
}

void SaveTradProfile(const QString& name, const QList<TTradPair>& pairs) {
  if (Paths().MainIniFile.isEmpty()) return;
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(Paths().MainIniFile);
  const QString section = kTradPrefix + name;
  ini->EraseSection(section);
  for (int n = 0; n < pairs.size(); ++n) {
    if (pairs[n].FromAttr.isEmpty()) continue;
    ini->WriteString(section, QStringLiteral("FromAttr_%1").arg(n), pairs[n].FromAttr);
    ini->WriteString(section, QStringLiteral("ToAttr_%1").arg(n),
                     pairs[n].ToAttr.isEmpty() ? pairs[n].FromAttr : pairs[n].ToAttr);
  }
  IniUpdateFile(*ini);
}

// ---- The pair editor --------------------------------------------------------------------

TFormAddAttr::TFormAddAttr(const QString& profile, const TTradPair& pair, QWidget* owner)
    : TQnDlgForm(owner), editProfile_(new QLineEdit(profile, this)), editFrom_(new QLineEdit(pair.FromAttr, this)),
      editTo_(new QLineEdit(pair.ToAttr, this)) {
  setWindowTitle(QStringLiteral("Gestione profili"));
  editProfile_->setEnabled(profile.isEmpty());
  for (QLineEdit* edit : {editProfile_, editFrom_, editTo_}) edit->setMaxLength(kTextChars - 1);
  connect(editProfile_, &QLineEdit::textEdited, this, [this](const QString& text) {
    const QString safe = SectionSafe(text);
    if (safe != text) editProfile_->setText(safe);
  });
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Profilo:"), editProfile_);
  form->addRow(QStringLiteral("Attributo da &tradurre:"), editFrom_);
  form->addRow(QStringLiteral("Attributo di &destinazione:"), editTo_);
  auto* note = new QLabel(QString::fromUtf8("Concatenare le etichette con un + (es. ETIC1+ETIC2) per suddividere "
                                            "frasi su più attributi."),
                          this);
  note->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(this);
  buttonOk_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttonOk_, &QPushButton::clicked, this, [this] { Confirm(); });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(note);
  layout->addWidget(buttons);
}

QString TFormAddAttr::Profile() const { return editProfile_->text(); }
TTradPair TFormAddAttr::Pair() const { return {editFrom_->text(), editTo_->text()}; }

void TFormAddAttr::Confirm() {
  for (QLineEdit* edit : {editProfile_, editFrom_, editTo_}) edit->setText(edit->text().trimmed());
  editProfile_->setText(SectionSafe(editProfile_->text()));  // pasted text too
  if (editProfile_->text().isEmpty() || editFrom_->text().isEmpty()) {
    win::MessageBox(HandleOfWidget(this), QStringLiteral("Tutti i campi devono essere compilati!"), windowTitle(),
                    win::MB_OK | win::MB_ICONINFORMATION);
    return;
  }
  if (editTo_->text().isEmpty()) editTo_->setText(editFrom_->text());
  accept();
}

// ---- The translation options ------------------------------------------------------------

TFormTradUtils::TFormTradUtils(QWidget* owner)
    : TQnDlgForm(owner),
      FParams(std::make_unique<STradParams>()),
      DefaultSeparator{QStringLiteral("  "), QStringLiteral(" * "), QStringLiteral(" - "), QStringLiteral(" / "),
                       QStringLiteral(" | "), QStringLiteral(" # "), QStringLiteral(";")} {
  setWindowTitle(QStringLiteral("Traduttore"));
  BuildDesign();
  AssignAccelerators(this, nullptr, false);
  for (int i = 0; i < tabs_->count(); ++i) AssignAccelerators(this, tabs_->widget(i), false);
  DictData = std::make_unique<TDictData>();
  DictData->LoadComboDict(comboDict_);
  comboDict_->setCurrentIndex(comboDict_->findData(DictData->DictIndex()));
  DictData->AddNotification(HandleOfWidget(this));
}

TFormTradUtils::~TFormTradUtils() { DictData->DelNotification(HandleOfWidget(this)); }

void TFormTradUtils::BuildDesign() {
  tabs_ = new QTabWidget(this);
  auto* general = new QWidget(tabs_);
  auto* grid = new QGridLayout(general);
  comboDict_ = new QComboBox(general);
  comboLangFrom_ = new QComboBox(general);
  listLangTo_ = new QListWidget(general);
  listLangTo_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(listLangTo_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    const auto checkAll = [this](bool on) {
      for (int row = 0; row < listLangTo_->count(); ++row)
        listLangTo_->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    connect(menu.addAction(QStringLiteral("&Seleziona tutto")), &QAction::triggered, this, [checkAll] { checkAll(true); });
    connect(menu.addAction(QStringLiteral("Cance&lla la selezione")), &QAction::triggered, this,
            [checkAll] { checkAll(false); });
    menu.exec(listLangTo_->viewport()->mapToGlobal(at));
  });
  comboMode_ = new QComboBox(general);
  comboMode_->addItems({QStringLiteral("Sostituzione testo"), QStringLiteral("Multilayer")});
  connect(comboMode_, &QComboBox::currentIndexChanged, this, [this] { ModeChanged(); });
  int row = 0;
  grid->addWidget(new QLabel(QStringLiteral("Dizionario:"), general), row, 0);
  grid->addWidget(comboDict_, row++, 1);
  connect(comboDict_, &QComboBox::activated, this, [this] { DictChanged(); });
  grid->addWidget(new QLabel(QStringLiteral("Lingua principale:"), general), row, 0);
  grid->addWidget(comboLangFrom_, row++, 1);
  grid->addWidget(new QLabel(QStringLiteral("Traduci in:"), general), row, 0, Qt::AlignTop);
  grid->addWidget(listLangTo_, row++, 1);
  grid->addWidget(new QLabel(QStringLiteral("Modalità:"), general), row, 0);
  grid->addWidget(comboMode_, row++, 1);
  labelHint_ = new QLabel(general);
  labelHint_->setWordWrap(true);
  grid->addWidget(labelHint_, row++, 0, 1, 2);
  auto* scopeBox = new QGroupBox(QStringLiteral("Traduci"), general);
  auto* scopeLayout = new QVBoxLayout(scopeBox);
  scopes_ = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    auto* button = new QRadioButton(scopeBox);
    scopes_->addButton(button, i);
    scopeLayout->addWidget(button);
  }
  grid->addWidget(scopeBox, row++, 0, 1, 2);
  tabs_->addTab(general, QStringLiteral("Generale"));

  auto* options = new QWidget(tabs_);
  auto* opt = new QGridLayout(options);
  row = 0;
  checkStyle_ = new QCheckBox(QStringLiteral("C&ambia stile:"), options);
  comboStyle_ = new QComboBox(options);
  opt->addWidget(checkStyle_, row, 0);
  opt->addWidget(comboStyle_, row++, 1);
  connect(checkStyle_, &QCheckBox::toggled, comboStyle_, &QWidget::setEnabled);
  checkUpper_ = new QCheckBox(QStringLiteral("Tutto &maiuscolo"), options);
  checkLower_ = new QCheckBox(QStringLiteral("Tutto m&inuscolo"), options);
  checkUnderline_ = new QCheckBox(QStringLiteral("Sottolinea"), options);
  checkOverline_ = new QCheckBox(QStringLiteral("Sopralinea"), options);
  checkNoAttr_ = new QCheckBox(QStringLiteral("Escludi gli attributi"), options);
  checkNoText_ = new QCheckBox(QStringLiteral("Escludi i testi"), options);
  checkEdiAct_ = new QCheckBox(QStringLiteral("Aggiungi le voci non tradotte al file Dictionary.dct"), options);
  checkOpenEdi_ = new QCheckBox(QStringLiteral("Apri il file delle voci non tradotte al termine della traduzione"), options);
  checkKeepNoTrad_ = new QCheckBox(QStringLiteral("Mantieni il contenuto delle voci non tradotte"), options);
  checkKeepNoTrad_->setToolTip(
      QString::fromUtf8("La voce non viene eliminata anche se non è presente una sua traduzione nel dizionario."));
  checkDeleteNoSel_ = new QCheckBox(QStringLiteral("&Elimina il contenuto delle lingue non selezionate"), options);
  checkDeleteNoSel_->setToolTip(QString::fromUtf8("Selezionando, ad esempio, solamente le lingue ITA e ING, il "
                                                  "contenuto delle lingue FRA, TED, ecc., sarà rimosso."));
  checkWords_ = new QCheckBox(QStringLiteral("Ignora le voci che contengono solo sigle"), options);
  for (QCheckBox* box : {checkUpper_, checkLower_, checkUnderline_, checkOverline_, checkNoAttr_, checkNoText_,
                         checkEdiAct_, checkOpenEdi_, checkKeepNoTrad_, checkDeleteNoSel_, checkWords_})
    opt->addWidget(box, row++, 0, 1, 2);
  // Each of these pairs excludes the other.
  const auto exclusive = [this](QCheckBox* a, QCheckBox* b) {
    connect(a, &QCheckBox::toggled, this, [b](bool on) { if (on) b->setChecked(false); });
    connect(b, &QCheckBox::toggled, this, [a](bool on) { if (on) a->setChecked(false); });
  };
  exclusive(checkUpper_, checkLower_);
  exclusive(checkNoAttr_, checkNoText_);
  connect(checkEdiAct_, &QCheckBox::toggled, this, [this](bool on) {
    checkOpenEdi_->setEnabled(on);
    if (!on) checkOpenEdi_->setChecked(false);
  });
  checkOffset_ = new QCheckBox(QStringLiteral("Sposta i testi tradotti"), options);
  labelOffset_ = new QLabel(QStringLiteral("Distanza (mm):"), options);
  editOffset_ = new QDoubleSpinBox(options);
  editOffset_->setRange(-1e6, 1e6);
  editOffset_->setDecimals(2);
  opt->addWidget(checkOffset_, row++, 0, 1, 2);
  opt->addWidget(labelOffset_, row, 0);
  opt->addWidget(editOffset_, row++, 1);
  connect(checkOffset_, &QCheckBox::toggled, this, [this] { OffsetChanged(); });
  comboSeparator_ = new QComboBox(options);
  for (const QString& separator : DefaultSeparator) comboSeparator_->addItem("[" + separator + "]");
  comboSepFrase_ = new QComboBox(options);
  comboSepFrase_->addItem(QStringLiteral("Nessuno"));
  for (const QString& separator : kSentenceSeparators) comboSepFrase_->addItem("[" + separator + "]");
  comboSepFrase_->setCurrentIndex(0);
  opt->addWidget(new QLabel(QStringLiteral("Separatore lingue:"), options), row, 0);
  opt->addWidget(comboSeparator_, row++, 1);
  opt->addWidget(new QLabel(QStringLiteral("Separatore frasi:"), options), row, 0);
  opt->addWidget(comboSepFrase_, row++, 1);

  auto* profileBox = new QGroupBox(QStringLiteral("Profilo di traduzione"), options);
  auto* profileLayout = new QGridLayout(profileBox);
  comboProfile_ = new QComboBox(profileBox);
  connect(comboProfile_, &QComboBox::activated, this, [this] { LoadPairs(); });
  listPairs_ = new QTreeWidget(profileBox);
  listPairs_->setRootIsDecorated(false);
  connect(listPairs_, &QTreeWidget::itemDoubleClicked, this, [this] { EditPair(); });
  profileLayout->addWidget(comboProfile_, 0, 0, 1, 3);
  const auto button = [&](const QString& text, int r, int c, void (TFormTradUtils::*work)()) {
    auto* b = new QPushButton(text, profileBox);
    connect(b, &QPushButton::clicked, this, work);
    profileLayout->addWidget(b, r, c);
  };
  button(QStringLiteral("&Nuovo..."), 1, 0, &TFormTradUtils::NewProfile);
  button(QStringLiteral("&Rimuovi"), 1, 1, &TFormTradUtils::RemoveProfile);
  button(QStringLiteral("&Predefinito"), 1, 2, &TFormTradUtils::RestoreDefaultProfile);
  profileLayout->addWidget(listPairs_, 2, 0, 1, 3);
  button(QStringLiteral("&Aggiungi"), 3, 0, &TFormTradUtils::AddPair);
  button(QStringLiteral("&Modifica"), 3, 1, &TFormTradUtils::EditPair);
  button(QStringLiteral("&Elimina"), 3, 2, &TFormTradUtils::DeletePair);
  tabs_->addTab(options, QStringLiteral("Opzioni"));
  tabs_->addTab(profileBox, QStringLiteral("Profili"));
  tabs_->setCurrentIndex(0);

  auto* buttons = new QDialogButtonBox(this);
  buttonOk_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
  QPushButton* help = buttons->addButton(QStringLiteral("&Aiuto"), QDialogButtonBox::HelpRole);
  connect(buttonOk_, &QPushButton::clicked, this, [this] { ButtonOK(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(16); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons);
}

void TFormTradUtils::SetDialog(PTradParams ParTradParams) {
  loading_ = true;
  TradParams = ParTradParams;
  std::memcpy(FParams.get(), ParTradParams, sizeof(STradParams));
  ActivateLanguages();
  FillLanguages();
  comboMode_->setCurrentIndex(std::clamp(RegInt(QStringLiteral("TranslMode"), 1), 0, 1));

  const int sheets = TradParams->SheetsSelCount;
  const QStringList scopeNames = {
      QStringLiteral("Ma&nuale"),
      sheets != 0 ? QStringLiteral("Fogli selezionati (%1)").arg(sheets) : QStringLiteral("&Foglio corrente"),
      QStringLiteral("T&utto il disegno"), QStringLiteral("Tutto lo schema")};
  for (int i = 0; i < 4; ++i) scopes_->button(i)->setText(scopeNames[i]);
  const int scope = sheets != 0 ? 1 : RegInt(QStringLiteral("Selection"), 0);
  scopes_->button(scope >= 0 && scope < 4 ? scope : 0)->setChecked(true);

  comboStyle_->clear();
  TAttr* styles = nullptr;
  std::memcpy(&styles, &TradParams->ListaStili, sizeof styles);  // packed: may be unaligned
  for (const TAttr* node = styles; node; node = node->Next) comboStyle_->addItem(AttrValue(*node));
  const int style = comboStyle_->findText(RegReadStr(kTranslatorKey, QStringLiteral("Style"), QStringLiteral("Standard"), true));
  comboStyle_->setCurrentIndex(style >= 0 ? style : 0);
  checkStyle_->setChecked(RegInt(QStringLiteral("StyleEn"), 0) == 1);
  comboStyle_->setEnabled(checkStyle_->isChecked());
  const int caracter = RegInt(QStringLiteral("Caracter"), 0);
  checkUpper_->setChecked(caracter == 1);
  checkLower_->setChecked(caracter == 2);
  checkNoAttr_->setChecked(RegInt(QStringLiteral("NoAttr"), 0) == 1);
  checkNoText_->setChecked(RegInt(QStringLiteral("NoText"), 0) == 1);
  checkUnderline_->setChecked(RegInt(QStringLiteral("UnderLine"), 0) == 1);
  checkOverline_->setChecked(RegInt(QStringLiteral("UpLine"), 0) == 1);
  checkEdiAct_->setChecked(RegInt(QStringLiteral("EdiAct"), 1) == 1);
  checkOpenEdi_->setEnabled(checkEdiAct_->isChecked());
  checkOpenEdi_->setChecked(checkEdiAct_->isChecked() && RegReadBool(kTranslatorKey, QStringLiteral("OpenEdi"), false));
  checkKeepNoTrad_->setChecked(RegInt(QStringLiteral("MantieniAttrNoTrad"), 1) == 1);
  checkDeleteNoSel_->setChecked(RegInt(QStringLiteral("EliminaNoSel"), 0) == 1);
  checkOffset_->setChecked(RegReadBool(kTranslatorKey, QStringLiteral("OffsetOn"), false));
  editOffset_->setValue(RegReadFloat(kTranslatorKey, QStringLiteral("AttrOffset"), 0));
  checkWords_->setChecked(RegInt(QStringLiteral("CheckWords"), 1) == 1);
  const int separator = RegInt(QStringLiteral("Separator"), 0);
  comboSeparator_->setCurrentIndex(separator >= 0 && separator < comboSeparator_->count() ? separator : 0);
  const int sepFrase = RegInt(QStringLiteral("SepFrase"), 0);
  comboSepFrase_->setCurrentIndex(sepFrase >= 0 && sepFrase < comboSepFrase_->count() ? sepFrase : 0);

  const int dict = TradParams->DictIndex < 0 ? DictData->DictIndex() : TradParams->DictIndex;
  comboDict_->setCurrentIndex(comboDict_->findData(dict));
  DictChanged();

  LoadProfiles(FieldText(TradParams->Profile, kTextChars));
  loading_ = false;
  ModeChanged();
  OffsetChanged();
}

void TFormTradUtils::ActivateLanguages() {
  TLanguageCodes actives(true, false);
  TLanguageCodes all(false, false);
  std::vector<qint32> activate;
  QStringList names;
  const int count = LanguageCount(*FParams);
  for (int i = 0; i < count; ++i) {
    qint32& id = FParams->A_Lingua_ID[i];
    if (id == 0) id = i + 1;
    // An id the suite does not know cannot be activated: it is left to the host.
    if (actives.FindById(id) || !all.FindById(id) ||
        std::find(activate.begin(), activate.end(), id) != activate.end())
      continue;
    activate.push_back(id);
    names << all.GetLanguageName(id);
  }
  if (activate.empty()) return;
  actives.SetActive(activate);
  win::MessageBox(HandleOfWidget(this),
                  QStringLiteral("Rilevate ed attivate le lingue: %1%2").arg(QStringLiteral("\n"), names.join(u'\n')),
                  windowTitle(), win::MB_OK | win::MB_ICONINFORMATION);
}

void TFormTradUtils::FillLanguages() {
  TLanguageCodes all(false, false);
  const qint32 primary = all.GetPrimaryLanguageId();
  if (TradParams->Da_Lingua_ID == 0) {
    const QString code = IniReadStr(ProfilesFileName(), QStringLiteral("CurrentDwg"), QStringLiteral("Lingua"), QString());
    const TLanguageCode* language = code.isEmpty() ? nullptr : all.FindByCode(code);
    TradParams->Da_Lingua_ID = language ? language->LanguageId : primary;
  }
  comboLangFrom_->clear();
  listLangTo_->clear();
  FLangFromIndex = -1;
  const int count = LanguageCount(*TradParams);
  for (int i = 0; i < count; ++i) {
    // The position counted from 1, as the activation step took it, with no cap at 5: capped,
    // every unset language from the fifth on would share id 5, the main-language list could
    // not tell them apart, and OK would hand back other ids than the ones shown.
    if (TradParams->A_Lingua_ID[i] == 0) TradParams->A_Lingua_ID[i] = i + 1;
    FParams->A_Lingua_ID[i] = TradParams->A_Lingua_ID[i];
    const qint32 id = TradParams->A_Lingua_ID[i];
    const QString desc = FieldText(TradParams->A_Lingua_Desc[i], kTextChars);
    comboLangFrom_->addItem(desc, id);
    if (id == TradParams->Da_Lingua_ID) comboLangFrom_->setCurrentIndex(comboLangFrom_->count() - 1);
    if (id == primary && FLangFromIndex < 0) FLangFromIndex = i;
    const QString name = all.GetLanguageName(id);
    auto* item = new QListWidgetItem(name.isEmpty() || name == desc ? desc : desc + " (" + name + ")", listLangTo_);
    item->setData(Qt::UserRole, i);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(TradParams->A_Lingua_Sel[i] > 0 ? Qt::Checked : Qt::Unchecked);
  }
  if (FLangFromIndex < 0) FLangFromIndex = 0;
  if (comboLangFrom_->count() == 0) comboLangFrom_->addItem(all.GetLanguageName(primary), primary);
  if (comboLangFrom_->currentIndex() < 0 || comboLangFrom_->itemData(comboLangFrom_->currentIndex()).toInt() != TradParams->Da_Lingua_ID)
    comboLangFrom_->setCurrentIndex(std::min(FLangFromIndex, int(comboLangFrom_->count()) - 1));
}

void TFormTradUtils::ModeChanged() {
  const bool multilayer = comboMode_->currentIndex() == 1;
  comboSeparator_->setEnabled(!multilayer);
  checkDeleteNoSel_->setEnabled(multilayer);
  comboSepFrase_->setEnabled(multilayer);
  if (multilayer) listPairs_->setHeaderLabels({QStringLiteral("Attributo da tradurre:")});
  else listPairs_->setHeaderLabels({QStringLiteral("Attributo da tradurre:"), QStringLiteral("Attributo di destinazione:")});
  listPairs_->setColumnCount(multilayer ? 1 : 2);
  listPairs_->setColumnWidth(0, 160);
  listPairs_->setColumnWidth(1, 160);
  labelHint_->setText(
      multilayer ? QString::fromUtf8("In questa modalità le voci tradotte sono poste su diversi layer e sono "
                                     "visualizzabili una alla volta.")
                 : QString::fromUtf8("In questa modalità le traduzioni degli attributi sono inserite negli attributi "
                                     "di destinazioni specificati. Le traduzioni dei testi sono poste in elenco nel "
                                     "disegno."));
}

void TFormTradUtils::OffsetChanged() {
  labelOffset_->setEnabled(checkOffset_->isChecked());
  editOffset_->setEnabled(checkOffset_->isChecked());
}

void TFormTradUtils::DictChanged() {
  if (comboDict_->currentIndex() < 0) return;
  DictData->SetDictIndex(comboDict_->currentData().toInt());
  DictData->SaveIndex();
  DictData->Broadcast(HandleOfWidget(this));
}

void TFormTradUtils::LoadProfiles(const QString& select) {
  LoadTranslationProfiles(comboProfile_);
  const int index = comboProfile_->findText(select);
  comboProfile_->setCurrentIndex(index >= 0 ? index : 0);
  LoadPairs();
}

void TFormTradUtils::LoadPairs() {
  listPairs_->clear();
  for (const TTradPair& pair : LoadTradProfile(comboProfile_->currentText()))
    new QTreeWidgetItem(listPairs_, {pair.FromAttr, pair.ToAttr});
}

QList<TTradPair> TFormTradUtils::Pairs() const {
  QList<TTradPair> pairs;
  for (int i = 0; i < listPairs_->topLevelItemCount(); ++i)
    pairs << TTradPair{listPairs_->topLevelItem(i)->text(0), listPairs_->topLevelItem(i)->text(1)};
  return pairs;
}

void TFormTradUtils::SavePairs() { SaveTradProfile(comboProfile_->currentText(), Pairs()); }

void TFormTradUtils::NewProfile() {
  std::unique_ptr<TFormAddAttr> editor(NewForm<TFormAddAttr>(QString(), TTradPair{}, this));
  if (qn::ExecModal(*editor) != QDialog::Accepted) return;
  SaveTradProfile(editor->Profile(), {editor->Pair()});
  LoadProfiles(editor->Profile());
}

void TFormTradUtils::RemoveProfile() {
  if (comboProfile_->currentIndex() < 0) return;
  if (win::MessageBox(HandleOfWidget(this), QStringLiteral("Rimuovere il profilo selezionato?"), windowTitle(),
                      win::MB_YESNO | win::MB_ICONQUESTION) != win::IDYES)
    return;
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(Paths().MainIniFile);
  ini->EraseSection(kTradPrefix + comboProfile_->currentText());
  IniUpdateFile(*ini);
  LoadProfiles(QString());
}

void TFormTradUtils::RestoreDefaultProfile() {
  if (win::MessageBox(HandleOfWidget(this), QStringLiteral("Ripristinare il profilo di traduzione predefinito?"),
                      windowTitle(), win::MB_YESNO | win::MB_ICONQUESTION) != win::IDYES)
    return;
  LoadProfiles(CreateDefaultTranslationProfile());
}

void TFormTradUtils::AddPair() {
  if (comboProfile_->currentText().isEmpty()) return;
  std::unique_ptr<TFormAddAttr> editor(NewForm<TFormAddAttr>(comboProfile_->currentText(), TTradPair{}, this));
  if (qn::ExecModal(*editor) != QDialog::Accepted) return;
  new QTreeWidgetItem(listPairs_, {editor->Pair().FromAttr, editor->Pair().ToAttr});
  SavePairs();
}

void TFormTradUtils::EditPair() {
  QTreeWidgetItem* item = listPairs_->currentItem();
  if (comboProfile_->currentText().isEmpty() || !item) return;
  std::unique_ptr<TFormAddAttr> editor(
      NewForm<TFormAddAttr>(comboProfile_->currentText(), TTradPair{item->text(0), item->text(1)}, this));
  if (qn::ExecModal(*editor) != QDialog::Accepted) return;
  item->setText(0, editor->Pair().FromAttr);
  item->setText(1, editor->Pair().ToAttr);
  SavePairs();
}

void TFormTradUtils::DeletePair() {
  QTreeWidgetItem* item = listPairs_->currentItem();
  if (comboProfile_->currentText().isEmpty() || !item) return;
  delete item;
  SavePairs();
}

void TFormTradUtils::ButtonOK() {
  STradParams& r = *TradParams;
  r.Modo = comboMode_->currentIndex();
  const int scope = std::max(0, scopes_->checkedId());
  RegWriteInt(kTranslatorKey, QStringLiteral("TranslMode"), r.Modo);
  RegWriteInt(kTranslatorKey, QStringLiteral("Selection"), scope);

  std::memset(r.A_Lingua_Desc, 0, sizeof r.A_Lingua_Desc);  // Reset
  std::memset(r.A_Lingua_Layer, 0, sizeof r.A_Lingua_Layer);
  r.Da_Lingua_ID = comboLangFrom_->currentData().toInt();
  for (int k = 0; k < listLangTo_->count() && k < PARTKIT_TRAD_LANGUAGES; ++k) {
    const QListWidgetItem* item = listLangTo_->item(k);
    const int i = item->data(Qt::UserRole).toInt();
    r.A_Lingua_ID[k] = FParams->A_Lingua_ID[i];
    std::memcpy(r.A_Lingua_Desc[k], FParams->A_Lingua_Desc[i], sizeof r.A_Lingua_Desc[k]);
    std::memcpy(r.A_Lingua_Layer[k], FParams->A_Lingua_Layer[i], sizeof r.A_Lingua_Layer[k]);
    r.A_Lingua_Layer_Status[k] = FParams->A_Lingua_Layer_Status[i];
    r.A_Lingua_Sel[k] = item->checkState() == Qt::Checked ? 1 : 0;
  }

  const auto store = [](const char* name, int32_t& field, bool on) {
    field = on ? 1 : 0;
    RegWriteInt(kTranslatorKey, name, field);
  };
  store("StyleEn", r.ApplicaStile, checkStyle_->isChecked());
  SetFieldText(r.Stile, kTextChars, comboStyle_->currentText());
  RegWriteStr(kTranslatorKey, QStringLiteral("Style"), comboStyle_->currentText());
  store("NoAttr", r.EscludiBlocchi, checkNoAttr_->isChecked());
  store("NoText", r.EscludiTesti, checkNoText_->isChecked());
  store("UnderLine", r.Sottolinea, checkUnderline_->isChecked());
  store("UpLine", r.Sopralinea, checkOverline_->isChecked());
  r.Carattere = checkUpper_->isChecked() ? 1 : checkLower_->isChecked() ? 2 : 0;
  RegWriteInt(kTranslatorKey, QStringLiteral("Caracter"), r.Carattere);
  store("EdiAct", r.SalvaVociNonTradotte, checkEdiAct_->isChecked());
  RegWriteBool(kTranslatorKey, QStringLiteral("OpenEdi"), checkOpenEdi_->isChecked());
  store("MantieniAttrNoTrad", r.MantieniAttrNonTradotti, checkKeepNoTrad_->isChecked());
  store("EliminaNoSel", r.EliminaAttNonSelez, checkDeleteNoSel_->isChecked());
  r.OffsetOn = checkOffset_->isChecked() ? 1 : 0;
  RegWriteBool(kTranslatorKey, QStringLiteral("OffsetOn"), checkOffset_->isChecked());
  const double offset = editOffset_->value();
  std::memcpy(&r.OffsetMultilayer, &offset, sizeof offset);
  RegWriteFloat(kTranslatorKey, QStringLiteral("AttrOffset"), offset);

  SetFieldText(r.Separatore, kTextChars, DefaultSeparator.value(comboSeparator_->currentIndex()));
  SetFieldText(r.SepFrase, kTextChars,
               comboSepFrase_->currentIndex() <= 0 ? QString() : Bracketed(comboSepFrase_->currentText()));
  store("CheckWords", r.CheckWords, checkWords_->isChecked());
  RegWriteInt(kTranslatorKey, QStringLiteral("Separator"), comboSeparator_->currentIndex());
  RegWriteInt(kTranslatorKey, QStringLiteral("SepFrase"), comboSepFrase_->currentIndex());

  SetFieldText(r.Profile, kTextChars, comboProfile_->currentText());
  RegWriteStr(kTranslatorKey, QStringLiteral("TradProfile"), comboProfile_->currentText());
  if (comboDict_->currentIndex() >= 0) r.DictIndex = comboDict_->currentData().toInt();
  done(3 + scope);
}

int32_t Traduttore(win::HWND owner, PTradParams params) {
  StoreOwnerWindow(owner);
  if (!params || !EnsureGuiHost(TGuiNeed::ModalDialog)) return 2;
  InitExportCall();
  std::unique_ptr<TFormTradUtils> form(NewForm<TFormTradUtils>());
  form->SetDialog(params);
  const int result = qn::ExecModal(*form);
  return result == QDialog::Rejected ? 2 : result;  // "Annulla" and closing the window
}

}  // namespace qn::partkit
