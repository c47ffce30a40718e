// The browser's maintenance of the library: new macros and variant drawings, changes,
// copies, deletion with the clean-up of group memberships, and the CAD's results.
#include "components/macros/macro_library_upkeep.h"

#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "components/common/macro_table_routines.h"
#include "components/macros/dodir_macro_form.h"
#include "components/macros/macro_database.h"
#include "components/macros/macro_edit_form.h"
#include "components/macros/macro_edit_simple_form.h"
#include "components/macros/macro_instruction.h"
#include "components/macros/macro_library_form.h"
#include "components/macros/macro_variant_form.h"
#include "controls/qn_list_view.h"
#include "platform/win/ini_file.h"

#include <QAction>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

namespace qn::macrolib {

namespace {

QString Text(const char* builtIn) { return ResourceText(builtIn); }

// The chain read node by node; past its end every node is empty.
class TCadData {
 public:
  explicit TCadData(const TAttr* chain) : FNode(chain) {}
  // Reading moves on by one node, so the order of the calls has to match the order of the chain.
  QString NextText() {
    const TAttr* node = FNode;
    if (FNode) FNode = FNode->Next;
    return node ? AttrValue(*node) : QString();
  }
  double NextNumber() { return StrToFloatDot(NextText().trimmed(), 0); }
  TPointF NextPoint() {
    QString text = NextText();
    // CutToken takes the part before the semicolon and leaves the rest in text, so x must be read
    // before y: "12.5;40" gives 12.5 and then 40.
    const double x = StrToFloatDot(CutToken(text, u';').trimmed(), 0);
    const double y = StrToFloatDot(text.trimmed(), 0);
    return {float(x), float(y)};
  }
  std::pair<double, double> NextPointD() {
    QString text = NextText();
    const double x = StrToFloatDot(CutToken(text, u';').trimmed(), 0);
    return {x, StrToFloatDot(text.trimmed(), 0)};
  }

 private:
  const TAttr* FNode;
};

// Anything closer to zero than 0.01 counts as not set: 0.005 does, 0.01 does not.
bool IsZero(double value) { return std::fabs(value) < 0.01; }

}  // namespace

// False means just that the macro or the chain was null. An operation the switch does not know
// leaves the macro unchanged and still returns true.
bool ApplyCadData(int Operation, TMacro* macro, const TAttr* chain) {
  if (!macro || !chain) return false;
  TCadData data(chain);
  switch (Operation) {
    case 2:
    case 5:
    case 14: {
      // The chain starts with the position, and operation 5 ends there. For 2 and 14 two corner
      // points and a name follow, and 14 reads its sheet values after those.
      const auto [px, py] = data.NextPointD();
      macro->POS_HOR = px;
      macro->POS_VER = py;
      if (Operation == 5) break;
      const auto [ax, ay] = data.NextPointD();
      const auto [bx, by] = data.NextPointD();
      // A size already set is kept. With the position at 10;100 and corners 5;40 and 70;120, an
      // unset DIM_HOR becomes 70 - 10 = 60 and DIM_VER becomes 100 - 40 = 60.
      if (IsZero(macro->DIM_HOR)) macro->DIM_HOR = bx - macro->POS_HOR;
      if (IsZero(macro->DIM_VER)) macro->DIM_VER = macro->POS_VER - ay;
      if (Operation == 2) {
        // The offsets are the full distance between the corners, 65 and 80 for the points above.
        // SET_HOR and SET_VER protect the values they stand for, and corners in reverse order give
        // 0 rather than a negative offset.
        if (!macro->SET_HOR) macro->OFF_HOR = std::max(bx - ax, 0.0);
        if (!macro->SET_VER) macro->OFF_VER = std::max(by - ay, 0.0);
      }
      // The node is consumed even when the name is empty, so the values after it are still read
      // from the right place. An empty name adds no variant.
      if (const QString name = data.NextText(); !name.isEmpty()) {
        macro->AddData(mdtVariant, name);
        if (macro->NOM_MAC.isEmpty()) macro->NOM_MAC = name;
      }
      if (Operation == 14) {
        macro->TIP_FOG = data.NextText();
        macro->CAT_FOG = data.NextText().trimmed().toInt();
        // One node for each title; when the chain is shorter, the remaining titles become empty
        // instead of keeping their old text.
        for (QString& title : macro->TIT_FOG) title = data.NextText();
        macro->POS_ABS = true;
        macro->NEW_PAG = true;
      }
      break;
    }
    case 6: macro->OFF_HOR = data.NextNumber(); break;
    case 7: macro->OFF_VER = data.NextNumber(); break;
    case 8: macro->DIM_HOR = data.NextNumber(); break;
    case 9: macro->DIM_VER = data.NextNumber(); break;
    case 18: macro->MVP_IN_ = data.NextPoint(); break;
    case 19: macro->MVP_OUT = data.NextPoint(); break;
    case 20: macro->MVA_POS = data.NextPoint(); break;
    default: break;
  }
  return true;
}

// The editor works on a macro of its own, and AMacro takes the result once the dialog is accepted.
// After a refusal by Init or a cancel, AMacro is as the caller passed it.
bool RunMacroEditor(TMacro& AMacro, TAttr* ASectionList, bool IsACopy, bool NoLoadFromDb, QWidget* owner) {
  TFormMacroEdit editor(owner);
  if (!editor.Init(AMacro, IsACopy, NoLoadFromDb, ASectionList)) return false;
  if (qn::ExecModal(editor) != QDialog::Accepted) return false;
  AMacro.Assign(editor.Macro());
  try {
    // Runs after the result has been taken over. A failure to write is reported, but the function
    // still returns true, because the edit itself was accepted.
    editor.StartPendingOperations();
  } catch (const win::EIniFileError& error) {
    AppMessageBox(QString::fromUtf8(error.what()), win::MB_OK | win::MB_ICONERROR, HandleOfWidget(owner));
  }
  return true;
}

bool RunMacroEditor(std::unique_ptr<TMacro>& AMacro, TAttr* ASectionList, bool IsACopy, bool NoLoadFromDb,
                    QWidget* owner) {
  // Edits a separate copy, so a cancel leaves the pointer as it was, null included. After
  // acceptance an existing macro is assigned in place, which keeps other pointers to it valid, and
  // a null pointer receives the new object.
  auto edited = std::make_unique<TMacro>();
  if (AMacro) edited->Assign(*AMacro);
  if (!RunMacroEditor(*edited, ASectionList, IsACopy, NoLoadFromDb, owner)) return false;
  if (AMacro)
    AMacro->Assign(*edited);
  else
    AMacro = std::move(edited);
  return true;
}

void TFormMacroLibrary::ConnectUpkeepActions() {
  connect(ActionNew, &QAction::triggered, this, [this] { ActionNewExecute(); });
  connect(ActionNewSimple, &QAction::triggered, this, [this] { ActionNewSimpleExecute(); });
  connect(ActionNewWithCurSheet, &QAction::triggered, this, [this] { ActionNewWithCurSheetExecute(); });
  connect(ActionNewBlock, &QAction::triggered, this, [this] { ActionNewBlockExecute(); });
  connect(ActionModify, &QAction::triggered, this, [this] { ActionModifyExecute(); });
  connect(ActionDuplicate, &QAction::triggered, this, [this] { ActionDuplicateExecute(); });
  connect(ActionDelete, &QAction::triggered, this, [this] { ActionDeleteExecute(); });
}

namespace {

// The editor works on a copy of the section chain, so that a new chain handed over while it
// is open neither waits for it nor pulls the chain from under it.
class TSectionCopy {
 public:
  TSectionCopy(const TAttr* sections, std::mutex& guard) {
    // The lock covers the copying alone and is released before the editor opens, so whoever
    // replaces the chain waits no longer than that.
    std::lock_guard<std::mutex> lock(guard);
    FCopy = TextListCopy(sections);
  }
  ~TSectionCopy() { TextListFree(FCopy); }
  TAttr* Get() const { return FCopy; }

 private:
  TAttr* FCopy = nullptr;
};

}  // namespace

bool TFormMacroLibrary::AddMacro(std::unique_ptr<TMacro>& macro) {
  TMacroLibraryTree& tree = CurrentTree();
  // On false the macro stays with the caller. On success it has moved into the tree and the
  // caller's pointer is empty, so anything needed from it must be read beforehand.
  if (!macro || tree.FindMacro(macro->CID_MAC)) return false;
  TTreeLVItem* row = tree.AddMacroItem(std::move(macro));
  row->MakeVisible(true);
  tree.Sort();
  UpdateActions();
  return true;
}

// Presets the category from the selected row so that a new macro lands next to it. A macro's row
// gives both names, a category row gives the category, and a sub-category row gives its own text
// and its parent's. Without a tab or a selection just TIP_MAC is set.
std::unique_ptr<TMacro> TFormMacroLibrary::NewMacroTemplate(int TIP_MAC) const {
  auto macro = std::make_unique<TMacro>();
  macro->TIP_MAC = TIP_MAC;
  if (FTab < 0) return macro;
  TTreeLVItem* row = CurrentTree().Tree().GetSelected();
  if (!row) return macro;
  if (const auto* selected = static_cast<const TMacro*>(row->Data)) {
    macro->NOM_CAT = selected->NOM_CAT;
    macro->SUB_CAT = selected->SUB_CAT;
  } else if (row->ImageIndex() == TMacroLibraryTree::imgCategory) {
    macro->NOM_CAT = row->GetTexts(0);
  } else if (row->ImageIndex() == TMacroLibraryTree::imgSubCategory && row->Parent()) {
    macro->SUB_CAT = row->GetTexts(0);
    macro->NOM_CAT = row->Parent()->GetTexts(0);
  }
  return macro;
}

// Takes a result from the CAD. With a pending macro the data goes to that one; without one,
// operations 2 and 14 start a new macro and the others are refused. MacroID is empty unless a
// macro was edited or added.
bool TFormMacroLibrary::EditMacroDim(int Operation, const TAttr* ADataList, QString& MacroID) {
  MacroID.clear();
  const QString pending = PendingMacroID();
  if (pending.isEmpty()) {
    if (Operation != 2 && Operation != 14) return false;
    return NewMacroFromCad(Operation, ADataList, MacroID);
  }
  // Cleared before anything can fail or be cancelled, so that the next result is not applied to
  // this macro by mistake.
  SetPendingMacroID(QString());
  if (FTab < 0) return false;
  // Looks in the current tab alone, so a pending macro that this tab does not hold ends with
  // false.
  TMacro* macro = CurrentTree().FindMacro(pending);
  if (!macro) return false;
  if (!EditMacroWithData(macro, CurrentTree().MacroRow(macro), Operation, ADataList)) return false;
  MacroID = macro->CID_MAC;
  return true;
}

// Also serves the plain "new" command, which passes -1 and a null chain: ApplyCadData then changes
// nothing and the editor opens on the bare template. True means the editor was accepted; MacroID
// is set only if the tab took the macro as well.
bool TFormMacroLibrary::NewMacroFromCad(int Operation, const TAttr* chain, QString& MacroID) {
  std::unique_ptr<TMacro> macro = NewMacroTemplate(0);
  ApplyCadData(Operation, macro.get(), chain);
  // The copy of the sections is a temporary that lives until the end of this whole condition, and
  // so for as long as the editor is open. Storing the result of Get() in a variable first would
  // leave it pointing at a freed chain.
  if (!RunMacroEditor(macro, TSectionCopy(FSectionList, FListaSezioniCS).Get(), false, false, this)) return false;
  // AddMacro empties the pointer, so the identifier is read before the call.
  const QString id = macro->CID_MAC;
  if (AddMacro(macro)) MacroID = id;
  return true;
}

bool TFormMacroLibrary::EditMacroWithData(TMacro* macro, TTreeLVItem* row, int Operation, const TAttr* chain) {
  const bool applied = ApplyCadData(Operation, macro, chain);
  const QString name = macro->NOM_MAC;
  // When CAD data was applied, the editor is told not to load from the database, which would
  // replace the fresh values with the stored ones.
  if (!RunMacroEditor(*macro, TSectionCopy(FSectionList, FListaSezioniCS).Get(), false, applied, this)) return false;
  TMacroLibraryTree& tree = CurrentTree();
  // RefreshMacroItem may answer with a different row, so the old pointer is replaced. A macro held
  // without a row is released and added again, because AddMacroItem does not create a row for one
  // that is still held.
  if (row)
    row = tree.RefreshMacroItem(row);
  else if (std::unique_ptr<TMacro> held = tree.ReleaseMacro(macro->CID_MAC))
    row = tree.AddMacroItem(std::move(held));
  if (row) row->MakeVisible(true);
  tree.Sort();
  // A new name also matters to the groups that contain the macro, so the flag is set if at least
  // one membership record exists.
  if (macro->NOM_MAC != name) {
    TMacroDatabase database;
    if (!database.GroupMemberRecords(macro->CID_MAC).empty()) FForceTreeReset = true;
  }
  UpdateActions();
  return true;
}

// Asks for a name and sends the instruction without a macro. No row is added here; for operations
// 2 and 14 the macro is created when the result arrives in EditMacroDim with nothing pending.
void TFormMacroLibrary::RequestNewVariant(int Operation) {
  const QString name = InputVariantName(this, QString());
  if (name.isEmpty()) return;
  try {
    WriteMacroInstruction(Operation, partkit::MacroVariantPath(name), nullptr, true, nullptr);
  } catch (const win::EIniFileError& error) {
    AppMessageBox(QString::fromUtf8(error.what()), win::MB_OK | win::MB_ICONERROR, Handle());
  }
}

// Unlike RunMacroEditor, this saves the macro itself. It returns false for a cancel and for a
// failed save alike, so callers add the group to the tree only once the library has it.
bool TFormMacroLibrary::EditGroup(TMacro& macro, bool IsACopy) {
  TFormMacroEditSimple editor(this);
  editor.Load(macro, IsACopy);
  if (qn::ExecModal(editor) != QDialog::Accepted) return false;
  if (!editor.Save(macro, true)) {
    AppMessageBox(Text("Impossibile salvare il macroblocco \"%1\" nella libreria.").arg(macro.NOM_MAC),
                  win::MB_OK | win::MB_ICONERROR, Handle());
    return false;
  }
  return true;
}

void TFormMacroLibrary::ActionNewExecute() {
  if (FTab == 1) {
    std::unique_ptr<TMacro> group = NewMacroTemplate(1);
    if (EditGroup(*group, false)) AddMacro(group);
    return;
  }
  // The button takes over the command just used, so its next plain click repeats it. The group
  // branch above returns before this and leaves the button alone.
  TBNew->setDefaultAction(ActionNew);
  QString id;
  NewMacroFromCad(-1, nullptr, id);
}

void TFormMacroLibrary::ActionNewSimpleExecute() {
  TBNew->setDefaultAction(ActionNewSimple);
  RequestNewVariant(2);
}

void TFormMacroLibrary::ActionNewWithCurSheetExecute() { RequestNewVariant(14); }

void TFormMacroLibrary::ActionNewBlockExecute() { RequestNewVariant(13); }

void TFormMacroLibrary::ActionModifyExecute() {
  if (FTab < 0) return;
  TMacroLibraryTree& tree = CurrentTree();
  const std::vector<std::pair<TMacro*, TTreeLVItem*>> selected = tree.GetSelectedMacros();
  if (selected.empty()) return;
  // One macro of the first tab gets the full editor. Several macros, or a selection in another
  // tab, share the simple editor, which is loaded with all of them and then saved into each.
  if (selected.size() == 1 && FTab == 0) {
    // The dodir-macro panel and tool window list what the macros hold.
    if (EditMacroWithData(selected.front().first, selected.front().second, -1, nullptr)) RefreshMacroPanels(nullptr);
    return;
  }
  TFormMacroEditSimple editor(this);
  for (const auto& [macro, row] : selected) editor.Load(*macro, false);
  if (qn::ExecModal(editor) != QDialog::Accepted) return;
  const bool several = selected.size() > 1;
  // Redrawing is held back just for several rows. The flag is kept in a variable so that
  // BeginUpdate and EndUpdate are called as a pair.
  if (several) tree.Tree().BeginUpdate();
  QStringList failed;
  TTreeLVItem* last = nullptr;
  for (const auto& [macro, row] : selected) {
    // A failed save does not stop the loop: the name is collected for a single message at the end,
    // and the row is still refreshed.
    if (!editor.Save(*macro, true)) failed << macro->NOM_MAC;
    last = tree.RefreshMacroItem(row);
  }
  if (several) tree.Tree().EndUpdate(true);
  if (!several && last) last->MakeVisible(true);
  tree.Sort();
  UpdateActions();
  RefreshMacroPanels(nullptr);
  if (!failed.isEmpty())
    AppMessageBox(Text("Impossibile salvare il macroblocco \"%1\" nella libreria.").arg(failed.join(u", ")),
                  win::MB_OK | win::MB_ICONERROR, Handle());
}

void TFormMacroLibrary::ActionDuplicateExecute() {
  TMacro* selected = GetSelected();
  if (!selected) return;
  auto copy = std::make_unique<TMacro>();
  // Works on a copy, so neither the edit nor a cancel touches the selected macro.
  copy->Assign(*selected);
  bool ok = false;
  if (FTab == 1) {
    ok = EditGroup(*copy, true);
  } else {
    ok = RunMacroEditor(copy, TSectionCopy(FSectionList, FListaSezioniCS).Get(), true, false, this);
  }
  // AddMacro refuses a CID_MAC that the tab already holds, so the copy gets a row only if it has
  // an identifier of its own by now.
  if (ok) AddMacro(copy);
}

// Works in two passes. The first collects the parent rows and membership records and asks its
// questions, so that a No ends the command with nothing deleted. The second deletes macro by
// macro, and the emptied branches and the memberships follow.
void TFormMacroLibrary::ActionDeleteExecute() {
  if (FTab < 0) return;
  TMacroLibraryTree& tree = CurrentTree();
  const std::vector<std::pair<TMacro*, TTreeLVItem*>> selected = tree.GetSelectedMacros();
  if (selected.empty()) return;
  const bool groups = FTab == 1;
  const QString question =
      selected.size() == 1
          ? (groups ? Text("Eliminare il gruppo di macroblocchi \"%1\"?") : Text("Eliminare il macroblocco \"%1\"?"))
                .arg(selected.front().first->NOM_MAC)
          : (groups ? Text("Eliminare i gruppi di macroblocchi selezionati [%1]?")
                    : Text("Eliminare i macroblocchi selezionati [%1]?"))
                .arg(selected.size());
  if (AppMessageBox(question, win::MB_YESNO | win::MB_ICONQUESTION, Handle()) != win::IDYES) return;

  TMacroDatabase database;
  std::vector<TTreeLVItem*> categories, subCategories;
  std::map<const TMacro*, std::vector<int32_t>> memberRecords;
  bool membersAgreed = false;
  for (const auto& [macro, row] : selected) {
    // The parent rows are looked up now because the names that lead to them are gone once the
    // macro is freed. Two macros of one category file the same row twice, which RemoveEmptyNode
    // tolerates.
    if (TTreeLVItem* category = tree.CategoryRow(macro->NOM_CAT)) categories.push_back(category);
    if (TTreeLVItem* sub = tree.SubCategoryRow(macro->NOM_CAT, macro->SUB_CAT)) subCategories.push_back(sub);
    if (macro->TIP_MAC != 0) continue;
    const std::vector<int32_t> records = database.GroupMemberRecords(macro->CID_MAC);
    if (records.empty()) continue;
    // The question about the groups is asked once, at the first macro that belongs to one, and its
    // answer holds for the rest of the selection.
    if (!membersAgreed) {
      const QString ask =
          Text("I macroblocchi selezionati per la cancellazione devono essere rimossi dai gruppi di macroblocchi in cui "
               "sono presenti.") +
          u'\n' + Text("Continuare con la cancellazione dei macroblocchi selezionati?");
      if (AppMessageBox(ask, win::MB_YESNO | win::MB_ICONQUESTION, Handle()) != win::IDYES) return;
      membersAgreed = true;
    }
    memberRecords[macro] = records;
  }
  // A macro the library kept stays with its row, and the user is told which.
  QStringList kept;
  std::vector<int32_t> removedMemberships;
  for (const auto& [macro, row] : selected) {
    if (!database.Remove(macro->CID_MAC)) {
      kept << macro->NOM_MAC;
      continue;
    }
    // A macro without memberships has no entry, and the lookup then gives an empty list that adds
    // nothing. Macros the library kept were skipped above, so their memberships stay.
    const std::vector<int32_t>& records = memberRecords[macro];
    removedMemberships.insert(removedMemberships.end(), records.begin(), records.end());
    row->SetDeleted(true);
    // The returned pointer is not stored, so the macro is freed at the end of this statement.
    // Neither macro nor the row's Data may be used after it.
    tree.ReleaseMacro(macro->CID_MAC);
  }
  // Sub-categories go before categories: with one macro left under C and S, removing S is what
  // makes C empty.
  for (TTreeLVItem* sub : subCategories) tree.RemoveEmptyNode(sub);
  for (TTreeLVItem* category : categories) tree.RemoveEmptyNode(category);
  if (membersAgreed) {
    // Runs after the loop, with the records of the macros that were really removed. membersAgreed
    // is true only if such records were found and the user consented.
    database.DeleteRecords040(removedMemberships);
    FForceTreeReset = true;
  }
  tree.Tree().RefreshLV();
  ListChanged();
  UpdateActions();
  if (!kept.isEmpty())
    AppMessageBox(Text("Impossibile eliminare dalla libreria il macroblocco \"%1\".").arg(kept.join(u"\", \"")),
                  win::MB_OK | win::MB_ICONERROR, Handle());
}

}  // namespace qn::macrolib
