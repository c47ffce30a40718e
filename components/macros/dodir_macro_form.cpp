// The dodir-macro panel and tool window.
#include "components/macros/dodir_macro_form.h"

#include "common/cad/cad_command.h"
#include "common/cad/drag_ini.h"
#include "common/forms/dialog_routines.h"
#include "common/forms/form_placement.h"
#include "common/forms/image_lists.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/common_dialogs.h"
#include "common/settings/registry_routines.h"
#include "common/startup/runtime_init.h"
#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "components/common/attr_routines.h"
#include "components/common/general_routines.h"
#include "components/common/macro_table_routines.h"
#include "components/macros/macro_database.h"
#include "components/macros/macro_library_upkeep.h"
#include "components/macros/macro_parser.h"
#include "components/macros/macro_plc_profile.h"
#include "controls/qn_list_view.h"
#include "platform/win/message_presenter.h"
#include "platform/win/window.h"
#include "platform/win/window_parenting.h"
#include "tables/project/db_fields.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QCloseEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <set>

namespace qn::macrolib {

namespace {

// The form lists the variables of the macros that belong to one drawing block, and an edit made in
// a row is applied to every one of those macros that has the variable. CompileLV asks the host
// callback for the block, loads the macros into FMacros and groups their variables by name in
// FVariables; the rows hold plain pointers into that map. Editing actions change the loaded
// macros, save them and then let RefreshMacroPanels reload the other window. Actions on the
// drawing go through SendMacroOperation, which writes an ini file and starts a CAD command.
// FCallback has to be set before Init, because Init already queries the host.
constexpr int kImageVariable = 4;
constexpr int kImageSpecial = 5;
constexpr int kImageProfiled = 10;
constexpr int kImageLocked = 11;
constexpr int kImageVisibilityUnknown = 21;
constexpr int kImageHidden = 22;
constexpr int kImageShown = 23;
constexpr int kHelpTopic = 79;
constexpr int kNameKeyWidth = 64;
const QString kBusyText = QStringLiteral("Terminare l'operazione in corso nel CAD prima di proseguire.");

// The QPointer turns null by itself when the form is destroyed, so a tool window that deletes
// itself after closing leaves no dangling pointer here.
QPointer<TFormDodirMacro>& PanelRef() {
  static QPointer<TFormDodirMacro> panel;
  return panel;
}
QPointer<TFormDodirMacroTool>& ToolRef() {
  static QPointer<TFormDodirMacroTool> tool;
  return tool;
}

// Only the first character counts: "#COUNT" is special and "$A" is a parameter. Both prefixes lead
// to the same image in ShowVariableRow.
bool IsSpecial(const QString& name) { return name.startsWith(u'#'); }
bool IsParameter(const QString& name) { return name.startsWith(u'$'); }

// The images of the list, painted once: variable, special, profiled, locked, and the three
// visibility states.
TImageList* NewDodirImages(QObject* owner) {
  return PaintedImageList(owner, 24, [](int index, QPainter& painter) {
    const std::map<int, QColor> colours = {{kImageVariable, QColor(40, 110, 200)},  {kImageSpecial, QColor(120, 120, 120)},
                                           {kImageProfiled, QColor(200, 140, 20)},  {kImageLocked, QColor(170, 40, 40)},
                                           {kImageVisibilityUnknown, QColor(160, 160, 160)},
                                           {kImageHidden, QColor(60, 60, 60)},      {kImageShown, QColor(40, 160, 60)}};
    const auto colour = colours.find(index);
    // The used indexes have gaps, such as 6 to 9 and 12 to 20; those images are left unpainted.
    if (colour == colours.end()) return;
    PaintBadge(painter, colour->second);
    if (index == kImageShown) painter.drawEllipse(QPointF(8, 8), 2.5, 2.5);
    if (index == kImageHidden) painter.drawLine(QPointF(4.5, 11.5), QPointF(11.5, 4.5));
  });
}


}  // namespace

// One stored entry is enough, even if other macros hold the variable unstored. With no entries the
// result is false, so the two marker rows are never editable, and code that has checked IsEditable
// may take Variables.front().
bool TMVarObj::IsEditable() const {
  return std::any_of(Variables.begin(), Variables.end(), [](const TMacroData* item) { return item->Stored; });
}

QString TFormDodirMacro::RegKey() { return QStringLiteral("Software\\Norvane\\R12.2\\Partkit\\Macro\\DodirProp"); }

TFormDodirMacro::TFormDodirMacro(QWidget* owner) : TQnDlgStdForm(owner, false) {
  setWindowTitle(ResourceText("Variabili del macroblocco"));
  setModal(false);
  const auto action = [this](const char* caption, const QString& hint, auto slot) {
    auto* a = new QAction(ResourceText(caption), this);
    // A null hint, not merely an empty one, makes the tooltip come from the caption. That is why
    // the default-constructed string below is passed where no separate hint is wanted.
    a->setToolTip(hint.isNull() ? StripCaption(a->text(), true) : ResourceText(hint));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  const QString cleaned;
  ActionNew = action("&Nuova variabile...", cleaned, [this] { ActionNewExecute(); });
  ActionModify = action("&Modifica variabile...", cleaned, [this] { ActionModifyExecute(); });
  ActionCopy = action("&Duplica variabile...", cleaned, [this] { ActionCopyExecute(); });
  ActionDelete = action("&Cancella variabile", cleaned, [this] { ActionDeleteExecute(); });
  ActionAssign = action("&Assegna la variabile all'attributo", cleaned, [this] { ActionAssignExecute(); });
  ActionCheckAttrs = action("&Verifica attributi del blocco", cleaned, [this] { ActionCheckAttrsExecute(); });
  ActionUpdateVariables =
      action("&Completa lista variabili da disegno", cleaned, [this] { ActionUpdateVariablesExecute(); });
  ActionHelp = action("&Guida", QStringLiteral("Guida"), [] { ShowHelpTopic(kHelpTopic); });
  ActionEditMacro = action("", QStringLiteral("Modifica proprietà macroblocco"), [this] { ActionEditMacroExecute(); });
  // The visibility actions share a small code: operation 1 with data 1 shows and with data 0
  // hides, an empty name addresses all variables, operation 0 links objects with data 1 and
  // unlinks them with data 0, and operation 2 highlights.
  ActionShow = action("&Mostra", QStringLiteral("Mostra"), [this] {
    QString name;
    if (GetSelectedVariableName(name, 1)) SendMacroOperation(1, name, 1, {});
  });
  ActionHide = action("&Nascondi", cleaned, [this] {
    QString name;
    if (GetSelectedVariableName(name, 1)) SendMacroOperation(1, name, 0, {});
  });
  ActionHighlight = action("&Evidenzia", cleaned, [this] {
    QString name;
    if (GetSelectedVariableName(name, 1)) SendMacroOperation(2, name, 0, {});
  });
  ActionShowAll = action("", QStringLiteral("Mostra tutti"), [this] { SendMacroOperation(1, QString(), 1, {}); });
  ActionHideAll = action("", QStringLiteral("Nascondi tutti"), [this] { SendMacroOperation(1, QString(), 0, {}); });
  ActionAssignVisibility = action("&Seleziona oggetti da associare", cleaned, [this] {
    QString name;
    if (GetSelectedVariableName(name, 1)) SendMacroOperation(0, name, 1, {});
  });
  ActionRemoveVisibility = action("S&collega oggetti associati", cleaned, [this] { RemoveVisibilityObjects(); });
  // Qt toggles a checkable action before it emits triggered, so the ShadowModeOn value written by
  // SendMacroOperation is already the new state.
  ActionShadow = action("Attiva/Disattiva nascondi come &ombra", cleaned, [this] { SendMacroOperation(3, QString(), 0, {}); });
  ActionShadow->setCheckable(true);
  ActionCopyVar = new QAction(ResourceText("Copia <Variabile> negli appunti"), this);
  connect(ActionCopyVar, &QAction::triggered, this, [this] { ActionCopyVarExecute(); });
  ActionVisibilityCmd = action("", QStringLiteral("Variabili di visibilità"),
                               [] { SendCadCommand(QStringLiteral("_MACROVIS"), HandleDll(), true); });
  ActionPLCCompleteVariables = action("Aggiungi variabili PLC", QStringLiteral("Aggiungi alla lista le variabili del profilo PLC"),
                                      [this] { ActionPLCCompleteVariablesExecute(); });
  ActionPLCProfile = action("&Profilo variabili da sincronizzare con PLC", cleaned, [] {
    macros::TSD4MacroPLC profile(RegKey());
    profile.ShowDialog();
  });
  ActionPLCSetVariables = action("Imposta le variabili nei simboli PLC", cleaned, [this] { ActionPLCSetVariablesExecute(); });
  auto* plcMenu = new QMenu(this);
  plcMenu->addAction(ActionPLCProfile);
  ActionPLCCompleteVariables->setMenu(plcMenu);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar = new QToolBar(this);
  ToolBar->addAction(ActionEditMacro);
  ToolBar->addSeparator();
  ToolBar->addActions({ActionNew, ActionModify, ActionCopy, ActionDelete});
  // The separators are kept in fields because Init and ListViewChange hide them together with the
  // actions they set apart.
  TBSepPLC = ToolBar->addSeparator();
  ToolBar->addActions({ActionPLCCompleteVariables, ActionPLCSetVariables});
  TBSepText = ToolBar->addSeparator();
  ToolBar->addActions({ActionAssign, ActionCheckAttrs});
  TBSepVis1 = ToolBar->addSeparator();
  ToolBar->addActions({ActionVisibilityCmd, ActionAssignVisibility, ActionRemoveVisibility, ActionHighlight});
  TBSepVis2 = ToolBar->addSeparator();
  ToolBar->addActions({ActionShow, ActionHide, ActionShowAll, ActionHideAll, ActionShadow});
  layout->addWidget(ToolBar);

  ListView = new TQnListView(this);
  ListView->SetSmallImages(NewDodirImages(this));
  ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView->SetSortType(qn::stText);
  ListView->OnCompare = [this](TQnListView*, TListItem* a, TListItem* b, int, int& compare) { compare = CompareRows(a, b); };
  ListView->OnSelectItem = [this](TQnListView*, TListItem*, bool) { ListViewChange(); };
  // A double click edits in the visibility list, while in the ordinary list it assigns the name to
  // the attribute.
  ListView->OnDblClick = [this](TQnListView*) {
    if (FVarType == 1) ActionModifyExecute();
    else ActionAssignExecute();
  };
  layout->addWidget(ListView, 1);
  StatusBar = new QStatusBar(this);
  StatusBar->setVisible(false);
  StatusText = new QLabel(StatusBar);
  StatusBar->addWidget(StatusText, 1);
  layout->addWidget(StatusBar);

  PopupMenu = new QMenu(this);
  PopupMenu->addActions({ActionHighlight, ActionAssignVisibility, ActionRemoveVisibility});
  PopupMenu->addSeparator();
  PopupMenu->addActions({ActionAssign, ActionCopyVar});
  PopupMenu->addSeparator();
  PopupMenu->addActions({ActionModify, ActionCopy, ActionDelete});
  PopupMenu->addSeparator();
  PopupMenu->addActions({ActionShow, ActionHide, ActionShadow});
  PopupMenu->addSeparator();
  PopupMenu->addActions({ActionCheckAttrs, ActionUpdateVariables});
  PopupMenu->addSeparator();
  PopupMenu->addAction(ActionHelp);
  ListView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu->popup(ListView->viewport()->mapToGlobal(at)); });

  // The two markers are members of the form and never enter FVariables, so no save or delete
  // touches them. Their indexes -2 and -1 place #MASTER first and #COUNT second, ahead of
  // variables whose index is 0 or more.
  FVarMaster.SpecialName = QStringLiteral("#MASTER");
  FVarMaster.SpecialDesc = ResourceText("Macroblocco master");
  FVarMaster.SpecialIndex = -2;
  FVarCounter.SpecialName = QStringLiteral("#COUNT");
  FVarCounter.SpecialDesc = ResourceText("Contatore");
  FVarCounter.SpecialIndex = -1;
  // The host's messages to the window it holds reach WndProc.
  win::SetWindowProc(Handle(), [this](win::HWND, win::UINT msg, win::WPARAM w, win::LPARAM l) { return Perform(msg, w, l); });
  RebuildColumns();
  ListViewChange();
}

// The window procedure is detached first, so that no host message reaches a form being torn down.
// The selection handler goes before the rows, since clearing them could otherwise call
// ListViewChange. The rows go while the objects they point to still exist.
TFormDodirMacro::~TFormDodirMacro() {
  win::SetWindowProc(Handle(), {});
  ListView->OnSelectItem = nullptr;
  ListView->ClearItems();
}

void TFormDodirMacro::WndProc(TMessage& message) {
  TQnDlgStdForm::WndProc(message);
  // The second message number serves both directions: outgoing it carries a name buffer to the
  // host's window, incoming it carries the chain with the results of the attribute check.
  if (message.Msg == kDodirSelectionChanged) PropertiesUpdate();
  else if (message.Msg == kDodirAssignOrResult) AttrCheckResult(reinterpret_cast<const TAttr*>(message.WParam));
}

// Null comes back for a missing row and also for a row whose data ActionDeleteExecute has cleared.
TMVarObj* TFormDodirMacro::RowObject(const TListItem* item) const {
  return item ? static_cast<TMVarObj*>(item->Data()) : nullptr;
}

// An empty FMacroID never finds anything, although CompileLV may have stored a placeholder under
// the empty key. The placeholder therefore never counts as the current macro.
const TMacro* TFormDodirMacro::CurrentMacro() const {
  const auto found = FMacroID.isEmpty() ? FMacros.end() : FMacros.find(FMacroID);
  return found == FMacros.end() ? nullptr : found->second.get();
}

void TFormDodirMacro::Init(int VarType, bool LoadCtrlsDim) {
  // The type and the macro ID are set before CompileLV, which uses the type to choose rows and,
  // through ListViewChange, the ID to decide on the PLC actions.
  FVarType = VarType;
  setWindowTitle(ResourceText(VarType == 1 ? "Variabili di visibilità" : "Variabili del macroblocco"));
  FMacroID = partkit::GetHostPropAttrValue(FCallback, kDodirMacroID).trimmed();
  ActionEditMacro->setEnabled(!FMacroID.isEmpty());
  CompileLV();
  const bool ordinary = VarType != 1;
  for (QAction* a : {TBSepText, ActionAssign, ActionCheckAttrs, ActionVisibilityCmd}) a->setVisible(ordinary);
  for (QAction* a : {TBSepVis2, ActionShow, ActionShowAll, ActionHide, ActionHideAll, ActionHighlight,
                     ActionAssignVisibility, ActionRemoveVisibility, ActionShadow})
    a->setVisible(!ordinary);
  TBSepVis1->setVisible(false);
  // Looked up only after CompileLV, because that call empties FMacros and would leave an earlier
  // pointer dangling.
  const TMacro* macro = CurrentMacro();
  StatusBar->setVisible(!ordinary && macro);
  StatusText->setText(!ordinary && macro ? QStringLiteral("%1: %2").arg(ResourceText("Macroblocco"), macro->NOM_MAC)
                                         : QString());
  if (LoadCtrlsDim && !ordinary) {
    setMinimumSize(ScaleValue(200), ScaleValue(100));
    const QRect bounds = RegReadBounds(RegKey(), -1, -1, ScaleValue(360), ScaleValue(300));
    SetFormBounds(this, bounds);
    ActionShadow->setChecked(RegReadBool(RegKey(), QStringLiteral("ShadowModeOn"), false));
    // Activating the layout applies the restored form size to the list at once, before
    // RebuildColumns measures it.
    layout()->activate();
  }
  // The default widths are shares of the list's width, so they follow the restored size; the
  // widths the user left win over them.
  RebuildColumns();
  if (LoadCtrlsDim && !ordinary) LoadListViewColumns(ListView, RegKey(), 0, false);
}

void TFormDodirMacro::RebuildColumns() {
  ListView->ClearColumns();
  // Before the first show the list has no size of its own yet: the form's width stands in.
  const int width = std::max({ListView->viewport()->width(), this->width() - ScaleValue(4), ScaleValue(200)});
  // The shares add up to nine tenths of the width. At 360 the name gets 180; the visibility list
  // then gives 108 to the description and 36 to the default, the ordinary list 144 to the
  // description.
  ListView->AddColumn(ResourceText("Variabile"), width / 2);
  ListView->AddColumn(ResourceText("Descrizione"), width * (FVarType == 1 ? 3 : 4) / 10);
  if (FVarType == 1) ListView->AddColumn(ResourceText("Predefinito"), width / 10);
}

// Rereads everything from the database, so rows, selection and objects from before the call are
// gone afterwards. A pointer to a TMVarObj or TMacroData must not be kept across it.
void TFormDodirMacro::CompileLV() {
  // Cleared from the outside in: rows point to the objects of FVariables, and those point to data
  // owned by the macros in FMacros.
  ListView->ClearItems();
  FVariables.clear();
  FMacros.clear();
  const QString block = partkit::GetHostPropAttrValue(FCallback, kDodirBlockName).trimmed().toUpper();
  if (!block.isEmpty()) {
    TMacroDatabase database;
    if (database.Db040) {
      // The variant rows of the block: type 0 and the upper-cased name on TAG02.
      DBDATA items = database.Db040;
      DbfSelectTag(items, QStringLiteral("TAG02"));
      // For a block "pump" the key is " 0PUMP" followed by 60 spaces, 66 characters in all.
      // Without the upper-casing above and the padding here the seek would not match the stored
      // form of the name.
      const QString key = QStringLiteral(" 0") + PadRight(block, kNameKeyWidth);
      // The IDs are collected before any macro is loaded, so DbfSeekNext continues from its own
      // position whatever LoadByID does with the table.
      QStringList ids;
      for (int rc = DbfSeek(items, key); rc == 0; rc = DbfSeekNext(items, key))
        ids << DbfGetStr(items, QStringLiteral("CID_MAC")).trimmed();
      for (const QString& id : ids) {
        // Several variant rows can name the same macro; it is loaded once. A macro that fails to
        // load is left out without a message.
        if (FMacros.count(id)) continue;
        auto macro = std::make_unique<TMacro>();
        if (!database.LoadByID(id, macro.get(), false)) continue;
        macro->LoadTypedVars();
        FMacros.emplace(id, std::move(macro));
      }
    }
  }
  for (auto& [id, macro] : FMacros)
    for (int i = 0; i < macro->GetCount(mdtVariable); ++i) {
      TMacroData* item = macro->GetData(mdtVariable, i);
      if (item->InternalUse) continue;
      // One object stands for a name across all macros: if two macros both have "TAG", the list
      // shows one row whose object holds two entries. FMacros is walked in ID order, so the front
      // entry, which supplies the displayed texts, comes from the lowest ID that has the variable.
      auto& object = FVariables[item->NOM_VAR];
      if (!object) object = std::make_unique<TMVarObj>();
      object->Variables.push_back(item);
    }
  // With no macro found, a placeholder under the empty key gives CreateVariable something to add
  // to. The save loops skip a macro whose CID_MAC is empty.
  if (FMacros.empty()) {
    auto placeholder = std::make_unique<TMacro>();
    placeholder->NOM_MAC = QStringLiteral("<non definito>");
    FMacros.emplace(QString(), std::move(placeholder));
  }
  // The states have to be read before the rows are added, because ShowVariableRow picks the image
  // from them.
  if (FVarType == 1) LoadVisibilityStates();
  ListView->BeginUpdate();
  if (FVarType == 0) {
    AddRow(&FVarMaster);
    AddRow(&FVarCounter);
  }
  // Variables of the other type get no row but stay in FVariables, so CheckVariableName still
  // refuses their names.
  for (auto& [name, object] : FVariables)
    if (object->GetVarType() == FVarType) AddRow(object.get());
  ListView->AlphaSort();
  ListView->EndUpdate();
  ListViewChange();
}

// Redraws the existing rows from the objects in memory and rereads only the visibility states.
// Changes made in the database need CompileLV.
void TFormDodirMacro::UpdateLV() {
  if (FVarType == 1) LoadVisibilityStates();
  for (int i = 0; i < ListView->Count(); ++i) ShowVariableRow(ListView->Item(i));
  ListViewChange();
}

void TFormDodirMacro::LoadVisibilityStates() {
  FVisDict.clear();
  if (!FCallback) return;
  TAttr* chain = nullptr;
  // A zero result means the chain is not read, but a chain that was handed over is still given
  // back below. A value that is not a number counts as 0, hidden; a variable absent from the chain
  // stays unknown.
  if (FCallback(kDodirVisibilityStates, &chain, 0) != 0)
    for (const TAttr* node = chain; node; node = node->Next)
      FVisDict[QString::fromUtf16(node->Tag)] = AttrValue(*node).trimmed().toInt() != 0;
  if (chain) FCallback(kDodirFreeChain, &chain, 0);
}

TListItem* TFormDodirMacro::AddRow(TMVarObj* object) {
  TListItem* item = ListView->AddItem();
  // The data goes in first, since ShowVariableRow finds the object through the row.
  item->SetData(object);
  ShowVariableRow(item);
  return item;
}

void TFormDodirMacro::ShowVariableRow(TListItem* item) {
  const TMVarObj* object = RowObject(item);
  if (!object) return;
  const TMacroData* first = object->Variables.empty() ? nullptr : object->Variables.front();
  const QString name = first ? first->NOM_VAR : object->SpecialName;
  item->SetCaption(name);
  item->SetSubItem(0, first ? first->DES_VAR : object->SpecialDesc);
  // The default is read as a number: "1" gives <mostra>, while "0", an empty text or a word gives
  // <nascondi>.
  if (FVarType == 1)
    item->SetSubItem(1, first && first->VAL_VAR.trimmed().toInt() != 0 ? QStringLiteral("<mostra>")
                                                                         : QStringLiteral("<nascondi>"));
  int image = kImageVariable;
  // The order of the tests sets the precedence: visibility state, special name, locked, profiled.
  // The locked test also guards the last one, because an object without entries is not editable
  // and so never reaches first->ProfiledVariable().
  if (object->GetVarType() == 1 && first) {
    const auto state = FVisDict.find(name);
    image = state == FVisDict.end() ? kImageVisibilityUnknown : state->second ? kImageShown : kImageHidden;
  } else if (!object->SpecialName.isEmpty() || IsSpecial(name) || IsParameter(name)) {
    image = kImageSpecial;
  } else if (!object->IsEditable()) {
    image = kImageLocked;
  } else if (first->ProfiledVariable()) {
    image = kImageProfiled;
  }
  item->SetImageIndex(image);
}

// Rows are ordered by position first and by the natural order of their names within one position,
// so "TAG2" comes before "TAG10" when their indexes are equal. A row without an object compares as
// equal to any other.
int TFormDodirMacro::CompareRows(const TListItem* a, const TListItem* b) const {
  const auto position = [](const TMVarObj* o) {
    return !o->SpecialName.isEmpty() || o->Variables.empty() ? o->SpecialIndex : o->Variables.front()->IND_VAR;
  };
  const TMVarObj* x = RowObject(a);
  const TMVarObj* y = RowObject(b);
  if (!x || !y) return 0;
  if (position(x) != position(y)) return position(x) < position(y) ? -1 : 1;
  return NaturalSortKey(a->Caption()).compare(NaturalSortKey(b->Caption()));
}

std::vector<TListItem*> TFormDodirMacro::SelectedItems() const {
  std::vector<TListItem*> items;
  for (int i = 0; i < ListView->Count(); ++i)
    if (ListView->Item(i)->Selected()) items.push_back(ListView->Item(i));
  return items;
}

TMVarObj* TFormDodirMacro::SingleSelected() const {
  const auto items = SelectedItems();
  return items.size() == 1 ? RowObject(items.front()) : nullptr;
}

void TFormDodirMacro::ListViewChange() {
  const auto items = SelectedItems();
  const TMVarObj* single = items.size() == 1 ? RowObject(items.front()) : nullptr;
  // The marker rows fail this test, so they can be assigned or copied to the clipboard but not
  // modified, duplicated or deleted.
  const bool oneEditable = single && single->IsEditable();
  for (QAction* a : {ActionModify, ActionCopy, ActionAssignVisibility, ActionRemoveVisibility, ActionHighlight,
                     ActionShow, ActionHide})
    a->setEnabled(oneEditable);
  // One editable row in a mixed selection is enough here; ActionDeleteExecute drops the others
  // before it asks.
  ActionDelete->setEnabled(std::any_of(items.begin(), items.end(), [this](TListItem* i) { return RowObject(i)->IsEditable(); }));
  ActionAssign->setEnabled(items.size() == 1);
  ActionCopyVar->setEnabled(items.size() == 1);
  const TMacro* macro = CurrentMacro();
  // The PLC actions need the ordinary list and a current macro with TIP_IMP 3. This runs at each
  // selection change and at the end of CompileLV, so their visibility follows a change of macro.
  const bool plc = FVarType == 0 && macro && macro->TIP_IMP == 3;
  for (QAction* a : {TBSepPLC, ActionPLCCompleteVariables, ActionPLCSetVariables}) a->setVisible(plc);
  ActionPLCSetVariables->setEnabled(plc && !FVariables.empty());
}

// A form without a callback counts as ready. Otherwise zero from the host means busy: the user
// gets the message and the caller must stop before changing anything.
bool TFormDodirMacro::CadReady() {
  if (!FCallback || FCallback(kDodirCadReady, nullptr, 0) != 0) return true;
  AppMessageBox(ResourceText(kBusyText), win::MB_OK | win::MB_ICONINFORMATION, Handle());
  return false;
}

bool TFormDodirMacro::CheckVariableName(win::HWND sender, const QString& name) {
  // The comparison is case-sensitive and covers the variables of all loaded macros, of both types.
  // While modifying, the variable's own old name is accepted, so that its other fields can be
  // changed without renaming it.
  if (!FVariables.count(name) || (FIsAModify && name == FPrevNOM_VAR)) return true;
  AppMessageBox(ResourceText("Nome della variabile già utilizzato nel macroblocco. Assegnare un nuovo nome."),
                win::MB_OK | win::MB_ICONINFORMATION, sender);
  return false;
}

void TFormDodirMacro::SaveAllMacros() {
  TMacroDatabase database;
  for (auto& [id, macro] : FMacros)
    if (!macro->CID_MAC.isEmpty()) database.Save(macro.get());
}

// Adds the variable to every loaded macro and saves each one that has an ID. The caller must have
// ruled out an existing name, because storing under a used key would free the object a row still
// points to.
TMVarObj* TFormDodirMacro::CreateVariable(const QString& name, const QString& description, const QString& value,
                                          int type, bool profiled) {
  auto object = std::make_unique<TMVarObj>();
  TMacroDatabase database;
  for (auto& [id, macro] : FMacros) {
    TMacroData* item = macro->AddData(mdtVariable, name);
    item->DES_VAR = description;
    item->VAL_VAR = value;
    item->TIP_VAR = type;
    item->SetProfiledVariable(profiled);
    // The index is assigned per macro, so the same variable may have different positions in
    // different macros; sorting uses that of the front entry.
    macro->AssignNextIndex(item);
    if (!macro->CID_MAC.isEmpty()) database.Save(macro.get());
    object->Variables.push_back(item);
  }
  // Taken before the move: the object keeps its address when the map becomes its owner.
  TMVarObj* result = object.get();
  FVariables[name] = std::move(object);
  return result;
}

void TFormDodirMacro::ActionNewExecute() {
  if (!CadReady()) return;
  partkit::TMacroVariableFields fields;
  fields.Type = FVarType;
  NewVariableFromDialog(fields);
}

// The dialog starts with the source's own name, which CheckVariableName refuses because this is
// not a modification. The user has to enter a new name before the copy is accepted.
void TFormDodirMacro::ActionCopyExecute() {
  TMVarObj* source = SingleSelected();
  if (!source || source->Variables.empty() || !CadReady()) return;
  const TMacroData* first = source->Variables.front();
  partkit::TMacroVariableFields fields{first->NOM_VAR, first->DES_VAR, first->VAL_VAR, first->TIP_VAR,
                                       first->ProfiledVariable()};
  NewVariableFromDialog(fields);
}

void TFormDodirMacro::NewVariableFromDialog(partkit::TMacroVariableFields& fields) {
  FPrevNOM_VAR.clear();
  FIsAModify = false;
  const auto check = [this](win::HWND sender, const QString& name) { return CheckVariableName(sender, name); };
  if (!partkit::EditMacroVariable(Handle(), fields, check, false, true)) return;
  TMVarObj* object = CreateVariable(fields.Name, fields.Description, fields.DefaultValue, fields.Type, fields.Profiled);
  // The type can be changed in the dialog. A variable of the other type is created and saved but
  // gets no row in this list.
  if (object->GetVarType() == FVarType) AddRow(object);
  ListView->AlphaSort();
  ListViewChange();
  // The other window reads its list from the database, so the saving in CreateVariable has to come
  // before this.
  RefreshMacroPanels(this);
}

void TFormDodirMacro::ActionModifyExecute() {
  const auto items = SelectedItems();
  TMVarObj* object = items.size() == 1 ? RowObject(items.front()) : nullptr;
  if (!object || !object->IsEditable() || object->Variables.empty() || !CadReady()) return;
  const TMacroData* first = object->Variables.front();
  const QString oldName = first->NOM_VAR;
  FPrevNOM_VAR = oldName;
  FIsAModify = true;
  // True when the macros differ in the profiled flag. If one of two macros has it set, the dialog
  // is told so and the loop below leaves both flags as they are, while the other fields become the
  // same in each macro.
  const bool disagree = std::any_of(object->Variables.begin(), object->Variables.end(), [first](const TMacroData* i) {
    return i->ProfiledVariable() != first->ProfiledVariable();
  });
  partkit::TMacroVariableFields fields{first->NOM_VAR, first->DES_VAR, first->VAL_VAR, first->TIP_VAR,
                                       first->ProfiledVariable()};
  const auto check = [this](win::HWND sender, const QString& name) { return CheckVariableName(sender, name); };
  const bool accepted = partkit::EditMacroVariable(Handle(), fields, check, disagree, true);
  FIsAModify = false;
  if (!accepted) return;
  if (fields.Name != oldName) {
    // Extracting the node changes the key without moving the object, so the pointer held by the
    // row stays valid.
    auto entry = FVariables.extract(oldName);
    entry.key() = fields.Name;
    FVariables.insert(std::move(entry));
    // The macros rename their entry while it can still be found by the old name; the loop below
    // overwrites NOM_VAR and must not run earlier.
    for (auto& [id, macro] : FMacros)
      if (TMacroData* item = macro->FindData(mdtVariable, oldName)) macro->ChangeDataName(item, fields.Name);
  }
  for (TMacroData* item : object->Variables) {
    item->NOM_VAR = fields.Name;
    item->DES_VAR = fields.Description;
    item->VAL_VAR = fields.DefaultValue;
    item->TIP_VAR = fields.Type;
    if (!disagree) item->SetProfiledVariable(fields.Profiled);
  }
  SaveAllMacros();
  ShowVariableRow(items.front());
  ListView->AlphaSort();
  RefreshMacroPanels(this);
}

void TFormDodirMacro::ActionDeleteExecute() {
  std::vector<TListItem*> items;
  for (TListItem* item : SelectedItems())
    if (RowObject(item)->IsEditable()) items.push_back(item);
  if (items.empty() || !CadReady()) return;
  const QString question =
      items.size() == 1
          ? ResourceText("Eliminare la variabile \"%s\" da tutti i macroblocchi che la contengono?")
                .replace(QStringLiteral("%s"), items.front()->Caption())
          : ResourceText("Eliminare le variabili selezionate (%d) da tutti i macroblocchi che la contengono?")
                .replace(QStringLiteral("%d"), QString::number(items.size()));
  if (AppMessageBox(question, win::MB_YESNO | win::MB_ICONQUESTION, Handle()) != win::IDYES) return;
  for (TListItem* item : items) {
    TMVarObj* object = RowObject(item);
    const QString name = item->Caption();
    // The host is told about a visibility variable before it disappears. The node lives on the
    // stack and is finalized right after the call, so it exists only while the callback runs. It
    // is zeroed first, so that AttrSetValue does not meet leftover pointers.
    if (object->GetVarType() == 1 && FCallback) {
      TAttr node;
      std::memset(static_cast<void*>(&node), 0, sizeof node);
      AttrSetValue(node, name);
      node.Index = 0;
      node.Visible = ActionShadow->isChecked() ? 1 : 0;
      TAttr* pointer = &node;
      FCallback(kDodirVisibilityRequest, &pointer, 0);
      node.Finalize();
    }
    for (auto& [id, macro] : FMacros) macro->RemoveData(mdtVariable, name);
    // The row lets go of the object before the map frees it. The null data also marks the row for
    // the removal loop further down.
    item->SetData(nullptr);
    FVariables.erase(name);
  }
  // The indexes are rebuilt once, after all removals and before the save, so the stored macros
  // carry the final positions.
  for (auto& [id, macro] : FMacros)
    if (macro->IsIndexed(mdtVariable)) macro->ResetIndex(mdtVariable, false);
  SaveAllMacros();
  ListView->BeginUpdate();
  // Running backwards keeps the indexes of the rows still to be checked unchanged when one is
  // deleted.
  for (int i = ListView->Count() - 1; i >= 0; --i)
    if (!ListView->Item(i)->Data()) ListView->DeleteItem(i);
  ListView->AlphaSort();
  ListView->EndUpdate();
  ListViewChange();
  RefreshMacroPanels(this);
}

void TFormDodirMacro::ActionAssignExecute() {
  const auto items = SelectedItems();
  if (items.size() != 1) return;
  ListView->setFocus();
  QString name = items.front()->Caption();
  // The master marker is sent with a trailing dot, as "#MASTER."; other names go out as shown in
  // the list.
  if (name == QStringLiteral("#MASTER")) name += u'.';
  // The host's buffer holds 255 characters and the terminator: a longer caption is cut.
  char16_t buffer[kDodirNameBufferChars] = {};
  const qsizetype length = std::min<qsizetype>(name.size(), kDodirNameBufferChars - 1);
  std::memcpy(buffer, name.utf16(), size_t(length) * sizeof(char16_t));
  // Sent, not posted: the buffer is on this method's stack and has to stay alive until the
  // receiver has read it.
  if (FDDatteWnd) win::SendMessage(FDDatteWnd, kDodirAssignOrResult, reinterpret_cast<win::WPARAM>(buffer), 0);
}

void TFormDodirMacro::ActionCheckAttrsExecute() {
  // Posted, so the call returns at once. The handle tells the receiver where to send the result,
  // which arrives in WndProc and goes to AttrCheckResult.
  if (FDDatteWnd) win::PostMessage(FDDatteWnd, kDodirCheckAttributes, win::WPARAM(Handle()), 0);
}

// Parses each attribute text and lists the failures as "prompt [tag]". The chain is only read here
// and not freed. A null chain leads to the message that no errors were found.
void TFormDodirMacro::AttrCheckResult(const TAttr* chain) {
  QStringList lines;
  TMacroParser parser;
  for (const TAttr* node = chain; node; node = node->Next)
    if (!parser.Parse(AttrValue(*node)))
      lines << QStringLiteral("%1 [%2]").arg(QString::fromUtf16(node->Prompt), QString::fromUtf16(node->Tag));
  if (!lines.isEmpty())
    AppMessageBox(ResourceText("Errori di scrittura negli attributi") + QStringLiteral(": \n") + lines.join(u'\n'),
                  win::MB_OK | win::MB_ICONWARNING, Handle());
  else
    AppMessageBox(ResourceText("Nessun errore rilevato."), win::MB_OK | win::MB_ICONINFORMATION, Handle());
}

void TFormDodirMacro::ActionCopyVarExecute() {
  const auto items = SelectedItems();
  if (items.size() == 1) QApplication::clipboard()->setText(u'<' + items.front()->Caption() + u'>');
}

void TFormDodirMacro::ActionEditMacroExecute() {
  if (!CadReady()) return;
  // The lookup of CurrentMacro is repeated because the editor takes the owning entry of the map,
  // not a pointer to a constant macro.
  const auto found = FMacroID.isEmpty() ? FMacros.end() : FMacros.find(FMacroID);
  if (found == FMacros.end()) return;
  TAttr* sections = nullptr;
  if (FCallback) FCallback(kDodirSectionChain, &sections, 0);
  const bool edited = RunMacroEditor(found->second, sections, false, false, this);
  // The section chain goes back to the host whether the edit was accepted or cancelled.
  if (FCallback) FCallback(kDodirReturnChain, &sections, 0);
  if (!edited) return;
  CompileLV();
  RefreshMacroPanels(this);
}

void TFormDodirMacro::ActionUpdateVariablesExecute() {
  if (!CadReady() || !FCallback) return;
  std::map<QString, int> found;  // name order, with the recorded type
  TMacroParser parser;
  // The host delivers the texts in batches until it returns 0, and each batch is given back before
  // the next one is requested.
  for (;;) {
    TAttr* batch = nullptr;
    const bool given = FCallback(kDodirDrawingTexts, &batch, 0) != 0;
    if (!given) break;
    for (const TAttr* node = batch; node; node = node->Next) {
      // Here the whole value is the name of a visibility variable. The assignment overrides a type
      // 0 found earlier, while emplace below never replaces a 1, so the order of the texts does
      // not matter.
      if (node->VarAssigned == 1) {
        found[AttrValue(*node)] = 1;
        continue;
      }
      parser.Clear();
      parser.Parse(AttrValue(*node));
      for (int i = 0; i < parser.GetCount(); ++i)
        if (parser.GetItems(i).ItemType == mpiVariable) found.emplace(parser.GetItems(i).StrData, 0);
    }
    FCallback(kDodirReturnChain, &batch, 0);
  }
  // Names already known, of either type, and empty names are dropped. What remains is both the
  // number in the question and the list of variables to create.
  for (auto it = found.begin(); it != found.end();) it = FVariables.count(it->first) || it->first.isEmpty() ? found.erase(it) : std::next(it);
  if (found.empty()) return;
  const QString question = ResourceText("Rilevate %d variabili presenti nel disegno ma non in lista.")
                               .replace(QStringLiteral("%d"), QString::number(found.size())) +
                           u'\n' + ResourceText("Aggiungere le variabili?");
  if (AppMessageBox(question, win::MB_YESNO | win::MB_ICONQUESTION, Handle()) != win::IDYES) return;
  for (const auto& [name, type] : found) {
    TMVarObj* object = CreateVariable(name, QString(), QString(), type, false);
    if (type == FVarType) AddRow(object);
  }
  ListView->AlphaSort();
  ListViewChange();
  RefreshMacroPanels(this);
}

// Maps each variable name to the profile field that uses it. Fields without a variable are left
// out, and when two fields name the same variable the later one wins.
std::map<QString, QString> TFormDodirMacro::PLCProfileMap() const {
  macros::TSD4MacroPLC profile{QString()};
  profile.LoadValuesFromIni();
  std::map<QString, QString> map;
  for (int i = 0; i < profile.FieldCount(); ++i) {
    const QString field = profile.GetField(i)->Name;
    const QString variable = profile.GetStr(field).trimmed();
    if (!variable.isEmpty()) map[variable] = field;
  }
  return map;
}

void TFormDodirMacro::ActionPLCCompleteVariablesExecute() {
  const TMacro* current = CurrentMacro();
  if (!current || current->TIP_IMP != 3) return;
  if (AppMessageBox(ResourceText("Aggiungere alla lista le variabili previste nel profilo di sincronizzazione con i dati PLC?"),
                    win::MB_YESNO | win::MB_ICONQUESTION, Handle()) != win::IDYES)
    return;
  macros::TSD4MacroPLC profile{QString()};
  profile.LoadValuesFromIni();
  TMacroDatabase database;
  // The check above looks at the current macro only, but the variables are added to every macro
  // loaded for the block.
  for (auto& [id, macro] : FMacros) {
    bool added = false;
    for (int i = 0; i < profile.FieldCount(); ++i) {
      const TSMField* field = profile.GetField(i);
      const QString name = profile.GetStr(field->Name).trimmed();
      bool exists = false;
      if (name.isEmpty()) continue;
      // The last argument reports whether the macro already had the name. Such an entry keeps its
      // description and index, and a macro that gained nothing is not saved.
      TMacroData* item = macro->AddData(mdtVariable, name, exists);
      if (exists) continue;
      item->DES_VAR = field->Desc;
      macro->AssignNextIndex(item);
      added = true;
      auto& object = FVariables[name];
      // The first macro that lacks the variable creates the object and its row, and later macros
      // join it. The entry is stored before AddRow, because drawing the row reads the front entry.
      if (!object) {
        object = std::make_unique<TMVarObj>();
        object->Variables.push_back(item);
        if (FVarType == 0) AddRow(object.get());
      } else {
        object->Variables.push_back(item);
      }
    }
    if (added && !macro->CID_MAC.isEmpty()) database.Save(macro.get());
  }
  ListView->AlphaSort();
  ListViewChange();
  RefreshMacroPanels(this);
}

void TFormDodirMacro::ActionPLCSetVariablesExecute() {
  const std::map<QString, QString> map = PLCProfileMap();
  std::vector<TKeyValue> pairs;
  for (int i = 0; i < ListView->Count(); ++i) {
    const TMVarObj* object = RowObject(ListView->Item(i));
    if (!object || !object->IsEditable() || object->Variables.front()->TIP_VAR != 0) continue;
    const auto mapped = map.find(object->Variables.front()->NOM_VAR);
    // The key is the profile field and the value the macro variable, the reverse of the map's own
    // direction. Variables outside the profile are skipped.
    if (mapped != map.end()) pairs.push_back({mapped->second, mapped->first});
  }
  if (pairs.empty()) {
    AppMessageBox(
        ResourceText("Il macroblocco non possiede nessuna delle variabili definite nel profilo di sincronizzazione con PLC."),
        win::MB_OK | win::MB_ICONINFORMATION, Handle());
    return;
  }
  if (AppMessageBox(ResourceText("Assegnare le variabili agli attributi dei simboli PLC presenti nel disegno?"),
                    win::MB_YESNO | win::MB_ICONQUESTION, Handle()) == win::IDYES)
    SendMacroOperation(4, QString(), 0, pairs);
}

// Succeeds only for a single selected, editable variable of the wanted type; otherwise name keeps
// the value it had.
bool TFormDodirMacro::GetSelectedVariableName(QString& name, int varType) const {
  const TMVarObj* object = SingleSelected();
  if (!object || !object->IsEditable() || object->Variables.front()->TIP_VAR != varType) return false;
  name = object->Variables.front()->NOM_VAR;
  return true;
}

void TFormDodirMacro::RemoveVisibilityObjects() {
  QString name;
  if (!GetSelectedVariableName(name, 1)) return;
  const QString question =
      ResourceText("Rimuovere tutti gli oggetti dal gruppo di visibilità della variabile %s?").replace(QStringLiteral("%s"), name);
  if (AppMessageBox(question, win::MB_YESNO | win::MB_ICONQUESTION, Handle()) == win::IDYES)
    SendMacroOperation(0, name, 0, {});
}

// Passes one operation to the CAD through an ini file. Hiding "LIGHT" writes Operation 1, Value
// LIGHT and Data 0; PLC pairs follow as VK0 and VV0, VK1 and VV1 and so on. OneLine keeps a line
// break in a text from splitting its entry.
void TFormDodirMacro::SendMacroOperation(int Operation, const QString& Value, int Data,
                                         const std::vector<TKeyValue>& Pairs) {
  auto ini = NewDragIniFile(QStringLiteral("MacroDodirOperations"), 0);
  const QString section = QStringLiteral("General");
  ini->WriteInteger(section, QStringLiteral("Operation"), Operation);
  ini->WriteString(section, QStringLiteral("Value"), OneLine(Value));
  ini->WriteInteger(section, QStringLiteral("Data"), Data);
  ini->WriteBool(section, QStringLiteral("ShadowModeOn"), ActionShadow->isChecked());
  for (size_t i = 0; i < Pairs.size(); ++i) {
    ini->WriteString(section, QStringLiteral("VK%1").arg(i), OneLine(Pairs[i].Key));
    ini->WriteString(section, QStringLiteral("VV%1").arg(i), OneLine(Pairs[i].Value));
  }
  // The file is flushed and closed before the command goes out, so the command never meets a
  // half-written request.
  FlushAndFreeIni(ini);
  partkit::FocusHostWindow();
  SendCadCommand(QStringLiteral("_DRAGCMD"), HandleDll(), true);
}

void TFormDodirMacro::SaveToolSettings() {
  // Only the visibility list stores its bounds, shadow mode and columns, matching what Init
  // restores.
  if (FVarType != 1) return;
  RegWriteBounds(RegKey(), FormBounds(this));
  RegWriteBool(RegKey(), QStringLiteral("ShadowModeOn"), ActionShadow->isChecked());
  SaveListViewColumns(ListView, RegKey(), 0);
}

TFormDodirMacroTool::TFormDodirMacroTool(QWidget* owner) : TFormDodirMacro(owner) {}

// The derived destructor runs before the base class takes the list down, so the columns and the
// shadow action can still be read. This also covers a tool deleted without a close event.
TFormDodirMacroTool::~TFormDodirMacroTool() { SaveToolSettings(); }

void TFormDodirMacroTool::closeEvent(QCloseEvent* event) {
  // The columns are read while the list is still shown.
  SaveToolSettings();
  QDialog::closeEvent(event);
  // Deletion is deferred, since the form is still handling its own event.
  deleteLater();
}

TFormDodirMacro* CurrentDodirPanel() { return PanelRef().data(); }
TFormDodirMacroTool* CurrentDodirTool() { return ToolRef().data(); }

// Reloads the panel and the tool except the form passed in, which has already updated its own
// rows. A null form reloads both.
void RefreshMacroPanels(TFormDodirMacro* Form) {
  if (TFormDodirMacro* panel = CurrentDodirPanel(); panel && panel != Form) panel->CompileLV();
  if (TFormDodirMacro* tool = CurrentDodirTool(); tool && tool != Form) tool->CompileLV();
}

partkit_hwnd PropDodirMacroBody(partkit_hwnd ParentWnd, partkit_hwnd DDatteWnd, TPropEditorCallback Callback) {
  // A panel made before is freed first: the host keeps only the newest window.
  delete PanelRef().data();
  PanelRef() = nullptr;
  // Without a parent or a callback the call only frees the old panel, which is how the export's
  // FreePanel uses it.
  if (!ParentWnd || !Callback) return 0;
  // The runtime needs the owner window reported by the host and is prepared before the form is
  // built.
  InitRuntime(win::HWND(Callback(kDodirOwnerWindow, nullptr, 0)));
  auto* panel = NewForm<TFormDodirMacro>();
  win::SetBorderless(panel->Handle(), true);
  win::SetParent(panel->Handle(), win::HWND(ParentWnd));
  // The callback and the host's window are set before the panel is shown, so a message arriving
  // from then on finds both.
  panel->FCallback = Callback;
  panel->FDDatteWnd = win::HWND(DDatteWnd);
  panel->show();
  PanelRef() = panel;
  return panel->Handle();
}

void DodirMacroShowBody(int32_t VarType, TPropEditorCallback Callback) {
  if (!Callback) {
    delete ToolRef().data();
    ToolRef() = nullptr;
    return;
  }
  TFormDodirMacroTool* tool = ToolRef().data();
  // An open tool is only refreshed: it keeps the callback and the variable type it was created
  // with, and the arguments of this call do not change them.
  if (tool) {
    tool->UpdateLV();
  } else {
    InitRuntime(win::HWND(Callback(kDodirOwnerWindow, nullptr, 0)));
    tool = NewForm<TFormDodirMacroTool>();
    // Set before Init, which asks the host for the macro ID and the block name through it.
    tool->FCallback = Callback;
    ToolRef() = tool;
    tool->Init(VarType, true);
  }
  tool->show();
}

}  // namespace qn::macrolib
