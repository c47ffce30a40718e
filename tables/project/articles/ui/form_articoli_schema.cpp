// The articles-of-a-project dialog.
#include "tables/project/articles/ui/form_articoli_schema.h"

#include "common/forms/form_placement.h"
#include "common/messages/resource_text.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qn {
namespace {

QString R(const char* text) { return ResourceText(QString::fromUtf8(text)); }

template <typename T>
T* Named(T* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

}  // namespace

TFormArticoliSchema::TFormArticoliSchema(QWidget* owner)
    : TQnDlgForm(owner), FLogic(std::make_unique<TArticoliSchemaLogic>()) {
  setWindowTitle(R("Articoli utilizzati nel progetto"));
  EditFilter = Named(new QLineEdit, "EditFilter");
  ComboBoxCos = Named(new QComboBox, "ComboBoxCos");
  ComboBoxSerie = Named(new QComboBox, "ComboBoxSerie");
  ComboBoxGruppo = Named(new QComboBox, "ComboBoxGruppo");
  ButtonReset = Named(new QPushButton(R("&Ripristina")), "ButtonReset");
  ButtonOK = Named(new QPushButton(QStringLiteral("OK")), "ButtonOK");
  ButtonOK->setDefault(true);
  ButtonCancel = Named(new QPushButton(R("Annulla")), "ButtonCancel");
  ListView = Named(new QTreeWidget, "ListView");
  ListView->setRootIsDecorated(false);
  ListView->setAllColumnsShowFocus(true);
  const std::pair<const char*, int> columns[] = {{"Codice", 160},   {"Descrizione", 220}, {"Costruttore", 180},
                                                 {"Serie", 120},    {"Categoria", 180},   {"Riferimenti", 60}};
  QStringList captions;
  for (const auto& [caption, width] : columns) captions << R(caption);
  ListView->setHeaderLabels(captions);
  for (int i = 0; i < kSchemaCodeColumns; ++i) ListView->setColumnWidth(i, ScaleValue(columns[i].second));
  ListView->headerItem()->setTextAlignment(kSchemaCodeColumns - 1, Qt::AlignRight);
  ListView->header()->setSectionsClickable(true);
  ListView->header()->setSortIndicatorShown(true);

  PanelRecent = Named(new QWidget, "PanelRecent");
  auto* recent = new QGridLayout(PanelRecent);
  recent->addWidget(Named(new QLabel(R("Ultimi articoli selezionati:")), "LabelRecenti"), 0, 0, 1, 2);
  for (int pair = 0; pair < 5; ++pair) {
    for (int side = 0; side < 2; ++side) {
      // Code labels are the even-numbered ones (Label2, Label4, ...), descriptions the odd.
      const int number = pair * 2 + (side == 0 ? 2 : 1);
      QLabel* label = Named(new QLabel, QStringLiteral("Label%1").arg(number));
      label->setTextFormat(Qt::PlainText);
      label->setCursor(Qt::PointingHandCursor);
      label->installEventFilter(this);
      RecentLabels[pair * 2 + side] = label;
      recent->addWidget(label, pair + 1, side);
    }
  }

  auto* filters = new QFormLayout;
  filters->addRow(R("&Cerca:"), EditFilter);
  filters->addRow(R("&Costruttore:"), ComboBoxCos);
  filters->addRow(R("&Serie:"), ComboBoxSerie);
  filters->addRow(R("&Gruppo:"), ComboBoxGruppo);
  auto* top = new QHBoxLayout;
  top->addLayout(filters, 1);
  top->addWidget(ButtonReset, 0, Qt::AlignBottom);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(ListView, 1);
  layout->addWidget(PanelRecent);
  layout->addLayout(buttons);
  resize(ScaleValue(900), ScaleValue(520));
  RestoreFormPlacement(TArticoliSchemaLogic::RegSettings(), this, 0, 0, false, true);

  connect(EditFilter, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (FShowing) return;
    FLogic->SetSearch(text);
    ShowRows();
  });
  const std::pair<QComboBox*, void (TArticoliSchemaLogic::*)(int)> boxes[] = {
      {ComboBoxCos, &TArticoliSchemaLogic::SelectMaker},
      {ComboBoxSerie, &TArticoliSchemaLogic::SelectSerie},
      {ComboBoxGruppo, &TArticoliSchemaLogic::SelectGroup}};
  for (const auto& entry : boxes)
    connect(entry.first, &QComboBox::currentIndexChanged, this, [this, select = entry.second](int index) {
      if (FShowing) return;
      ((*FLogic).*select)(index);
      ShowFilters();
      ShowRows();
    });
  connect(ButtonReset, &QPushButton::clicked, this, [this] {
    FLogic->Reset();
    ShowFilters();
    ShowRows();
  });
  connect(ListView->header(), &QHeaderView::sectionClicked, this, [this](int section) {
    FLogic->ClickColumn(section + 1);
    ShowRows();
  });
  connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this] { ChooseSelected(); });
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ChooseSelected(); });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFormArticoliSchema::~TFormArticoliSchema() { SaveFormPlacement(TArticoliSchemaLogic::RegSettings(), this); }

void TFormArticoliSchema::UpdateList(void* dbc) {
  FLogic->UpdateList(dbc);
  ShowFilters();
  ShowRows();
  ShowRecent();
}

void TFormArticoliSchema::UpdateList(const QStringList& articleFields) {
  FLogic->UpdateList(articleFields);
  ShowFilters();
  ShowRows();
  ShowRecent();
}

void TFormArticoliSchema::SelectRecent(const QString& ACodice2) {
  FLogic->SelectRecent(ACodice2);
  accept();
}

void TFormArticoliSchema::ShowFilters() {
  FShowing = true;
  const std::pair<QComboBox*, const TArticoliSchemaLogic::TFilterBox*> boxes[] = {
      {ComboBoxCos, &FLogic->Makers}, {ComboBoxSerie, &FLogic->Series}, {ComboBoxGruppo, &FLogic->Groups}};
  for (const auto& [combo, box] : boxes) {
    combo->clear();
    combo->addItems(box->Items);
    combo->setCurrentIndex(box->Index);
  }
  if (EditFilter->text() != FLogic->Search()) EditFilter->setText(FLogic->Search());
  FShowing = false;
}

void TFormArticoliSchema::ShowRows() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ListView->clear();
  for (const TCode* code : FLogic->Rows()) {
    auto* item = new QTreeWidgetItem(ListView, TArticoliSchemaLogic::RowTexts(*code));
    item->setTextAlignment(kSchemaCodeColumns - 1, Qt::AlignRight | Qt::AlignVCenter);
  }
  // The rows carry no picture and the sorted column shows the header's own arrow: the
  // list's two images are not part of the suite's resources.
  const int sort = FLogic->SortColumn();
  ListView->header()->setSortIndicator(std::abs(sort) - 1, sort < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
  QApplication::restoreOverrideCursor();
}

void TFormArticoliSchema::ShowRecent() {
  for (int pair = 0; pair < 5; ++pair) {
    const TCode code = FLogic->Recent(pair);
    RecentLabels[pair * 2]->setText(code.Codice2);
    RecentLabels[pair * 2 + 1]->setText(code.Desc);
    if (pair == 0) PanelRecent->setVisible(!code.Codice2.isEmpty());
  }
}

bool TFormArticoliSchema::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    for (int i = 0; i < 10; ++i) {
      if (watched != RecentLabels[i]) continue;
      const QString code = RecentLabels[i - i % 2]->text();
      if (!code.isEmpty()) SelectRecent(code);
      return true;
    }
  }
  return TQnDlgForm::eventFilter(watched, event);
}

void TFormArticoliSchema::ChooseSelected() {
  QTreeWidgetItem* item = ListView->currentItem();
  if (!item) return;
  if (FLogic->Choose(ListView->indexOfTopLevelItem(item))) accept();
}

}  // namespace qn
