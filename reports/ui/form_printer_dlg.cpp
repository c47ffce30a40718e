#include "reports/ui/form_printer_dlg.h"

#include "common/cad/drag_ini.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/modules/common_dialogs.h"
#include "common/modules/debug_module.h"
#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "common/trees/text_list.h"
#include "reports/ui/sheet_keys.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace qn {

namespace {

constexpr QChar kBar = u'\u00A6';
constexpr int kAffixChars = 128;

QString PrintKey() { return SuiteRegKey() + QStringLiteral("\\CAD Products\\Print"); }

void SetEditColour(QWidget* edit, bool enabled) {
  edit->setEnabled(enabled);
  edit->setBackgroundRole(enabled ? QPalette::Base : QPalette::Button);
}

std::unique_ptr<TFormPrinterDlg>& KeptDialog() {
  static std::unique_ptr<TFormPrinterDlg> dialog;
  return dialog;
}

}  // namespace

TFormPrinterDlg::TFormPrinterDlg() {
  setWindowTitle(QStringLiteral("Stampa fogli"));
  auto* choiceBox = new QGroupBox(QStringLiteral("Stampa"), this);
  FChoiceGroup = choiceBox;
  FChoices = new QButtonGroup(this);
  auto* choiceLayout = new QVBoxLayout(choiceBox);
  const QString choiceTexts[] = {QStringLiteral("&Tutto lo schema"), QStringLiteral("Fogli &selezionati"),
                                 QStringLiteral("Fogli &dispari"), QStringLiteral("Fogli &pari")};
  for (int i = 0; i < 4; ++i) {
    auto* radio = new QRadioButton(choiceTexts[i], choiceBox);
    FChoices->addButton(radio, i);
    choiceLayout->addWidget(radio);
  }
  FChoices->button(ChoiceAll)->setChecked(true);
  connect(FChoices, &QButtonGroup::idClicked, this, [this](int id) { Choose(TChoice(id)); });

  auto* deviceBox = new QGroupBox(QStringLiteral("Dispositivo di stampa"), this);
  FPicture = new QLabel(deviceBox);
  FDevice = new QLabel(deviceBox);
  FDevice->setObjectName(QStringLiteral("LabelDevice"));
  FPaper = new QLabel(deviceBox);
  auto* settings = new QPushButton(QStringLiteral("&Impostazioni"), deviceBox);
  FWebSheet = new QPushButton(QStringLiteral("&WebSheet"), deviceBox);
  FFrontespizio = new QCheckBox(QStringLiteral("&Frontespizio"), deviceBox);
  auto* deviceLayout = new QGridLayout(deviceBox);
  deviceLayout->addWidget(FPicture, 0, 0, 2, 1);
  deviceLayout->addWidget(FDevice, 0, 1, 1, 2);
  deviceLayout->addWidget(new QLabel(QStringLiteral("Dimensioni del foglio:"), deviceBox), 1, 1);
  deviceLayout->addWidget(FPaper, 1, 2);
  deviceLayout->addWidget(settings, 2, 0);
  deviceLayout->addWidget(FWebSheet, 2, 1);
  deviceLayout->addWidget(FFrontespizio, 2, 2);
  connect(settings, &QPushButton::clicked, this, [this] { done(kPrinterDlgSettings); });
  connect(FWebSheet, &QPushButton::clicked, this, [] { ShowPreferencesPlus(7); });

  auto* optionsBox = new QGroupBox(QStringLiteral("Opzioni"), this);
  FCopies = new QSpinBox(optionsBox);
  FCopies->setRange(1, 100);
  auto* copiesLabel = new QLabel(QStringLiteral("&Numero di copie:"), optionsBox);
  copiesLabel->setBuddy(FCopies);
  FInvert = new QCheckBox(QStringLiteral("&Ordine invertito"), optionsBox);
  FHidePoints = new QCheckBox(QStringLiteral("N&ascondi marcatori e vincoli filo"), optionsBox);
  FWatermark = new QComboBox(optionsBox);
  auto* watermarkLabel = new QLabel(QStringLiteral("&Filigrana:"), optionsBox);
  watermarkLabel->setBuddy(FWatermark);
  FSeparate = new QCheckBox(QStringLiteral("Crea fi&le separati"), optionsBox);
  FPrefix = new QLineEdit(optionsBox);
  FSuffix = new QLineEdit(optionsBox);
  FPrefix->setMaxLength(kAffixChars);
  FSuffix->setMaxLength(kAffixChars);
  FPrefixLabel = new QLabel(QStringLiteral("&Prefisso:"), optionsBox);
  FSuffixLabel = new QLabel(QStringLiteral("&Suffisso:"), optionsBox);
  FPrefixLabel->setBuddy(FPrefix);
  FSuffixLabel->setBuddy(FSuffix);
  auto* optionsLayout = new QGridLayout(optionsBox);
  optionsLayout->addWidget(copiesLabel, 0, 0);
  optionsLayout->addWidget(FCopies, 0, 1);
  optionsLayout->addWidget(FInvert, 1, 0, 1, 2);
  optionsLayout->addWidget(FHidePoints, 2, 0, 1, 2);
  optionsLayout->addWidget(watermarkLabel, 3, 0);
  optionsLayout->addWidget(FWatermark, 3, 1);
  optionsLayout->addWidget(FSeparate, 4, 0, 1, 2);
  optionsLayout->addWidget(FPrefixLabel, 5, 0);
  optionsLayout->addWidget(FPrefix, 5, 1);
  optionsLayout->addWidget(FSuffixLabel, 6, 0);
  optionsLayout->addWidget(FSuffix, 6, 1);
  connect(FSeparate, &QCheckBox::clicked, this, [this] { ApplySeparateRule(); });

  FList = new QTreeWidget(this);
  FList->setRootIsDecorated(false);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->header()->setSectionsClickable(false);
  connect(FList, &QTreeWidget::itemSelectionChanged, this, [this] { RowsSelectedByHand(); });

  auto* preview = new QPushButton(QStringLiteral("&Anteprima"), this);
  FPrint = new QPushButton(QStringLiteral("&Stampa"), this);
  auto* cancel = new QPushButton(QStringLiteral("Annulla"), this);
  auto* help = new QPushButton(QStringLiteral("&?"), this);
  FPrint->setDefault(true);
  connect(preview, &QPushButton::clicked, this, [this] { done(kPrinterDlgPreview); });
  connect(FPrint, &QPushButton::clicked, this, [this] { Print(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(2); });

  auto* left = new QVBoxLayout;
  left->addWidget(choiceBox);
  left->addWidget(deviceBox);
  left->addWidget(optionsBox);
  left->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(help);
  buttons->addStretch(1);
  buttons->addWidget(preview);
  buttons->addWidget(FPrint);
  buttons->addWidget(cancel);
  auto* body = new QHBoxLayout;
  body->addLayout(left);
  body->addWidget(FList, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addLayout(buttons);
  resize(ScaleValue(820), ScaleValue(520));

  // The watermarks: the drawings "PrnMark*.dwg" of the first symbol library.
  FWatermark->addItem(QStringLiteral("nessuna"));
  const QString lib0 = Paths().Lib0Dir;
  if (!lib0.isEmpty())
    for (const QString& file : QDir(lib0).entryList({QStringLiteral("PrnMark*.dwg")}, QDir::Files, QDir::NoSort))
      FWatermark->addItem(QFileInfo(file).completeBaseName().mid(7));
  const int stored = FWatermark->findText(RegReadStr(PrintKey(), QStringLiteral("Filigrana"), QString(), true).mid(7),
                                          Qt::MatchFixedString);
  FWatermark->setCurrentIndex(stored > 0 ? stored : 0);
  FInvert->setChecked(RegReadBool(PrintKey(), QStringLiteral("Invert"), false));
  FHidePoints->setChecked(RegReadBool(PrintKey(), QStringLiteral("HidePoints"), false));
  FCopies->setValue(RegReadInt(PrintKey(), QStringLiteral("Copies"), 1, true));
  FSeparate->setChecked(!RegReadBool(PrintKey(), QStringLiteral("Concatenate"), true));
  FPrefix->setText(RegReadStr(PrintKey(), QStringLiteral("Prefix"), QString(), true));
  FSuffix->setText(RegReadStr(PrintKey(), QStringLiteral("Suffix"), QString(), true));
  std::unique_ptr<TCustomIniFile> ini = CreateIni(Paths().MainIniFile);
  FFrontespizio->setChecked(!ini || ini->ReadBool(QStringLiteral("AdobePDF"), QStringLiteral("Frontespizio"), true));
  ApplySeparateRule();
}

void TFormPrinterDlg::Init(const QString& fileSchema, TAttr* listaFogli, TAttr* listaFogliSelezionati) {
  FFileSchema = fileSchema;
  FListaFogli = listaFogli;
  FUseSheetUbiFun = !fileSchema.isEmpty() && UsesSheetLocationFunctions(fileSchema);
  QStringList columns{QStringLiteral("Foglio")};
  QList<int> widths{60};
  if (FUseSheetUbiFun) {
    columns << QStringLiteral("Ubicazione") << QStringLiteral("Funzione");
    widths << 70 << 70;
  }
  columns << QStringLiteral("Titolo") << QStringLiteral("Disegno");
  widths << 240 << 90;
  FList->setHeaderLabels(columns);
  for (int i = 0; i < widths.size(); ++i) FList->setColumnWidth(i, ScaleByScreenPpi(widths[i]));

  const QSet<QString> selected = SelectedSheetKeys(listaFogliSelezionati);
  FChoosing = true;
  FList->setUpdatesEnabled(false);
  FList->clear();
  QTreeWidgetItem* firstSelected = nullptr;
  for (TAttr* node = listaFogli; node; node = node->Next) {
    if (AttrTag(*node) == QLatin1String("*")) FChoiceGroup->setEnabled(false);
    QStringList fields = AttrValue(*node).split(kBar);
    while (fields.size() < 7) fields << QString();
    QStringList texts;
    if (FUseSheetUbiFun)
      texts << fields[2] << fields[3] << fields[4];
    else
      texts << fields[0];
    texts << fields[1] << AttrPrompt(*node);
    auto* item = new QTreeWidgetItem(FList, texts);
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(node)));
    if (selected.contains(fields[0] + kBar + fields[5])) {
      item->setSelected(true);
      if (!firstSelected) firstSelected = item;
    }
  }
  FList->setUpdatesEnabled(true);
  FChoosing = false;
  if (firstSelected) {
    FList->scrollToItem(firstSelected);
    FList->setCurrentItem(firstSelected, 0, QItemSelectionModel::NoUpdate);
  }
}

void TFormPrinterDlg::SetInfo() {
  std::unique_ptr<TCustomIniFile> ini = CreateIni(DragIniFileName());
  const QString layout = QStringLiteral("Layout");
  const QString device = ini ? ini->ReadString(layout, QStringLiteral("CfgName"), QStringLiteral("Nessuno"))
                             : QStringLiteral("Nessuno");
  FDevice->setText(device);
  const bool portrait = ini && ini->ReadInteger(layout, QStringLiteral("Rotation"), 0) != 0;
  FPaper->setText(QStringLiteral("%1 (%2)").arg(ini ? ini->ReadString(layout, QStringLiteral("LocalMediaName"), QString())
                                                    : QString(),
                                                portrait ? QStringLiteral("Verticale") : QStringLiteral("Orizzontale")));
  FWebSheet->setEnabled(false);
  FFrontespizio->setEnabled(false);
  FSeparate->setEnabled(false);
  int kind = 0;
  if (device.compare(QStringLiteral("Norvane PDF Writer 6.0"), Qt::CaseInsensitive) == 0) {
    FFrontespizio->setEnabled(true);
    FSeparate->setEnabled(true);
    kind = 1;
  } else if (device.compare(QStringLiteral("qnPdf"), Qt::CaseInsensitive) == 0) {
    FSeparate->setEnabled(true);
    kind = 1;
  } else if (device.toUpper().contains(QStringLiteral("DWF"))) {
    FWebSheet->setEnabled(true);
    kind = 2;
  }
  if (kind != 0) {
    FInvert->setChecked(false);
    FCopies->setValue(1);
  }
  FInvert->setEnabled(kind == 0);
  SetEditColour(FCopies, kind == 0);
  static const QStyle::StandardPixmap kPictures[] = {QStyle::SP_ComputerIcon, QStyle::SP_FileIcon,
                                                     QStyle::SP_DriveNetIcon};
  FPicture->setPixmap(style()->standardIcon(kPictures[kind]).pixmap(ScaleValue(32)));
  ApplySeparateRule();
}

void TFormPrinterDlg::ApplySeparateRule() {
  const bool on = FSeparate->isEnabled() && FSeparate->isChecked();
  FPrefixLabel->setEnabled(on);
  FSuffixLabel->setEnabled(on);
  SetEditColour(FPrefix, on);
  SetEditColour(FSuffix, on);
}

void TFormPrinterDlg::Choose(TChoice choice) {
  FChoosing = true;
  if (choice == ChoiceAll) {
    FList->clearSelection();
  } else if (choice == ChoiceOdd || choice == ChoiceEven) {
    for (int i = 0; i < FList->topLevelItemCount(); ++i)
      FList->topLevelItem(i)->setSelected((i % 2 == 0) == (choice == ChoiceOdd));
  }
  FChoosing = false;
}

void TFormPrinterDlg::RowsSelectedByHand() {
  if (FChoosing || !FChoiceGroup->isEnabled()) return;
  FChoices->button(ChoiceSelected)->setChecked(true);
}

void TFormPrinterDlg::Print() {
  if (FDevice->text().isEmpty()) {
    AppMessageBox(QStringLiteral("Impostazioni di stampa non correttamente settate."), win::MB_ICONWARNING, Handle());
    return;
  }
  const QString watermark = FWatermark->currentIndex() > 0 ? QStringLiteral("PrnMark") + FWatermark->currentText()
                                                           : QString();
  RegWriteStr(PrintKey(), QStringLiteral("Filigrana"), watermark);
  RegWriteBool(PrintKey(), QStringLiteral("Invert"), FInvert->isChecked());
  RegWriteBool(PrintKey(), QStringLiteral("HidePoints"), FHidePoints->isChecked());
  RegWriteInt(PrintKey(), QStringLiteral("Copies"), FCopies->value());
  RegWriteBool(PrintKey(), QStringLiteral("Concatenate"), !FSeparate->isChecked());
  RegWriteStr(PrintKey(), QStringLiteral("Prefix"), FPrefix->text().trimmed().left(kAffixChars));
  RegWriteStr(PrintKey(), QStringLiteral("Suffix"), FSuffix->text().trimmed().left(kAffixChars));
  // With no row selected every sheet keeps its value: the whole list prints.
  if (!FList->selectedItems().isEmpty())
    for (int i = 0; i < FList->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = FList->topLevelItem(i);
      if (!item->isSelected()) AttrSetValue(*static_cast<TAttr*>(item->data(0, Qt::UserRole).value<void*>()), QString());
    }
  if (std::unique_ptr<TCustomIniFile> ini = CreateIni(Paths().MainIniFile)) {
    ini->WriteBool(QStringLiteral("AdobePDF"), QStringLiteral("Frontespizio"), FFrontespizio->isChecked());
    ini->UpdateFile();
  }
  done(QDialog::Accepted);
}

TFormPrinterDlg* KeptPrinterDialog() { return KeptDialog().get(); }

int RunPrinterDialog(const QString& fileSchema, TAttr* listaFogli, TAttr* listaFogliSelezionati) {
  std::unique_ptr<TFormPrinterDlg>& dialog = KeptDialog();
  if (!listaFogli) {
    dialog.reset();
    return 1;
  }
  if (!dialog) {
    dialog.reset(NewForm<TFormPrinterDlg>());
    dialog->Init(fileSchema, listaFogli, listaFogliSelezionati);
  }
  dialog->SetInfo();
  const int result = qn::ExecModal(*dialog);
  return result == QDialog::Rejected ? kPrinterDlgCancel : result;
}

}  // namespace qn
