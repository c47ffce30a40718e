/*
 * The macro library window, used either as a lasting browser or as a modal picker that returns one
 * macro, variant and profile. Init must come first: it sets the settings keys and the filter.
 * FirstLoad then chooses a tab and LoadTab fills that tab's tree, from the first showing for a
 * browser and from ShowPicker for a picker. Two trees share one list view, and only the tree of
 * the current tab is attached to it. Each change of selection passes through ListChanged, which
 * refreshes the variant box, the preview and the state of the actions.
 */
#include "components/macros/macro_library_form.h"

#include "common/cad/cad_command.h"
#include "common/forms/dialog_routines.h"
#include "common/forms/form_placement.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/modules/common_dialogs.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "components/common/macro_table_routines.h"
#include "components/entry/color_theme.h"
#include "components/macros/library_quick_search.h"
#include "components/macros/macro_database.h"
#include "components/macros/macro_group_draw.h"
#include "components/macros/macro_instruction.h"
#include "components/macros/macro_options_form.h"
#include "components/macros/macro_plant_type_menu.h"
#include "components/macros/macro_plc_profile.h"
#include "components/macros/rich_menu.h"
#include "components/macros/sheet_library_import.h"
#include "components/tables/conditions.h"
#include "controls/capture_proc.h"
#include "controls/cedit_updown.h"
#include "controls/dwg_thumbnail.h"
#include "controls/qn_list_view.h"
#include "platform/win/process.h"
#include "platform/win/window_parenting.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qn::macrolib {

// Init adds "\Modal" or "\General" to this, so picker and browser keep separate placement, columns
// and tab. The advanced search is kept in "\FindEx", which both share.
QString MacroLibraryRegKeyBase() { return QStringLiteral("Software\\Norvane\\R12.2\\Partkit\\Macro\\Library"); }

namespace {

// The medium-voltage cell types of the sub-type box.
QString MvCellTypeText(int code) {
  switch (code) {
    case 0: return QStringLiteral("Unità generica");
    case 1: return QStringLiteral("Unità con sezionatore linea");
    case 2: return QStringLiteral("Unità con sezionatore linea e interrutore");
    case 3: return QStringLiteral("Unità con fusibili");
    case 4: return QStringLiteral("Unità con sezionatore linea e fusibili");
    default: return {};
  }
}

// Red is the low byte: 0xFF8040 gives red 64, green 128 and blue 255.
QColor FromBgr(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// The caption as a hint: without the '&' and the trailing dots.
QString Cleaned(const QString& caption) { return StripCaption(caption, true); }

}  // namespace

TFormMacroLibrary::TFormMacroLibrary(win::HWND AParentWnd)
    : TQnDlgStdForm(nullptr, AParentWnd == 0), FParentWnd(AParentWnd) {
  setWindowTitle(QStringLiteral("Libreria macroblocchi"));
  SetBorderStyle(bsSizeable);
  FFilter.Reset();
  FFindExConditions = std::make_unique<partkit::TConditions>();
  AddFindExConditionTypes(*FFindExConditions);
  // The actions must exist before the design, which puts them into tool bars and menus. Their
  // handlers use widgets made later, which is fine because they run only when triggered.
  CreateActions();
  CreateDesign();
  FThumbnail = CreateDwgThumbnail(PanelDwg);
  // The preview control may be missing; ShowVariantPreview then does nothing.
  if (FThumbnail) PanelDwg->layout()->addWidget(FThumbnail);

  // Both tabs work on the one list: each tree lets it go until its tab is chosen, and the
  // row order is the current tree's.
  for (size_t tab = 0; tab < FTrees.size(); ++tab) {
    FTrees[tab] = std::make_unique<TMacroLibraryTree>(QnListView);
    FTrees[tab]->Tree().SetListView(nullptr);
  }
  QnListView->OnCompare = [this](TQnListView*, TListItem* a, TListItem* b, int, int& compare) {
    if (FTab < 0) return;
    TTreeLV& tree = FTrees[size_t(FTab)]->Tree();
    TTreeLVItem* first = tree.GetTreeLVItem(a);
    TTreeLVItem* second = tree.GetTreeLVItem(b);
    // Compared by natural keys of the first column. When either row is not in the current tree,
    // `compare` keeps the value it came with.
    if (first && second) compare = NaturalSortKey(first->GetTexts(0)).compare(NaturalSortKey(second->GetTexts(0)));
  };
  QnListView->OnSelectItem = [this](TQnListView*, TListItem*, bool) { ListChanged(); };
  QnListView->OnDblClick = [this](TQnListView*) { ListDblClick(); };
  QnListView->OnEndColumnResize = [this](TQnListView*, int, int) { FitLastColumn(); };
  QnListView->installEventFilter(this);

  PlantTypeMenu->OnMaskChanged = [this](int) { LoadTab(FQuickSearch->FindEdit()->text()); };
  FQuickSearch->OnSearch = [this](const QString& text) { LoadTab(text); };
  FQuickSearch->OnEscape = [this] { SetFindShown(false, QString(), false); };

  const QString libraryDir = Paths().LibMacroDir;
  if (!libraryDir.isEmpty()) QDir().mkpath(libraryDir);

  // The three outcomes of a drag become the stages of ListDragDrop: 0 while moving, 1 on the drop,
  // 2 for anything else, which only puts the cursor back.
  FCaptureProc = std::make_unique<TCaptureProc>(QnListView, [this](TCaptureProc*, int kind, QWidget* under, int, int) {
    if (kind == TCaptureProc::kDragging)
      ListDragDrop(0, under);
    else if (kind == TCaptureProc::kDropped)
      ListDragDrop(1, under);
    else
      ListDragDrop(2, under);
  });
  FRichMenu = new TQnRichMenu(this);

  // Inside a foreign window the form gives up its frame, and its placement is neither restored nor
  // saved, as the host decides where it sits.
  if (FParentWnd) {
    win::SetParent(Handle(), FParentWnd);
    win::SetBorderless(Handle(), true);
  }
}

TFormMacroLibrary::~TFormMacroLibrary() {
  // Before Init there is no settings key to write to, so a form that was never initialised saves
  // nothing.
  if (FInitDone) SaveSettings();
  QnListView->removeEventFilter(this);
  // The drag callback reads the trees, so it goes before they do. The trees are then detached
  // before they are cleared: the list view is a child widget that lives on until the base class is
  // destroyed.
  FCaptureProc.reset();
  for (auto& tree : FTrees) {
    tree->Tree().SetListView(nullptr);
    tree->Clear();
  }
  FTrees = {};
  // The section list is replaced under this lock in LoadSections, so it is freed under the same
  // one.
  std::lock_guard<std::mutex> lock(FListaSezioniCS);
  TextListFree(FSectionList);
}

void TFormMacroLibrary::CreateActions() {
  const auto make = [this](const QString& caption, const QString& hint) {
    auto* action = new QAction(caption, this);
    action->setStatusTip(hint);
    action->setToolTip(hint);
    return action;
  };
  const auto cleaned = [&make](const QString& caption) { return make(caption, Cleaned(caption)); };
  ActionFind = cleaned(QStringLiteral("Ricerca"));
  // Being checkable, the action has already flipped when its handler runs; ActionFindExecute just
  // applies the new state.
  ActionFind->setCheckable(true);
  ActionFindEx = cleaned(QStringLiteral("&Ricerca avanzata"));
  ActionFindExClear = cleaned(QStringLiteral("&Annulla ricerca"));
  ActionNew = make(QStringLiteral("&Nuovo..."), QStringLiteral("Crea un nuovo macroblocco"));
  ActionModify = cleaned(QStringLiteral("&Modifica..."));
  ActionDuplicate = cleaned(QStringLiteral("&Duplica..."));
  ActionDelete = cleaned(QStringLiteral("Eli&mina"));
  ActionExpand = cleaned(QStringLiteral("&Espandi tutti i nodi"));
  ActionCollapse = cleaned(QStringLiteral("&Chiudi tutti i nodi"));
  ActionUpdate = make(QStringLiteral("&Duzidura la libreria"), QStringLiteral("&Duzidura l'albero della libreria macroblocchi"));
  ActionNewSimple = make(QStringLiteral("Nuovo con &selezione..."),
                         QStringLiteral("Crea un nuovo macroblocco con selezione oggetti nel foglio"));
  ActionDrawVariant = cleaned(QStringLiteral("&Inserisci macroblocco"));
  ActionInsert = cleaned(QStringLiteral("&Inserisci macroblocco"));
  ActionOpenVariant = cleaned(QStringLiteral("&Apri il disegno per la modifica..."));
  ActionImportShLibrary = make(QStringLiteral("Importa la libreria &fogli"),
                               QStringLiteral("Importa i gruppi della libreria fogli come macroblocchi"));
  ActionNewBlock = make(QStringLiteral("Nuovo disegno &variante..."),
                        QStringLiteral("Crea un nuovo disegno variante non associato ad un macroblocco"));
  ActionOpenLibPath = make(QStringLiteral("&Apri libreria macroblocchi"),
                           QStringLiteral("Apri la cartella della libreria macroblocchi"));
  ActionSelectable = make(QStringLiteral("&Attiva selezione gruppi oggetti"),
                          QStringLiteral("Attiva selezione dei gruppi oggetti per tutti i macroblocchi"));
  ActionNoSelectable = make(QStringLiteral("&Disattiva selezione gruppi oggetti"),
                            QStringLiteral("&Disattiva selezione dei gruppi oggetti per tutti i macroblocchi"));
  ActionMakeGroups =
      make(QStringLiteral("Crea gruppi oggetti"), QStringLiteral("Crea un gruppo oggetti per ogni macroblocco del disegno"));
  ActionNewWithCurSheet = make(QStringLiteral("Nuovo con importazione &foglio..."),
                               QStringLiteral("Crea un nuovo macroblocco con importazione del foglio corrente"));
  ActionHelp = make(QStringLiteral("&Guida"), QStringLiteral("Guida"));
  ActionOptions = make(QStringLiteral("Impostazioni avanzate"), QStringLiteral("Impostazioni avanzate"));
  ActionViewVisibility = make(QStringLiteral("Variabili di visibilità"),
                              QStringLiteral("Visualizza le variabili di visibilità in editazione macroblocco"));
  ActionPLCProfile = make(QStringLiteral("&Profilo variabili da sincronizzare con PLC"), QString());

  connect(ActionFind, &QAction::triggered, this, [this] { ActionFindExecute(); });
  connect(ActionFindEx, &QAction::triggered, this, [this] {
    // A confirmed search reloads with the quick search text still in force, so both conditions
    // apply together.
    if (partkit::ExecuteAdvancedSearch(FFindExConditions.get(), FRegKeyFindEx)) LoadTab(FQuickSearch->FindEdit()->text());
  });
  connect(ActionFindExClear, &QAction::triggered, this, [this] {
    if (!FFindExConditions->Enabled) return;
    // The search is only switched off; its conditions are not erased here. When it was off already
    // there is nothing to reload.
    FFindExConditions->Enabled = false;
    LoadTab(FQuickSearch->FindEdit()->text());
  });
  connect(ActionExpand, &QAction::triggered, this, [this] {
    if (FTab >= 0) FTrees[size_t(FTab)]->Tree().ExpandAll(true);
  });
  connect(ActionCollapse, &QAction::triggered, this, [this] {
    if (FTab >= 0) FTrees[size_t(FTab)]->Tree().ExpandAll(false);
  });
  connect(ActionUpdate, &QAction::triggered, this, [this] { ActionUpdateExecute(); });
  connect(ActionDrawVariant, &QAction::triggered, this, [this] { ActionDrawVariantExecute(); });
  connect(ActionInsert, &QAction::triggered, this, [this] { ActionInsertExecute(); });
  connect(ActionOpenVariant, &QAction::triggered, this, [this] { ActionOpenVariantExecute(); });
  connect(ActionOpenLibPath, &QAction::triggered, this, [this] { ActionOpenLibPathExecute(); });
  connect(ActionImportShLibrary, &QAction::triggered, this, [this] { ActionImportShLibraryExecute(); });
  connect(ActionOptions, &QAction::triggered, this, [this] {
    TFormMacroOptions options(FRegKeyBase, this);
    qn::ExecModal(options);
  });
  connect(ActionPLCProfile, &QAction::triggered, this, [this] { qn::macros::TSD4MacroPLC(FRegKey).ShowDialog(); });
  connect(ActionViewVisibility, &QAction::triggered, this, [this] { SendCommand(QStringLiteral("_MACROVIS")); });
  connect(ActionSelectable, &QAction::triggered, this, [this] { SendCommand(QStringLiteral("_MACROGRP _Y")); });
  connect(ActionNoSelectable, &QAction::triggered, this, [this] { SendCommand(QStringLiteral("_MACROGRP _N")); });
  connect(ActionMakeGroups, &QAction::triggered, this, [this] { SendCommand(QStringLiteral("_MAKEMACROGRP")); });
  connect(ActionHelp, &QAction::triggered, this, [] { ShowHelpTopic(80); });
  ConnectUpkeepActions();
}

void TFormMacroLibrary::CreateDesign() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  ToolBar = new QToolBar(this);
  const auto button = [this](QAction* action, QMenu* menu) {
    auto* tool = new QToolButton(ToolBar);
    tool->setDefaultAction(action);
    tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (menu) {
      tool->setMenu(menu);
      tool->setPopupMode(QToolButton::MenuButtonPopup);
    }
    ToolBar->addWidget(tool);
    return tool;
  };
  PopupMenuFind = new QMenu(this);
  PlantTypeMenu = new TPlantTypeMenu(this);
  PopupMenuFind->addAction(ActionFindEx);
  PopupMenuFind->addAction(ActionFindExClear);
  PopupMenuFind->addMenu(PlantTypeMenu);
  TBFind = button(ActionFind, PopupMenuFind);
  PopupMenuNew = new QMenu(this);
  PopupMenuNew->addActions({ActionNew, ActionNewSimple, ActionNewWithCurSheet, ActionNewBlock});
  TBNew = button(ActionNew, PopupMenuNew);
  // A second button on the same action but without the menu, whose other entries are for macros
  // only. UpdateActions shows one or the other according to the tab.
  TBNewGroup = button(ActionNew, nullptr);
  ToolBar->addSeparator();
  ToolBar->addAction(ActionModify);
  ToolBar->addAction(ActionDuplicate);
  ToolBar->addAction(ActionDelete);
  TBSep2 = ToolBar->addSeparator();
  ToolBar->addAction(ActionInsert);
  ToolBar->addAction(ActionDrawVariant);
  PopupMenuUtilities = new QMenu(this);
  PopupMenuUtilities->addActions({ActionSelectable, ActionNoSelectable, ActionMakeGroups, ActionViewVisibility,
                                  ActionUpdate, ActionOpenLibPath, ActionImportShLibrary, ActionOptions,
                                  ActionPLCProfile, ActionHelp});
  TBUtilities = new QToolButton(ToolBar);
  TBUtilities->setText(QStringLiteral("Utilità"));
  TBUtilities->setToolTip(QStringLiteral("Utilità"));
  ToolBar->addWidget(TBUtilities);
  connect(TBUtilities, &QToolButton::clicked, this, [this] {
    PopupMenuUtilities->popup(TBUtilities->mapToGlobal(QPoint(0, TBUtilities->height() + ScaleValue(4))));
  });
  layout->addWidget(ToolBar);

  PanelTB = new QWidget(this);
  PanelTB->setFixedHeight(ScaleValue(2));
  PanelTB->installEventFilter(this);
  FQuickSearch = std::make_unique<TLibraryQuickSearch>(PanelTB);
  layout->addWidget(PanelTB);

  QnListView = new TQnListView(this);
  QnListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout->addWidget(QnListView, 1);
  PopupMenuList = new QMenu(this);
  PopupMenuList->addActions({ActionExpand, ActionCollapse});
  PopupMenuList->addSeparator();
  PopupMenuList->addActions({ActionOpenVariant, ActionDrawVariant, ActionInsert});
  PopupMenuList->addSeparator();
  PopupMenuList->addActions({ActionNew, ActionNewSimple, ActionNewWithCurSheet, ActionModify, ActionDuplicate, ActionDelete});
  QnListView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(QnListView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenuList->popup(QnListView->viewport()->mapToGlobal(at)); });

  // The bottom panel is placed by LayoutBottomPanel: the preview 4 pixels from the sides,
  // the variant box and the tool bar from the preview's left edge.
  PanelBottom = new QWidget(this);
  ComboBoxVariants = new QComboBox(PanelBottom);
  CEditUDQty = new TCEditUpDown(PanelBottom);
  CEditUDQty->SetMinValue(1);
  CEditUDQty->SetMaxValue(100);
  CEditUDQty->SetValue(1);
  CEditUDQty->hide();
  PanelDwg = new QWidget(PanelBottom);
  (new QVBoxLayout(PanelDwg))->setContentsMargins(0, 0, 0, 0);
  ToolBarBottom = new QToolBar(PanelBottom);
  ToolBarBottom->addActions({ActionOpenVariant, ActionDrawVariant, ActionInsert});
  // The sum follows LayoutBottomPanel: gap, variant box, gap, preview of 120, tool bar, gap. A
  // height changed in one place must be changed in the other.
  PanelBottom->setFixedHeight(ScaleValue(4) + ComboBoxVariants->sizeHint().height() + ScaleValue(4) + ScaleValue(120) +
                              ToolBarBottom->sizeHint().height() + ScaleValue(4));
  PanelBottom->installEventFilter(this);
  layout->addWidget(PanelBottom);
  connect(ComboBoxVariants, &QComboBox::currentIndexChanged, this, [this] { ShowVariantPreview(); });

  TabSet = new QTabBar(this);
  TabSet->addTab(QStringLiteral("Macroblocchi"));
  TabSet->addTab(QStringLiteral("Gruppi di macroblocchi"));
  TabSet->setShape(QTabBar::RoundedSouth);
  layout->addWidget(TabSet);
  connect(TabSet, &QTabBar::currentChanged, this, [this](int index) {
    // Connected after the tabs are added, and deaf until Init is done, so that building the bar
    // loads nothing. An index equal to the current tab is ignored.
    if (index >= 0 && index != FTab && FInitDone) TabSetChange(index);
  });

  PanelSubImp = new QWidget(this);
  auto* subLayout = new QHBoxLayout(PanelSubImp);
  subLayout->addWidget(new QLabel(QStringLiteral("Sottotipo:"), PanelSubImp));
  ComboBoxSubImp = new QComboBox(PanelSubImp);
  subLayout->addWidget(ComboBoxSubImp, 1);
  PanelSubImp->hide();
  layout->addWidget(PanelSubImp);

  PanelButtons = new QWidget(this);
  auto* buttons = new QHBoxLayout(PanelButtons);
  buttons->addStretch();
  ButtonOK = new QPushButton(QStringLiteral("OK"), PanelButtons);
  ButtonCancel = new QPushButton(QStringLiteral("Annulla"), PanelButtons);
  ButtonOK->setDefault(true);
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  PanelButtons->hide();
  layout->addWidget(PanelButtons);
  // OK goes the same way as the insert action, so it closes the picker only when the selection can
  // be inserted.
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ActionInsertExecute(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TFormMacroLibrary::Init(win::HWND AAcadDocWnd, bool IsModal, int ATIP_MAC, bool ShowQuantity) {
  TMacroLibraryFilter filter;
  filter.Reset();
  filter.TIP_MAC = ATIP_MAC;
  Init(AAcadDocWnd, IsModal, &filter, ShowQuantity);
}

// Prepares keys, filter, look and stored settings but loads no macro; that waits for FirstLoad. A
// null filter means no restriction. The order matters: FRegKey depends on IsModal, and the stored
// values further down are read through it.
void TFormMacroLibrary::Init(win::HWND AAcadDocWnd, bool IsModal, const TMacroLibraryFilter* AFilter,
                             bool ShowQuantity) {
  FRegKeyBase = MacroLibraryRegKeyBase();
  FRegKeyFindEx = FRegKeyBase + QStringLiteral("\\FindEx");
  FFindExConditions->Load(FRegKeyFindEx);
  FAcadDocWnd = AAcadDocWnd;
  FIsModal = IsModal;
  if (AFilter)
    FFilter = *AFilter;
  else
    FFilter.Reset();
  if (!FIsModal && partkit::ColorTheme() == 0) {
    QPalette palette = QnListView->palette();
    palette.setColor(QPalette::Base, FromBgr(partkit::ThemePalette().ListBackground));
    palette.setColor(QPalette::Text, FromBgr(partkit::ThemePalette().ListText));
    QnListView->setPalette(palette);
  }
  FRegKey = FRegKeyBase + (FIsModal ? QStringLiteral("\\Modal") : QStringLiteral("\\General"));
  SetPosition(FIsModal ? poScreenCenter : poDefault);
  CEditUDQty->setVisible(ShowQuantity);
  LayoutBottomPanel();
  PanelButtons->setVisible(FIsModal);

  PanelSubImp->setVisible(FIsModal && FFilter.TIP_IMP == 2);
  // The form is usually not on screen yet, so isVisible() would be false. isVisibleTo() tells
  // whether the panel will show along with the form.
  if (PanelSubImp->isVisibleTo(this)) {
    partkit::FillIntegerItems(ComboBoxSubImp, {0, 1, 2, 3, 4}, MvCellTypeText, true);
    // A sub-type that is not in the box selects the first item. This is done before the signal is
    // connected, so presetting the box neither changes the filter nor starts a load.
    ComboBoxSubImp->setCurrentIndex(std::max(0, partkit::IndexOfObjectInt(ComboBoxSubImp, FFilter.SUB_IMP)));
    connect(ComboBoxSubImp, &QComboBox::currentIndexChanged, this, [this](int index) {
      // The choice is written into the filter itself, so it narrows both the key prefix and the
      // test of the loaded macros on the next load.
      FFilter.SUB_IMP = index < 0 ? -1 : ComboBoxSubImp->itemData(index).toInt();
      LoadTab(FQuickSearch->FindEdit()->text());
    });
  }
  QAction* newAction = RegReadInt(FRegKey, QStringLiteral("NewAct"), 0, true) != 0 ? ActionNewSimple : ActionNew;
  TBNew->setDefaultAction(newAction);
  PlantTypeMenu->SetPlantTypeMask(RegReadInt(FRegKey, QStringLiteral("TIP_IMP_Mask"), 0, true));
  if (!FParentWnd) RestoreFormPlacement(FRegKey, this, 0, 0, false, FIsModal);
  LoadListViewColumns(QnListView, FRegKey, 2, false);
  FitLastColumn();
  // Set last: from here on showing the form may load it, a click on a tab takes effect and the
  // destructor saves the settings.
  FInitDone = true;
}

void TFormMacroLibrary::LoadSections(const TAttr* ASectionList) {
  // The copy is made before the lock is taken, so the lock is held only for the exchange. The
  // caller's chain is not touched.
  TAttr* copy = TextListCopy(ASectionList);
  std::lock_guard<std::mutex> lock(FListaSezioniCS);
  TextListFree(FSectionList);
  FSectionList = copy;
}

// A type imposed by the filter wins over the remembered tab. Both are held within the existing
// tabs: with two of them, a value of 5 gives tab 1.
int TFormMacroLibrary::FirstTabIndex() {
  if (FFilter.TIP_MAC >= 0) return std::min(FFilter.TIP_MAC, TabSet->count() - 1);
  const int stored = RegReadInt(FRegKey, QStringLiteral("TabSetIndex"), 0, true);
  return std::clamp(stored, 0, TabSet->count() - 1);
}

void TFormMacroLibrary::FirstLoad() {
  // Set before loading, so that a later showEvent does not load again. ShowPicker calls this
  // method at every showing regardless of the flag.
  FLoaded = true;
  const int tab = FirstTabIndex();
  TabSet->setVisible(FFilter.TIP_MAC < 0);
  // A picker with an imposed type keeps its list, and its selection, between showings.
  const bool keepList = FIsModal && FFilter.TIP_MAC >= 0 && FTab >= 0;
  if (tab != FTab) {
    // With the signal blocked, TabSetChange runs exactly once, from the direct call. The signal
    // could not be relied on anyway: at the first load the bar may already stand on the wanted tab
    // and would then report no change.
    const QSignalBlocker blocker(TabSet);
    TabSet->setCurrentIndex(tab);
    TabSetChange(tab);
  } else if (!keepList) {
    LoadTab(QString());
  }
  UpdateActions();
}

void TFormMacroLibrary::SelectTree(int tab) {
  if (tab == FTab) return;
  // The old tree lets go of the list before the new one takes it, so the two never fill it
  // together.
  if (FTab >= 0) FTrees[size_t(FTab)]->Tree().SetListView(nullptr);
  FTab = tab;
  FTrees[size_t(tab)]->Tree().SetListView(QnListView);
}

void TFormMacroLibrary::TabSetChange(int NewTab) {
  if (FQuickSearch->Shown()) {
    // The search belongs to the tab being left: its field is closed and its timer stopped, so a
    // pending search does not run against the new tab.
    SetFindShown(false, QString(), true);
    if (FTab >= 0) FTrees[size_t(FTab)]->Tree().ClearLV();
  }
  // Variants, advanced search and plant types concern macros only. This must come before
  // ListChanged, which fills the variant box only while the bottom panel is visible.
  PanelBottom->setVisible(NewTab == 0);
  ActionFindEx->setEnabled(NewTab == 0);
  ActionFindExClear->setEnabled(NewTab == 0);
  PlantTypeMenu->menuAction()->setEnabled(NewTab == 0);
  SelectTree(NewTab);
  TMacroLibraryTree& tree = *FTrees[size_t(NewTab)];
  // A tree that already has rows is only shown again, without reading the database. An empty one,
  // or a pending forced reset, is loaded; the reset flag serves once.
  if (tree.Tree().Count() == 0 || FForceTreeReset) {
    FForceTreeReset = false;
    LoadTab(QString());
  } else {
    tree.Tree().RefreshLV();
    ListChanged();
  }
  UpdateActions();
}

// Replaces the rows of the current tab. Quick search, filter, plant-type mask and advanced search
// are all applied anew, so callers pass the search text they want kept. Before a tab has been
// chosen it does nothing, which lets the handlers of the search field and the menus call it at any
// time.
void TFormMacroLibrary::LoadTab(const QString& searchText) {
  if (FTab < 0) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TMacroLibraryTree& tree = *FTrees[size_t(FTab)];
  TLibraryTabLoad load;
  load.Tab = FTab;
  load.SearchText = searchText;
  // The plant-type menu narrows only the macros of a browser that is not a picker.
  load.PlantTypeMask = FTab == 0 && !FIsModal ? PlantTypeMenu->GetPlantTypeMask() : 0;
  const bool findEx = FTab == 0 && FFindExConditions->Enabled;
  // The advanced search compares variables, profiles and variants, and groups need their members
  // for UpdateActions to tell whether they can be inserted. Plain macros are loaded without their
  // lists, which FillVariants fetches on selection.
  load.LoadWhole = FTab == 1 || findEx;
  if (findEx)
    load.Accept = [this](const TMacro& macro) {
      return FFindExConditions->MatchValues([&macro](int type, QStringList& values) { FindExValues(macro, type, values); });
    };
  tree.Tree().BeginUpdate();
  tree.Clear();
  TTreeLVItem* remembered = nullptr;
  {
    // The block ends the database before the selection is handled, where FillVariants may open one
    // of its own.
    TMacroDatabase database;
    const QString selectedId = FilterText(FFilter.CID_MAC_selected);
    for (std::unique_ptr<TMacro>& macro : LoadLibraryTab(database, FFilter, load)) {
      // Compared before the next line, which moves the macro into the tree and leaves this pointer
      // empty.
      const bool selected = !selectedId.isEmpty() && macro->CID_MAC == selectedId;
      TTreeLVItem* row = tree.AddMacroItem(std::move(macro));
      if (selected) remembered = row;
    }
  }
  tree.Tree().EndUpdate(true);
  tree.Sort();
  ListChanged();
  // The macro named by the filter is brought into view, and the second ListChanged fills the
  // variant box for it. Only then can the filter's variant be looked up, without regard to case; a
  // variant that is not found leaves the box's own choice.
  if (remembered) {
    remembered->MakeVisible(true);
    ListChanged();
    const QString variant = FilterText(FFilter.NOM_VAR_selected);
    const int index = variant.isEmpty() ? -1 : ComboBoxVariants->findText(variant, Qt::MatchFixedString);
    if (index >= 0 && index != ComboBoxVariants->currentIndex()) ComboBoxVariants->setCurrentIndex(index);
  }
  UpdateActions();
  QApplication::restoreOverrideCursor();
}

// A macro's row carries the macro in Data. A variant's row carries none and is resolved through
// its parent, and only then is AVariantName written, so the caller should pass it in empty. The
// macro still belongs to the tree: the pointer is good until that tab is reloaded or cleared.
TMacro* TFormMacroLibrary::GetSelected(QString* AVariantName) const {
  if (FTab < 0) return nullptr;
  TTreeLVItem* row = FTrees[size_t(FTab)]->Tree().GetSelected();
  if (!row) return nullptr;
  if (row->Data) return static_cast<TMacro*>(row->Data);
  if (row->Parent() && row->Parent()->Data) {
    if (AVariantName) *AVariantName = row->GetTexts(0);
    return static_cast<TMacro*>(row->Parent()->Data);
  }
  return nullptr;
}

bool TFormMacroLibrary::GetSelected(QString& AMacroID, QString& AMacroName, QString& AVariantName,
                                    QString& AProfileID) const {
  QString rowVariant;
  TMacro* macro = GetSelected(&rowVariant);
  // With nothing selected only the identifier and the variant are emptied; name and profile keep
  // what the caller passed, so the result must be checked first.
  if (!macro) {
    AMacroID.clear();
    AVariantName.clear();
    return false;
  }
  AMacroID = macro->CID_MAC;
  AMacroName = macro->NOM_MAC;
  // A variant chosen as a row of the tree wins; on the macro's own row the variant box decides.
  AVariantName = rowVariant.isEmpty() ? ComboBoxVariants->currentText() : rowVariant;
  AProfileID = macro->GetDefaultProfileID();
  return true;
}

// A widget added to a tool bar is shown and hidden through the action the bar made for it, not
// through the widget itself.
void TFormMacroLibrary::SetToolVisible(QToolButton* tool, bool visible) {
  for (QAction* action : ToolBar->actions())
    if (ToolBar->widgetForAction(action) == tool) action->setVisible(visible);
}

void TFormMacroLibrary::ListChanged() {
  if (PanelBottom->isVisibleTo(this)) {
    QString variant;
    TMacro* macro = GetSelected(&variant);
    FillVariants(macro, variant);
  }
  // After FillVariants on purpose: a macro loaded without its lists has no variants until then,
  // and the draw action would stay disabled.
  UpdateActions();
}

void TFormMacroLibrary::FillVariants(TMacro* macro, const QString& variant) {
  // Clearing and refilling the box would raise a change for several steps; with the signals
  // blocked the preview is drawn once, by the call at the end.
  const QSignalBlocker blocker(ComboBoxVariants);
  ComboBoxVariants->clear();
  if (macro) {
    // A macro loaded without its lists gets them here, on its first selection, and keeps them for
    // the next ones.
    if (macro->PartialLoaded()) {
      TMacroDatabase database;
      database.LoadDataList(*macro, true);
    }
    std::vector<std::pair<QString, TMacroData*>> items;
    for (int i = 0; i < macro->GetCount(mdtVariant); ++i) {
      TMacroData* data = macro->GetData(mdtVariant, i);
      items.emplace_back(NaturalSortKey(data->GetSortKey()), data);
    }
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, data] : items) ComboBoxVariants->addItem(data->NOM_VAR, QVariant::fromValue<void*>(data));
    const int chosen = variant.isEmpty() ? -1 : ComboBoxVariants->findText(variant, Qt::MatchFixedString);
    // The variant asked for, else the first one, else none when the macro has no variants.
    ComboBoxVariants->setCurrentIndex(chosen >= 0 ? chosen : (ComboBoxVariants->count() > 0 ? 0 : -1));
  }
  ComboBoxVariants->setEnabled(ComboBoxVariants->count() > 0);
  ShowVariantPreview();
}

void TFormMacroLibrary::ShowVariantPreview() {
  if (!FThumbnail) return;
  LoadDwgThumbnail(partkit::MacroVariantPath(ComboBoxVariants->currentText()), FThumbnail);
}

void TFormMacroLibrary::UpdateActions() {
  // Before the first load there is no tab yet, and the actions are set as for the macros tab.
  const int tab = std::max(FTab, 0);
  TMacro* selected = GetSelected();
  const bool isGroup = selected && selected->TIP_MAC == 1;
  const bool notModal = !FIsModal;
  for (QAction* action : {TBSep2, ActionNew, ActionModify, ActionDuplicate, ActionDelete, ActionDrawVariant,
                          ActionImportShLibrary, ActionOpenLibPath, ActionSelectable, ActionNoSelectable})
    action->setVisible(notModal);
  SetToolVisible(TBNew, notModal && tab == 0);
  for (QAction* action : {ActionNewSimple, ActionNewWithCurSheet, ActionNewBlock, ActionOpenVariant})
    action->setVisible(notModal && tab == 0);
  SetToolVisible(TBNewGroup, notModal && tab == 1);
  ActionInsert->setVisible(FIsModal);
  // A macro can always be inserted, a group only when it has members. The OK button follows the
  // same state.
  ActionInsert->setEnabled(selected && (!isGroup || selected->GetCount(mdtGroupMember) > 0));
  ButtonOK->setEnabled(ActionInsert->isEnabled());
  ActionDrawVariant->setEnabled(selected && (isGroup || selected->GetCount(mdtVariant) > 0));
  ActionOpenVariant->setEnabled(ActionDrawVariant->isEnabled());
  ActionDuplicate->setEnabled(selected != nullptr);
  // Modify and delete work on the collected selection, which may hold several macros; the other
  // actions look at the single selected row.
  const bool collected = FTab >= 0 && !FTrees[size_t(FTab)]->GetSelectedMacros().empty();
  ActionModify->setEnabled(collected);
  ActionDelete->setEnabled(collected);
}

void TFormMacroLibrary::ListDblClick() {
  if (FIsModal)
    ActionInsertExecute();
  else
    ActionModify->trigger();
}

void TFormMacroLibrary::SetFindShown(bool shown, const QString& firstText, bool stopTimer) {
  // setChecked does not raise triggered(), so ActionFindExecute is not called again from here.
  ActionFind->setChecked(shown);
  ActionFind->setToolTip(shown ? QStringLiteral("Nascondi ricerca") : QStringLiteral("Ricerca"));
  if (shown)
    FQuickSearch->Show(firstText);
  else
    FQuickSearch->Hide(stopTimer);
  // The field 8 pixels in from the panel's edges; a hidden field leaves a 2-pixel strip.
  FQuickSearch->FindEdit()->setGeometry(ScaleValue(8), ScaleValue(8), std::max(0, PanelTB->width() - ScaleValue(16)),
                                        FQuickSearch->FindEdit()->sizeHint().height());
  PanelTB->setFixedHeight(shown ? FQuickSearch->FindEdit()->height() + ScaleValue(16) : ScaleValue(2));
}

void TFormMacroLibrary::ActionFindExecute() { SetFindShown(ActionFind->isChecked(), QString(), false); }

void TFormMacroLibrary::ActionUpdateExecute() {
  if (FQuickSearch->Shown()) SetFindShown(false, QString(), true);
  // Both trees are emptied but only the current tab is read again. The other has no rows left, so
  // TabSetChange loads it when it is next chosen.
  for (auto& tree : FTrees) tree->Clear();
  LoadTab(QString());
}

void TFormMacroLibrary::AfterPathsChange() { ActionUpdateExecute(); }

void TFormMacroLibrary::ActionImportShLibraryExecute() {
  if (AppMessageBox(QStringLiteral("Importare i gruppi della Libreria Fogli come gruppi di macroblocchi?"),
                    win::MB_YESNO | win::MB_ICONQUESTION, HandleOfWidget(this)) != win::IDYES)
    return;
  TSheetImportResult result;
  {
    // The block ends the wait cursor before the result is shown in a message box.
    WaitCursor wait;
    result = ImportSheetLibrary();
    ActionUpdateExecute();
  }
  AppMessageBox(SheetLibraryImportMessage(result), win::MB_OK | (result.Ran ? win::MB_ICONINFORMATION : win::MB_ICONWARNING),
                HandleOfWidget(this));
}

void TFormMacroLibrary::ActionDrawVariantExecute() {
  IncUsageCounter(QStringLiteral("InsertMacro"));
  QString id, name, variant, profile;
  if (!GetSelected(id, name, variant, profile) || FTab < 0 || !FTrees[size_t(FTab)]->FindMacro(id)) return;
  TMacro macro;
  TMacroDatabase database;
  // The macro is read again as a whole rather than taken from the tree, whose copy may lack the
  // lists that the instruction writes.
  if (!database.LoadByID(id, &macro, true)) return;
  // A group has no drawing of its own: its members are expanded into steps and built. A macro goes
  // out as operation 3 with the path of the chosen variant.
  if (FTab == 1) {
    DrawMacroGroup(macro.CID_MAC, QString(), QString(), QString());
    return;
  }
  WriteMacroInstruction(3, partkit::MacroVariantPath(variant), &macro, true, nullptr);
}

void TFormMacroLibrary::ActionInsertExecute() {
  // Refreshes the state first, as the test below relies on it. In the browser the action is
  // hidden, so only a picker is ever closed from here.
  UpdateActions();
  if (FIsModal && ActionInsert->isVisible() && ActionInsert->isEnabled()) accept();
}

void TFormMacroLibrary::ActionOpenVariantExecute() {
  QString id, name, variant, profile;
  if (!GetSelected(id, name, variant, profile)) return;
  const QString file = partkit::MacroVariantPath(ComboBoxVariants->currentText());
  // Without a variant, or when its drawing is not on disk, nothing is sent to the CAD.
  if (file.isEmpty() || !QFileInfo::exists(file)) return;
  TMacro macro;
  TMacroDatabase database;
  if (!database.LoadByID(id, &macro, true)) return;
  WriteMacroInstruction(0, file, &macro, true, nullptr);
}

void TFormMacroLibrary::ActionOpenLibPathExecute() {
  // The desktop's opener receives the folder as one argument: no command line is built.
  win::OpenDocument(Paths().LibMacroDir, nullptr);
}

void TFormMacroLibrary::SendCommand(const QString& command) { SendCadCommand(command, HandleDll(), true); }

bool TFormMacroLibrary::DrawMacroGroup(const QString& ACID_MAC, const QString& Sigla, const QString& Ubic,
                                       const QString& Funz) {
  // A picker is freed before the CAD runs the build: the module's owner window answers then.
  return macrolib::DrawMacroGroup(ACID_MAC, Sigla, Ubic, Funz,
                                  WindowHandleWhileAlive(this, [] { return intptr_t(HandleDll()); }));
}

void TFormMacroLibrary::ListDragDrop(int stage, QWidget* widgetUnder) {
  const auto isCadDocument = [this](QWidget* widget) {
    // The pointer may be over an inner widget of the drawing window, so its parents are tried up
    // to the top.
    for (QWidget* w = widget; w; w = w->parentWidget())
      if (FAcadDocWnd && HandleOfWidget(w) == FAcadDocWnd) return true;
    return false;
  };
  FDragCursor = Qt::ArrowCursor;
  if (FIsModal || !FAcadDocWnd) return;
  if (stage == 0) {
    if (!GetSelected()) return;
    // Over the list itself the cursor shows no refusal, as each drag starts there, but a drop
    // there draws nothing: stage 1 accepts only the CAD document.
    const bool overList = widgetUnder && (widgetUnder == QnListView || QnListView->isAncestorOf(widgetUnder));
    FDragCursor = overList || isCadDocument(widgetUnder) ? Qt::DragMoveCursor : Qt::ForbiddenCursor;
  } else if (stage == 1) {
    if (isCadDocument(widgetUnder)) ActionDrawVariantExecute();
  }
}

bool TFormMacroLibrary::ShowPicker() {
  // Loaded here because showEvent leaves pickers alone. After a true result the caller reads the
  // choice through GetSelected.
  FirstLoad();
  return qn::ExecModal(*this) == QDialog::Accepted;
}

void TFormMacroLibrary::showEvent(QShowEvent* event) {
  TQnDlgStdForm::showEvent(event);
  if (!FLoaded && !FIsModal && FInitDone) FirstLoad();
  // The list has its width only once laid out.
  QTimer::singleShot(0, this, [this] { FitLastColumn(); });
}

void TFormMacroLibrary::resizeEvent(QResizeEvent* event) {
  TQnDlgStdForm::resizeEvent(event);
  FitLastColumn();
}

// Gives the last column what the others leave free. Without scaling, a view of 400 with 250 in the
// other columns leaves 148, the 2 pixels being kept back. When nothing is left the column keeps
// its width.
void TFormMacroLibrary::FitLastColumn() {
  const int count = QnListView->ColumnCount();
  if (count < 2) return;
  int others = 0;
  for (int i = 0; i < count - 1; ++i) others += QnListView->Column(i)->Width();
  const int rest = QnListView->viewport()->width() - others - ScaleValue(2);
  if (rest > 0) QnListView->Column(count - 1)->SetWidth(rest);
}

void TFormMacroLibrary::LayoutBottomPanel() {
  const int gap = ScaleValue(4);
  const int comboHeight = ComboBoxVariants->sizeHint().height();
  const int left = gap, width = std::max(0, PanelBottom->width() - 2 * gap);
  int comboWidth = width;
  if (CEditUDQty->isVisibleTo(this)) {
    const int qtyWidth = CEditUDQty->sizeHint().width();
    // Without scaling, a panel of 308 gives a width of 300. With a quantity field of 60 the
    // variant box gets 224, and the field runs from 232 to 292.
    comboWidth = std::max(0, width - qtyWidth - ScaleValue(16));
    CEditUDQty->setGeometry(left + comboWidth + gap, gap, qtyWidth, comboHeight);
  }
  ComboBoxVariants->setGeometry(left, gap, comboWidth, comboHeight);
  PanelDwg->setGeometry(left, gap + comboHeight + gap, width, ScaleValue(120));
  // bottom() of a QRect is its last row inside, hence the 1 added to start below the preview.
  ToolBarBottom->setGeometry(left, PanelDwg->geometry().bottom() + 1, width, ToolBarBottom->sizeHint().height());
}

bool TFormMacroLibrary::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PanelBottom && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
    LayoutBottomPanel();
  if (watched == PanelTB && event->type() == QEvent::Resize)
    FQuickSearch->FindEdit()->setFixedWidth(std::max(0, PanelTB->width() - ScaleValue(16)));
  if (watched == QnListView && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    const char16_t c = text.size() == 1 ? text.at(0).unicode() : 0;
    const bool letterOrDigit = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    // Typing in the list opens the quick search with that character as its first text. The key is
    // reported as handled, so the list does not act on it too; any other key goes on to the list.
    if (letterOrDigit) {
      SetFindShown(true, text, false);
      return true;
    }
  }
  return TQnDlgStdForm::eventFilter(watched, event);
}

void TFormMacroLibrary::SaveSettings() {
  SaveListViewColumns(QnListView, FRegKey, 2);
  if (!FParentWnd) SaveFormPlacement(FRegKey, this);
  // Remembered only when the user could choose the tab. With a type imposed by the filter the tab
  // was not a choice and must not replace the stored one.
  if (FFilter.TIP_MAC < 0 && FTab >= 0) RegWriteInt(FRegKey, QStringLiteral("TabSetIndex"), FTab);
  RegWriteInt(FRegKey, QStringLiteral("TIP_IMP_Mask"), PlantTypeMenu->GetPlantTypeMask());
  FFindExConditions->Save(FRegKeyFindEx);
  // Only two states are kept: any default other than ActionNew is stored as 1, and Init turns that
  // into ActionNewSimple.
  RegWriteInt(FRegKey, QStringLiteral("NewAct"), TBNew->defaultAction() != ActionNew ? 1 : 0);
}

}  // namespace qn::macrolib
