#include "utilities/dictionaries/ui/form_dizionari.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>
#include <utility>

#include "common/cad/cad_command.h"
#include "common/forms/dialog_routines.h"
#include "common/forms/form_placement.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/debug_module.h"
#include "controls/dodir_data.h"
#include "common/settings/registry_routines.h"
#include "tables/project/dictionary_list.h"
#include "tables/project/ui/move_lang_dialog.h"
#include "utilities/dictionaries/confirm_wildcard.h"
#include "utilities/dictionaries/ui/dictionary_dialogs.h"
#include "utilities/dictionaries/ui/form_trad.h"

namespace qn {

namespace {

constexpr int kWildcardColumnWidth = 30;
constexpr int kDefaultColumnWidth = 250;
constexpr int kSearchDelayMs = 250;
// The suite's preferences page of the further languages.
constexpr int kLanguagesPreferencesPage = 118;

}  // namespace

TDictionaryGridModel::TDictionaryGridModel(TFormDizionari& form) : QAbstractTableModel(&form), form_(form) {}

int TDictionaryGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : form_.Archive().RowCount();
}

int TDictionaryGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(form_.Archive().Languages().Count()) + 1;
}

QVariant TDictionaryGridModel::data(const QModelIndex& index, int role) const {
  const TDictionaryArchive& archive = form_.Archive();
  const TDbDictionaryItem* item = archive.Item(index.row());
  if (!item) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      if (index.column() == 0) return item->VocSpe() && role == Qt::DisplayRole ? QStringLiteral("*") : QVariant();
      return archive.CellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
      return index.column() == 0 ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
      if (index.column() > 0 && archive.ColumnLanguage(index.column()) == archive.SelectedLanguageID())
        return form_.HighlightColour();
      // Rows count from 1 on the grid: every second one is shaded.
      if (index.row() % 2 == 1) return form_.EvenRowColour();
      return {};
    default:
      return {};
  }
}

QVariant TDictionaryGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  const TLanguageCodes& languages = form_.Archive().Languages();
  return section >= 1 && section <= languages.Count() ? languages.Items(section - 1)->LanguageName : QString();
}

Qt::ItemFlags TDictionaryGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() > 0) flags |= Qt::ItemIsEditable;
  return flags;
}

bool TDictionaryGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || index.column() == 0) return false;
  const QString refusal = form_.Archive().SetCellText(index.row(), index.column(), value.toString());
  if (!refusal.isEmpty()) {
    form_.ShowWarning(refusal);
    return false;
  }
  emit dataChanged(index, index);
  return true;
}

void TDictionaryGridModel::Refresh() {
  beginResetModel();
  endResetModel();
}

TFormDizionari::TFormDizionari(QWidget* owner, bool fromCad, bool modal, bool isDb)
    : TRollForm(owner),
      fromCad_(fromCad),
      modal_(modal),
      isDb_(isDb),
      propDict_(LoadPropDict()),
      regSettings_(isDb ? kArchiveSettingsKey : kUntranslatedSettingsKey) {
  setWindowTitle(ResourceText("Dizionari"));
  setMinimumSize(400, 200);
  model_ = new TDictionaryGridModel(*this);
  searchTimer_.setSingleShot(true);
  searchTimer_.setInterval(kSearchDelayMs);
  QObject::connect(&searchTimer_, &QTimer::timeout, this, [this] { FillGrid(); });
  if (propDict_.DBIndex > 0 && archive_.Languages().FindById(propDict_.DBIndex))
    archive_.SetSelectedLanguageID(propDict_.DBIndex);
  BuildLayout();
  BuildCommands();
  LoadSettings();
  // Drag sources recognise a dictionary grid by its window class and user value.
  win::WindowForWidget(grid_, QStringLiteral("TtsGrid"));
  ok_->setVisible(modal_);
  cancel_->setVisible(modal_);
  for (const char* command : {"Importa da altro dizionario", "Nuovo dizionario", "Elimina dizionario", "Rinomina dizionario"})
    Action(command)->setVisible(isDb);
  Action("Salva in dizionario")->setVisible(!isDb);
  if (QAction* separator = findChild<QAction*>("beforeTranslation")) separator->setVisible(isDb);
}

void TFormDizionari::reject() {
  if (modal_) done(2);
  else TRollForm::reject();
}

TFormDizionari::~TFormDizionari() {
  SaveSettings();
  archive_.SaveLanguageOrder();
  SaveFormPlacement(regSettings_, this);
}

void TFormDizionari::showEvent(QShowEvent* event) {
  TRollForm::showEvent(event);
  win::SetWindowLongPtr(win::WindowForWidget(grid_), win::GWLP_USERDATA, kGridUserValue);
  UpdateActions();
}

void TFormDizionari::BuildLayout() {
  auto* layout = new QVBoxLayout(this);
  auto* toolbar = new QToolBar(this);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  toolbar->setObjectName("commands");
  layout->addWidget(toolbar);
  tabs_ = new QTabBar(this);
  layout->addWidget(tabs_);
  grid_ = new QTableView(this);
  grid_->setModel(model_);
  grid_->setWordWrap(true);
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid_->horizontalHeader()->setSectionsMovable(false);
  grid_->horizontalHeader()->setDefaultSectionSize(ScaleValue(kDefaultColumnWidth));
  QFont bold = grid_->horizontalHeader()->font();
  bold.setBold(true);
  grid_->horizontalHeader()->setFont(bold);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  QObject::connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
    if (loading_ || !propDict_.DBGridColumns || archive_.ColumnLanguage(column) == 0) return;
    archive_.SetLanguageWidth(column, UnscaleValue(size));
  });
  grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
  grid_->viewport()->installEventFilter(this);
  layout->addWidget(grid_, 1);

  auto* bottom = new QHBoxLayout;
  auto* searchLabel = new QLabel(ResourceText("&Trova:"), this);
  search_ = new QLineEdit(this);
  search_->setMinimumWidth(ScaleValue(160));
  searchLabel->setBuddy(search_);
  auto* filterLabel = new QLabel(ResourceText("M&ostra tutte le voci che:"), this);
  filter_ = new QComboBox(this);
  for (const char* option : {"Iniziano con il testo digitato", "Contengono il testo digitato",
                             "Terminano con il testo digitato", "Corrispondono al testo digitato"})
    filter_->addItem(ResourceText(option));
  filter_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  filterLabel->setBuddy(filter_);
  case_ = new QCheckBox(ResourceText("Maiu&scole/minuscole"), this);
  onlyCurrent_ = new QCheckBox(ResourceText("Solo lingua evidenziata"), this);
  ok_ = new QPushButton(ResourceText("OK"), this);
  cancel_ = new QPushButton(ResourceText("Annulla"), this);
  for (QWidget* w : std::initializer_list<QWidget*>{searchLabel, search_, filterLabel, filter_}) bottom->addWidget(w);
  bottom->addStretch();
  layout->addLayout(bottom);
  auto* options = new QHBoxLayout;
  options->addWidget(case_);
  options->addWidget(onlyCurrent_);
  options->addStretch();
  options->addWidget(ok_);
  options->addWidget(cancel_);
  layout->addLayout(options);

  QObject::connect(ok_, &QPushButton::clicked, this, [this] { done(1); });
  QObject::connect(cancel_, &QPushButton::clicked, this, [this] { done(2); });
  QObject::connect(search_, &QLineEdit::textChanged, this, [this] { SearchChanged(true); });
  QObject::connect(filter_, &QComboBox::currentIndexChanged, this, [this] { SearchChanged(false); });
  QObject::connect(case_, &QCheckBox::toggled, this, [this] { SearchChanged(false); });
  QObject::connect(onlyCurrent_, &QCheckBox::toggled, this, [this] { SearchChanged(false); });
  QObject::connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
    if (loading_) return;
    archive_.SelectTab(tab);
    RefreshGrid();
    UpdateActions();
  });
  QObject::connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (const qint32 id = archive_.ColumnLanguage(column)) HighlightLanguage(id);
  });
  QObject::connect(grid_, &QTableView::doubleClicked, this, [this] {
    if (modal_) done(1);
    else EditEntry();
  });
}

void TFormDizionari::BuildCommands() {
  auto* toolbar = findChild<QToolBar*>("commands");
  auto add = [&](const char* caption, const char* hint, std::function<void()> run, bool onToolbar = true) {
    auto* action = new QAction(ResourceText(caption), this);
    action->setToolTip(ResourceText(hint));
    QObject::connect(action, &QAction::triggered, this, [run] { run(); });
    if (onToolbar) toolbar->addAction(action);
    actions_ << action;
    return action;
  };
  add("Nuova voce", "Aggiunge una voce", [this] {
    CloseCellEditor();
    const int row = archive_.NewEntry();
    loading_ = true;
    search_->clear();
    Action("Caratteri jolly")->setChecked(false);
    loading_ = false;
    RefreshGrid();
    FocusRow(row);
  });
  add("Modifica voce", "Modifica la voce selezionata", [this] { EditEntry(); });
  add("Duplica voce", "Duplica la voce selezionata", [this] {
    CloseCellEditor();
    const int row = archive_.DuplicateEntry(CurrentRow());
    RefreshGrid();
    if (row >= 0) FocusRow(row);
  });
  add("Elimina voce", "Elimina la voce selezionata", [this] {
    const std::vector<int> selected = SelectedRows();
    std::set<int> rows(selected.begin(), selected.end());
    const int current = CurrentRow();
    if (rows.empty() && current < 0) return;
    QString question;
    if (rows.size() > 1) {
      question = ResourceText("Eliminare le voci selezionate?");
    } else {
      const int row = rows.empty() ? current : *rows.begin();
      rows = {row};
      question = ResourceText("Eliminare la voce '%s' ?")
                     .replace("%s", archive_.CellText(row, archive_.LanguageColumn(archive_.PrimaryLanguageId())));
    }
    if (!Ask(question)) return;
    archive_.DeleteEntries(std::vector<int>(rows.begin(), rows.end()));
    RefreshGrid();
    FocusRow(std::min(current, archive_.RowCount() - 1));
  });
  // The drop-down of "Elimina voce".
  auto* deleteMenu = new QMenu(this);
  deleteMenu->addAction(add("Elimina lingua", "Elimina tutte le traduzioni della lingua selezionata", [this] {
    if (archive_.SelectedLanguageID() == archive_.PrimaryLanguageId()) return;
    const QString name = archive_.Languages().GetLanguageName(archive_.SelectedLanguageID());
    if (!Ask(ResourceText("Eliminare tutte le traduzioni della lingua %s?").replace("%s", name))) return;
    archive_.DeleteLanguage();
    RefreshGrid();
  }, false));
  deleteMenu->addAction(add("Elimina tutte", "Elimina tutte le voci del dizionario", [this] {
    if (!Ask(ResourceText("Eliminare tutte le voci del dizionario?"))) return;
    archive_.DeleteAllEntries();
    RefreshGrid();
    UpdateActions();
  }, false));
  Action("Elimina voce")->setMenu(deleteMenu);
  toolbar->addSeparator();
  QAction* wildcards = add("Caratteri jolly", "Filtra le voci con caratteri jolly", [this] {
    archive_.WildcardFilter = Action("Caratteri jolly")->isChecked();
    FillGrid();
  });
  wildcards->setCheckable(true);
  toolbar->addSeparator();
  add("Nuovo dizionario", "Aggiunge un dizionario", [this] {
    loading_ = true;
    search_->clear();
    Action("Caratteri jolly")->setChecked(false);
    loading_ = false;
    archive_.NewDictionary();
    RebuildTabs();
  });
  add("Elimina dizionario", "Elimina il dizionario %s", [this] {
    if (!archive_.CanDeleteDictionary() || archive_.CurrentTab() < 0) return;
    const QString name = archive_.Tabs()[static_cast<size_t>(archive_.CurrentTab())].Name;
    if (!Ask(ResourceText("Eliminare il dizionario %s?").replace("%s", name))) return;
    archive_.DeleteDictionary();
    RebuildTabs();
  }, false);
  add("Rinomina dizionario", "Rinomina il dizionario", [this] {
    if (archive_.CurrentTab() < 0 || archive_.ShowsSingleFile()) return;
    QString name = archive_.Tabs()[static_cast<size_t>(archive_.CurrentTab())].Name;
    while (InputQueryOwned(ResourceText("Dizionario"), ResourceText("Inserire il nome del dizionario:"), name)) {
      if (name.isEmpty()) return;
      if (archive_.RenameDictionary(name)) {
        tabs_->setTabText(archive_.CurrentTab(), name);
        return;
      }
      ShowWarning(ResourceText("Dizionario già presente. Inserire un altro nome."));
    }
  }, false);
  Action("Nuovo dizionario")->setMenu(new QMenu(this));
  Action("Nuovo dizionario")->menu()->addAction(Action("Elimina dizionario"));
  Action("Nuovo dizionario")->menu()->addAction(Action("Rinomina dizionario"));
  toolbar->addSeparator()->setObjectName("beforeTranslation");
  add("Traduzione...", "Traduzione testi tramite Bing Translator.", [this] {
    std::vector<int> rows = SelectedRows();
    if (rows.empty() && CurrentRow() >= 0) rows.push_back(CurrentRow());
    QStringList names;
    for (qsizetype k = 0; k < archive_.Languages().Count(); ++k) names << archive_.Languages().Items(k)->LanguageName;
    int from = 0, to = 0;
    if (!SelectTranslation(names.join(QChar(u'\u00A6')), from, to)) return;
    if (archive_.TranslateRows(rows, from, to)) grid_->viewport()->update();
  });
  add("Lingue aggiuntive", "", [this] {
    if (ShowPreferencesPlus(kLanguagesPreferencesPage) != 1) return;
    archive_.ReloadLanguages();
    RebuildTabs();
  });
  add("&Duzidura", "Duzidura il dizionario", [this] {
    archive_.Reload();
    RefreshGrid();
  });
  toolbar->addSeparator();
  // "Utilità" opens its menu below itself.
  auto* utilities = new QMenu(this);
  utilities->addAction(add("Ordinamento colonne", "", [this] {
    if (!ShowSortColsDialog(archive_.EditLanguages())) return;
    archive_.FillGrid();
    RebuildTabs();
  }, false));
  utilities->addAction(add("Sposta contenuto su altra lingua", "", [this] {
    if (archive_.Languages().Count() == 0) return;
    qint32 from = archive_.SelectedLanguageID(), to = 0;
    if (!ShowMoveLangDialog(archive_.Languages(), from, to) || to <= 0) return;
    archive_.MoveLanguage(from, to);
    loading_ = true;
    search_->clear();
    loading_ = false;
    RebuildTabs();
  }, false));
  utilities->addSeparator();
  utilities->addAction(add("Importa da altro dizionario", "", [this] { ImportFromDictionary(); }, false));
  utilities->addAction(add("Importa da voci non tradotte", "", [this] { ImportFromUntranslatedEntries(); }, false));
  utilities->addAction(add("Salva in dizionario", "", [this] { SaveToDictionary(); }, false));
  utilities->addSeparator();
  utilities->addAction(add("Importa da Excel/Foglio di calcolo", "", [this] {
    archive_.ImportFromSpreadsheet(Handle(), 0, QString());
    RefreshGrid();
  }, false));
  utilities->addAction(add("Esporta su Excel/Foglio di calcolo", "", [this] {
    archive_.ExportToSpreadsheet(Handle(), 0, QString());
  }, false));
  utilities->addSeparator();
  QAction* properties = add("Proprietà", "", [this] {
    if (!ShowDictionaryPropertiesDialog()) return;
    propDict_ = LoadPropDict();
    FillGrid();
  }, false);
  QAction* reset = add("Reset impostazioni griglia", "", [this] { ResetGridSettings(); }, false);
  utilities->addAction(properties);
  utilities->addAction(reset);
  QAction* utilitiesButton = add("Utilità", "", [] {}, true);
  utilitiesButton->setMenu(utilities);
  if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(utilitiesButton)))
    button->setPopupMode(QToolButton::InstantPopup);
  // The grid's menu.
  auto separator = [this] {
    auto* line = new QAction(this);
    line->setSeparator(true);
    return line;
  };
  QAction* all = add("&Seleziona tutto", "", [this] { grid_->selectAll(); }, false);
  grid_->addAction(all);
  grid_->addAction(separator());
  grid_->addAction(add("&Copia", "", [this] {
    QApplication::clipboard()->setText(archive_.ClipboardRows(SelectedRows()));
  }, false));
  grid_->addAction(add("&Incolla", "", [this] {
    if (!Ask(ResourceText("Aggiungere o duzidurare i testi letti dagli appunti?"))) return;
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty()) return;
    archive_.PasteRows(text);
    RefreshGrid();
  }, false));
  QAction* wildcardEntry = add("Voce con caratteri jolly", "", [this] {
    const int row = CurrentRow();
    const TDbDictionaryItem* item = archive_.Item(row);
    if (!item) return;
    bool option = !item->VocSpe();
    ConfirmWildcardOption(Handle(), TradItemFromEntry(*item, archive_.Languages()), option);
    archive_.SetWildcardOption(row, option);
    Action("Voce con caratteri jolly")->setChecked(option);
    grid_->viewport()->update();
  }, false);
  wildcardEntry->setCheckable(true);
  grid_->addAction(separator());
  grid_->addAction(wildcardEntry);
  grid_->addAction(separator());
  grid_->addAction(properties);
  grid_->addAction(reset);
}

bool TFormDizionari::EditEntry() {
  const int row = CurrentRow();
  const TDbDictionaryItem* item = archive_.Item(row);
  if (!item) return false;
  CloseCellEditor();
  TDodirData data;
  data.Caption = ResourceText("Editazione voce dizionario");
  data.Title = ResourceText("Inserire le diverse traduzioni del testo.");
  data.HintEnabled = true;
  data.SetStartDim(ScaleValue(460), ScaleValue(400));
  data.RegKey = regSettings_ + QStringLiteral("\\Edit");
  const TLanguageCodes& languages = archive_.Languages();
  for (qsizetype k = 0; k < languages.Count(); ++k)
    data.AddField(QString::number(languages.Items(k)->LanguageId), smString, 0, languages.Items(k)->LanguageName, QString(), 0);
  TSMField* jolly = data.AddField(QStringLiteral("JOLLY"), smBool, 0, ResourceText("Voce con caratteri jolly"), QString(), 0);
  jolly->Hint = QStringList{ResourceText("Una voce con caratteri jolly consente di tradurre testi diversi aventi uno o più parti in comune."),
                            ResourceText("Il traduttore riconosce come jolly i caratteri * e ?."),
                            ResourceText("Il primo identifica una sequenza di caratteri di lunghezza variabile, mentre il secondo un carattere singolo."),
                            ResourceText("Es.: la voce con caratteri jolly [motore*kW] servirà alla traduzione sia di [motore 15 kW] che alla traduzione di [motore DC 1,5 kW].")}
                    .join(u' ');
  data.AddRow();
  for (qsizetype k = 0; k < languages.Count(); ++k) {
    const TDbDictionaryText* slot = item->FindSlot(languages.Items(k)->LanguageId);
    data.SetValue(QString::number(languages.Items(k)->LanguageId), slot ? slot->Text : QString());
  }
  data.SetValue(QStringLiteral("JOLLY"), item->VocSpe());
  const QString primaryField = QString::number(archive_.PrimaryLanguageId());
  data.OnValidateData = [this, row, primaryField](TDodirData& values, bool& valid) {
    const QString refusal = archive_.ValidateEntry(row, values.GetStr(primaryField));
    if (refusal.isEmpty()) return;
    ShowWarning(refusal);
    valid = false;
  };
  if (!ShowDodirDataDialog(data)) return false;
  std::vector<std::pair<qint32, QString>> texts;
  for (qsizetype k = 0; k < languages.Count(); ++k)
    texts.emplace_back(languages.Items(k)->LanguageId, data.GetStr(QString::number(languages.Items(k)->LanguageId)));
  archive_.SetEntry(row, texts, data.GetBool(QStringLiteral("JOLLY")));
  grid_->viewport()->update();
  UpdateActions();
  return true;
}

void TFormDizionari::CloseCellEditor() {
  QWidget* editor = grid_->indexWidget(grid_->currentIndex());
  if (!editor) return;
  emit grid_->itemDelegate()->commitData(editor);
  emit grid_->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TFormDizionari::ImportFromDictionary() {
  const TDbDictionary* selected = archive_.GetSelectedDictionary();
  if (!selected) return;
  qint32 index = selected->DictInfo().DictIndex, language = 0;
  QString file;
  if (!ShowCopyDictDialog(true, index, language, file) || index == selected->DictInfo().DictIndex) return;
  archive_.ImportFromDictionary(index, language);
  SetSearchTextQuietly(QString());
  RefreshGrid();
  UpdateActions();
}

void TFormDizionari::ImportFromUntranslatedEntries() {
  qint32 index = -1, language = 0;
  QString file;
  if (!ShowCopyDictDialog(false, index, language, file) || file.isEmpty()) return;
  archive_.ImportFromFile(file, language);
  SetSearchTextQuietly(QString());
  RefreshGrid();
  UpdateActions();
}

void TFormDizionari::SaveToDictionary() {
  if (!archive_.ShowsSingleFile()) return;
  qint32 index = -1, language = 0;
  QString file;
  if (!ShowSaveToDictDialog(true, index, language, file, GetSelectedDictionaryIndex()) || index < 0) return;
  if (archive_.SaveToDictionary(index, language))
    AppMessageBox(ResourceText("Dizionario salvato in archivio."), win::MB_OK | win::MB_ICONINFORMATION, Handle());
}

void TFormDizionari::ResetGridSettings() {
  propDict_.DBIndex = archive_.PrimaryLanguageId();
  SavePropDict(propDict_);
  archive_.ResetGrid(kDefaultColumnWidth);
  loading_ = true;
  search_->clear();
  Action("Caratteri jolly")->setChecked(false);
  loading_ = false;
  RebuildTabs();
}

QAction* TFormDizionari::Action(const QString& caption) const {
  for (QAction* action : actions_)
    if (action->text() == caption) return action;
  return nullptr;
}

void TFormDizionari::LoadSettings() {
  loading_ = true;
  filter_->setCurrentIndex(std::clamp(RegReadInt(regSettings_, "Filter", 1, false), 0, 3));
  onlyCurrent_->setChecked(RegReadBool(regSettings_, "OnlyCurrent", false));
  case_->setChecked(RegReadBool(regSettings_, "CaseSensitive", false));
  archive_.FilterOption = static_cast<TDictFilter>(filter_->currentIndex());
  archive_.OnlyCurrent = onlyCurrent_->isChecked();
  archive_.CaseSensitive = case_->isChecked();
  loading_ = false;
  RestoreFormPlacement(regSettings_, this, 0, 0, false, true);
}

void TFormDizionari::SaveSettings() {
  RegWriteInt(regSettings_, "Filter", filter_->currentIndex());
  RegWriteBool(regSettings_, "CaseSensitive", case_->isChecked());
  RegWriteBool(regSettings_, "OnlyCurrent", onlyCurrent_->isChecked());
  if (GlobalDictionaries().Count() > 1)
    if (const TDbDictionary* dictionary = archive_.GetSelectedDictionary())
      RegWriteInt(regSettings_, "SelDict", dictionary->DictInfo().DictIndex);
}

void TFormDizionari::LoadDizionari(qint32 dictIndex) {
  loading_ = true;
  archive_.LoadDizionari(dictIndex);
  loading_ = false;
  RebuildTabs();
}

void TFormDizionari::LoadFileDizionario(const QString& fileName) {
  loading_ = true;
  const TDictionaryArchive::TFileLoad loaded = archive_.LoadFileDizionario(fileName);
  loading_ = false;
  setWindowTitle(loaded.FileName);
  RebuildTabs();
  if (!loaded.ImportedMessage.isEmpty())
    AppMessageBox(loaded.ImportedMessage, win::MB_OK | win::MB_ICONINFORMATION, Handle());
  if (!loaded.ActivatedNames.isEmpty()) {
    QString names;
    for (const QString& name : loaded.ActivatedNames) names += name + QStringLiteral("\r\n");
    AppMessageBox(ResourceText("Rilevate ed attivate le lingue: %s%s").replace("%s%s", QStringLiteral("\r") + names),
                  win::MB_OK | win::MB_ICONINFORMATION, Handle());
  }
}

bool TFormDizionari::SaveAsDizionario(const QString& fileName) {
  if (!archive_.SaveAsDizionario(fileName)) return false;
  setWindowTitle(fileName);
  return true;
}

void TFormDizionari::RebuildTabs() {
  loading_ = true;
  while (tabs_->count()) tabs_->removeTab(0);
  for (const auto& tab : archive_.Tabs()) tabs_->addTab(tab.Name);
  tabs_->setCurrentIndex(archive_.CurrentTab());
  loading_ = false;
  RefreshGrid();
  UpdateActions();
}

void TFormDizionari::RefreshGrid() {
  // A reset gives the heading its default widths back: the languages' own are put again,
  // and nothing is stored meanwhile.
  const bool wasLoading = std::exchange(loading_, true);
  model_->Refresh();
  grid_->setColumnWidth(0, ScaleValue(kWildcardColumnWidth));
  for (qsizetype k = 0; k < archive_.Languages().Count(); ++k)
    grid_->setColumnWidth(static_cast<int>(k + 1), ScaleValue(archive_.Languages().Items(k)->Width));
  loading_ = wasLoading;
}

void TFormDizionari::SetSearchTextQuietly(const QString& text) {
  loading_ = true;
  search_->setText(text);
  archive_.SearchText = text;
  loading_ = false;
}

void TFormDizionari::SearchChanged(bool textChanged) {
  if (loading_) return;
  archive_.SearchText = search_->text();
  archive_.FilterOption = static_cast<TDictFilter>(filter_->currentIndex());
  archive_.CaseSensitive = case_->isChecked();
  archive_.OnlyCurrent = onlyCurrent_->isChecked();
  if (!textChanged && search_->text().isEmpty()) return;
  searchTimer_.start();
}

bool TFormDizionari::RunPendingSearch() {
  if (!searchTimer_.isActive()) return false;
  FillGrid();
  return true;
}

void TFormDizionari::FillGrid() {
  searchTimer_.stop();
  archive_.FillGrid();
  RefreshGrid();
  UpdateActions();
}

void TFormDizionari::HighlightLanguage(qint32 languageId) {
  CloseCellEditor();
  const int left = grid_->columnAt(0);
  archive_.SetSelectedLanguageID(languageId);
  if (propDict_.DBGridColumns) {
    propDict_.DBIndex = languageId;
    SavePropDict(propDict_);
  }
  FillGrid();
  grid_->scrollTo(model_->index(0, std::max(left, 0)), QAbstractItemView::PositionAtTop);
}

std::vector<int> TFormDizionari::SelectedRows() const {
  std::set<int> rows;
  for (const QModelIndex& index : grid_->selectionModel()->selectedIndexes()) rows.insert(index.row());
  return std::vector<int>(rows.begin(), rows.end());
}

int TFormDizionari::CurrentRow() const {
  const QModelIndex current = grid_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void TFormDizionari::FocusRow(int row) {
  if (row < 0) return;
  const int column = std::max(archive_.LanguageColumn(archive_.SelectedLanguageID()), 1);
  grid_->setCurrentIndex(model_->index(row, column));
  UpdateActions();
}

void TFormDizionari::UpdateActions() {
  const bool hasRow = CurrentRow() >= 0;
  Action("Elimina dizionario")->setEnabled(archive_.CanDeleteDictionary());
  const int tab = archive_.CurrentTab();
  const QString dictionary = tab >= 0 && size_t(tab) < archive_.Tabs().size() ? archive_.Tabs()[size_t(tab)].Name : QString();
  Action("Elimina dizionario")->setToolTip(ResourceText("Elimina il dizionario %s").replace(QLatin1String("%s"), dictionary));
  Action("Elimina lingua")->setEnabled(archive_.SelectedLanguageID() != archive_.PrimaryLanguageId());
  Action("Elimina voce")->setEnabled(hasRow);
  Action("Duplica voce")->setEnabled(hasRow);
  Action("Traduzione...")->setEnabled(hasRow);
  if (const TDbDictionaryItem* item = archive_.Item(CurrentRow()))
    Action("Voce con caratteri jolly")->setChecked(item->VocSpe());
}

int TFormDizionari::DropTargetKind(win::HWND window) const {
  if (!window) return 0;
  if (win::GetClassName(window) == QStringLiteral("TtsGrid") &&
      win::GetWindowLongPtr(window, win::GWLP_USERDATA) == kGridUserValue)
    return 1;
  return IsHostCadWindow(window) ? 5 : 0;
}

void TFormDizionari::DropRows(win::HWND target) {
  if (DropTargetKind(target) != 5) return;
  const qint32 currentLanguage = archive_.ColumnLanguage(grid_->currentIndex().column());
  std::vector<int> rows = SelectedRows();
  if (rows.empty() && CurrentRow() >= 0) rows.push_back(CurrentRow());
  archive_.WriteDragData(currentLanguage ? currentLanguage : archive_.SelectedLanguageID(), rows);
  // A window of another process may have no ancestry known here: it is then its own top.
  const win::HWND root = win::GetAncestor(target, win::GA_ROOT);
  SendCadCommand(QStringLiteral("_ncv2"), root ? root : target, true);
}

bool TFormDizionari::eventFilter(QObject* watched, QEvent* event) {
  if (watched != grid_->viewport()) return TRollForm::eventFilter(watched, event);
  constexpr int kDragDistance = 10;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QModelIndex cell = grid_->indexAt(mouse->position().toPoint());
      dragStarting_ = mouse->button() == Qt::LeftButton && (mouse->modifiers() & ~Qt::ControlModifier) == 0 &&
                      !cell.data().toString().isEmpty();
      dragStarted_ = false;
      dragPoint_ = mouse->position().toPoint();
      break;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (dragStarting_ && !dragStarted_ &&
          (mouse->position().toPoint() - dragPoint_).manhattanLength() > kDragDistance) {
        dragStarted_ = true;
      }
      if (dragStarted_) {
        // The drag cursor over a dictionary grid or the CAD, the no-drop cursor elsewhere.
        const int kind = DropTargetKind(win::WindowUnderMouse());
        grid_->viewport()->setCursor(kind == 1 || kind == 5 ? (SelectedRows().size() > 1 ? Qt::DragCopyCursor : Qt::DragMoveCursor)
                                                             : Qt::ForbiddenCursor);
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      if (dragStarted_) {
        grid_->viewport()->unsetCursor();
        dragStarting_ = dragStarted_ = false;
        DropRows(win::WindowUnderMouse());
        return true;
      }
      dragStarting_ = false;
      break;
    default:
      break;
  }
  return TRollForm::eventFilter(watched, event);
}

QColor TFormDizionari::HighlightColour() const {
  return IsVclStyleDark() ? QColor(75, 75, 75) : QColor(255, 255, 208);
}

QColor TFormDizionari::EvenRowColour() const {
  return IsVclStyleDark() ? QColor(75, 75, 75) : QColor(242, 242, 242);
}

bool TFormDizionari::Ask(const QString& text) {
  return AppMessageBox(text, win::MB_YESNO | win::MB_ICONQUESTION | win::MB_DEFBUTTON2, Handle()) == win::IDYES;
}

void TFormDizionari::ShowWarning(const QString& text) {
  AppMessageBox(text, win::MB_OK | win::MB_ICONWARNING, Handle());
}

}  // namespace qn
