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
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/forms/modal_script.h"
#include "common/messages/resource_text.h"
#include "common/settings/user_values.h"
#include "controls/find_edit.h"
#include "reports/translation/translate_manager.h"

namespace qn {

namespace {

QTableWidget* NewGrid() {
  auto* grid = new QTableWidget;
  grid->setContextMenuPolicy(Qt::ActionsContextMenu);
  grid->verticalHeader()->hide();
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
  // The online translator comes with its own unit; until then the button stays off.
  ButtonTranslate->setEnabled(false);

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
}

TFormTraduzione::~TFormTraduzione() = default;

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
  ApplyFilter();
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

void TFormTraduzione::ButtonOKClick() {
  FLogic->Save();
  accept();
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
