// The macro editor's page "Configurazioni": one row per profiled variable, one column per
// profile, and the profile actions.
#include "common/messages/resource_text.h"
#include "common/text/text_routines.h"
#include "components/common/archives_menu.h"
#include "components/common/wire_texts.h"
#include "components/macros/macro_edit_form.h"
#include "controls/extended_grid.h"

#include <QAction>
#include <QPushButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace qn::macrolib {

namespace {

// Shows the profiled variables of FMacro against its profiles and writes each edit straight back
// to the macro. BuildProfileGrid fills FGridProfiles and FGridVariables, and the cell handlers use
// them to turn a grid position into records. Typed text, chosen sections, ticks and picked colours
// all end in StoreGridValue, which calls SetProfileValue. The profile actions first end a running
// edit, then ask their dialog, change the macro and rebuild the grid, because the two lists hold
// pointers to its records.
const QString kSection = QStringLiteral("#SECTION");
const QString kColour = QStringLiteral("#WCOLOR");
// Shared by the painting and the click test, so the button reacts where it is drawn.
constexpr int kEllipsisWidth = 18;

// A variable of type 1 is shown as a check box; a null variable counts as not being one, which
// lets callers pass the result of GridVariable directly.
bool IsVisibility(const TMacroData* variable) { return variable && variable->TIP_VAR == 1; }

}  // namespace

// Paints through the grid's extension; edits "#SECTION" cells with the cross-section list,
// text cells with a line edit, and leaves the check boxes to a click.
class TProfileGridDelegate : public QStyledItemDelegate {
 public:
  // The grid becomes the delegate's parent, so GridProfiles must be created before the delegate.
  explicit TProfileGridDelegate(TFormMacroEdit* form) : QStyledItemDelegate(form->GridProfiles), form_(form) {}

  // Model indexes count from 0 and the grid's own methods from 1, so the cell at column 0, row 0
  // is painted as column 1, row 1.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    form_->FExGrid->PaintCell(*painter, option.rect, index.column() + 1, index.row() + 1,
                              (option.state & QStyle::State_Selected) != 0);
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const TMacroData* variable = form_->GridVariable(index.row() + 1);
    // A null editor means the cell cannot be edited in place. That holds for the name column, for
    // rows without a variable and for check boxes, which change with a click instead.
    if (index.column() < 1 || !variable || IsVisibility(variable)) return nullptr;
    if (variable->NOM_VAR == kSection) {
      auto* combo = new QComboBox(parent);
      combo->setMaxVisibleItems(24);
      combo->addItems(form_->FSectionList);
      return combo;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // The combo box is not editable, so setCurrentText selects the item with the same text and
    // leaves the selection alone when there is none.
    if (auto* combo = qobject_cast<QComboBox*>(editor)) combo->setCurrentText(index.data().toString());
    else QStyledItemDelegate::setEditorData(editor, index);
  }
  // The model is left aside on purpose: the form's handlers update the macro as well as the cell.
  // For a section the row number is passed on, because it also leads to the code behind the text.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor))
      form_->GridSectionChosen(index.column() + 1, index.row() + 1, combo->currentIndex());
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
      form_->GridCellEdited(index.column() + 1, index.row() + 1, edit->text());
  }

 private:
  TFormMacroEdit* form_;
};

void TFormMacroEdit::BuildProfilesPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* toolbar = new QToolBar(page);
  ActionNewProf = NewEditorAction(this, "&Nuova configurazione");
  ActionRenProf = NewEditorAction(this, "&Rimonima configurazione");
  ActionDelProf = NewEditorAction(this, "&Cancella configurazione");
  ActionDefaultProf = NewEditorAction(this, "&Imposta configurazione predefinita");
  ActionOrderProfiles = NewEditorAction(this, "&Ordinamento configurazioni");
  toolbar->addActions({ActionNewProf, ActionRenProf, ActionDelProf});
  toolbar->addSeparator();
  toolbar->addAction(ActionDefaultProf);
  toolbar->addSeparator();
  toolbar->addAction(ActionOrderProfiles);
  layout->addWidget(toolbar);
  GridProfiles = new TExtGridView(page);
  GridProfiles->setSortingEnabled(false);
  GridProfiles->horizontalHeader()->setDefaultSectionSize(ScaleValue(150));
  GridProfiles->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
  // The extension must exist before the view paints, since the delegate created next forwards its
  // painting to it.
  FExGrid = new TExtendedGrid(this, GridProfiles);
  GridProfiles->setItemDelegate(new TProfileGridDelegate(this));
  FExGrid->OnPaintCell = [this](QPainter& painter, const QRect& rect, int col, int row, bool selected) {
    const TMacroData* variable = GridVariable(row);
    painter.setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
    if (col == 1) painter.fillRect(rect, selected ? GridProfiles->SelectionColor : palette().color(QPalette::Button));
    if (col > 1 && IsVisibility(variable)) {
      // The box is 12 pixels square, 4 pixels in from the left and centred on the row: with a left
      // edge of 150 and a middle of 10 it starts at 154, 4.
      const QRect box(rect.left() + 4, rect.center().y() - 6, 12, 12);
      painter.drawRect(box);
      // The comparison can be this strict because BuildProfileGrid and GridCellEdited reduce such
      // values to "1" or "0" before they reach the cell.
      if (GridProfiles->CellText(col, row) == QStringLiteral("1")) painter.drawText(box, Qt::AlignCenter, QStringLiteral("x"));
      return;
    }
    QRect text = rect.adjusted(2, 0, -2, 0);
    // Section cells get no button, as they are edited with a list; the name column is excluded by
    // its number.
    if (col > 1 && variable && variable->NOM_VAR != kSection) {
      // With a right edge of 299 the button starts at 281 and the text is cut at 279, so a long
      // value does not run under it.
      const QRect button(rect.right() - kEllipsisWidth, rect.top() + 1, kEllipsisWidth, rect.height() - 2);
      painter.drawRect(button.adjusted(0, 0, -1, -1));
      painter.drawText(button, Qt::AlignCenter, QStringLiteral("..."));
      text.setRight(button.left() - 2);
    }
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, GridProfiles->CellText(col, row));
  };
  connect(GridProfiles, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    const int col = index.column() + 1, row = index.row() + 1;
    const TMacroData* variable = GridVariable(row);
    if (col < 2 || !variable) return;
    if (IsVisibility(variable)) {
      // The click writes the opposite value through GridCellEdited, so the macro and the drawn
      // tick change together.
      GridCellEdited(col, row, GridProfiles->CellText(col, row) == QStringLiteral("1") ? QStringLiteral("0")
                                                                                          : QStringLiteral("1"));
      return;
    }
    // The signal tells the cell but not the spot inside it, so the cursor is mapped into the
    // viewport to see whether it is over the button.
    const QPoint mouse = GridProfiles->viewport()->mapFromGlobal(QCursor::pos());
    const QRect cell = GridProfiles->CellRect(col, row);
    if (variable->NOM_VAR != kSection && mouse.x() >= cell.right() - kEllipsisWidth && cell.contains(mouse))
      GridEllipsisClicked(col, row);
  });
  layout->addWidget(GridProfiles);
  PageControl->addTab(page, ResourceText("Configurazioni"));

  connect(ActionNewProf, &QAction::triggered, this, [this] { NewProfile(); });
  connect(ActionRenProf, &QAction::triggered, this, [this] { RenameProfile(); });
  connect(ActionDelProf, &QAction::triggered, this, [this] { DeleteProfile(); });
  connect(ActionDefaultProf, &QAction::triggered, this, [this] { DefaultProfile(); });
  connect(ActionOrderProfiles, &QAction::triggered, this, [this] { OrderProfiles(); });
}

// Column 1 holds the variable names, so column 2 is profile 0 and column 4 profile 2. The lower
// bound is tested before the conversion to an unsigned type, and a column outside the list gives
// null.
TMacroData* TFormMacroEdit::GridProfile(int dataCol) const {
  return dataCol >= 2 && size_t(dataCol - 2) < FGridProfiles.size() ? FGridProfiles[size_t(dataCol - 2)] : nullptr;
}

// Rows count from 1, so row 1 is variable 0; anything outside the list gives null, which callers
// treat as no variable.
TMacroData* TFormMacroEdit::GridVariable(int dataRow) const {
  return dataRow >= 1 && size_t(dataRow - 1) < FGridVariables.size() ? FGridVariables[size_t(dataRow - 1)] : nullptr;
}

// Must run again after a profile is added, removed, renamed or moved. Otherwise the lists could
// keep pointers to removed records and the columns would no longer fit the profiles.
void TFormMacroEdit::BuildProfileGrid() {
  FGridProfiles.clear();
  FGridVariables.clear();
  for (const auto& [key, profile] : FMacro->CompileIndexedDataList(mdtProfile)) FGridProfiles.push_back(profile);
  for (const auto& [key, variable] : FMacro->CompileIndexedDataList(mdtVariable))
    if (variable->ProfiledVariable()) FGridVariables.push_back(variable);
  auto* model = static_cast<QStandardItemModel*>(GridProfiles->model());
  // Clearing the model also drops its headers, so the counts, widths and captions are all set
  // again below.
  model->clear();
  GridProfiles->SetColCount(int(FGridProfiles.size()) + 1);
  GridProfiles->SetRows(int(FGridVariables.size()));
  GridProfiles->SetColReadOnly(1, true);
  for (int col = 1; col <= GridProfiles->ColCount(); ++col) GridProfiles->SetColWidth(col, ScaleValue(150));
  model->setHeaderData(0, Qt::Horizontal, QString());
  for (size_t k = 0; k < FGridProfiles.size(); ++k) {
    const TMacroData* profile = FGridProfiles[k];
    // The default profile is marked with an asterisk after its name. The header index counts from
    // 0, so profile 0 belongs to header 1, next to the empty one above the variable names.
    model->setHeaderData(int(k) + 1, Qt::Horizontal,
                         profile->DES_VAR + (profile->MAS_TER ? QStringLiteral(" (*)") : QString()));
  }
  for (size_t r = 0; r < FGridVariables.size(); ++r) {
    const TMacroData* variable = FGridVariables[r];
    const int row = int(r) + 1;
    GridProfiles->SetCellText(1, row, variable->NOM_VAR);
    for (size_t k = 0; k < FGridProfiles.size(); ++k) {
      // Values are kept under the profile's key and not under its visible name. Profile 0 is
      // written to column 2, the reverse of what GridProfile does.
      QString value = variable->GetValue(FGridProfiles[k]->NOM_VAR);
      // A section is stored as a code and shown as text; the other direction is taken in
      // GridCellEdited or by the list's row number.
      if (variable->NOM_VAR == kSection) value = partkit::FormatWireSection(value);
      else if (IsVisibility(variable)) value = value.toDouble() != 0 ? QStringLiteral("1") : QStringLiteral("0");
      GridProfiles->SetCellText(int(k) + 2, row, value);
    }
  }
}

void TFormMacroEdit::StoreGridValue(int dataCol, int dataRow, const QString& value) {
  const TMacroData* profile = GridProfile(dataCol);
  const TMacroData* variable = GridVariable(dataRow);
  if (!profile || !variable) return;
  FMacro->SetProfileValue(profile->NOM_VAR, variable->NOM_VAR, value);
}

// The codes and the texts are parallel lists: the same row number gives the code to store and the
// text to show. A combo box without a selection reports -1, which changes nothing.
void TFormMacroEdit::GridSectionChosen(int dataCol, int dataRow, int index) {
  if (index < 0 || index >= FSectionCodes.size() || !GridProfile(dataCol) || !GridVariable(dataRow)) return;
  StoreGridValue(dataCol, dataRow, FSectionCodes[index]);
  GridProfiles->SetCellText(dataCol, dataRow, FSectionList[index]);
}

void TFormMacroEdit::GridCellEdited(int dataCol, int dataRow, const QString& text) {
  const TMacroData* variable = GridVariable(dataRow);
  if (!GridProfile(dataCol) || !variable) return;
  QString value = text;
  // Text that is not a number converts to 0, so "2" is stored as "1" and "abc" as "0".
  if (IsVisibility(variable)) value = text.toDouble() != 0 ? QStringLiteral("1") : QStringLiteral("0");
  else if (variable->NOM_VAR == kSection) value = partkit::ParseWireSection(text);
  StoreGridValue(dataCol, dataRow, value);
  // The cell shows the value as stored, formatted again for a section, so it reads the same as
  // after a rebuild of the grid.
  GridProfiles->SetCellText(dataCol, dataRow, variable->NOM_VAR == kSection ? partkit::FormatWireSection(value) : value);
}

void TFormMacroEdit::GridEllipsisClicked(int dataCol, int dataRow) {
  const TMacroData* variable = GridVariable(dataRow);
  if (!GridProfile(dataCol) || !variable) return;
  if (variable->NOM_VAR == kColour) {
    QString colour = GridProfiles->CellText(dataCol, dataRow);
    // The colour goes in as the present cell text and comes back through the same variable; it is
    // stored only when the dialog reports success.
    if (PickColourProc && PickColourProc(this, colour)) GridCellEdited(dataCol, dataRow, colour);
    return;
  }
  // The cell is noted before the menu opens, since popup returns at once and the choice arrives
  // later.
  FPopupCol = dataCol;
  FPopupRow = dataRow;
  if (FPopupMenuProfile) FPopupMenuProfile->popup(QCursor::pos());
}

// The OK button merely receives the focus and is not pressed. The profile methods call this first,
// so that a half-typed value is in the macro before a dialog reads it or the grid is rebuilt.
void TFormMacroEdit::LeaveGrid() {
  // The focus leaving the grid ends a running cell edit, which stores it.
  if (GridProfiles->hasFocus() || GridProfiles->isAncestorOf(QApplication::focusWidget())) ButtonOK->setFocus();
}

void TFormMacroEdit::NewProfile() {
  LeaveGrid();
  TMacroProfileResult result;
  // The number tells the shared dialog its task: 0 to create, 1 to rename, 2 to delete and 3 to
  // choose the default. A missing dialog, a cancel or an empty name leaves the macro as it was.
  if (!ProfileDialogProc || !ProfileDialogProc(this, 0, *FMacro, result) || result.PrName.isEmpty()) return;
  FMacro->ResetIndex(mdtProfile, false);
  // The profile's key is a generated identifier and the typed name goes to DES_VAR. Values are
  // tied to the key, so renaming a profile does not disturb them.
  TMacroData* profile = FMacro->AddData(mdtProfile, NewGuidHex());
  profile->DES_VAR = result.PrName;
  // The count already includes the new profile, so with two others present it gets position 3, at
  // the end.
  profile->IND_VAR = FMacro->GetCount(mdtProfile);
  // The first profile becomes the default by itself, as there is no other to hold that role.
  if (FMacro->GetCount(mdtProfile) == 1) profile->MAS_TER = 1;
  if (!result.PrIDCopy.isEmpty())
    for (const auto& [key, variable] : FMacro->CompileIndexedDataList(mdtVariable))
      if (variable->ProfiledVariable()) {
        const auto found = variable->ProfileValues.find(result.PrIDCopy);
        // Just the values present for the source profile are copied; a variable without one there
        // gets none in the new profile either.
        if (found != variable->ProfileValues.end()) variable->SetValue(profile->NOM_VAR, found->second);
      }
  BuildProfileGrid();
}

void TFormMacroEdit::RenameProfile() {
  LeaveGrid();
  TMacroProfileResult result;
  if (!ProfileDialogProc || !ProfileDialogProc(this, 1, *FMacro, result)) return;
  // An unknown key or an empty name leaves the profile unchanged; the grid is rebuilt in either
  // case.
  if (TMacroData* profile = FMacro->FindData(mdtProfile, result.PrID); profile && !result.PrName.isEmpty())
    profile->DES_VAR = result.PrName;
  BuildProfileGrid();
}

void TFormMacroEdit::DeleteProfile() {
  LeaveGrid();
  TMacroProfileResult result;
  if (!ProfileDialogProc || !ProfileDialogProc(this, 2, *FMacro, result)) return;
  FMacro->RemoveData(mdtProfile, result.PrID);
  // One pass finds both whether a default remains and which profile has the lowest position. If
  // the default at position 1 is deleted and 2 and 3 remain, the one at 2 takes over.
  TMacroData* lowest = nullptr;
  bool hasDefault = false;
  for (int i = 0; i < FMacro->GetCount(mdtProfile); ++i) {
    TMacroData* profile = FMacro->GetData(mdtProfile, i);
    hasDefault = hasDefault || profile->MAS_TER != 0;
    if (!lowest || profile->IND_VAR < lowest->IND_VAR) lowest = profile;
  }
  // The pointer is null after the last profile has gone, and then there is nothing to mark.
  if (!hasDefault && lowest) lowest->MAS_TER = 1;
  BuildProfileGrid();
}

void TFormMacroEdit::DefaultProfile() {
  LeaveGrid();
  TMacroProfileResult result;
  if (!ProfileDialogProc || !ProfileDialogProc(this, 3, *FMacro, result)) return;
  // Checked before the loop, because an unknown key would match no profile and the loop would
  // clear the default from all of them.
  if (!FMacro->FindData(mdtProfile, result.PrID)) return;
  for (int i = 0; i < FMacro->GetCount(mdtProfile); ++i) {
    TMacroData* profile = FMacro->GetData(mdtProfile, i);
    profile->MAS_TER = profile->NOM_VAR == result.PrID ? 1 : 0;
  }
  BuildProfileGrid();
}

void TFormMacroEdit::OrderProfiles() {
  LeaveGrid();
  if (!OrderProfilesProc) return;
  std::vector<TMacroData*> profiles;
  QStringList names;
  for (const auto& [key, profile] : FMacro->CompileIndexedDataList(mdtProfile)) {
    profiles.push_back(profile);
    names << profile->DES_VAR;
  }
  std::vector<int> order;
  // A cancelled dialog ends here, before any position is changed.
  if (!OrderProfilesProc(this, names, order)) return;
  int position = 1;
  // The list names old rows in their new order: 2, 0, 1 gives profile 2 position 1, profile 0
  // position 2 and profile 1 position 3. A row number out of range is skipped without using up a
  // position.
  for (int index : order)
    if (index >= 0 && size_t(index) < profiles.size()) profiles[size_t(index)]->IND_VAR = position++;
  BuildProfileGrid();
}

}  // namespace qn::macrolib
