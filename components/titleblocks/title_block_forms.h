// The title-block grid's widgets: the frame that shows a TTFrameDatiCartiglio with its
// actions, the attribute dialog, the predefined-tag chooser and the modeless attribute
// window the CAD host keeps beside the block drawing.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "components/titleblocks/title_block_grid.h"

#include <QWidget>

class QAction;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolBar;
class QTreeWidget;

namespace qn::partkit {

// TFormEditaCartiglio: one attribute's tag, prompt and size; OK checks them against the grid.
class TFormEditaCartiglio : public TQnDlgForm {
 public:
  TFormEditaCartiglio(const TTFrameDatiCartiglio& grid, QWidget* owner = nullptr);
  QLineEdit* EditTag() const { return editTag_; }
  QLineEdit* EditText() const { return editText_; }
  QSpinBox* CEditDim() const { return editDim_; }
  QPushButton* ButtonOk() const { return buttonOk_; }
  QString AttributoOld;
  // The values as OK left them.
  TAttributeEdit Edit() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Confirm();
  const TTFrameDatiCartiglio& grid_;
  QLineEdit* editTag_;
  QLineEdit* editText_;
  QSpinBox* editDim_;
  QPushButton* buttonOk_;
  TAttributeEdit checked_;  // what Confirm accepted
};

// TFormDefAttr: the predefined tags, several at a time.
class TFormDefAttr : public TQnDlgForm {
 public:
  explicit TFormDefAttr(QWidget* owner = nullptr);
  QTreeWidget* List() const { return list_; }
  // The selected rows in list order; true when there is one.
  bool GetSelectedAttr(QList<TAttrDef>& attrs) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QTreeWidget* list_;
  QAction* actionInserisci_;
  QList<TAttrDef> defs_;  // the rows, in order
};
// Shows TFormDefAttr modally; the chosen tags when confirmed, else false.
bool SelectPredefinedAttributes(QList<TAttrDef>& attrs);

// The frame TTFrameDatiCartiglio on screen: the rows as a three-column list with its tool bar.
class TTitleBlockGridView : public QWidget {
 public:
  explicit TTitleBlockGridView(QWidget* parent = nullptr);
  TTFrameDatiCartiglio& Grid() { return grid_; }
  QTreeWidget* List() const { return list_; }
  QToolBar* ToolBar() const { return toolBar_; }
  QPushButton* ButtonDrag() const { return buttonDrag_; }
  // Enables the editing actions and the tool bar together.
  void ImpostaGriglia(bool enable);
  void CompilaCartiglio(const QString& name);
  // Shows the rows again after the grid changed.
  void Refresh();
  void DuziduraActions();

  QAction *ActionNuovoAttributo, *ActionModificaAttributo, *ActionEliminaAttributo, *ActionPredefiniti,
      *ActionGruppo, *ActionDuziduraDaDisegno, *ActionEtichetteUtente, *ActionAddAutoAttr, *ActionUp, *ActionDown;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void NuovoAttributo();
  void ModificaAttributo();
  void OnDragMove();
  void OnDragRelease();

  TTFrameDatiCartiglio grid_;
  QTreeWidget* list_;
  QToolBar* toolBar_;
  QPushButton* buttonDrag_;   // hidden: holds the mouse while an attribute is dragged
  bool editable_ = false;
  bool dragging_ = false;     // the left button went down on the list
  bool overCad_ = false;      // the pointer is over a CAD window: a drop inserts
  win::HWND dropTarget_ = 0;  // the top-level window under the pointer
};

// TFormDatiCartiglio, "Attributi cartiglio": closing it by any means saves the definition;
// a failed save keeps it open with the error shown.
class TFormDatiCartiglio : public TQnDlgForm {
 public:
  explicit TFormDatiCartiglio(QWidget* owner = nullptr);
  TTitleBlockGridView* FrameDatiCartiglio() const { return frame_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TTitleBlockGridView* frame_;
};

}  // namespace qn::partkit
