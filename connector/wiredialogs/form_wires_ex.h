// The extended wire editor: a borderless panel that the CAD host embeds in its property
// palette. It shows the wires of the host's selection as reference wires, one row per wire
// with its constraints, returns, bus signals and cable parts as rows under it, and writes
// every change to the drawing at once through the host's callback:
//   4 / 5  the location / function designations offered (lists; Tag)
//   6      a list the host gave, handed back for freeing
//   11     the connector of the active drawing (the result)
//   18     run the CAD command named by Tag (after the locate request is written)
//   24     the selected entities (a list; each value a connector key)
//   26     drawing edits: 0 a constraint, 1 an element's texts, 2 erase an element, 3 return
//          blocks, 4 cable conductors, 5 the panel's edits are complete
//   45     nonzero when no host command runs
// The host sends message 1025: WParam 1 commits the cell being edited, anything else reloads.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <set>
#include <vector>

#include "common/forms/qn_dlg_form.h"
#include "connector/wiredialogs/cell_editors.h"
#include "connector/wiredialogs/ref_wire.h"
#include "linkbase.h"

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

namespace qn {

class TExtendedGrid;
class TExtGridView;
class TLinkbase;
class TWManager;

class TFormWiresEx : public TQnDlgStdForm, public TCellEditSource {
 public:
  static constexpr win::UINT kPropertiesUpdate = win::WM_USER + 1;
  TFormWiresEx();
  ~TFormWiresEx() override;

  void Reload(bool keepState);
  void CommitCurrentCell();
  int WireCount() const { return int(FWires.size()); }
  TRefWire* Wire(int index) const { return FWires[size_t(index)].get(); }
  // A bus signal's level offers the signals of the bus zones at its entity.
  QStringList CellChoices(int dataCol, int dataRow) override;
  int CellChoiceRows() const override { return 8; }
  // The mark of a plain wire opens the constraint text dialog.
  bool HasCellButton(int dataCol, int dataRow) const override;
  bool GridButtonClick(int dataCol, int dataRow, QString& text) override;

  TPropEditorCallback FCallback = nullptr;
  TExtGridView* Grid = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QMenu *PM = nullptr, *PMUtilities = nullptr, *MItemSuffixes = nullptr;
  QAction *ActionRinvioSxDx = nullptr, *ActionRinvioDxSx = nullptr, *ActionDeleteAll = nullptr,
          *ActionSetCavo = nullptr, *ActionUpdateSelectionOnly = nullptr, *ActionElencoRinvii = nullptr,
          *ActionRinvio1 = nullptr, *ActionRinvio2 = nullptr, *ActionDelete = nullptr;
  QToolButton* TBUtilities = nullptr;

 protected:
  void WndProc(TMessage& message) override;
  void resizeEvent(QResizeEvent* event) override;
  // Embedded in the host's window, the panel goes only when the host says so: Escape does
  // not close it.
  void reject() override {}
  // The host's window: the panel fills it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TRow {
    TRefWire* Wire;
    TRefWireElem* Elem;  // nil on a wire row
  };
  // The host's callback; 0 without one.
  intptr_t Host(int operation, TAttr** attr, int subOperation);
  // A list of the host's, copied and handed back at once (operation 6); the result in *result.
  TAttr* HostList(int operation, intptr_t* result = nullptr);
  // One zeroed node sent with operation 26.
  bool SendNode(int subOperation, int visible, const QString& tag, const QString& value, const QString& prompt);
  bool SendList(int subOperation, TAttr*& list);

  void DefineButtons();
  void SetupColumns();
  void RebuildSuffixMenu();
  void FillGrid(int selectRow);
  void PaintWireRow(int row);
  void PaintElementRow(int row);
  void SetCell(int col, int row, const QString& text);
  void CommitCell(int dataCol, int dataRow);
  void CellButtonClick(int buttonId, int dataCol, int dataRow);
  void ShowReturnMenu(int dataCol, int dataRow, bool outgoing);
  bool WriteElement(TRefWireElem* elem);
  bool DeleteElement(TRefWireElem* elem);
  void LocateEntity(TQnEnt* entity);
  void FindLinkedReturn(TRefWireElem* elem);
  bool PropagateToWire(const QString& entityKey, const QString& newRef, const QString& newMark,
                       const std::set<QString>& done);
  void ActionSetCavoExecute();
  bool UpdateEx() const;

  // Returns and constraints placed on the wires.
  bool IsCurrentDirection(const TRefWireElem& e) const { return FRinvioOUT ? e.IsRinvioOUT() : e.IsRinvioIN(); }
  QString ReturnBlockName(int mode) const;
  bool EditWireReturns(int mode, TRefWire* wire);
  void EditReturnsOfWire(int mode);
  bool EditReturnsOfAllWires(int mode);
  void ReturnsOnAllWires(int mode);
  TAttr* BuildReturnList(TRefWire* wire, const QString& blockName, bool leftOrTop);
  void RememberExistingReturns(TRefWire* wire);
  void NumberNewReturns(int dataRow);
  bool ConstrainWire(TRefWire* wire);
  TAttr* BuildCableConductorList();

  TExtendedGrid* FExGrid = nullptr;
  TLinkbase* FDbc = nullptr;
  TWManager* FWManager = nullptr;
  std::vector<std::unique_ptr<TRefWire>> FWires;
  std::vector<TRow> FRows;  // grid row r + 1
  bool FCellChanged = false;
  bool FRinvioOUT = false;
  bool FDataFlushed = false;
  bool FEditorCommitted = false;  // the grid's editor gave the cell its text and is closing
  int FMenuRow = 0;        // the wire row whose return menu is open
  QStringList FSuffixes;
  int FNewIndex = 0;
  std::set<QString> FRinviiPrecedenti;
  QStringList FUbics, FFunzs;
  QString FRegKey;
};

// Creates the panel in the host's window and gives its window; a second call (or one
// without a parent) destroys it and gives 0.
win::HWND EditWiresExtendedPanel(win::HWND parentWnd, TPropEditorCallback callback);

}  // namespace qn
