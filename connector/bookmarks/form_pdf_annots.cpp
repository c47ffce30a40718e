// The PDF annotation import dialog and the annotation index dialog.
#include "connector/bookmarks/form_pdf_annots.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

#include "common/cad/drag_ini.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/common_dialogs.h"
#include "common/settings/ini_routines.h"
#include "common/text/text_routines.h"
#include "platform/win/file_names.h"

namespace qn {

namespace {

const QString kSection = QStringLiteral("PdfAnnotations");

// The path with its last extension replaced (or added).
QString WithExtension(const QString& path, const QString& extension) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  return path.left(path.size() - name.size()) + (dot < 0 ? name : name.left(dot)) + extension;
}

bool PdfFileExists(const QString& fileName) {
  const QFileInfo info(win::nativePath(fileName));
  return !fileName.isEmpty() && info.isFile();
}

}  // namespace

TFormBookmarkPdfAnnots::TFormBookmarkPdfAnnots(QWidget* owner) : TQnDlgForm(owner) {
  setObjectName(QStringLiteral("FormBookmarkPdfAnnots"));
  setWindowTitle(ResourceText("Importa annotazioni da file PDF"));
  SetBorderStyle(bsDialog);
  auto* layout = new QGridLayout(this);
  auto* label = new QLabel(ResourceText("&File:"), this);
  EditPdfFileName = new QLineEdit(this);
  label->setBuddy(EditPdfFileName);
  ButtonPdfFileName = new QPushButton(ResourceText("&Sfoglia..."), this);
  RadioButtonLayerMode0 = new QRadioButton(ResourceText("Importa su un &nuovo livello di annotazione"), this);
  RadioButtonLayerMode1 = new QRadioButton(ResourceText("Importa su un &livello di annotazione specificato:"), this);
  ComboBoxLayerIndex = new QComboBox(this);
  CheckBoxClearLayer =
      new QCheckBox(ResourceText("Elimina le annotazioni presenti sul livello specificato prima di importare"), this);
  CheckBoxThickness = new QCheckBox(ResourceText("Attiva &spessori linea al termine dell'importazione"), this);
  ButtonOk = new QPushButton(ResourceText("OK"), this);
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(ResourceText("Annulla"), this);
  layout->addWidget(label, 0, 0);
  layout->addWidget(EditPdfFileName, 0, 1);
  layout->addWidget(ButtonPdfFileName, 0, 2);
  layout->addWidget(RadioButtonLayerMode0, 1, 0, 1, 3);
  layout->addWidget(RadioButtonLayerMode1, 2, 0, 1, 2);
  layout->addWidget(ComboBoxLayerIndex, 2, 2);
  layout->addWidget(CheckBoxClearLayer, 3, 0, 1, 3);
  layout->addWidget(CheckBoxThickness, 4, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  layout->addLayout(buttons, 5, 0, 1, 3);
  layout->setColumnStretch(1, 1);
  resize(ScaleValue(520), sizeHint().height());

  connect(RadioButtonLayerMode0, &QRadioButton::toggled, this, &TFormBookmarkPdfAnnots::LayerModeClick);
  connect(RadioButtonLayerMode1, &QRadioButton::toggled, this, &TFormBookmarkPdfAnnots::LayerModeClick);
  connect(EditPdfFileName, &QLineEdit::textChanged, this,
          [this] { ButtonOk->setEnabled(!AllTrim(EditPdfFileName->text()).isEmpty()); });
  connect(ButtonPdfFileName, &QPushButton::clicked, this, &TFormBookmarkPdfAnnots::ButtonPdfFileNameClick);
  connect(ButtonOk, &QPushButton::clicked, this, &TFormBookmarkPdfAnnots::ButtonOkClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFormBookmarkPdfAnnots::InfFileName() const { return WithExtension(FSchFileName, QStringLiteral(".inf")); }

void TFormBookmarkPdfAnnots::SetupImport(const QString& schFileName, const QString& pdfFileName,
                                         const std::vector<int>& indexes) {
  FSchFileName = schFileName;
  ComboBoxLayerIndex->clear();
  for (int n : indexes) ComboBoxLayerIndex->addItem(QString::number(n));
  if (!indexes.empty()) ComboBoxLayerIndex->setCurrentIndex(0);
  TIniFile ini(win::nativePath(InfFileName()));
  QString fileName = pdfFileName;
  if (fileName.isEmpty())
    fileName = ini.ReadString(kSection, QStringLiteral("PdfFileName"), WithExtension(FSchFileName, QStringLiteral(".pdf")));
  EditPdfFileName->setText(PdfFileExists(fileName) ? fileName : QString());

  const bool existing = ini.ReadInteger(kSection, QStringLiteral("LayerMode"), 0) != 0 && !indexes.empty();
  RadioButtonLayerMode1->setEnabled(!indexes.empty());
  // Both set so that the handler runs whichever was chosen before.
  RadioButtonLayerMode0->setChecked(!existing);
  RadioButtonLayerMode1->setChecked(existing);
  LayerModeClick();
  if (existing) {
    const int at = ComboBoxLayerIndex->findText(QString::number(ini.ReadInteger(kSection, QStringLiteral("LayerIndex"), -1)));
    if (at >= 0) ComboBoxLayerIndex->setCurrentIndex(at);
  }
  CheckBoxClearLayer->setChecked(ini.ReadBool(kSection, QStringLiteral("ClearLayer"), true));
  CheckBoxThickness->setChecked(ini.ReadBool(kSection, QStringLiteral("Thickness"), true));
}

void TFormBookmarkPdfAnnots::LayerModeClick() {
  const bool onIndex = RadioButtonLayerMode1->isEnabled() && RadioButtonLayerMode1->isChecked();
  ComboBoxLayerIndex->setEnabled(onIndex);
  CheckBoxClearLayer->setEnabled(onIndex);
}

void TFormBookmarkPdfAnnots::ButtonPdfFileNameClick() {
  QString fileName = AllTrim(EditPdfFileName->text());
  if (OpenFileDialog(Handle(), ResourceText("File PDF") + QStringLiteral(" (*.pdf)|*.pdf"), QStringLiteral(".pdf"),
                     fileName, false))
    EditPdfFileName->setText(fileName);
}

void TFormBookmarkPdfAnnots::ButtonOkClick() {
  const QString fileName = AllTrim(EditPdfFileName->text());
  if (!PdfFileExists(fileName)) {
    AppMessageBox(ResourceText("File PDF non trovato nel percorso specificato. Verificare che il file esista"), 64, Handle());
    EditPdfFileName->setFocus();
    return;
  }
  const bool existing = RadioButtonLayerMode1->isChecked() && RadioButtonLayerMode1->isEnabled();
  auto ini = CreateIniFile(win::nativePath(InfFileName()), TIniClass::WriteThrough);
  try {
    ini->WriteString(kSection, QStringLiteral("PdfFileName"), fileName);
    ini->WriteInteger(kSection, QStringLiteral("LayerMode"), existing ? 1 : 0);
    ini->WriteInteger(kSection, QStringLiteral("LayerIndex"),
                      existing && ComboBoxLayerIndex->currentIndex() >= 0 ? ComboBoxLayerIndex->currentText().toInt() : -1);
    ini->WriteBool(kSection, QStringLiteral("ClearLayer"), CheckBoxClearLayer->isChecked());
    ini->WriteBool(kSection, QStringLiteral("Thickness"), CheckBoxThickness->isChecked());
  } catch (const std::exception&) {
    // The settings only remember the last import; the import itself goes on.
    FileLockedError(InfFileName());
  }
  accept();
}

void TFormBookmarkPdfAnnots::WriteImportHandOff() {
  const bool newIndex = RadioButtonLayerMode0->isChecked() || !RadioButtonLayerMode1->isEnabled();
  int k = 0;
  if (ComboBoxLayerIndex->count() > 0) {
    if (newIndex) k = ComboBoxLayerIndex->itemText(0).toInt() + 1;
    else if (ComboBoxLayerIndex->currentIndex() >= 0) k = ComboBoxLayerIndex->currentText().toInt();
  }
  auto ini = NewDragIniFile(QStringLiteral("ImportPdfAnnotations"), 0);
  if (!ini) return;
  const QString general = QStringLiteral("General");
  ini->WriteString(general, QStringLiteral("PdfFileName"), AllTrim(EditPdfFileName->text()));
  ini->WriteString(general, QStringLiteral("LayerName"), QStringLiteral("NOTE_%1").arg(k));
  ini->WriteBool(general, QStringLiteral("ClearLayer"), newIndex || CheckBoxClearLayer->isChecked());
  ini->WriteBool(general, QStringLiteral("Thickness"), CheckBoxThickness->isChecked());
  FlushAndFreeIni(ini);
}

TFormBookmarkPdfAnnotIndexes::TFormBookmarkPdfAnnotIndexes(QWidget* owner) : TQnDlgForm(owner) {
  setObjectName(QStringLiteral("FormBookmarkPdfAnnotIndexes"));
  setWindowTitle(ResourceText("Livelli di annotazione"));
  SetBorderStyle(bsDialog);
  auto* layout = new QVBoxLayout(this);
  CheckListBox = new QListWidget(this);
  CheckListBox->setObjectName(QStringLiteral("CheckListBox"));
  CheckListBox->setContextMenuPolicy(Qt::ActionsContextMenu);
  MnSelect = new QAction(ResourceText("&Seleziona tutto"), CheckListBox);
  MnUnselect = new QAction(ResourceText("&Deseleziona tutto"), CheckListBox);
  CheckListBox->addActions({MnSelect, MnUnselect});
  layout->addWidget(CheckListBox, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ButtonOk = new QPushButton(ResourceText("OK"), this);
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(ResourceText("Annulla"), this);
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  layout->addLayout(buttons);
  resize(ScaleValue(260), ScaleValue(300));
  connect(MnSelect, &QAction::triggered, this, [this] { CheckAllItems(true); });
  connect(MnUnselect, &QAction::triggered, this, [this] { CheckAllItems(false); });
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormBookmarkPdfAnnotIndexes::ShowIndexes(const TAnnotIndexes& indexes) {
  CheckListBox->clear();
  for (const auto& [n, active] : indexes) {
    auto* line = new QListWidgetItem(QString::number(n), CheckListBox);
    line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
    line->setCheckState(active ? Qt::Checked : Qt::Unchecked);
  }
}

void TFormBookmarkPdfAnnotIndexes::CheckAllItems(bool checked) {
  for (int i = 0; i < CheckListBox->count(); ++i) CheckListBox->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TFormBookmarkPdfAnnotIndexes::StoreIndexes(TAnnotIndexes& indexes) const {
  for (int i = 0; i < CheckListBox->count(); ++i) {
    const QListWidgetItem* line = CheckListBox->item(i);
    if (line->checkState() == Qt::PartiallyChecked) continue;  // grayed
    const auto at = indexes.find(line->text().toInt());
    if (at != indexes.end()) at->second = line->checkState() == Qt::Checked;
  }
}

bool ManageAnnotLayers(TLinkbase* dbc) {
  std::unique_ptr<TFormBookmarkPdfAnnotIndexes> form(NewForm<TFormBookmarkPdfAnnotIndexes>());
  TAnnotIndexes indexes;
  CollectAnnotLayerIndexes(dbc, indexes);
  form->ShowIndexes(indexes);
  bool result = false;
  if (qn::ExecModal(*form) == QDialog::Accepted) {
    form->StoreIndexes(indexes);
    WriteActiveAnnotLayers(indexes);
    result = true;
  }
  form.reset();
  if (result) SendBookmarkCommand(QStringLiteral("_DRAGCMD"));
  return result;
}

}  // namespace qn
