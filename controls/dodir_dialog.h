// The dodir-data dialog: a TDodirData shown as a property grid (description and value),
// with group rows, check boxes, lists, spin, colour and field buttons, a date mask, images
// before the descriptions, a hint panel and a title with their pictures, a row navigator
// and a preview of drawings and symbols, modal with OK and Cancel or embedded in another
// window, where message 1028 asks whether the values may be taken. The clipboard, paste and
// column rules are plain functions that tests drive without a window.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "controls/dodir_data.h"

#include <QColor>
#include <QStandardItemModel>

#include <functional>
#include <map>

class QAction;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeView;
class QWidget;

namespace qn {

class TCustomImageList;
class TDwgThumbnail;
class TFieldDelegate;
class TFormSMDialog;

// The image at `position` in front of a field's description: an index < 0 ends the strip;
// `overImageIndex` (when >= 0) is drawn instead while the mouse is over that image.
using TGetDodirImageIndexEvent =
    std::function<void(TFormSMDialog& sender, TSMField& field, int position, int& imageIndex, int& overImageIndex)>;
// A click on such an image.
using TDodirImageClickEvent = std::function<void(TFormSMDialog& sender, TSMField& field, int position)>;

// Asks an embedded dialog to validate; the result is 1 when validation failed.
constexpr win::UINT WM_SMDATA_VALIDATE = win::WM_USER + 4;

// The dialog's colour set, light or dark.
struct TQnGridColorsRec {
  QColor Desc, Data, Invalid, Disabled, Group, GroupFont, Heading, Info, InfoFont, ActiveRow, Highlight,
      HighlightFont;
};
TQnGridColorsRec GridColors(bool dark, const QColor& window);

namespace smdialog {

// "SMDATA_CLIPBOARD", then name TAB value for every visible field, lines ending CR LF;
// empty when no field is visible.
QString CopyValueList(TDodirData& data);
// Whether the text is a value list (its first line is "SMDATA_CLIPBOARD").
bool CanPaste(const QString& text);
// Sets every listed field that exists, is enabled, visible and not read-only; a value that
// would need correcting, or that is not one of a closed list's items, is refused and the
// field keeps its value. True when at least one value was taken.
bool PasteValueList(TDodirData& data, const QString& text);
// The grid as text: group names, then description TAB value per shown field.
QString CopyTable(TDodirData& data);
// The description column's share of the grid width in thousandths, kept within 100 to 900.
int ColumnShare(int stored);

}  // namespace smdialog

class TFormSMDialog : public TQnDlgForm {
 public:
  // Embedded (`parented`): no border, placed in `parent` filling it, no buttons.
  TFormSMDialog(bool parented, QWidget* parent);
  ~TFormSMDialog() override;

  void Init(TDodirData* data);
  TDodirData* SmData() const { return data_; }
  bool OwnDodirData = false;  // the dialog frees the table
  TCustomImageList* SmImages = nullptr;  // images before the descriptions, not owned
  TGetDodirImageIndexEvent OnGetDodirImageIndex;
  TDodirImageClickEvent OnDodirImageClick;

  void Refresh();               // values in place
  void Rebuild();               // the whole grid
  void Collapse(bool collapse); // every group
  // Appends the group row of the field's group; the row its fields go under.
  QStandardItem* AddGroupRow(const TSMField& field);
  // The OK rule: the validation handler, the failed field focused; on success the edit copy
  // is committed and DoSave runs.
  bool ValidateData();
  void FocusField(const QString& name);
  int ColumnTag() const { return columnTag_; }
  // The dialog follows the suite's visual style, dark or light.
  int QnFormType() const override { return 1; }

  QTreeView* Grid() const { return view_; }
  QPushButton* ButtonOK() const { return ok_; }  // object name "ButtonOk"
  QPushButton* ButtonCancel() const { return cancel_; }
  // The button at the right of a colour or field-button cell, in viewport coordinates;
  // empty for other cells.
  QRect CellButtonRect(const QModelIndex& index) const;
  // The image position under a point of the description column, -1 for none.
  int ImagePositionAt(const QModelIndex& index, const QPoint& pos) const;

 protected:
  void WndProc(TMessage& message) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TFieldDelegate;
  friend class TCaptionDelegate;
  struct Row {
    QStandardItem* caption;
    QStandardItem* value;
  };
  void GroupToggled(const QModelIndex& index, bool expanded);
  void CheckChanged(QStandardItem* item);
  void Clicked(const QModelIndex& index);
  void CurrentChanged(const QModelIndex& index);
  void PaintRow(const TSMField& f, const Row& row);
  void MarkActiveRow(const QString& field);
  void ShowHint(const TSMField* f);
  void ShowTitle();
  void LayoutColumns();
  void TryAccept();
  // Editing: the text when the edit began, the text as typed, the end and the undoing of
  // the edit, a field's button.
  void EditStarted(const QModelIndex& index);
  void CellTextChanged(const QString& field, const QString& text);
  // Whether the field's value is still what its editor's text gave it.
  bool TypedHere(const QString& field) const;
  void EditEnded(const QString& field, const QString& text);
  void EditUndone(const QString& field);
  void CellButtonClicked(TSMField& f);
  // Shows the values again after a change; the whole grid when ForceInit, once the
  // current event is over.
  void AfterChange();
  void CommitEditor();
  void MouseOverImages(const QModelIndex& index, int position);
  void ShowContextMenu(const QPoint& pos);

  TDodirData* data_ = nullptr;
  bool parented_;
  TQnGridColorsRec colors_;
  QLabel* title_;
  QLabel* titleImage_;
  QSpinBox* navigator_;
  QTreeView* view_;
  QWidget* hintPanel_;
  QLabel* hint_;
  QLabel* hintImage_;
  QWidget* dwgPanel_;
  TDwgThumbnail* thumbnail_ = nullptr;
  QWidget* archivePanel_;
  QPushButton* archive_;
  QWidget* buttonPanel_;
  QPushButton* default_;
  QPushButton* help_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QAction* copyTable_;
  QAction* copy_;
  QAction* paste_;
  QAction* close_;
  TFieldDelegate* fieldDelegate_;
  QStandardItemModel model_;
  std::map<QString, Row> rows_;
  std::map<QStandardItem*, const TSMField*> groupRows_;  // group rows and the field each begins with
  int columnTag_ = 500;                      // the description column's share, thousandths
  bool filling_ = false;                     // values being put into the rows, not typed
  bool resizing_ = false;                    // the columns being laid out
  bool procSet_ = false;                     // the form's window calls Perform
  QString activeRow_;                        // field whose description is drawn as current
  QString orgValue_;                         // the cell's text when its edit began
  bool orgUndefined_ = false;                // and whether the value was mixed then
  QString typedField_, typedValue_;          // the field being typed in and the value it gave
  QPersistentModelIndex mouseOverRow_;       // description cell under the mouse
  int mouseOverPos_ = -1;                    // image position under the mouse
  int minHintHeight_ = 0;                    // the hint panel's smallest height
  bool changePending_ = false;               // AfterChange queued
};

// A dialog for the table, not yet shown (Init done); the caller frees it.
TFormSMDialog* CreateDodirDataDialog(TDodirData& data, QWidget* parent, bool parented);

}  // namespace qn
