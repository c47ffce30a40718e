// The article card's window.
#include "utilities/article_card/form_articolo.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/cad/cad_command.h"
#include "common/forms/control_routines.h"
#include "common/forms/form_placement.h"
#include "common/forms/modal_script.h"
#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"
#include "utilities/article_card/columns_edit_simple.h"
#include "controls/columns_edit_frame.h"

namespace qn {
namespace {

constexpr int kKindRole = Qt::UserRole;
constexpr int kIconRole = Qt::UserRole + 1;
const QString kImage = QStringLiteral("Image");

// The card's image list: 13 small glyphs, the row icons among them (0 article, 8 replaced,
// 9 out of production, 10 price-list item, 11 not coded, 12 kit).
std::vector<QIcon> MakeImageList() {
  const QColor colours[13] = {QColor(60, 140, 60),  QColor(90, 90, 90),   QColor(90, 90, 90),  QColor(90, 90, 90),
                              QColor(90, 90, 90),   QColor(90, 90, 90),   QColor(90, 90, 90),  QColor(90, 90, 90),
                              QColor(220, 140, 20), QColor(200, 40, 40),  QColor(40, 110, 200), QColor(150, 150, 150),
                              QColor(130, 60, 170)};
  std::vector<QIcon> list;
  for (const QColor& colour : colours) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 12, 12), 3, 3);
    list.emplace_back(pixmap);
  }
  return list;
}

}  // namespace

TFormArticolo::TFormArticolo(QWidget* owner) : TQnDlgForm(owner), FLogic(std::make_unique<TFormArticoloLogic>()) {
  setModal(false);
  setWindowTitle(ResourceText(QStringLiteral("Informazioni articolo")));
  ImageList = MakeImageList();

  auto makeAction = [this](const char* name, const char* caption) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    SetActionCaption(action, ResourceText(QString::fromUtf8(caption)), QString());
    return action;
  };
  ActionPrec = makeAction("ActionPrec", "Foglio indietro");
  ActionSucc = makeAction("ActionSucc", "Foglio avanti");
  ActionEditaMat = makeAction("ActionEditaMat", "Edita articolo associato");
  ActionLink = makeAction("ActionLink", "Documenti allegati");
  ActionDistinta = makeAction("ActionDistinta", "Visualizza distinta base");
  ActionTitles = makeAction("ActionTitles", "Impostazioni colonne");
  ActionImage = makeAction("ActionImage", "&Mostra immagini");
  ActionImage->setCheckable(true);
  for (int i = 0; QAction * action : {ActionPrec, ActionSucc, ActionEditaMat, ActionLink, ActionDistinta, ActionTitles})
    action->setIcon(ImageList[size_t(1 + i++)]);
  connect(ActionPrec, &QAction::triggered, this, [this] { ActionPrecExecute(); });
  connect(ActionSucc, &QAction::triggered, this, [this] { ActionSuccExecute(); });
  connect(ActionEditaMat, &QAction::triggered, this, [this] { ActionEditaMatExecute(); });
  connect(ActionLink, &QAction::triggered, this, [this] { ActionLinkExecute(); });
  connect(ActionDistinta, &QAction::triggered, this, [this] { ActionDistintaExecute(); });
  connect(ActionTitles, &QAction::triggered, this, [this] { ActionTitlesExecute(); });
  connect(ActionImage, &QAction::triggered, this, [this] { ActionImageExecute(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // The custom title bar, its toolbar centred in it.
  TitleBarPanel = new QWidget(this);
  TitleBarPanel->setObjectName(QStringLiteral("TitleBarPanel"));
  TitleBarPanel->setAutoFillBackground(true);
  QPalette palette = TitleBarPanel->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Window, TitleBarColor());
    palette.setColor(group, QPalette::Button, TitleBarColor());
    palette.setColor(group, QPalette::WindowText, Qt::white);
    palette.setColor(group, QPalette::ButtonText, Qt::white);
  }
  TitleBarPanel->setPalette(palette);
  auto* titleLayout = new QHBoxLayout(TitleBarPanel);
  titleLayout->setContentsMargins(2, 0, 2, 0);
  ToolBar1 = new QToolBar(TitleBarPanel);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setIconSize(QSize(16, 16));
  ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: rgb(46, 52, 64); border: 0; }"));
  titleLayout->addWidget(ToolBar1, 0, Qt::AlignVCenter);
  titleLayout->addStretch(1);
  TitleBarPanel->setFixedHeight(30);
  layout->addWidget(TitleBarPanel);

  ToolBar = new QToolBar(this);
  ToolBar->setObjectName(QStringLiteral("ToolBar"));
  for (QToolBar* bar : {ToolBar1, ToolBar}) {
    bar->addAction(ActionPrec);
    bar->addAction(ActionSucc);
    bar->addSeparator();
    bar->addAction(ActionEditaMat);
    bar->addAction(ActionLink);
    bar->addAction(ActionDistinta);
    bar->addSeparator();
    bar->addAction(ActionTitles);
  }
  ToolBar->hide();
  layout->addWidget(ToolBar);

  auto* body = new QHBoxLayout();
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  ListViewMateriali = new QTreeWidget(this);
  ListViewMateriali->setObjectName(QStringLiteral("ListViewMateriali"));
  ListViewMateriali->setRootIsDecorated(false);
  ListViewMateriali->header()->setStretchLastSection(false);
  ListViewMateriali->setAllColumnsShowFocus(true);
  ListViewMateriali->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListViewMateriali->setSelectionMode(QAbstractItemView::SingleSelection);
  ListViewMateriali->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListViewMateriali->setIconSize(QSize(16, 16));
  ListViewMateriali->setContextMenuPolicy(Qt::CustomContextMenu);
  ListViewMateriali->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0; "
                                                  "border-bottom: 1px solid #d0d0d0; }"));
  body->addWidget(ListViewMateriali, 1);
  PanelImg = new QWidget(this);
  PanelImg->setObjectName(QStringLiteral("PanelImg"));
  PanelImg->setFixedWidth(120);
  Image = new QLabel(PanelImg);
  Image->setObjectName(QStringLiteral("Image"));
  Image->setScaledContents(true);
  body->addWidget(PanelImg);
  layout->addLayout(body, 1);

  PMDocs = new QMenu(this);
  PMDocs->setObjectName(QStringLiteral("PMDocs"));
  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
  PopupMenu->addAction(ActionEditaMat);
  PopupMenu->addSeparator();
  PopupMenu->addAction(ActionImage);
  connect(ListViewMateriali, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu->popup(ListViewMateriali->viewport()->mapToGlobal(pos)); });
  connect(ListViewMateriali, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (FFilling) return;
    const QList<QTreeWidgetItem*> selected = ListViewMateriali->selectedItems();
    FLogic->SelectRow(selected.isEmpty() ? -1 : ListViewMateriali->indexOfTopLevelItem(selected.first()));
    ShowSelection();
  });
  connect(ListViewMateriali, &QTreeWidget::itemDoubleClicked, this, [this] { ActionEditaMatExecute(); });

  setMinimumSize(300, 100);
  FTag = height();
  BuildColumns();
  RestoreFormPlacement(TFormArticoloLogic::RegKey(), this, ScaleValue(700), ScaleValue(134), false, false);
  ActionImage->setChecked(RegReadBool(TFormArticoloLogic::RegKey(), kImage, true));
  PanelImg->setVisible(ActionImage->isChecked());
  ShowRows();
}

TFormArticolo::~TFormArticolo() {
  SaveFormPlacement(TFormArticoloLogic::RegKey(), this);
  SaveColumnWidths();
}

void TFormArticolo::SaveColumnWidths() {
  std::vector<int> widths;
  for (int i = 0; i < ListViewMateriali->columnCount(); ++i) widths.push_back(ListViewMateriali->columnWidth(i));
  TFormArticoloLogic::SaveWidths(widths);
}

void TFormArticolo::BuildColumns() {
  const std::vector<TCardColumn> columns = FLogic->BuildColumns();
  // Emptying the list is no deselection of the user's.
  FFilling = true;
  ListViewMateriali->clear();
  FFilling = false;
  ListViewMateriali->setColumnCount(int(columns.size()));
  QStringList captions;
  for (const TCardColumn& column : columns) captions << column.Caption;
  ListViewMateriali->setHeaderLabels(captions);
  for (int i = 0; i < int(columns.size()); ++i)
    if (columns[size_t(i)].Width >= 0) ListViewMateriali->setColumnWidth(i, columns[size_t(i)].Width);
}

void TFormArticolo::Setup(TAttr* attr) {
  FLogic->Setup(attr);
  ShowRows();
}

void TFormArticolo::ShowRows() {
  FFilling = true;
  ListViewMateriali->clear();
  for (const TCardRow& row : FLogic->Rows) {
    auto* item = new QTreeWidgetItem(ListViewMateriali);
    for (int c = 0; c < row.Texts.size(); ++c) item->setText(c, row.Texts[c]);
    item->setData(0, kKindRole, row.Kind);
    item->setData(0, kIconRole, row.Icon);
    item->setIcon(0, ImageList[size_t(row.Icon)]);
  }
  if (FLogic->Selected >= 0) {
    QTreeWidgetItem* item = ListViewMateriali->topLevelItem(FLogic->Selected);
    ListViewMateriali->setCurrentItem(item);
    ListViewMateriali->scrollToItem(item);
  }
  FFilling = false;
  ShowSelection();
}

void TFormArticolo::ShowSelection() {
  ActionLink->setEnabled(FLogic->LinkEnabled);
  ActionDistinta->setEnabled(FLogic->DistintaEnabled);
  ActionEditaMat->setEnabled(FLogic->EditaMatEnabled);
  FShownPicture = FLogic->Picture;
  if (FShownPicture.isNull()) {
    Image->clear();
    Image->hide();
  } else {
    Image->setPixmap(QPixmap::fromImage(FShownPicture));
    AdattaImmagine();
    Image->show();
  }
}

void TFormArticolo::AdattaImmagine() {
  const QRect place = TFormArticoloLogic::AdattaImmagine(PanelImg->size(), FShownPicture.size());
  if (!place.isEmpty()) Image->setGeometry(place);
}

void TFormArticolo::ActionPrecExecute() { PostCadCommand(QStringLiteral("-"), CadWindow); }
void TFormArticolo::ActionSuccExecute() { PostCadCommand(QStringLiteral("+"), CadWindow); }

void TFormArticolo::ActionEditaMatExecute() {
  if (FLogic->EditArticle(Handle())) ShowRows();
}

void TFormArticolo::ActionLinkExecute() {
  const QStringList& docs = FLogic->Documenti;
  if (docs.size() == 1) {
    FLogic->OpenDocument(0);
    return;
  }
  if (docs.size() < 2) return;
  PMDocs->clear();
  for (int i = 0; i < docs.size(); ++i) {
    QAction* item = PMDocs->addAction(QFileInfo(docs[i]).fileName());
    item->setObjectName(QStringLiteral("MIDoc%1").arg(i + 1));
    item->setData(i);
    connect(item, &QAction::triggered, this, [this, i] { FLogic->OpenDocument(i); });
  }
  QToolBar* bar = ToolBar->isVisible() ? ToolBar : ToolBar1;
  QWidget* button = bar->widgetForAction(ActionLink);
  const QPoint at = button ? button->mapToGlobal(QPoint(0, button->height())) : bar->mapToGlobal(QPoint(0, bar->height()));
  PMDocs->popup(at);
}

void TFormArticolo::ActionDistintaExecute() { FLogic->ShowDistinta(Handle()); }

void TFormArticolo::ActionTitlesExecute() {
  TFormColumnsEditSimple dialog(this);
  TTitlesSource source(FLogic->Titles);
  TFrameColumnsEdit* frame = dialog.Frame();
  frame->SourceList = &source;
  frame->FieldTitle = QStringLiteral("DefaultTitle");
  frame->FieldIndex = QStringLiteral("Idx");
  frame->SetSortable(true);
  frame->Init(false);
  dialog.AfterConstruction();
  const int result = RunColumnsEditor ? RunColumnsEditor(dialog) : qn::ExecModal(dialog);
  if (result != QDialog::Accepted) return;
  frame->Save();
  SaveColumnWidths();
  FLogic->ApplyTitles();
  BuildColumns();
  ShowRows();
}

void TFormArticolo::ActionImageExecute() {
  RegWriteBool(TFormArticoloLogic::RegKey(), kImage, ActionImage->isChecked());
  PanelImg->setVisible(ActionImage->isChecked());
  AdattaImmagine();
}

void TFormArticolo::WndProc(TMessage& message) {
  if (message.Msg == WM_MOVING && message.LParam) {
    auto* rect = reinterpret_cast<TWinRect*>(message.LParam);
    const QRect desktop = DesktopRect();
    const QRect kept = TFormArticoloLogic::KeepOnDesktop(
        QRect(rect->Left, rect->Top, rect->Right - rect->Left, rect->Bottom - rect->Top), desktop.size());
    *rect = TWinRect{kept.x(), kept.y(), kept.x() + kept.width(), kept.y() + kept.height()};
  }
  TQnDlgForm::WndProc(message);
}

void TFormArticolo::moveEvent(QMoveEvent* event) {
  TQnDlgForm::moveEvent(event);
  // A window dragged here is moved by the window system: keep it on the desktop the same way.
  const QRect frame = frameGeometry();
  TWinRect rect{frame.x(), frame.y(), frame.x() + frame.width(), frame.y() + frame.height()};
  Perform(WM_MOVING, 0, reinterpret_cast<win::LPARAM>(&rect));
  if (rect.Left != frame.x() || rect.Top != frame.y()) move(rect.Left, rect.Top);
}

void TFormArticolo::resizeEvent(QResizeEvent* event) {
  TQnDlgForm::resizeEvent(event);
  if (height() > minimumHeight()) FTag = height();
  AdattaImmagine();
}

void TFormArticolo::FormClose() { PostCadCommand(QString(QChar(27)), CadWindow); }

void TFormArticolo::closeEvent(QCloseEvent* event) {
  FClosing = true;
  FormClose();
  TQnDlgForm::closeEvent(event);
  FClosing = false;
}

void TFormArticolo::reject() {
  if (!FClosing) FormClose();
  TQnDlgForm::reject();
}

}  // namespace qn
