#include "reports/ui/form_prt_settings.h"

#include "common/files/path_routines.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/modules/common_dialogs.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "common/trees/text_list.h"
#include "platform/win/text_buffer.h"
#include "reports/ui/form_select_from_list.h"
#include "reports/ui/pdf_publish_params.h"
#include "reports/ui/sheet_keys.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "tables/project/language_codes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace qn {

namespace {

constexpr QChar kBar = u'\u00A6';
constexpr qsizetype kFileChars = 260;

QString Text(const char16_t* buffer, qsizetype size) { return win::TextFromBuffer(buffer, size); }

// Boolean options: registry value, caption, default.
struct TOption {
  const char* Name;
  const char* Caption;
  bool Default;
};
constexpr TOption kOptions[] = {
    {"LineWeights", "Stampa spessori linea oggetto", true},
    {"HidePoints", "N&ascondi marcatori e vincoli filo", false},
    {"Dynamic", "Inserisci riferimenti incrociati", true},
    {"MultiLanguage", "Pdf multilingua", false},
    {"PDFA", "Salva pdf in formato PDF/A", true},
    {"BookmarksSheets", "Elenco fogli strutturato", false},
    {"BookmarksComponents", "Elenco componenti strutturato", false},
    {"Notes", "Riporta annotazioni con i materiali assegnati", false},
    {"Documents", "Aggiungi la tabella ed i documenti allegati ai materiali", true},
    {"TrueType", "Converti stili .shx in", false},
    {"ResetStyle", "Ripristina stile testo al termine", true},
    {"Layout3D", "Aggiungi il modello &3D dei fogli di layout quadri", false},
    {"PublishOnZeDeder", "&Pubblica il file PDF in ZE Deder", false},
    {"ShowWireBranches", "Mostra sezione e colore dei fili", false},
    {"Codice1", "Sta&mpa codice alternativo", false},
};

QString SheetdeskKey() { return SuiteRegKey() + QStringLiteral("\\Sheetdesk"); }

std::unique_ptr<TFormPrtSettings>& KeptSettings() {
  static std::unique_ptr<TFormPrtSettings> form;
  return form;
}

}  // namespace

TFormPrtSettings::TFormPrtSettings(TSchemaEntities entities)
    : FRegSettings(SuiteRegKey() + QStringLiteral("\\Toolbench\\PrintPdf")), FEntities(std::move(entities)) {
  setWindowTitle(QStringLiteral("Salva in PDF"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Regolare le impostazioni desiderate per il salvataggio in formato PDF."), this));

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel(QStringLiteral("Nome del file:"), this));
  FFileEdit = new QLineEdit(this);
  fileRow->addWidget(FFileEdit, 1);
  auto* fileMenuButton = new QToolButton(this);
  fileMenuButton->setText(QStringLiteral("..."));
  fileRow->addWidget(fileMenuButton);
  layout->addLayout(fileRow);
  auto* fileMenu = new QMenu(this);
  QAction* choose = fileMenu->addAction(QStringLiteral("Scegli..."));
  QAction* keep = fileMenu->addAction(QStringLiteral("Mantieni il nome del file modificato"));
  keep->setCheckable(true);
  keep->setChecked(RegReadUserInt(QStringLiteral("Utils"), QStringLiteral("UsePdfSaved"), 0) != 0);
  connect(fileMenuButton, &QToolButton::clicked, this, [fileMenu] { fileMenu->popup(QCursor::pos()); });
  connect(choose, &QAction::triggered, this, [this] {
    QString name = FFileEdit->text();
    if (SaveFileDialog(Handle(), QStringLiteral("File PDF|*.pdf"), QStringLiteral(".pdf"), name)) FFileEdit->setText(name);
  });
  connect(keep, &QAction::toggled, this,
          [](bool on) { RegWriteUserInt(QStringLiteral("Utils"), QStringLiteral("UsePdfSaved"), on ? 1 : 0); });

  auto* sheetsBox = new QGroupBox(QStringLiteral("Fogli"), this);
  auto* sheetsLayout = new QVBoxLayout(sheetsBox);
  FSheets = new QButtonGroup(this);
  const char* sheetTexts[] = {"Tutti", "Foglio corrente", "Filtra per ubicazione", "Filtra per funzione",
                              "Filtra per gruppo"};
  for (int i = 0; i < 5; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(sheetTexts[i]), sheetsBox);
    FSheets->addButton(radio, i);
    sheetsLayout->addWidget(radio);
  }
  FSheets->button(SheetsAll)->setChecked(true);
  FFilter = new QPushButton(QStringLiteral("Filtro..."), sheetsBox);
  sheetsLayout->addWidget(FFilter);
  sheetsLayout->addWidget(new QLabel(
      QStringLiteral("Per stampare un sottoinsieme parziale di fogli eseguire il comando da Lista fogli dopo averli selezionati."),
      sheetsBox));
  connect(FSheets, &QButtonGroup::idClicked, this, [this] { ApplyFilterRule(); });
  connect(FFilter, &QPushButton::clicked, this, [this] { ChooseFilter(); });

  auto* grid = new QGridLayout;
  FMedia = new QComboBox(this);
  FPlotStyle = new QComboBox(this);
  FPlotType = new QComboBox(this);
  FPlotType->addItems({QStringLiteral("Estensioni"), QStringLiteral("Vista multifoglio")});
  grid->addWidget(new QLabel(QStringLiteral("Dimensioni foglio:"), this), 0, 0);
  grid->addWidget(FMedia, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Tabella stili stampa:"), this), 1, 0);
  grid->addWidget(FPlotStyle, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Elementi da stampare"), this), 2, 0);
  grid->addWidget(FPlotType, 2, 1);
  int row = 3;
  auto* stylesBox = new QGroupBox(QStringLiteral("Stili di testo"), this);
  auto* stylesLayout = new QVBoxLayout(stylesBox);
  stylesLayout->addWidget(new QLabel(QStringLiteral("Per attivare le ricerche nel file pdf è necessario convertire gli "
                                                    "stili di testo .shx in caratteri TrueType."),
                                     stylesBox));
  for (const TOption& option : kOptions) {
    const QLatin1String name(option.Name);
    const bool textStyle = name == QLatin1String("TrueType") || name == QLatin1String("ResetStyle");
    auto* box = new QCheckBox(QString::fromUtf8(option.Caption), textStyle ? static_cast<QWidget*>(stylesBox) : this);
    FChecks.insert(name, box);
    if (textStyle)
      stylesLayout->addWidget(box);
    else
      grid->addWidget(box, row++, 0, 1, 2);
  }
  FChecks.value(QStringLiteral("MultiLanguage"))
      ->setToolTip(QStringLiteral("Pdf multilingua\nRichiede la traduzione in modalità multilayer e \"Includi informazioni "
                                  "sui layer\" attiva in Opzioni PDF"));
  FCodice1Index = new QComboBox(this);
  FCodice1Index->addItems(
      {QStringLiteral("Codice alternativo"), QStringLiteral("Codice alternativo 2"), QStringLiteral("Codice alternativo 3")});
  grid->addWidget(FCodice1Index, row++, 1);
  FZoomLabel = new QLabel(QStringLiteral("Fattore di zoom:"), this);
  FZoom = new QComboBox(this);
  FZoom->addItems({QStringLiteral("100% (%1)").arg(QStringLiteral("Pagina intera")), QStringLiteral("200%"),
                   QStringLiteral("400%")});
  grid->addWidget(FZoomLabel, row, 0);
  grid->addWidget(FZoom, row++, 1);
  FLanguageLabel = new QLabel(QStringLiteral("Lingua documenti:"), this);
  FLanguage = new QComboBox(this);
  grid->addWidget(FLanguageLabel, row, 0);
  grid->addWidget(FLanguage, row++, 1);
  FFont = new QComboBox(stylesBox);
  for (const QString& family : QFontDatabase::families())
    if (!family.startsWith(u'@')) FFont->addItem(family);
  stylesLayout->addWidget(FFont);
  FOptions3D = new QPushButton(QStringLiteral("..."), this);
  grid->addWidget(FOptions3D, row++, 1);
  connect(FOptions3D, &QPushButton::clicked, this, [this] {
    TQnPdfPublish_Params own{};
    RunPdfPublishParams(own, true, Handle());
  });

  auto* left = new QVBoxLayout;
  left->addWidget(sheetsBox);
  left->addWidget(stylesBox);
  left->addStretch(1);
  auto* body = new QHBoxLayout;
  body->addLayout(left);
  body->addLayout(grid, 1);
  layout->addLayout(body);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Annulla"), this);
  ok->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] {
    if (Store()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  for (const char* name : {"Dynamic", "Documents", "Codice1", "BookmarksSheets", "BookmarksComponents"})
    connect(FChecks.value(QLatin1String(name)), &QCheckBox::clicked, this, [this] { ApplyCrossReferenceRule(); });
  connect(FChecks.value(QStringLiteral("TrueType")), &QCheckBox::toggled, this, [this](bool on) {
    FFont->setEnabled(on);
    FChecks.value(QStringLiteral("ResetStyle"))->setEnabled(on);
  });
  connect(FChecks.value(QStringLiteral("Layout3D")), &QCheckBox::toggled, FOptions3D, &QWidget::setEnabled);
}

QCheckBox* TFormPrtSettings::Check(const QString& registryName) const { return FChecks.value(registryName); }

void TFormPrtSettings::Init(TQnPrinterSettings* settings, bool onlySetup) {
  FData = settings;
  FPrinted = false;
  FGroupList.clear();
  const QString groupField = Text(settings->GroupField, 256);
  DBDATA sheets = nullptr;
  const QString schema = Text(settings->UbicInfo.SchFilename, 260);
  if (!groupField.isEmpty() && !schema.isEmpty() &&
      DbfOpenPlain(QFileInfo(schema).path() + u'/' + QFileInfo(schema).completeBaseName() + QStringLiteral(".SCH"), sheets)) {
    for (int rc = d4top(sheets); rc == 0; rc = d4skip(sheets, 1)) {
      if (d4deleted(sheets)) continue;
      const QString group = DbfGetStr(sheets, groupField).trimmed();
      bool known = false;
      for (auto it = FGroupList.cbegin(); it != FGroupList.cend() && !known; ++it)
        known = it.key().compare(group, Qt::CaseInsensitive) == 0;
      if (!known) FGroupList.insert(group, true);
    }
    DbfClose(sheets);
  }
  ApplyFilterRule();

  FSeparators = RegReadStr(FRegSettings, QStringLiteral("Separators"), QStringLiteral("_"), true);
  for (const TOption& option : kOptions) {
    if (QLatin1String(option.Name) == QLatin1String("TrueType") || QLatin1String(option.Name) == QLatin1String("Codice1"))
      continue;
    FChecks.value(QLatin1String(option.Name))->setChecked(RegReadBool(FRegSettings, QLatin1String(option.Name), option.Default));
  }
  const QString media =
      RegReadStr(FRegSettings, QStringLiteral("Media"), QStringLiteral("ISO_full_bleed_A4_(297.00_x_210.00_MM)"), true);
  const QString plotStyle = RegReadStr(FRegSettings, QStringLiteral("PlotStyle"), QStringLiteral("monochrome.ctb"), true);
  settings->PlotType = RegReadInt(FRegSettings, QStringLiteral("PlotType"), 0, true);
  const int fontIndex = FFont->findText(RegReadStr(FRegSettings, QStringLiteral("Font"), font().family(), true));
  if (fontIndex >= 0) FFont->setCurrentIndex(fontIndex);
  FChecks.value(QStringLiteral("TrueType"))->setChecked(false);
  FFont->setEnabled(false);
  FChecks.value(QStringLiteral("ResetStyle"))->setEnabled(false);
  FOptions3D->setEnabled(FChecks.value(QStringLiteral("Layout3D"))->isChecked());

  FLanguage->clear();
  FLanguageCodes = {QString()};
  FLanguageIds = {0};
  FLanguage->addItem(QStringLiteral("(tutte)"));
  TLanguageCodes languages(true, true);
  languages.Init();
  for (qsizetype i = 0; i < languages.Count(); ++i) {
    FLanguage->addItem(languages.Items(i)->LanguageName);
    FLanguageCodes << languages.Items(i)->LanguageCode;
    FLanguageIds << languages.Items(i)->LanguageId;
  }
  const QString langSuffix = Text(settings->LangSuffix, 256);
  int language = 0;
  for (int i = 1; i < FLanguageCodes.size(); ++i)
    if (FLanguageCodes[i].compare(langSuffix, Qt::CaseInsensitive) == 0) language = i;
  FLanguage->setCurrentIndex(language);
  const int zoom = RegReadInt(FRegSettings, QStringLiteral("ZoomFactor"), 0, true);
  if (zoom >= 0 && zoom < FZoom->count()) FZoom->setCurrentIndex(zoom);
  FChecks.value(QStringLiteral("Codice1"))->setChecked(RegReadBool(SheetdeskKey(), QStringLiteral("Codice1"), false));
  FCodice1Index->setCurrentIndex(qBound(0, RegReadInt(SheetdeskKey(), QStringLiteral("Codice1Index"), 0, true), 2));
  ApplyCrossReferenceRule();

  FMedia->clear();
  for (TAttr* node = settings->MediaList; node; node = node->Next) {
    FMedia->addItem(AttrValue(*node), AttrTag(*node));
    if (AttrTag(*node) == media) FMedia->setCurrentIndex(FMedia->count() - 1);
  }
  FPlotStyle->clear();
  for (TAttr* node = settings->PlotStylesList; node; node = node->Next) {
    FPlotStyle->addItem(AttrTag(*node));
    if (AttrTag(*node) == plotStyle) FPlotStyle->setCurrentIndex(FPlotStyle->count() - 1);
  }
  FPlotType->setCurrentIndex(qBound(0, int(settings->PlotType), 1));
  FFileEdit->setText(Text(settings->FileName, kFileChars));

  const int selected = TextListCount(settings->ListaFogliSelezionati);
  QAbstractButton* current = FSheets->button(SheetsCurrent);
  current->setEnabled(selected > 0);
  if (selected > 0 && settings->WithSelection) {
    current->setText(QStringLiteral("Fogli selezionati (%1)").arg(selected));
    current->setChecked(true);
  }
  if (onlySetup) {
    FSheets->button(SheetsAll)->setChecked(true);
    for (QAbstractButton* button : FSheets->buttons()) button->setEnabled(false);
    FFilter->setEnabled(false);
    FFileEdit->setEnabled(false);
  }
  ApplyFilterRule();
}

void TFormPrtSettings::ApplyFilterRule() {
  const int id = FSheets->checkedId();
  FFilter->setEnabled(FSheets->button(id)->isEnabled() && id >= SheetsByLocation);
  ApplyCloudRule();
}

void TFormPrtSettings::ApplyCloudRule() {
  FChecks.value(QStringLiteral("PublishOnZeDeder"))
      ->setEnabled(!(FFilter->isEnabled() && FData && FData->UnFilePerFiltro != 0));
}

void TFormPrtSettings::ApplyCrossReferenceRule() {
  const bool dynamic = FChecks.value(QStringLiteral("Dynamic"))->isChecked();
  for (const char* name : {"Notes", "Documents", "BookmarksSheets", "BookmarksComponents"}) {
    QCheckBox* box = FChecks.value(QLatin1String(name));
    box->setEnabled(dynamic);
    if (!dynamic) box->setChecked(false);
  }
  FZoom->setEnabled(dynamic);
  FZoomLabel->setEnabled(dynamic);
  const bool documents = FChecks.value(QStringLiteral("Documents"))->isChecked();
  FLanguage->setEnabled(documents);
  FLanguageLabel->setEnabled(documents);
  QCheckBox* codice1 = FChecks.value(QStringLiteral("Codice1"));
  codice1->setEnabled(documents);
  FCodice1Index->setEnabled(codice1->isEnabled() && codice1->isChecked());
}

void TFormPrtSettings::ChooseFilter() {
  const int id = FSheets->checkedId();
  const int tipo = id == SheetsByLocation ? 0 : id == SheetsByFunction ? 1 : 2;
  std::unique_ptr<TFormSelectFromList> form(NewForm<TFormSelectFromList>());
  form->Init(FData, tipo, &FGroupList, FSeparators);
  if (qn::ExecModal(*form) != QDialog::Accepted) return;
  FSheets->button(SheetsByLocation + tipo)->setChecked(true);
  FSeparators = form->Separators();
  ApplyCloudRule();
}

bool TFormPrtSettings::Store() {
  const QString file = FFileEdit->text().trimmed();
  const QFileInfo info(file);
  if (file.isEmpty() || !CheckFileNameChars(info.fileName(), true, Handle())) return false;
  if (!info.exists()) {
    // A new file must be creatable, with a path shorter than 256 characters.
    QFile probe(file);
    if (file.size() >= 256 || !info.dir().exists() || !probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      AppMessageBox(QStringLiteral("Impossibile salvare il file \"%1\".").arg(file), win::MB_ICONWARNING, Handle());
      return false;
    }
    probe.close();
    probe.remove();
  } else if (!info.isWritable()) {
    // The existing file stays until the PDF replaces it; it must be replaceable.
    AppMessageBox(QStringLiteral("Impossibile salvare il file \"%1\".").arg(file), win::MB_ICONWARNING, Handle());
    return false;
  }
  if (FChecks.value(QStringLiteral("MultiLanguage"))->isChecked() && FChecks.value(QStringLiteral("PDFA"))->isChecked()) {
    AppMessageBox(QStringLiteral("Il formato PDF/A non è compatibile con la modalità multilingua."), win::MB_ICONWARNING,
                  Handle());
    return false;
  }
  RegWriteStr(FRegSettings, QStringLiteral("Separators"), FSeparators);
  FData->PrintLineweights = FChecks.value(QStringLiteral("LineWeights"))->isChecked() ? 1 : 0;
  FData->PlotType = FPlotType->currentIndex();
  if (FMedia->currentIndex() >= 0) win::CopyTextToBuffer(FData->Media, 256, FMedia->currentData().toString());
  if (FPlotStyle->currentIndex() >= 0) win::CopyTextToBuffer(FData->PlotStyle, 256, FPlotStyle->currentText());
  win::CopyTextToBuffer(FData->FileName, kFileChars, file);
  RegWriteStr(FRegSettings, QStringLiteral("Media"), Text(FData->Media, 256));
  RegWriteStr(FRegSettings, QStringLiteral("PlotStyle"), Text(FData->PlotStyle, 256));
  RegWriteInt(FRegSettings, QStringLiteral("PlotType"), FData->PlotType);
  RegWriteInt(FRegSettings, QStringLiteral("ZoomFactor"), FZoom->currentIndex());
  for (const TOption& option : kOptions)
    if (QLatin1String(option.Name) != QLatin1String("Codice1"))
      RegWriteBool(FRegSettings, QLatin1String(option.Name), FChecks.value(QLatin1String(option.Name))->isChecked());
  if (FFont->currentIndex() >= 0) RegWriteStr(FRegSettings, QStringLiteral("Font"), FFont->currentText());
  const int language = qMax(0, FLanguage->currentIndex());
  RegWriteStr(FRegSettings, QStringLiteral("DocumentsLanguage"), FLanguageCodes.value(language));
  RegWriteInt(FRegSettings, QStringLiteral("DocumentsLanguageId"), FLanguageIds.value(language));
  RegWriteBool(SheetdeskKey(), QStringLiteral("Codice1"), FChecks.value(QStringLiteral("Codice1"))->isChecked());
  RegWriteInt(SheetdeskKey(), QStringLiteral("Codice1Index"), FCodice1Index->currentIndex());
  return true;
}

void TFormPrtSettings::MarkSheets(const QSet<QString>& keys) {
  for (TAttr* node = FData->ListaFogli; node; node = node->Next) node->Index = keys.contains(SheetKey(*node)) ? 1 : 0;
}

void TFormPrtSettings::SetFileForItem(const QString& code) {
  const QFileInfo base(FFileEdit->text().trimmed());
  const QString name = base.path() + u'/' + base.completeBaseName() + FSeparators + ValidFileNameChars(code) +
                       QStringLiteral(".pdf");
  win::CopyTextToBuffer(FData->FileName, kFileChars, name);
}

int TFormPrtSettings::PrintStep() {
  const int choice = FSheets->checkedId();
  if (choice == SheetsAll || choice == SheetsCurrent) {
    if (FPrinted) return 0;
    MarkSelectedSheets(FData->ListaFogli, FData->ListaFogliSelezionati, choice == SheetsAll);
    FPrinted = true;
    return 1;
  }
  const bool oneFile = FData->UnFilePerFiltro > 0;
  QSet<QString> keys;
  bool taken = false;
  if (choice == SheetsByLocation || choice == SheetsByFunction) {
    QSet<QString> codes;
    for (TAttr* node = choice == SheetsByLocation ? FData->UbicInfo.UbicList : FData->UbicInfo.FunzList; node;
         node = node->Next) {
      if (!node->Visible) continue;
      node->Visible = 0;
      codes.insert(AttrTag(*node));
      if (oneFile) {
        SetFileForItem(AttrTag(*node));
        break;
      }
    }
    taken = !codes.isEmpty();
    const int count = FEntities.Count ? FEntities.Count(FData->UbicInfo.Dbc) : 0;
    for (int i = 0; taken && i < count; ++i) {
      const REntData* entity = FEntities.Get(FData->UbicInfo.Dbc, i);
      if (!entity || entity->Erased || Text(entity->ARE_SIM, 4) == QLatin1String("W")) continue;
      const QString code = choice == SheetsByLocation ? Text(entity->UBI_RIF, 44) : Text(entity->FUN_RIF, 24);
      if (codes.contains(code)) keys.insert(Text(entity->FOG_RIF, 12) + kBar + Text(entity->DWG_NOM, 68));
    }
  } else if (choice == SheetsByGroup) {
    const QString schema = Text(FData->UbicInfo.SchFilename, 260);
    DBDATA sheets = nullptr;
    if (!DbfOpenPlain(QFileInfo(schema).path() + u'/' + QFileInfo(schema).completeBaseName() + QStringLiteral(".SCH"),
                      sheets))
      return 0;
    const QString groupField = Text(FData->GroupField, 256);
    for (auto it = FGroupList.begin(); it != FGroupList.end(); ++it) {
      if (!it.value()) continue;
      it.value() = false;
      taken = true;
      for (int rc = d4top(sheets); rc == 0; rc = d4skip(sheets, 1))
        if (!d4deleted(sheets) && DbfGetStr(sheets, groupField).trimmed() == it.key())
          keys.insert(DbfGetStr(sheets, QStringLiteral("FOGLIO")).trimmed() + kBar +
                      DbfGetStr(sheets, QStringLiteral("FILE")).trimmed());
      if (oneFile) {
        SetFileForItem(it.key());
        break;
      }
    }
    DbfClose(sheets);
  } else {
    return 0;
  }
  MarkSheets(keys);
  return taken ? 1 : 0;
}

int RunPrinterSettings(TQnPrinterSettings* settings, bool silent, bool onlySetup, TSchemaEntities entities) {
  std::unique_ptr<TFormPrtSettings>& form = KeptSettings();
  form.reset(NewForm<TFormPrtSettings>(std::move(entities)));
  form->Init(settings, onlySetup);
  // Silent: the "OK" steps without the dialog; settings that cannot be stored give 0.
  if (silent) {
    if (form->Store()) return 1;
    form.reset();
    return 0;
  }
  if (qn::ExecModal(*form) == QDialog::Accepted) return 1;
  form.reset();
  return 0;
}

int RunPrinterPrint(TQnPrinterSettings* destination) {
  TFormPrtSettings* form = KeptSettings().get();
  if (!form) return 0;
  const int result = form->PrintStep();
  if (destination) *destination = *form->Record();
  return result;
}

int ClosePrinterSettings() {
  KeptSettings().reset();
  return 0;
}

}  // namespace qn
