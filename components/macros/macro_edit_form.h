// "Dati del macroblocco": the dialog in which one macro of the library is created, changed
// or copied. Header pages by plant type, the variables and the profile grid, the graphic
// variants and the CAD operations handed over after OK. The form edits a private copy of
// the macro and writes it to the library tables on OK; the caller takes it back and starts
// the pending operation with StartPendingOperations.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "components/common/macro_table_routines.h"
#include "components/macros/macro.h"
#include "components/macros/macro_picker.h"
#include "qn_attr.h"
#include "tablekit.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class QAction;

namespace qn {
class TCEdit;
inline namespace spin_box {
class TCEditUpDown;
}
class TExtGridView;
class TExtendedGrid;
class TFormAutoCompleteList;
class TListViewDragManager;
}  // namespace qn
namespace qn::partkit {
class TPopupMenuArchivi;
}

namespace qn::macrolib {

class TMacroDatabase;

// An action of the editor's lists: the translated caption and, unless `withHint` is false,
// the caption stripped of "...", ":", a final "." and "&" as its hint.
QAction* NewEditorAction(QWidget* owner, const char* caption, bool withHint = true);
// A separator among the actions of a list's pop-up menu.
QAction* NewSeparatorAction(QWidget* owner);

// The editor's settings key: "Edit" under the macro library's key.
QString MacroEditRegKey();

// The identifier of the macro whose CAD operation was started last; the library browser
// reads and clears it when the CAD reports the result.
QString PendingMacroID();
void SetPendingMacroID(const QString& id);

// What the profile dialog gives back (empty fields for what the operation does not give).
struct TMacroProfileResult {
  QString PrID, PrName, PrIDCopy;
};

class TFormMacroEdit : public TQnDlgForm {
 public:
  // The pages, in the order the remembered page index relies on.
  enum TPage { pgMain, pgParameters, pgAuxiliary, pgMVCells, pgVariables, pgProfiles, pgTitles, pgCount };

  // The dialogs of the editor's lists, which live in their own units: the library's own by
  // default, replaced by a caller (or a test) that needs others.
  // The variable dialog: `fields` in and out; `closeCheck` gets the trimmed name and answers
  // whether the dialog may close. True on OK.
  using TEditVariableProc = std::function<bool(QWidget* owner, partkit::TMacroVariableFields& fields,
                                               const std::function<bool(const QString& name)>& closeCheck,
                                               bool profileDisabled, bool typeLocked)>;
  // The profile dialog for operation 0 new, 1 rename, 2 delete, 3 select over the macro's
  // profiles; true with `result` filled when the dialog gave what the operation needs.
  using TProfileDialogProc =
      std::function<bool(QWidget* owner, int operation, TMacro& macro, TMacroProfileResult& result)>;
  // Asks a graphic variant's name and adds it to the macro with the index; nullptr when
  // nothing was added.
  using TAddNewVariantProc =
      std::function<TMacroData*(QWidget* owner, TMacro& macro, int index, const QString& initialName)>;
  // The yes/no question before an operation is handed over, with its "do not ask again"
  // box; win::IDYES or win::IDNO.
  using TOperationQuestionProc = std::function<int(QWidget* owner, bool& dontAskAgain)>;
  // The ordering dialog of the profiles: the names in order; true on OK with `order` the
  // positions of the names in their new order.
  using TOrderProfilesProc = std::function<bool(QWidget* owner, const QStringList& names, std::vector<int>& order)>;
  // A drawing chosen with the common open dialog; empty when none.
  using TOpenDrawingProc = std::function<QString(QWidget* owner, const QString& folder)>;
  // A wire colour chosen with the colour dialog; false when none.
  using TPickColourProc = std::function<bool(QWidget* owner, QString& colour)>;

  explicit TFormMacroEdit(QWidget* owner = nullptr);
  ~TFormMacroEdit() override;

  // Loads the macro (afresh from the library by its identifier unless `NoLoadFromDb`), as a
  // new one when `IsACopy`; `ASectionList` (may be nullptr) gives the wire sections of the
  // profile grid.
  bool Init(const TMacro& AMacro, bool IsACopy, bool NoLoadFromDb, TAttr* ASectionList);
  const TMacro& Macro() const { return *FMacro; }
  // After OK: writes the pending operation's instruction with the saved macro and sends it
  // to the CAD; false when nothing is pending.
  bool StartPendingOperations();
  int PendingOperation() const { return FPendOp; }
  const QString& PendingFile() const { return FPendFile; }

  TEditVariableProc EditVariableProc;
  TProfileDialogProc ProfileDialogProc;
  TAddNewVariantProc AddNewVariantProc;
  TOperationQuestionProc OperationQuestionProc;
  TOrderProfilesProc OrderProfilesProc;
  TOpenDrawingProc OpenDrawingProc;
  TPickColourProc PickColourProc;
  TMacroPickerFactory PickerFactory;

  // The controls, by page.
  QTabWidget* PageControl;
  QLineEdit* EditNOM_MAC;
  QLineEdit* EditDES_MAC;
  QComboBox* ComboBoxNOM_CAT;
  QLabel* LabelSUB_CAT;
  QComboBox* ComboBoxSUB_CAT;
  QComboBox* ComboBoxTIP_IMP;
  spin_box::TCEditUpDown* CEditUpDownREV_MAC;
  QTreeWidget* ListViewVariants;
  TCEdit *CEditPOS_HOR, *CEditPOS_VER, *CEditDIM_HOR, *CEditDIM_VER, *CEditOFF_HOR, *CEditOFF_VER;
  QCheckBox *CheckBoxSET_HOR, *CheckBoxSET_VER, *CheckBoxPOS_ABS, *CheckBoxNEW_PAG, *CheckBoxEND_PAG, *CheckBoxSEZ_PRO;
  QLineEdit* EditMAC_PRE;
  QPushButton *ButtonMAC_PRE, *BBDelMAC_PRE;
  QPushButton *BBGetPoint, *BBGetOffX, *BBGetOffY, *BBGetDimX, *BBGetDimY;
  QListWidget* CheckLBDIS_COM;
  spin_box::TCEditUpDown* CEditUDNUM_REF;
  QLineEdit *EditNOM_BLK, *EditCOD_ACC;
  QPushButton *ButtonNOM_BLK, *ButtonCOD_ACC;
  QLabel *STNOM_BLK, *STCOD_ACC;
  TCEdit *CEditMVP_INX, *CEditMVP_INY, *CEditMVP_OUX, *CEditMVP_OUY, *CEditMVA_POX, *CEditMVA_POY, *CEditMVA_SCL;
  QComboBox* ComboBoxMVA_NSI;
  spin_box::TCEditUpDown* CEditUDMVP_COL;
  QComboBox* ComboBoxSUB_TIP_MV;
  QPushButton *BBMVP_IN_, *BBMVP_OUT, *BBMVA_POS;
  QTreeWidget* ListViewVariables;
  TExtGridView* GridProfiles;
  QLineEdit *EditTitolo, *EditTitolo1, *EditTitolo2, *EditTitolo3;
  QPushButton *ButtonOK, *ButtonCancel, *ButtonHelp;

  QAction *ActionNewDWG, *ActionNewDWGWithSel, *ActionNewDWGWithSheet, *ActionAddDWG, *ActionCopyDWG, *ActionDelDWG,
      *ActionOpenDWG, *ActionUp, *ActionDown;
  QAction *ActionNewVar, *ActionEditVar, *ActionCopyVar, *ActionDelVar, *ActionImportVariables,
      *ActionPLCCompleteVariables, *ActionVarUp, *ActionVarDown, *ActionAlphaNum;
  QAction *ActionNewProf, *ActionRenProf, *ActionDelProf, *ActionDefaultProf, *ActionOrderProfiles;
  QAction *ActionSelectAllDevices, *ActionUnselectAllDevices;

  // The title auto-completion list and the edit it serves (nullptr when none).
  TFormAutoCompleteList* AutoList() const { return FFormAuto; }
  QLineEdit* AutoEdit() const { return FAutoEdit; }
  // Picks an auto-completion candidate as the list does.
  void ChooseAutoItem(const QString& name);
  // The profile grid's cell events, as the grid's editors raise them.
  void GridSectionChosen(int dataCol, int dataRow, int index);
  void GridCellEdited(int dataCol, int dataRow, const QString& text);
  void GridEllipsisClicked(int dataCol, int dataRow);
  // The cross-sections the grid offers.
  const QStringList& SectionList() const { return FSectionList; }
  // The drag managers' order-changed event of either list.
  void ListOrderChanged(QTreeWidget* list);

  void ButtonOKClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TProfileGridDelegate;

  void BuildMainPage();
  void BuildParametersPage();
  void BuildAuxiliaryPage();
  void BuildMVCellsPage();
  void BuildVariablesPage();
  void BuildProfilesPage();
  void BuildTitlesPage();
  void ConnectPickButtons(std::initializer_list<std::pair<QPushButton*, int>> buttons);
  void SaveLayout();

  // Header pages.
  void CategoryChange();
  void PlantTypeChange();
  void AnsiChange();
  int SelectedPlantType() const;
  void ShowRememberedPage();
  void SymbolChange();
  void ArticleChange();
  void PickSymbol();
  void PickArticle();
  void PickRequiredMacro();
  void SetRequiredMacro(const QString& id);
  bool NameIsTaken(const QString& name);
  // What the renaming of a copied macro's variant did, so that a failed save can undo it.
  struct TRenamedVariant {
    TMacroData* Variant = nullptr;  // the variant that took the new name
    QString OldName;
    QString CopiedFile;  // the drawing duplicated for it; empty when none was made
  };
  bool RenameCopiedVariant(const QString& newName, TRenamedVariant& renamed);
  void CopyFieldsToMacro();

  // Title auto-completion.
  void TitleEntered(QLineEdit* edit);
  void TitleChanged(QLineEdit* edit);
  void ShowAutoList();
  void HideAutoList();

  // Item lists.
  // A list of rows with column headings, as both item lists are.
  static QTreeWidget* NewItemList(QWidget* parent, const QStringList& headings);
  // The columns' widths as shares (in %) of the list's client width.
  static void SetColumnShares(QTreeWidget* list, std::initializer_list<int> shares);
  QTreeWidget* ListOf(int dataType) const;
  void ShowItem(QTreeWidgetItem* item);
  void ShowAllItems(QTreeWidget* list);
  QTreeWidgetItem* AddItem(QTreeWidget* list, TMacroData* data);
  void SortList(QTreeWidget* list);
  void SelectItem(QTreeWidget* list, TMacroData* data);
  TMacroData* SelectedData(QTreeWidget* list) const;
  void MoveItem(QTreeWidget* list, int direction);
  void DeleteSelected(QTreeWidget* list);
  void UpdateActions();

  // Variables.
  void FillVariables();
  bool VariableNameRefused(const QString& name);
  void NewVariable();
  void EditVariable(bool duplicate);
  void ImportVariables();
  void AddPLCVariables();
  void AlphaNumOrder();

  // Profiles.
  void BuildProfileGrid();
  void LeaveGrid();
  void NewProfile();
  void RenameProfile();
  void DeleteProfile();
  void DefaultProfile();
  void OrderProfiles();
  TMacroData* GridProfile(int dataCol) const;
  TMacroData* GridVariable(int dataRow) const;
  void StoreGridValue(int dataCol, int dataRow, const QString& value);

  // Variants and CAD operations.
  void FillVariants();
  void NewVariant(int operation);
  void OpenVariant();
  void DuplicateVariant();
  void AddVariantFromDrawing();
  void RequestOperation(int operation, const QString& file);
  void WriteOperationWithRequest();

  QString FRegKey;
  std::unique_ptr<TMacroDatabase> FMDb;
  std::unique_ptr<TMacro> FMacro;
  int FPendOp = -1;
  QString FPendFile;
  TMacroData* FSelData = nullptr;
  bool FDataCopy = false;
  TFormAutoCompleteList* FFormAuto = nullptr;
  QLineEdit* FAutoEdit = nullptr;
  int FAutoSelStart = 0, FAutoSelLength = 0;
  bool FEnableAutoList = false;
  QTimer* FAutoTimer;
  TExtendedGrid* FExGrid;
  QString FMAC_PRE;
  DBDATA FDb070 = nullptr, FDbLib = nullptr;
  void *FIx070 = nullptr, *FIxLib = nullptr;
  std::map<QString, int> F008Types;
  QStringList FSectionList;   // display texts
  QStringList FSectionCodes;  // the codes behind them
  partkit::TPopupMenuArchivi* FPopupMenuProfile = nullptr;
  int FPopupCol = 0, FPopupRow = 0;  // the cell the archives menu writes into
  bool FOperationWithRequest = true;
  TListViewDragManager *FLVVariablesDragMng, *FLVVariantsDragMng;
  QString FVariantToRename;
  bool FCategoriesFilled = false, FSubCategoriesFilled = false;
  std::vector<TMacroData*> FGridVariables;  // the grid's rows from 1
  std::vector<TMacroData*> FGridProfiles;   // the grid's profile columns from 2
};

}  // namespace qn::macrolib
