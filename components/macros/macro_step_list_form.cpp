/*
 * Shows a macro step list in a dialog and lets the user reorder, extend, copy and disable its
 * steps, or, in revision mode, tick the outdated ones. Load copies the caller's steps into the
 * private FStepList, which holds the step objects, while FRows holds pointers to them in display
 * order. Edits change FRows and the steps' Index, then RefreshView rebuilds the list view and
 * CheckDimensions flags the macros that overrun the sheet. FRows and the view must match row for
 * row whenever a selected row is used as an index. Save writes FRows back to the caller, which
 * happens after OK.
 */
#include "components/macros/macro_step_list_form.h"

#include "common/forms/dialog_routines.h"
#include "common/forms/form_placement.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/modules/common_dialogs.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "common/text/text_routines.h"
#include "components/dialogs/dialog_buttons.h"
#include "components/macros/macro_group_steps.h"
#include "components/macros/macro_options_form.h"
#include "connector/designations.h"
#include "controls/capture_proc.h"
#include "controls/qn_list_view.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace qn::macrolib {

namespace {

constexpr int kMaxCopied = 200;
const QColor kDisabledRow(215, 215, 215);
const QColor kOverSizedRow(245, 219, 195);

// Revision-mode columns, in order; the index is the sort column a header click picks.
enum TRevColumn { rcSelection, rcName, rcVariant, rcDwgRev, rcLibRev, rcSheet };

// A step without a macro gives an empty name, so sorting and row filling need no null check of
// their own here.
QString MacroName(const TMacroStep* step) { return step->Macro ? step->Macro->NOM_MAC : QString(); }

// Texts whose natural keys are equal are told apart by plain comparison, so 0 comes back just for
// identical strings and SortRows then falls back to Index.
int CompareNatural(const QString& a, const QString& b) {
  const int c = NaturalSortKey(a).compare(NaturalSortKey(b));
  return c != 0 ? c : a.compare(b);
}

// The dialog's own pictures: a macro, a sheet change, the disabled mark.
void PaintRowImage(QPainter* p, int image, const QRect& r) {
  // The save and restore pair keeps the pen, brush and antialiasing set here from leaking into the
  // cell text drawn afterwards with the same painter.
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  if (image == 0) {
    p->setPen(QColor(40, 70, 140));
    p->setBrush(QColor(120, 160, 230));
    p->drawRect(r.adjusted(2, 3, -3, -3));
  } else if (image == 1) {
    p->setPen(QColor(90, 90, 90));
    p->setBrush(Qt::white);
    p->drawRect(r.adjusted(3, 1, -4, -2));
    p->drawLine(r.left() + 5, r.top() + 5, r.right() - 6, r.top() + 5);
    p->drawLine(r.left() + 5, r.top() + 8, r.right() - 6, r.top() + 8);
  } else {
    p->setPen(QPen(QColor(200, 30, 30), 2));
    p->drawLine(r.topLeft() + QPoint(3, 3), r.bottomRight() - QPoint(3, 3));
    p->drawLine(r.topRight() + QPoint(-3, 3), r.bottomLeft() + QPoint(3, -3));
  }
  p->restore();
}

}  // namespace

// The order of construction matters: the columns must exist before their saved layout is loaded,
// and CreateActions must run before anything that reads ActionCheckDims or calls ListViewChange.
TFormMacroStepList::TFormMacroStepList(bool RevisionChecking, TMacroPickerFactory APickers, QWidget* owner)
    : TQnDlgForm(owner), FRevisionChecking(RevisionChecking), FPickers(std::move(APickers)) {
  FRegKey = MacroSettingsKey() + QStringLiteral("\\BuildXls");
  FFindRegKey = FRegKey + QStringLiteral("\\FindRev");
  SetBorderStyle(bsSizeable);
  resize(560, 420);
  setWindowTitle(FRevisionChecking ? QStringLiteral("Controllo macroblocchi in revisione")
                                   : QStringLiteral("Crea progetto per Kestrova"));

  auto* layout = new QVBoxLayout(this);
  ToolBar = new QToolBar(this);
  layout->addWidget(ToolBar);
  ListView = new TQnListView(this);
  ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(ListView, 1);
  const partkit::TOkCancelButtons buttons = partkit::AddOkCancelRow(this, layout);
  ButtonOK = buttons.ok;
  ButtonCancel = buttons.cancel;
  ButtonOK->setText(FRevisionChecking ? QStringLiteral("OK") : QStringLiteral("Salva"));
  ButtonCancel->setText(QStringLiteral("Annulla"));
  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);

  if (FRevisionChecking) {
    ListView->AddColumn(QStringLiteral("Selezione"), 80);
    ListView->AddColumn(QStringLiteral("Descrizione"), 100);
    ListView->AddColumn(QStringLiteral("Variante"), 100);
    ListView->AddColumn(QStringLiteral("Rev.disegno"), 70);
    ListView->AddColumn(QStringLiteral("Rev.libreria"), 70);
    ListView->AddColumn(QStringLiteral("Foglio"), 100);
    ListView->header()->setSectionsClickable(true);
    connect(ListView->header(), &QHeaderView::sectionClicked, this, [this](int section) { SortByColumn(section); });
  } else {
    ListView->AddColumn(QStringLiteral("Operazione"), 80);
    ListView->AddColumn(QStringLiteral("Descrizione"), 100);
    ListView->AddColumn(QStringLiteral("Variante"), 100);
  }
  CreateActions();

  ListView->OnDrawCell = [this](TQnListView*, TListItem* item, int column, const QRect& rect, bool& defaultDrawing) {
    DrawCell(item, column, rect, defaultDrawing);
  };
  ListView->OnEraseBackground = [this](TQnListView*, TListItem* item, QColor& color) {
    // Revision rows keep their normal colour. Otherwise the grey of a disabled step wins over the
    // oversize colour.
    if (FRevisionChecking) return;
    const auto* step = static_cast<TMacroStep*>(item->Data());
    if (!step->Enabled)
      color = kDisabledRow;
    else if (ActionCheckDims->isChecked() && RowOverSized(item->Index()))
      color = kOverSizedRow;
  };
  ListView->OnLButtonDown = [this](TQnListView* lv, int x, int y) {
    if (!FRevisionChecking) return;
    TListItem* item = lv->ItemAt(x, y);
    // The section position moves with horizontal scrolling, so the hit area stays on the drawn
    // box. DrawCell puts a 16 pixel box 2 pixels in, which ends at 18, inside the 20 accepted
    // here.
    const int left = lv->header()->sectionViewportPosition(0);
    if (item && x >= left && x < left + 20) ClickCheckBox(item->Index());
  };
  ListView->OnSelectItem = [this](TQnListView*, TListItem*, bool) { ListViewChange(); };
  // Dragging rows exists in the normal mode alone, because the order of revision rows comes from
  // the sort column.
  if (!FRevisionChecking) {
    FLVDragMng = std::make_unique<TCaptureProc>(
        ListView, [this](TCaptureProc*, int kind, QWidget* widget, int x, int y) { DragDrop(kind, widget, x, y); });
    ListView->OnPaintOverlay = [this](TQnListView* lv, QPainter* p) {
      if (!FDragLine) return;
      p->setPen(QPen(QColor(66, 115, 165), 3));
      p->drawLine(0, FDragY, lv->header()->length(), FDragY);
    };
  }
  connect(ListView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu->popup(ListView->viewport()->mapToGlobal(at)); });

  const QStringList findTypes = {"Nome macroblocco", "Variante grafica", "Rev.disegno", "Rev.libreria",
                                 "Foglio",           "Ubicazione",       "Funzione"};
  // The position in findTypes becomes the condition's type number, which the switch in DoFind
  // decodes. Reordering the names means reordering those cases too.
  for (int i = 0; i < findTypes.size(); ++i) FFindRevConditions.AddConditionType(i, findTypes[i]);
  FFindRevConditions.Load(FFindRegKey);

  // The 1 or 0 tells the two column sets apart and must match the value given to
  // SaveListViewColumns in done.
  LoadListViewColumns(ListView, FRegKey, FRevisionChecking ? 1 : 0, false);
  // The sort column comes back from stored settings, so it is clamped to 0..5 before SortRows uses
  // it; a stored 9 would become 5, the sheet column.
  if (FRevisionChecking) FSortColumn = std::clamp(ListViewTag(ListView), int(rcSelection), int(rcSheet));
  RestoreFormPlacement(FRegKey, this, 0, 0, false, true);
  ListViewChange();
}

// Placement and search conditions are stored however the dialog ends. The column widths cannot
// wait until here and are saved in done.
TFormMacroStepList::~TFormMacroStepList() {
  SaveFormPlacement(FRegKey, this);
  FFindRevConditions.Save(FFindRegKey);
}

void TFormMacroStepList::CreateActions() {
  auto make = [this](const char* caption, auto handler) {
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setToolTip(action->text().remove(u'&'));
    connect(action, &QAction::triggered, this, handler);
    // Adding the action to the form itself makes its shortcut work without the toolbar or the
    // popup menu having to show it.
    addAction(action);
    return action;
  };
  ActionSheet = make("Aggiungi un cambio &foglio", [this] { DoAddSheet(); });
  ActionMacro = make("Aggiungi un &macroblocco", [this] { DoAddMacro(); });
  ActionMacroGroup = make("Aggiungi un &gruppo di macroblocchi", [this] { DoAddMacroGroup(); });
  ActionRemove = make("&Cancella", [this] { DoRemove(); });
  ActionCopy = make("&Copia", [this] { DoCopy(); });
  ActionPaste = make("&Incolla", [this] { DoPaste(); });
  ActionUp = make("&Muovi su", [this] { MoveSelection(-1); });
  ActionDown = make("M&uovi giu", [this] { MoveSelection(1); });
  ActionDisable = make("&Abilita/Disabilita operazione", [this] { DoDisable(); });
  ActionCheckDims = make("Attiva &controllo dimensioni", [this] { DoCheckDims(); });
  ActionSelectAll = make("&Seleziona tutto", [this] {
    ListView->selectAll();
    ListViewChange();
  });
  ActionHelp = make("&Guida", [] { ShowHelpTopic(78); });
  ActionFind = make("&Ricerca", [this] { DoFind(); });
  ActionCheckDims->setCheckable(true);
  // Setting the check state in code does not emit triggered, so DoCheckDims does not run here and
  // the setting is not written back.
  ActionCheckDims->setChecked(RegReadBool(FRegKey, QStringLiteral("CheckDims"), true));
  // The keys of the list.
  ActionSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  ActionCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  ActionPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));

  TBAppend = new QToolButton(ToolBar);
  TBAppend->setPopupMode(QToolButton::MenuButtonPopup);
  auto* appendMenu = new QMenu(TBAppend);
  appendMenu->addActions({ActionSheet, ActionMacro, ActionMacroGroup});
  TBAppend->setMenu(appendMenu);
  // A click on the button runs the default action and the arrow opens the menu. SetAppendAction
  // later makes the last used kind of insertion the default.
  TBAppend->setDefaultAction(ActionMacro);
  TBAppend->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // A widget in a toolbar is shown or hidden through the action that addWidget returns, so the
  // action is kept for the revision mode below.
  QAction* appendButton = ToolBar->addWidget(TBAppend);
  QAction* separator1 = ToolBar->addSeparator();
  ToolBar->addAction(ActionRemove);
  ToolBar->addAction(ActionFind);
  QAction* separator2 = ToolBar->addSeparator();
  ToolBar->addActions({ActionCopy, ActionPaste, ActionUp, ActionDown});
  ToolBar->addSeparator();
  ToolBar->addAction(ActionHelp);

  PopupMenu = new QMenu(this);
  PopupMenu->addActions({ActionSheet, ActionMacro, ActionMacroGroup, ActionDisable, ActionRemove});
  PopupMenu->addSeparator();
  PopupMenu->addActions({ActionSelectAll, ActionCopy, ActionPaste});
  PopupMenu->addSeparator();
  PopupMenu->addAction(ActionCheckDims);

  if (FRevisionChecking) {
    for (QAction* action : {ActionSheet, ActionMacro, ActionMacroGroup, ActionRemove, ActionCopy, ActionPaste, ActionUp,
                            ActionDown, ActionDisable, ActionCheckDims}) {
      // Hiding alone is not relied on: a disabled action also ignores its shortcut. ListViewChange
      // returns early in revision mode, so it does not enable these again.
      action->setEnabled(false);
      action->setVisible(false);
    }
    appendButton->setVisible(false);
    separator1->setVisible(false);
    separator2->setVisible(false);
  } else {
    ActionFind->setEnabled(false);
    ActionFind->setVisible(false);
  }
}

// Load sorts and measures with these values, so EditStepList calls this first. The measuring uses
// the right limit XMax and the lower limit YMin.
void TFormMacroStepList::Init(bool UseSheetUbiFun, double XMin, double YMin, double XMax, double YMax) {
  FUseSheetUbiFun = UseSheetUbiFun;
  FXMin = XMin;
  FYMin = YMin;
  FXMax = XMax;
  FYMax = YMax;
}

void TFormMacroStepList::Load(const TMacroStepList& AStepList) {
  ListView->ClearItems();  // before the steps they show go
  FRows.clear();
  // The copy list and the ticks hold bare pointers into FStepList, so they are emptied before the
  // steps themselves go.
  FCopyList.clear();
  FTicked.clear();
  FStepList.Clear();
  for (int i = 0; i < AStepList.Count(); ++i) {
    const TMacroStep* source = AStepList.Items(i);
    // In revision mode just the steps with an expired revision are listed, and each starts ticked.
    // The normal mode takes every step.
    if (FRevisionChecking && !source->RevisionExpired()) continue;
    TMacroStep* step = FStepList.AppendACopy(*source);
    // Rows are numbered from 1 without gaps, whatever Index the source had; skipped steps use up
    // no number.
    step->Index = int(FRows.size()) + 1;
    FRows.push_back(step);
    if (FRevisionChecking) FTicked.insert(step);
  }
  SortRows();
  RefreshView();
  CheckDimensions();
  FModified = false;
}

// Replaces the caller's steps with copies in display order. Steps removed from FRows still exist
// in FStepList but are not written, and in revision mode neither are unticked ones.
void TFormMacroStepList::Save(TMacroStepList& AStepList) {
  AStepList.Clear();
  for (TMacroStep* step : FRows) {
    if (FRevisionChecking && !FTicked.count(step)) continue;
    TMacroStep* copy = AStepList.AppendACopy(*step);
    // The saved list counts from 0 while the rows count from 1: three saved steps get 0, 1 and 2.
    copy->Index = AStepList.Count() - 1;
  }
  FModified = false;
}

// Files a step already owned by FStepList among the rows. The view is not rebuilt here, so a
// caller can insert several steps and must then call RefreshView.
void TFormMacroStepList::InsertStepItem(TMacroStep* Step, TMacroStep* BeforeStep, bool Renumber) {
  if (Renumber) {
    // The new step takes the number of BeforeStep, and that row and all later ones move up by one.
    // With rows 1, 2, 3 and BeforeStep at 2, the old 2 and 3 become 3 and 4 and the new step is 2.
    // A second insertion before the same step then gets 3, so a series keeps its order. Without
    // BeforeStep the step goes last.
    const int n = BeforeStep ? BeforeStep->Index : int(FRows.size()) + 1;
    if (BeforeStep)
      for (TMacroStep* row : FRows)
        if (row->Index >= n) ++row->Index;
    Step->Index = n;
  }
  // The step is put at the end and SortRows moves it to the place its Index asks for.
  FRows.push_back(Step);
  SortRows();
  FModified = true;
}

void TFormMacroStepList::SortRows() {
  auto byIndex = [](const TMacroStep* a, const TMacroStep* b) { return a->Index < b->Index; };
  // The first column shows Index, so sorting by it is the same as the normal order by Index.
  if (!FRevisionChecking || FSortColumn == rcSelection || FSortColumn > rcSheet) {
    std::stable_sort(FRows.begin(), FRows.end(), byIndex);
    return;
  }
  const int column = FSortColumn;
  const bool perSheet = FUseSheetUbiFun;
  auto sheet = [perSheet](const TMacroStep* s) {
    // This is the same text FillItem shows in the sheet column, so the sort follows what the user
    // sees.
    return ComposeDesignationEx(s->Sigla, s->Sigla, s->Ubic, s->Funz, perSheet, false, {}, {});
  };
  std::stable_sort(FRows.begin(), FRows.end(), [&](const TMacroStep* a, const TMacroStep* b) {
    int c = 0;
    switch (column) {
      case rcName: c = CompareNatural(MacroName(a), MacroName(b)); break;
      case rcVariant: c = CompareNatural(a->Block, b->Block); break;
      case rcDwgRev: c = a->DwgRevision - b->DwgRevision; break;
      case rcLibRev: c = (a->Macro ? a->Macro->REV_MAC : 0) - (b->Macro ? b->Macro->REV_MAC : 0); break;
      default: c = CompareNatural(sheet(a), sheet(b)); break;
    }
    // Equal values are ordered by Index, which makes the result independent of the column sorted
    // before.
    return c != 0 ? c < 0 : a->Index < b->Index;
  });
}

void TFormMacroStepList::SortByColumn(int Column) {
  if (!FRevisionChecking) return;
  FSortColumn = Column;
  SetListViewTag(ListView, Column);  // kept with the columns for the next opening
  SortRows();
  RefreshView();
}

void TFormMacroStepList::FillItem(TListItem* Item, TMacroStep* Step) const {
  Item->SetCaption(QString::number(Step->Index));
  // The index selects the picture in PaintRowImage, 1 for a sheet change and 0 for a macro.
  // Revision rows have a tick box in that place and no picture.
  Item->SetImageIndex(FRevisionChecking ? -1 : (Step->StepType == mstSheet ? 1 : 0));
  if (Step->StepType == mstSheet) {
    // Subitem 0 is the second column, because the caption fills the first.
    Item->SetSubItem(0, QStringLiteral("Cambia foglio"));
    Item->SetSubItem(4, QString());
  } else {
    Item->SetSubItem(0, MacroName(Step));
    Item->SetSubItem(1, Step->Block);
    if (FRevisionChecking) {
      Item->SetSubItem(2, QString::number(Step->DwgRevision));
      Item->SetSubItem(3, QString::number(Step->Macro ? Step->Macro->REV_MAC : 0));
      Item->SetSubItem(4, ComposeDesignationEx(Step->Sigla, Step->Sigla, Step->Ubic, Step->Funz, FUseSheetUbiFun, false,
                                               {}, {}));
    } else {
      Item->SetSubItem(4, QString());
    }
  }
  // The painting callbacks and RefreshView get from the row back to its step through this pointer,
  // so a step must outlive the rows that show it.
  Item->SetData(Step);
}

void TFormMacroStepList::RefreshView() {
  // The rows are made again in the new order; the selected steps stay selected.
  std::set<TMacroStep*> selected;
  // The steps are read from the view's items and not from FRows, since FRows may already be in a
  // new order or length while the view still shows the old one.
  for (int r : SelectedRows()) selected.insert(static_cast<TMacroStep*>(ListView->Item(r)->Data()));
  ListView->BeginUpdate();
  ListView->ClearItems();
  for (TMacroStep* step : FRows) FillItem(ListView->AddItem(), step);
  ListView->EndUpdate();
  for (int i = 0; i < ListView->Count(); ++i)
    if (selected.count(FRows[size_t(i)])) ListView->Item(i)->SetSelected(true);
  // One flag per row is kept. A changed row count drops the old flags, and CheckDimensions works
  // them out again where the caller asks for it.
  if (FOverSized.size() != FRows.size()) FOverSized.assign(FRows.size(), false);
  ListView->InvalidateAll();
  ListViewChange();
}

// Makes Index follow the current order of FRows. After a direct reordering it must run before
// SortRows, which would otherwise put the old order back, and before RefreshView, which shows
// Index as the caption.
void TFormMacroStepList::RenumberByView() {
  for (size_t i = 0; i < FRows.size(); ++i) FRows[i]->Index = int(i) + 1;
}

// The rows come back in ascending order. DoRemove, MoveSelection and MoveSelectedTo depend on
// that.
std::vector<int> TFormMacroStepList::SelectedRows() const {
  std::vector<int> rows;
  for (int i = 0; i < ListView->Count(); ++i)
    if (ListView->Item(i)->Selected()) rows.push_back(i);
  return rows;
}

// The topmost selected step, before which new steps are inserted, or nullptr with no selection,
// which means the end of the list. It must be asked for while FRows and the view still agree.
TMacroStep* TFormMacroStepList::SelectedStep() const {
  const std::vector<int> rows = SelectedRows();
  return rows.empty() ? nullptr : FRows[size_t(rows.front())];
}

void TFormMacroStepList::ListViewChange() {
  if (FRevisionChecking) return;
  const bool any = !SelectedRows().empty();
  for (QAction* action : {ActionRemove, ActionCopy, ActionUp, ActionDown, ActionDisable}) action->setEnabled(any);
  ActionPaste->setEnabled(!FCopyList.empty());
}

void TFormMacroStepList::SetAppendAction(QAction* Action) { TBAppend->setDefaultAction(Action); }

void TFormMacroStepList::DoAddSheet() {
  SetAppendAction(ActionSheet);
  TMacroStep* before = SelectedStep();
  InsertStepItem(FStepList.AddSheetStep(), before, true);
  RefreshView();
  CheckDimensions();
}

// The picker is made at the first request and kept for the next ones, so the filter is set just
// once. Without a factory, or when it gives no picker, the answer is false, the same as a
// cancelled choice.
bool TFormMacroStepList::Pick(std::unique_ptr<TMacroPicker>& Picker, int TipMac, TMacroPick& Chosen) {
  if (!Picker && FPickers) {
    TMacroLibraryFilter filter;
    filter.Reset();
    filter.TIP_MAC = TipMac;
    Picker = FPickers(this, filter, TipMac == 0);  // the quantity box for single macros
  }
  return Picker && Picker->Pick(Chosen);
}

void TFormMacroStepList::DoAddMacro() {
  SetAppendAction(ActionMacro);
  TMacroPick pick;
  // A name or an identifier is enough to go on; a choice with neither adds nothing.
  if (!Pick(FMacroLib, 0, pick) || (pick.MacroName.isEmpty() && pick.MacroID.isEmpty())) return;
  TMacroStep* before = SelectedStep();
  // A quantity of 0 or less still adds one step. A quantity of 3 adds three separate steps, one
  // after the other, before the selected row.
  const int copies = std::max(pick.Quantity, 1);
  for (int i = 0; i < copies; ++i) {
    TMacroStep* step = FStepList.AddMacroStep(pick.MacroName, pick.VariantName, pick.MacroID, false, true);
    step->SetDefaultValues();
    step->SetVarProfileByID(pick.ProfileID);
    InsertStepItem(step, before, true);
  }
  RefreshView();
  CheckDimensions();
}

void TFormMacroStepList::DoAddMacroGroup() {
  SetAppendAction(ActionMacroGroup);
  TMacroPick pick;
  if (!Pick(FMacroGroupLib, 1, pick) || pick.MacroID.isEmpty()) return;
  InsertMacroGroup(pick.MacroID);
  // InsertMacroGroup has already rebuilt the view, so just the measuring is left to do.
  CheckDimensions();
}

bool TFormMacroStepList::InsertMacroGroup(const QString& AGroupID) {
  // The expansion files the new steps at the end of the private list and renumbers it; the
  // rows keep their own numbers, and the new steps go before the selected row.
  const int before = FStepList.Count();
  std::map<TMacroStep*, int> indexes;
  // Steps are remembered by pointer, and removed ones still in the private list are included, so
  // renumbering by the expansion cannot disturb the rows.
  for (int i = 0; i < before; ++i) indexes[FStepList.Items(i)] = FStepList.Items(i)->Index;
  if (!InsertMacroGroupSteps(FStepList, AGroupID, before)) return false;
  for (auto& [step, index] : indexes) step->Index = index;
  TMacroStep* at = SelectedStep();
  // The group's steps start at position `before` in the private list: with 4 steps there already,
  // they are items 4, 5 and so on. InsertStepItem gives them their final numbers.
  for (int i = before; i < FStepList.Count(); ++i) InsertStepItem(FStepList.Items(i), at, true);
  RefreshView();
  return true;
}

void TFormMacroStepList::DoRemove() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  // Erasing from the last row to the first keeps the remaining row numbers valid. The steps stay
  // in FStepList, so a removed row that was copied earlier can still be pasted.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) FRows.erase(FRows.begin() + *it);
  RenumberByView();
  FOverSized.assign(FRows.size(), false);
  RefreshView();
  FModified = true;
  CheckDimensions();
}

// The copy list holds pointers, not copies. A step that is enabled or disabled after this is
// pasted in its later state. With 250 rows selected, the first 200 are taken.
void TFormMacroStepList::DoCopy() {
  const std::vector<int> rows = SelectedRows();
  FCopyList.clear();
  for (int r : rows) {
    if (int(FCopyList.size()) == kMaxCopied) break;
    FCopyList.push_back(FRows[size_t(r)]);
  }
  // Said whenever the list reached the limit, so also for exactly that many rows.
  if (int(rows.size()) >= kMaxCopied)
    AppMessageBox(QStringLiteral("Raggiunto il numero massimo (%1) di elementi copiati negli appunti.").arg(kMaxCopied),
                  win::MB_OK | win::MB_ICONINFORMATION);
  ListViewChange();
}

void TFormMacroStepList::DoPaste() {
  if (FCopyList.empty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TMacroStep* at = SelectedStep();
  std::map<QString, TMacroStep*> byOldID;  // the pasted macro copies under their source's MacroID
  std::vector<TMacroStep*> pasted;
  for (TMacroStep* source : FCopyList) {
    TMacroStep* copy = FStepList.AppendACopy(*source);
    if (copy->StepType == mstMacro) {
      // The copy is filed under its old identifier before it gets a new one, so its dependants can
      // be found below. If two sources share an identifier, emplace keeps the first.
      byOldID.emplace(copy->MacroID, copy);
      copy->MacroID = NewGuidHex();
    }
    // The insertion point was fetched before the loop, because the view's row numbers no longer
    // match FRows after the first insertion.
    InsertStepItem(copy, at, true);
    pasted.push_back(copy);
  }
  // A macro pasted with its master follows the pasted master; other links stay.
  for (TMacroStep* copy : pasted) {
    // Links are mended in a second pass because a dependent macro can come before its master. If a
    // master with identifier A is pasted as B, a pasted step whose MasterID is A now points to B,
    // while the originals keep A.
    const auto master = byOldID.find(copy->MasterID);
    if (!copy->MasterID.isEmpty() && master != byOldID.end() && master->second != copy)
      copy->MasterID = master->second->MacroID;
  }
  RefreshView();
  CheckDimensions();
  QApplication::restoreOverrideCursor();
}

void TFormMacroStepList::MoveSelection(int Direction) {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  const int last = int(FRows.size()) - 1;
  // If the selection already touches the edge, nothing moves, not even the other selected rows, so
  // the gaps between them are kept.
  if ((Direction < 0 && rows.front() == 0) || (Direction > 0 && rows.back() == last)) return;
  if (Direction < 0) {
    // Going from top to bottom, each selected row changes places with the one above it. For A B C
    // D with C and D selected, the swaps give A C B D and then A C D B.
    for (int r : rows) std::swap(FRows[size_t(r)], FRows[size_t(r - 1)]);
  } else {
    // Moving down runs from the bottom up; the other direction would carry the first row along
    // through the rest of a selected block.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) std::swap(FRows[size_t(*it)], FRows[size_t(*it + 1)]);
  }
  RenumberByView();
  SortRows();
  RefreshView();
  CheckDimensions();
}

// Kind 0 is a drag in progress and moves the insertion mark; any other kind ends the drag. Over
// empty space the last mark stays in force.
void TFormMacroStepList::DragDrop(int Kind, QWidget* WidgetAtXY, int X, int Y) {
  QWidget* viewport = ListView->viewport();
  if (Kind == 0) {
    viewport->setCursor(WidgetAtXY == viewport ? Qt::PointingHandCursor : Qt::ArrowCursor);
    TListItem* row = ListView->ItemAt(X, Y);
    if (!row) return;
    const QRect r = row->DisplayRect();
    // The lower half of the last row means "after it", since there is no further row to point at.
    // With the row from 100 to 119 and Y at 112, 12 is more than 7, so the target becomes the row
    // count.
    const bool belowLast = row->Index() == ListView->Count() - 1 && Y - r.top() > r.bottom() - Y;
    FDragIndex = belowLast ? ListView->Count() : row->Index();
    FDragY = belowLast ? r.bottom() : r.top();
    FDragLine = true;
    ListView->InvalidateAll();
    return;
  }
  viewport->unsetCursor();
  // The mark is cleared however the drag ends. The old value tells whether the drag passed over a
  // row at all, without which FDragIndex has no meaning.
  const bool wasShown = std::exchange(FDragLine, false);
  ListView->InvalidateAll();
  // Released outside the list, or on a dragged row: the user gave the drag up.
  if (!wasShown || WidgetAtXY != viewport) return;
  if (FDragIndex < ListView->Count() && ListView->Item(FDragIndex)->Selected()) return;
  MoveSelectedTo(FDragIndex);
}

void TFormMacroStepList::MoveSelectedTo(int Target) {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  // A target equal to the row count gives no step, and the selection goes to the end.
  TMacroStep* before = Target >= 0 && Target < RowCount() ? FRows[size_t(Target)] : nullptr;
  std::vector<TMacroStep*> moved, rest;
  for (size_t i = 0, s = 0; i < FRows.size(); ++i) {
    const bool selected = s < rows.size() && rows[s] == int(i);
    (selected ? moved : rest).push_back(FRows[i]);
    if (selected) ++s;
  }
  // The place is looked up among the rows that stay. For A B C D with A and C selected and D as
  // target, B D becomes B A C D. A target that is itself selected is not found and would send the
  // rows to the end; DragDrop returns before that case.
  auto at = before ? std::find(rest.begin(), rest.end(), before) : rest.end();
  rest.insert(at, moved.begin(), moved.end());
  FRows = std::move(rest);
  RenumberByView();
  RefreshView();
  CheckDimensions();
}

void TFormMacroStepList::DoDisable() {
  // Each row is switched on its own, so a mixed selection stays mixed with the states reversed.
  for (int r : SelectedRows()) FRows[size_t(r)]->Enabled = !FRows[size_t(r)]->Enabled;
  CheckDimensions();
  // CheckDimensions returns without repainting when the check is off, but the row colour and the
  // disabled mark have changed all the same.
  ListView->InvalidateAll();
}

void TFormMacroStepList::DoCheckDims() {
  RegWriteBool(FRegKey, QStringLiteral("CheckDims"), ActionCheckDims->isChecked());
  if (ActionCheckDims->isChecked()) {
    CheckDimensions();
  } else {
    // The flags are cleared so that none from the last measuring is left when the check is off.
    FOverSized.assign(FRows.size(), false);
    ListView->InvalidateAll();
  }
}

// Replays the placing of the macros in row order to find those that would leave the sheet. A
// cursor for each sheet holds where the next macro without a position of its own goes. Flags are
// rebuilt from nothing, because a change in one row can shift all that follow.
void TFormMacroStepList::CheckDimensions() {
  if (!ActionCheckDims->isChecked()) return;
  FOverSized.assign(FRows.size(), false);
  struct TCursor {
    double x = 0, y = 0;
    bool xSet = false, ySet = false;
  };
  std::map<QString, QString> sheetNames;  // location part -> current sheet name
  std::map<QString, TCursor> cursors;     // sheet key -> cursor
  int anonymous = 0;
  const TMacroStep* previous = nullptr;
  for (size_t row = 0; row < FRows.size(); ++row) {
    const TMacroStep* s = FRows[row];
    const QString location =
        FUseSheetUbiFun ? QStringLiteral("\u00A6") + s->Ubic + QStringLiteral("\u00A6") + s->Funz : QString();
    const auto current = sheetNames.find(location);
    // A page starts at a sheet step, at a macro with NEW_PAG, or after a macro with END_PAG.
    // Disabled steps count here too, since Enabled is tested further down.
    const bool newPage = s->StepType == mstSheet || (s->StepType == mstMacro && s->Macro && s->Macro->NEW_PAG) ||
                         (previous && previous->StepType == mstMacro && previous->Macro && previous->Macro->END_PAG);
    // A step's own Sigla names the sheet. Without one, a new page or a location met for the first
    // time gets an invented name such as ~0~ and then ~1~; otherwise the location's current sheet
    // goes on.
    if (!s->Sigla.isEmpty())
      sheetNames[location] = s->Sigla;
    else if (current == sheetNames.end() || newPage)
      sheetNames[location] = QStringLiteral("~%1~").arg(anonymous++);
    previous = s;
    // Coming back to a sheet by the same name and location finds its cursor where it was left.
    // Steps skipped on the next line do not move it.
    TCursor& cursor = cursors[sheetNames[location] + location];
    if (s->StepType != mstMacro || !s->Enabled || !s->Macro) continue;
    const TMacro& m = *s->Macro;
    double x = s->HasPosition ? s->Pt.X : m.POS_HOR;
    double y = s->HasPosition ? s->Pt.Y : m.POS_VER;
    const bool absolute = s->HasPosition || m.POS_ABS;
    // The two axes are independent: a macro may take x from the cursor and y from its own POS_VER
    // when no earlier one has set the vertical cursor.
    if (!absolute) {
      if (cursor.xSet) x = cursor.x;
      if (cursor.ySet) y = cursor.y;
    }
    // The cursor starts from this macro's place if that is absolute or the first on the sheet,
    // then advances by the offset. With POS_HOR 10 and OFF_HOR 50 it stands at 60, so the next
    // relative macro begins there.
    if (m.SET_HOR) {
      if (absolute || !cursor.xSet) {
        cursor.x = x;
        cursor.xSet = true;
      }
      cursor.x += m.OFF_HOR;
    }
    if (m.SET_VER) {
      if (absolute || !cursor.ySet) {
        cursor.y = y;
        cursor.ySet = true;
      }
      cursor.y += m.OFF_VER;
    }
    // A macro extends to the right and downwards from its point. At x 60 with DIM_HOR 40 it
    // reaches 100 and is flagged for an FXMax of 90, but not for exactly 100. Absolute positions
    // are not judged.
    if (!absolute) FOverSized[row] = x + m.DIM_HOR > FXMax || y - m.DIM_VER < FYMin;
  }
  ListView->InvalidateAll();
}

// Ticks are kept by step and not by row, so they survive sorting. Row must be a valid index into
// FRows.
void TFormMacroStepList::SetRowTicked(int Row, bool Ticked) {
  TMacroStep* step = FRows[size_t(Row)];
  if (Ticked)
    FTicked.insert(step);
  else
    FTicked.erase(step);
  ListView->InvalidateAll();
}

void TFormMacroStepList::ClickCheckBox(int Row) {
  // The new state is taken once from the clicked row and given to the other selected rows, so a
  // mixed selection ends up uniform.
  const bool ticked = !RowTicked(Row);
  SetRowTicked(Row, ticked);
  // A selected row carries the other selected rows with it.
  if (ListView->Item(Row)->Selected())
    for (int r : SelectedRows()) SetRowTicked(r, ticked);
}

void TFormMacroStepList::DoFind() {
  if (!partkit::ExecuteAdvancedSearch(&FFindRevConditions, FFindRegKey)) return;
  // The result replaces the selection. Rows without a macro are skipped below and therefore stay
  // unselected.
  ListView->ClearSelection();
  for (int i = 0; i < ListView->Count(); ++i) {
    const TMacroStep* step = FRows[size_t(i)];
    if (!step->Macro) continue;
    const bool match = FFindRevConditions.MatchValues([step](int type, QStringList& values) {
      switch (type) {
        case 0: values << step->Macro->NOM_MAC; break;
        case 1: values << step->Block; break;
        case 2: values << QString::number(step->DwgRevision); break;
        case 3: values << QString::number(step->Macro->REV_MAC); break;
        case 4: values << step->Sigla; break;
        case 5: values << step->Ubic; break;
        case 6: values << step->Funz; break;
        default: break;
      }
    });
    ListView->Item(i)->SetSelected(match);
  }
}

void TFormMacroStepList::DrawCell(TListItem* Item, int Column, const QRect& Rect, bool& DefaultDrawing) {
  // The other columns keep the list's default drawing; this one needs room for a box or pictures
  // before its number.
  if (Column != 0) return;
  QPainter* p = ListView->Canvas();
  const auto* step = static_cast<TMacroStep*>(Item->Data());
  DefaultDrawing = false;
  int left = Rect.left() + 2;
  const int image = 16;
  const int top = Rect.top() + (Rect.height() - image) / 2;
  if (FRevisionChecking) {
    QStyleOptionButton box;
    box.rect = QRect(left, top, image, image);
    box.state = QStyle::State_Enabled | (FTicked.count(const_cast<TMacroStep*>(step)) ? QStyle::State_On : QStyle::State_Off);
    ListView->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, ListView);
    left += image + 2;
  } else {
    if (!step->Enabled) {
      // Any number other than 0 and 1 makes PaintRowImage draw the red cross. The cross takes its
      // own space, so the step's picture and text move right by 18 pixels.
      PaintRowImage(p, 12, QRect(left, top, image, image));
      left += image + 2;
    }
    PaintRowImage(p, Item->ImageIndex(), QRect(left, top, image, image));
    left += image + 2;
  }
  const QRect text(left, Rect.top(), Rect.right() - 4 - left, Rect.height());
  p->setPen(ListView->RowPaint().font);
  p->drawText(text, Qt::AlignRight | Qt::AlignVCenter, EllipsisCellText(Item->Caption(), p->fontMetrics(), text.width()));
}

void TFormMacroStepList::done(int r) {
  // The question is asked when the dialog is left without OK in normal mode after a recorded
  // change. Any answer but yes returns before the base class is called, which keeps the dialog
  // open.
  if (r != QDialog::Accepted && !FRevisionChecking && FModified &&
      AppMessageBox(QStringLiteral("Il progetto corrente è stato modificato.\nChiudere la finestra e annullare le modifiche?"),
                    win::MB_YESNO | win::MB_ICONQUESTION) != win::IDYES)
    return;
  // The widths are read while the list is still shown.
  SaveListViewColumns(ListView, FRegKey, FRevisionChecking ? 1 : 0);
  TQnDlgForm::done(r);
}

// The form works on copies, so a cancelled dialog leaves the caller's list as it was. The form
// must live until Save has copied the steps out of it.
bool EditStepList(TMacroStepList& AStepList, bool UseSheetUbiFun, double XMin, double YMin, double XMax, double YMax,
                  bool RevisionChecking, const TMacroPickerFactory& APickers) {
  IncUsageCounter(QStringLiteral("Kestrova1"));
  std::unique_ptr<TFormMacroStepList> form(NewForm<TFormMacroStepList>(RevisionChecking, APickers));
  form->Init(UseSheetUbiFun, XMin, YMin, XMax, YMax);
  form->Load(AStepList);
  if (qn::ExecModal(*form) != QDialog::Accepted) return false;
  form->Save(AStepList);
  return true;
}

// Uses the form without showing it, for its insertion and numbering. Nothing is selected after
// Load, so the group goes to the end. No picker is needed because the group is given. When the
// insertion fails, the caller's list is left untouched.
bool AddMacroGroupSteps(TMacroStepList& AStepList, const QString& AGroupID) {
  std::unique_ptr<TFormMacroStepList> form(NewForm<TFormMacroStepList>(false, TMacroPickerFactory()));
  form->Load(AStepList);
  if (!form->InsertMacroGroup(AGroupID)) return false;
  form->Save(AStepList);
  return AStepList.Count() > 0;
}

}  // namespace qn::macrolib
