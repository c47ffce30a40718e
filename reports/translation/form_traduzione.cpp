// The report-title translation window.
#include "reports/translation/form_traduzione.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

#include "common/forms/form_placement.h"
#include "common/forms/modal_script.h"
#include "common/messages/resource_text.h"
#include "common/modules/module_loader.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "controls/find_edit.h"
#include "reports/translation/translate_manager.h"
#include "toolbench.h"

namespace qn {

namespace {

const QString kRegSettings = SuiteRegKey() + QStringLiteral("\\Ruzirede\\Settings\\TitRep");

// The first language column shown at the grid's left (1: none scrolled away); the grids
// scroll by whole columns.
int LeftCol(const QTableWidget* grid) { return grid->horizontalScrollBar()->value() + 1; }
void SetLeftCol(QTableWidget* grid, int column) { grid->horizontalScrollBar()->setValue(column < 2 ? 0 : column - 1); }

QTableWidget* NewGrid() {
  auto* grid = new QTableWidget;
  grid->setContextMenuPolicy(Qt::ActionsContextMenu);
  grid->verticalHeader()->hide();
  grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  QFont bold = grid->horizontalHeader()->font();
  bold.setBold(true);
  grid->horizontalHeader()->setFont(bold);
  return grid;
}

}  // namespace

TFormTraduzione::TFormTraduzione(QWidget* owner) : TQnDlgForm(owner), FLogic(std::make_unique<TFormTraduzioneLogic>()) {
  setWindowTitle(ResourceText(QStringLiteral("Traduzioni")));
  PageControlDescrizioni = new QTabWidget;
  StringGridHeader = NewGrid();
  StringGridDetail = NewGrid();
  PageControlDescrizioni->addTab(StringGridHeader, ResourceText(QStringLiteral("Titoli stampe")));
  PageControlDescrizioni->addTab(StringGridDetail, ResourceText(QStringLiteral("Descrizioni stampe")));

  FindEdit = new TFindEdit(this);
  auto* labelFind = new QLabel(ResourceText(QStringLiteral("&Trova:")));
  labelFind->setBuddy(FindEdit);
  ComboBoxEmptyCol = new QComboBox;
  auto* labelEmpty = new QLabel(ResourceText(QStringLiteral("Desc. mancanti in:")));
  labelEmpty->setBuddy(ComboBoxEmptyCol);
  ComboBoxEmptyCol->addItems(FLogic->EmptyColumnChoices());

  ButtonOK = new QPushButton(ResourceText(QStringLiteral("OK")));
  ButtonCancel = new QPushButton(ResourceText(QStringLiteral("Annulla")));
  ButtonTranslate = new QPushButton(ResourceText(QStringLiteral("&Traduci...")));
  ButtonNull = new QPushButton(ResourceText(QStringLiteral("Testo vuoto")));

  ActionCopy = new QAction(ResourceText(QStringLiteral("&Copia")), this);
  ActionCopy->setToolTip(ResourceText(QStringLiteral("Copia")));
  ActionPaste = new QAction(ResourceText(QStringLiteral("&Incolla")), this);
  ActionPaste->setToolTip(ResourceText(QStringLiteral("Incolla")));
  for (QTableWidget* grid : {StringGridHeader, StringGridDetail}) grid->addActions({ActionCopy, ActionPaste});

  auto* filters = new QHBoxLayout;
  filters->addWidget(labelFind);
  filters->addWidget(FindEdit, 1);
  filters->addWidget(labelEmpty);
  filters->addWidget(ComboBoxEmptyCol);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonTranslate);
  buttons->addWidget(ButtonNull);
  buttons->addStretch(1);
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filters);
  layout->addWidget(PageControlDescrizioni, 1);
  layout->addLayout(buttons);
  resize(760, 460);
  setMinimumSize(width(), 200);

  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(ButtonNull, &QPushButton::clicked, this, [this] { ButtonNullClick(); });
  connect(ButtonTranslate, &QPushButton::clicked, this, [this] { ButtonTranslateClick(); });
  connect(ActionCopy, &QAction::triggered, this, [this] { CopyClick(); });
  connect(ActionPaste, &QAction::triggered, this, [this] { PasteClick(); });
  connect(ComboBoxEmptyCol, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
  connect(PageControlDescrizioni, &QTabWidget::currentChanged, this, [this] { ApplyFilter(); });
  FindEdit->OnChange = [this](TFindEdit*) { ApplyFilter(); };
  connect(StringGridHeader, &QTableWidget::cellChanged, this,
          [this](int row, int column) { CellEdited(TFormTraduzioneLogic::Titles, row, column); });
  connect(StringGridDetail, &QTableWidget::cellChanged, this,
          [this](int row, int column) { CellEdited(TFormTraduzioneLogic::Texts, row, column); });
  for (QTableWidget* grid : {StringGridHeader, StringGridDetail})
    connect(grid, &QTableWidget::cellPressed, this, [grid](int, int) {
      // Shift or Ctrl with the click selects whole rows; a plain click edits cells again.
      const bool rows = QApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
      grid->setSelectionBehavior(rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    });

  FLogic->Load();
  FillGrid(TFormTraduzioneLogic::Titles);
  FillGrid(TFormTraduzioneLogic::Texts);
  RestoreSettings();
}

TFormTraduzione::~TFormTraduzione() {
  RegWriteInt(kRegSettings, QStringLiteral("Page"), PageControlDescrizioni->currentIndex());
  SaveFormPlacement(kRegSettings, this);
  RegWriteInt(kRegSettings, QStringLiteral("LeftColH"), LeftCol(StringGridHeader));
  RegWriteInt(kRegSettings, QStringLiteral("LeftColD"), LeftCol(StringGridDetail));
}

void TFormTraduzione::RestoreSettings() {
  RestoreFormPlacement(kRegSettings, this, 0, 0, false, true);
  const int page = RegReadInt(kRegSettings, QStringLiteral("Page"), 0, true);
  if (page >= 0 && page < PageControlDescrizioni->count()) PageControlDescrizioni->setCurrentIndex(page);
  const int leftH = RegReadInt(kRegSettings, QStringLiteral("LeftColH"), 1, true);
  const int leftD = RegReadInt(kRegSettings, QStringLiteral("LeftColD"), 1, true);
  // The scroll ranges are known once the grids are laid out.
  for (QTableWidget* grid : {StringGridHeader, StringGridDetail}) grid->horizontalScrollBar()->setRange(0, grid->columnCount());
  SetLeftCol(StringGridHeader, leftH);
  SetLeftCol(StringGridDetail, leftD);
}

TFormTraduzioneLogic::TPage TFormTraduzione::ActivePage() const {
  return PageControlDescrizioni->currentWidget() == StringGridDetail ? TFormTraduzioneLogic::Texts
                                                                     : TFormTraduzioneLogic::Titles;
}

QTableWidget* TFormTraduzione::ActiveGrid() const {
  return ActivePage() == TFormTraduzioneLogic::Texts ? StringGridDetail : StringGridHeader;
}

void TFormTraduzione::FillGrid(TFormTraduzioneLogic::TPage page) {
  QTableWidget* grid = page == TFormTraduzioneLogic::Texts ? StringGridDetail : StringGridHeader;
  FFilling = true;
  const std::vector<TRecTrad*> rows = FLogic->VisibleRows(page);
  grid->clear();
  grid->setColumnCount(int(FLogic->ColumnTitles().size()));
  grid->setHorizontalHeaderLabels(FLogic->ColumnTitles());
  // With no row to show, one empty row that is not edited.
  grid->setRowCount(rows.empty() ? 1 : int(rows.size()));
  grid->setEditTriggers(rows.empty() ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
  for (int r = 0; r < int(rows.size()); ++r) {
    auto* key = new QTableWidgetItem(TFormTraduzioneLogic::ShownKey(*rows[size_t(r)]));
    key->setFlags(key->flags() & ~Qt::ItemIsEditable);
    key->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(rows[size_t(r)])));
    grid->setItem(r, 0, key);
    for (int c = 0; c < rows[size_t(r)]->Msgs.size(); ++c)
      grid->setItem(r, c + 1, new QTableWidgetItem(rows[size_t(r)]->Msgs[c]));
  }
  FFilling = false;
}

void TFormTraduzione::CellEdited(TFormTraduzioneLogic::TPage page, int row, int column) {
  if (FFilling || column < 1) return;
  QTableWidget* grid = page == TFormTraduzioneLogic::Texts ? StringGridDetail : StringGridHeader;
  QTableWidgetItem* key = grid->item(row, 0);
  if (!key) return;
  auto* record = static_cast<TRecTrad*>(key->data(Qt::UserRole).value<void*>());
  if (record) TFormTraduzioneLogic::SetText(*record, column - 1, grid->item(row, column)->text());
}

void TFormTraduzione::ApplyFilter() {
  FLogic->Filter(ActivePage(), FindEdit->text(), ComboBoxEmptyCol->currentIndex());
  FillGrid(ActivePage());
}

void TFormTraduzione::FilterDetails(const QStringList& details) {
  PageControlDescrizioni->setCurrentWidget(StringGridDetail);
  PageControlDescrizioni->setTabVisible(0, false);
  FLogic->FilterDetails(details);
  FillGrid(ActivePage());
}

void TFormTraduzione::ButtonNullClick() {
  QTableWidget* grid = ActiveGrid();
  if (grid->currentColumn() < 1 || !grid->item(grid->currentRow(), 0)) return;
  if (QTableWidgetItem* cell = grid->item(grid->currentRow(), grid->currentColumn())) cell->setText(kNullTranslation);
}

void TFormTraduzione::CopyClick() { QApplication::clipboard()->setText(FLogic->CopyText(ActivePage())); }

void TFormTraduzione::PasteClick() {
  if (!FLogic->Paste(ActivePage(), QApplication::clipboard()->text())) return;
  // The rows were read again: the search starts afresh.
  FindEdit->clear();
  ApplyFilter();
  FillGrid(ActivePage() == TFormTraduzioneLogic::Titles ? TFormTraduzioneLogic::Texts : TFormTraduzioneLogic::Titles);
}

void TFormTraduzione::ButtonTranslateClick() {
  const TFormTraduzioneLogic::TPage page = ActivePage();
  QTableWidget* grid = ActiveGrid();
  // The rows of the selection (the current row for none) that show a text, in row order.
  std::set<int> selected;
  for (const QModelIndex& index : grid->selectionModel()->selectedIndexes()) selected.insert(index.row());
  if (selected.empty() && grid->currentRow() >= 0) selected.insert(grid->currentRow());
  std::vector<int> rows;
  for (int r : selected)
    if (grid->item(r, 0)) rows.push_back(r);
  int from = 0, to = 0;
  if (!rows.empty() && !CallQnSelectTranslation(Handle(), FLogic->ColumnTitles(), from, to)) return;
  if (FLogic->Translate(page, rows, from, to, [this](TAttr* list) { return CallQnTranslator(Handle(), list); }))
    FillGrid(page);
}

void TFormTraduzione::ButtonOKClick() {
  FLogic->Save();
  accept();
}

bool CallQnSelectTranslation(win::HWND owner, const QStringList& names, int& fromIndex, int& toIndex) {
  const auto select = GetLibProc<decltype(&QnSelectTranslation)>(QStringLiteral("Toolbench122.dll"), "QnSelectTranslation");
  if (!select) return false;
  QString joined;
  for (const QString& name : names) joined += name + QChar(u'\u00A6');
  int32_t from = 0, to = 0;
  if (!select(owner, reinterpret_cast<const tb_char16*>(joined.utf16()), &from, &to)) return false;
  fromIndex = from;
  toIndex = to;
  return true;
}

bool CallQnTranslator(win::HWND owner, TAttr* list) {
  const auto translator = GetLibProc<decltype(&QnTranslator)>(QStringLiteral("Toolbench122.dll"), "QnTranslator");
  return translator && translator(owner, list) != 0;
}

void ShowTranslationPreferences() {
  IncUsageCounter(QStringLiteral("TraduzioniStampe"));
  std::unique_ptr<TFormTraduzione> form(NewForm<TFormTraduzione>());
  qn::ExecModal(*form);
}

void ShowTranslationDetails(const QStringList& details) {
  std::unique_ptr<TFormTraduzione> form(NewForm<TFormTraduzione>());
  form->FilterDetails(details);
  qn::ExecModal(*form);
}

}  // namespace qn
