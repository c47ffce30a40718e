// The window "Libreria macroblocchi": the macro library's tabs of macros and of macro groups,
// the variant box with the drawing's preview, the insertion into the CAD drawing (by the
// action or by dragging a row onto the CAD document window), and the library's tools. One
// form serves as the modeless window, as a child docked in a host window, and as a modal
// picker with OK and "Annulla".
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "components/macros/macro_library_filter.h"
#include "components/macros/macro_library_tree.h"
#include "qn_attr.h"

#include <QPointer>

#include <array>
#include <memory>
#include <mutex>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabBar;
class QToolBar;
class QToolButton;
class QWidget;

namespace qn {
class TCaptureProc;
class TDwgThumbnail;
class TQnListView;
inline namespace spin_box {
class TCEditUpDown;
}
}  // namespace qn

namespace qn::partkit {
class TConditions;
}

namespace qn::macrolib {

class TLibraryQuickSearch;
class TPlantTypeMenu;
class TQnRichMenu;

// The registry key of the browser's settings: "General" and "Modal" below it.
QString MacroLibraryRegKeyBase();

class TFormMacroLibrary : public TQnDlgStdForm {
 public:
  // With a host window the form is a borderless child of it; without one its window is
  // owned by the module's owner window.
  explicit TFormMacroLibrary(win::HWND AParentWnd = 0);
  ~TFormMacroLibrary() override;

  // Once, before the form is shown. `AFilter` is copied (nullptr: a reset filter).
  void Init(win::HWND AAcadDocWnd, bool IsModal, const TMacroLibraryFilter* AFilter, bool ShowQuantity);
  void Init(win::HWND AAcadDocWnd, bool IsModal, int ATIP_MAC, bool ShowQuantity);

  win::HWND AcadDocWnd() const { return FAcadDocWnd; }
  void SetAcadDocWnd(win::HWND window) { FAcadDocWnd = window; }
  win::HWND ParentWnd() const { return FParentWnd; }
  bool IsModal() const { return FIsModal; }
  const TMacroLibraryFilter& Filter() const { return FFilter; }
  int CurrentTab() const { return FTab; }

  // A deep copy of the drawing's section chain, kept for the macro editor.
  void LoadSections(const TAttr* ASectionList);
  const TAttr* SectionList() const { return FSectionList; }

  // The group's steps built by operation 12; false (nothing started) when it has none.
  bool DrawMacroGroup(const QString& ACID_MAC, const QString& Sigla, const QString& Ubic, const QString& Funz);

  // The macro of the selected row; a row without macro under a macro's row stands for that
  // macro and gives its text as the variant.
  TMacro* GetSelected(QString* AVariantName = nullptr) const;
  bool GetSelected(QString& AMacroID, QString& AMacroName, QString& AVariantName, QString& AProfileID) const;

  // Picker: loads as the first showing does and runs modally; true on OK.
  bool ShowPicker();

  // The first loading (the first showing of a modeless or docked window, every showing of
  // a picker).
  void FirstLoad();
  void TabSetChange(int NewTab);
  // The current tab again from the library, filtered by the search text.
  void LoadTab(const QString& searchText);
  void UpdateActions();
  // The modules took their data paths again: both tabs reloaded.
  void AfterPathsChange() override;
  void FillVariants(TMacro* macro, const QString& variant);
  // The drag report of the list: stage 0 dragging, 1 dropped, with the window under the
  // cursor.
  void ListDragDrop(int stage, QWidget* widgetUnder);
  // The cursor the last drag report asked for (Qt::ArrowCursor when none).
  Qt::CursorShape DragCursor() const { return FDragCursor; }

  TMacroLibraryTree* Tree(int tab) const { return FTrees[size_t(tab)].get(); }
  TLibraryQuickSearch* QuickSearch() const { return FQuickSearch.get(); }
  partkit::TConditions& FindExConditions() const { return *FFindExConditions; }
  TDwgThumbnail* Thumbnail() const { return FThumbnail; }

  // The design's controls.
  QTabBar* TabSet = nullptr;
  TQnListView* QnListView = nullptr;
  QToolBar* ToolBar = nullptr;
  QToolButton *TBFind = nullptr, *TBNew = nullptr, *TBNewGroup = nullptr, *TBUtilities = nullptr;
  QAction* TBSep2 = nullptr;
  QWidget *PanelTB = nullptr, *PanelBottom = nullptr, *PanelDwg = nullptr, *PanelButtons = nullptr;
  QWidget* PanelSubImp = nullptr;
  QComboBox *ComboBoxVariants = nullptr, *ComboBoxSubImp = nullptr;
  TCEditUpDown* CEditUDQty = nullptr;
  QToolBar* ToolBarBottom = nullptr;
  QPushButton *ButtonOK = nullptr, *ButtonCancel = nullptr;
  QMenu *PopupMenuList = nullptr, *PopupMenuFind = nullptr, *PopupMenuNew = nullptr, *PopupMenuUtilities = nullptr;
  TPlantTypeMenu* PlantTypeMenu = nullptr;

  QAction *ActionFind, *ActionFindEx, *ActionFindExClear, *ActionNew, *ActionModify, *ActionDuplicate, *ActionDelete,
      *ActionExpand, *ActionCollapse, *ActionUpdate, *ActionNewSimple, *ActionDrawVariant, *ActionInsert,
      *ActionOpenVariant, *ActionImportShLibrary, *ActionNewBlock, *ActionOpenLibPath, *ActionSelectable,
      *ActionNoSelectable, *ActionMakeGroups, *ActionNewWithCurSheet, *ActionHelp, *ActionOptions,
      *ActionViewVisibility, *ActionPLCProfile;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateDesign();
  void SelectTree(int tab);
  void ListChanged();
  void ListDblClick();
  // ActionFind's state: the find field shown (with its first text) or hidden and emptied.
  void SetFindShown(bool shown, const QString& firstText, bool stopTimer);
  void ActionFindExecute();
  void ActionUpdateExecute();
  void ActionDrawVariantExecute();
  void ActionInsertExecute();
  void ActionOpenVariantExecute();
  void ActionOpenLibPathExecute();
  void SendCommand(const QString& command);
  void ShowVariantPreview();
  // A tool button's place on the tool bar shown or hidden.
  void SetToolVisible(QToolButton* tool, bool visible);
  void FitLastColumn();
  void LayoutBottomPanel();
  void SaveSettings();
  // Which tab the list shows first: the imposed type, else "TabSetIndex" within the tabs.
  int FirstTabIndex();

  win::HWND FParentWnd = 0;
  win::HWND FAcadDocWnd = 0;
  bool FIsModal = false;
  bool FInitDone = false;
  bool FLoaded = false;
  bool FForceTreeReset = false;
  int FTab = -1;  // -1 until a tree is attached
  TMacroLibraryFilter FFilter;
  QString FRegKeyBase, FRegKey, FRegKeyFindEx;
  std::array<std::unique_ptr<TMacroLibraryTree>, 2> FTrees;
  std::unique_ptr<partkit::TConditions> FFindExConditions;
  std::unique_ptr<TLibraryQuickSearch> FQuickSearch;
  std::unique_ptr<TCaptureProc> FCaptureProc;
  TQnRichMenu* FRichMenu = nullptr;
  TDwgThumbnail* FThumbnail = nullptr;
  TAttr* FSectionList = nullptr;
  std::mutex FListaSezioniCS;
  Qt::CursorShape FDragCursor = Qt::ArrowCursor;
};

}  // namespace qn::macrolib
