#include "utilities/dictionaries/ui/dictionary_dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/forms/accelerators.h"
#include "common/forms/modal_script.h"
#include "common/messages/resource_text.h"
#include "common/modules/common_dialogs.h"
#include "common/text/string_list.h"
#include "tables/project/dict_data.h"
#include "tables/project/dictionary.h"
#include "tables/project/language_codes.h"

namespace qn {

namespace {

// The OK and Annulla row at the bottom right.
QHBoxLayout* OkCancelRow(QDialog* dialog, QPushButton*& ok) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  ok = new QPushButton(ResourceText("OK"), dialog);
  ok->setDefault(true);
  auto* cancel = new QPushButton(ResourceText("Annulla"), dialog);
  row->addWidget(ok);
  row->addWidget(cancel);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return row;
}

}  // namespace

TFormCopyDict::TFormCopyDict() : dictData_(std::make_unique<TDictData>()) {
  SetBorderStyle(bsDialog);
  setWindowTitle(ResourceText("Traduttore"));
  title_ = new QLabel(ResourceText("Importa da altro dizionario").remove(u'&'), this);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  sourceLabel_ = new QLabel(ResourceText("Da dizionario"), this);
  dictionaries_ = new QComboBox(this);
  dictionaries_->setMinimumWidth(ScaleValue(240));
  file_ = new QLineEdit(this);
  browse_ = new QToolButton(this);
  browse_->setText(QStringLiteral("..."));
  auto* languageLabel = new QLabel(ResourceText("Lingua:"), this);
  languages_ = new QComboBox(this);
  sourceLabel_->setBuddy(dictionaries_);
  languageLabel->setBuddy(languages_);

  auto* grid = new QGridLayout;
  // The dictionary combo and the file edit share a row: only one of them is shown.
  grid->addWidget(sourceLabel_, 0, 0);
  grid->addWidget(dictionaries_, 0, 1, 1, 2);
  grid->addWidget(file_, 0, 1);
  grid->addWidget(browse_, 0, 2);
  grid->addWidget(languageLabel, 1, 0);
  grid->addWidget(languages_, 1, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_);
  layout->addLayout(grid);
  layout->addLayout(OkCancelRow(this, ok_));
  connect(browse_, &QToolButton::clicked, this, [this] { Browse(); });
  AssignAccelerators(this, nullptr, false);
  languageLabel->setText(languageLabel->text() + u':');  // the only label that ends with one
}

TFormCopyDict::~TFormCopyDict() = default;

void TFormCopyDict::FillLanguages() {
  languages_->clear();
  languages_->addItem(ResourceText("(tutte)"), 0);
  const qint32 primary = TLanguageCodes(false, false).GetPrimaryLanguageId();
  const TLanguageCodes& active = dictData_->LanguageCodes();
  for (qsizetype k = 0; k < active.Count(); ++k)
    if (active.Items(k)->LanguageId != primary) languages_->addItem(active.Items(k)->LanguageName, active.Items(k)->LanguageId);
  languages_->setCurrentIndex(0);
}

void TFormCopyDict::FillDictionaries(qint32 leftOut, qint32 preselected) {
  dictionaries_->clear();
  const TStringList& list = dictData_->DictList();
  for (qsizetype i = 0; i < list.Count(); ++i) {
    const TRec055* record = list.ObjectAs<TRec055>(i);
    if (!record || record->Deleted || record->DictIndex == leftOut) continue;
    dictionaries_->addItem(record->DictName, record->DictIndex);
  }
  const int found = dictionaries_->findData(preselected);
  dictionaries_->setCurrentIndex(found >= 0 ? found : (dictionaries_->count() ? 0 : -1));
}

void TFormCopyDict::ShowDictionaryChoice(bool dictionary, const QString& label) {
  dictionaries_->setVisible(dictionary);
  file_->setVisible(!dictionary);
  browse_->setVisible(!dictionary);
  sourceLabel_->setText(u'&' + label);
  sourceLabel_->setBuddy(dictionary ? static_cast<QWidget*>(dictionaries_) : file_);
}

void TFormCopyDict::Browse() {
  TQnDialogRequest request{};
  request.Owner = Handle();
  CopyToBuffer(request.FileName, QN_DIALOG_TEXT, file_->text());
  CopyToBuffer(request.Filter, QN_DIALOG_TEXT, ResourceText(kUntranslatedFilesFilter));
  CopyToBuffer(request.InitialDir, QN_DIALOG_TEXT, QDir::currentPath());
  request.FilterIndex = 1;
  if (CommonOpenDialog(request) == 1) file_->setText(BufferText(request.FileName, QN_DIALOG_TEXT));
}

qint32 TFormCopyDict::SelectedDictionary() const {
  return dictionaries_->currentIndex() < 0 ? -1 : dictionaries_->currentData().toInt();
}

qint32 TFormCopyDict::SelectedLanguage() const {
  return languages_->currentIndex() < 0 ? 0 : languages_->currentData().toInt();
}

namespace {

bool RunCopyDict(TFormCopyDict& form, bool dictionary, qint32& dictIndex, qint32& languageId, QString& fileName) {
  form.FillLanguages();
  if (qn::ExecModal(form) != QDialog::Accepted) return false;
  if (dictionary) {
    if (form.SelectedDictionary() >= 0) dictIndex = form.SelectedDictionary();
  } else {
    fileName = form.FileEdit()->text();
  }
  languageId = form.SelectedLanguage();
  return true;
}

}  // namespace

bool ShowCopyDictDialog(bool fromDictionary, qint32& dictIndex, qint32& languageId, QString& fileName) {
  std::unique_ptr<TFormCopyDict> form(NewForm<TFormCopyDict>());
  if (fromDictionary) form->FillDictionaries(dictIndex, -1);
  form->ShowDictionaryChoice(fromDictionary, ResourceText(fromDictionary ? "Da dizionario" : "Da file"));
  return RunCopyDict(*form, fromDictionary, dictIndex, languageId, fileName);
}

bool ShowSaveToDictDialog(bool toDictionary, qint32& dictIndex, qint32& languageId, QString& fileName,
                          qint32 preselected) {
  std::unique_ptr<TFormCopyDict> form(NewForm<TFormCopyDict>());
  form->Title()->setText(ResourceText("Salva in dizionario").remove(u'&'));
  if (toDictionary) form->FillDictionaries(dictIndex, preselected);
  form->ShowDictionaryChoice(toDictionary, ResourceText(toDictionary ? "Nome dizionario" : "Da file") +
                                               (toDictionary ? QStringLiteral(":") : QString()));
  return RunCopyDict(*form, toDictionary, dictIndex, languageId, fileName);
}

TFormSortCols::TFormSortCols(TLanguageCodes& languages) : languages_(languages) {
  SetBorderStyle(bsDialog);
  setWindowTitle(ResourceText("Dizionario"));
  auto* title = new QLabel(ResourceText("Ordinamento colonne"), this);
  list_ = new QListWidget(this);
  auto* up = new QToolButton(this);
  up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  up->setToolTip(ResourceText("Sposta in alto"));
  auto* down = new QToolButton(this);
  down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  down->setToolTip(ResourceText("Sposta in basso"));
  auto* arrows = new QVBoxLayout;
  arrows->addWidget(up);
  arrows->addWidget(down);
  arrows->addStretch();
  auto* middle = new QHBoxLayout;
  middle->addWidget(list_, 1);
  middle->addLayout(arrows);
  QPushButton* ok = nullptr;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addLayout(middle);
  layout->addLayout(OkCancelRow(this, ok));
  connect(up, &QToolButton::clicked, this, [this] { MoveUp(); });
  connect(down, &QToolButton::clicked, this, [this] { MoveDown(); });
  connect(this, &QDialog::accepted, this, [this] { ApplyOrder(); });
  AssignAccelerators(this, nullptr, false);
  FillList();
}

void TFormSortCols::FillList() {
  list_->clear();
  for (qsizetype k = 0; k < languages_.Count(); ++k) {
    auto* line = new QListWidgetItem(languages_.Items(k)->LanguageName, list_);
    line->setData(Qt::UserRole, languages_.Items(k)->LanguageId);
  }
}

void TFormSortCols::MoveSelected(int step) {
  int row = -1;
  for (int i = 0; i < list_->count() && row < 0; ++i)
    if (list_->item(i)->isSelected()) row = i;
  const int target = row + step;
  if (row < 0 || target < 0 || target >= list_->count()) return;
  QListWidgetItem* line = list_->takeItem(row);
  list_->insertItem(target, line);
  list_->setCurrentItem(line);
  line->setSelected(true);
}

void TFormSortCols::MoveUp() { MoveSelected(-1); }
void TFormSortCols::MoveDown() { MoveSelected(1); }

void TFormSortCols::ApplyOrder() {
  for (int i = 0; i < list_->count(); ++i)
    languages_.Move(languages_.GetIndexByID(list_->item(i)->data(Qt::UserRole).toInt()), i);
  languages_.SaveSort();
}

bool ShowSortColsDialog(TLanguageCodes& languages) {
  std::unique_ptr<TFormSortCols> form(NewForm<TFormSortCols>(languages));
  return qn::ExecModal(*form) == QDialog::Accepted;
}

}  // namespace qn
