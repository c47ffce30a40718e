// The title-block grid's widgets over TTFrameDatiCartiglio.
#include "components/titleblocks/title_block_forms.h"

#include "common/cad/cad_command.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/qn_error.h"
#include "common/text/text_routines.h"
#include "components/entry/kept_forms.h"
#include "platform/win/pointer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qn::partkit {

namespace {

QAction* NewAction(QObject* owner, const char* caption, const char* hint) {
  auto* action = new QAction(ResourceText(caption), owner);
  action->setToolTip(hint ? ResourceText(hint) : StripCaption(action->text(), true));
  return action;
}

}  // namespace

// ---- TFormEditaCartiglio ----------------------------------------------------------------

TFormEditaCartiglio::TFormEditaCartiglio(const TTFrameDatiCartiglio& grid, QWidget* owner)
    : TQnDlgForm(owner), grid_(grid) {
  setWindowTitle(ResourceText("Edita etichetta cartiglio"));
  SetBorderStyle(bsDialog);
  auto* form = new QFormLayout(this);
  editTag_ = new QLineEdit(this);
  // Only what is typed or pasted is held to 10 characters: a longer tag from the predefined
  // list (DISEGNATORE) is shown and kept whole, where a maximum length would cut it.
  editTag_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".{0,10}")), editTag_));
  editTag_->installEventFilter(this);
  editText_ = new QLineEdit(this);
  editDim_ = new QSpinBox(this);
  editDim_->setRange(0, 999);
  form->addRow(ResourceText("E&tichetta:"), editTag_);
  form->addRow(ResourceText("M&essaggio:"), editText_);
  form->addRow(ResourceText("N° &caratteri attributo:"), editDim_);
  auto* buttons = new QDialogButtonBox(this);
  buttonOk_ = buttons->addButton(ResourceText("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(ResourceText("Annulla"), QDialogButtonBox::RejectRole);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { Confirm(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool TFormEditaCartiglio::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editTag_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Escape || key->text().isEmpty()) return false;
    if (!IsTagKeyAccepted(key->text().front())) return true;
  }
  return TQnDlgForm::eventFilter(watched, event);
}

void TFormEditaCartiglio::Confirm() {
  TAttributeEdit edit{editTag_->text(), editText_->text(), editDim_->value()};
  const TAttributeEditCheck check = grid_.CheckAttributeEdit(edit, AttributoOld);
  editDim_->setValue(edit.Size);
  editTag_->setText(edit.Tag);
  if (check == TAttributeEditCheck::ReservedOrDuplicate) editTag_->setFocus();
  if (check != TAttributeEditCheck::Ok) return;
  checked_ = edit;
  accept();
}

TAttributeEdit TFormEditaCartiglio::Edit() const { return checked_; }

// ---- TFormDefAttr ----------------------------------------------------------------------

TFormDefAttr::TFormDefAttr(QWidget* owner) : TQnDlgForm(owner), defs_(PredefinedAttrDefs()) {
  setWindowTitle(ResourceText("Etichette predefinite"));
  auto* layout = new QVBoxLayout(this);
  auto* toolBar = new QToolBar(this);
  actionInserisci_ = toolBar->addAction(ResourceText("&Inserisci"));
  QAction* chiudi = toolBar->addAction(ResourceText("Chiudi"));
  layout->addWidget(toolBar);
  list_ = new QTreeWidget(this);
  list_->setHeaderLabels({ResourceText("Etichetta"), ResourceText("Messaggio")});
  list_->setColumnWidth(0, ScaleByScreenPpi(100));
  list_->setColumnWidth(1, ScaleByScreenPpi(130));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setRootIsDecorated(false);
  // A report list with grid lines: each cell framed right and below.
  list_->setStyleSheet(
      QStringLiteral("QTreeView::item { border-right: 1px solid palette(mid); border-bottom: 1px solid palette(mid); }"));
  for (const TAttrDef& def : defs_) new QTreeWidgetItem(list_, {def.Etichetta, def.Descrizione});
  layout->addWidget(list_);
  actionInserisci_->setEnabled(false);
  connect(list_, &QTreeWidget::itemSelectionChanged, this,
          [this] { actionInserisci_->setEnabled(!list_->selectedItems().isEmpty()); });
  connect(actionInserisci_, &QAction::triggered, this, &QDialog::accept);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(chiudi, &QAction::triggered, this, &QDialog::reject);
}

// The dialog has no button to press: Enter confirms as "&Inserisci" does, when that may.
void TFormDefAttr::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (actionInserisci_->isEnabled()) accept();
    return;
  }
  TQnDlgForm::keyPressEvent(event);
}

bool TFormDefAttr::GetSelectedAttr(QList<TAttrDef>& attrs) const {
  attrs.clear();
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    if (list_->topLevelItem(i)->isSelected()) attrs.append(defs_[i]);
  return !attrs.isEmpty();
}

bool SelectPredefinedAttributes(QList<TAttrDef>& attrs) {
  TFormDefAttr* form = NewForm<TFormDefAttr>();
  const bool confirmed = qn::ExecModal(*form) == QDialog::Accepted && form->GetSelectedAttr(attrs);
  delete form;
  return confirmed;
}

// ---- TTitleBlockGridView ---------------------------------------------------------------

TTitleBlockGridView::TTitleBlockGridView(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  toolBar_ = new QToolBar(this);
  layout->addWidget(toolBar_);
  list_ = new QTreeWidget(this);
  list_->setHeaderLabels({ResourceText("Attributo"), ResourceText("Descrizione"), ResourceText("Dimensione")});
  list_->setColumnWidth(0, ScaleByScreenPpi(80));
  list_->setColumnWidth(1, ScaleByScreenPpi(130));
  list_->setColumnWidth(2, ScaleByScreenPpi(70));
  list_->setRootIsDecorated(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->viewport()->installEventFilter(this);
  layout->addWidget(list_);
  buttonDrag_ = new QPushButton(this);
  buttonDrag_->setFixedSize(0, 0);
  buttonDrag_->installEventFilter(this);

  ActionNuovoAttributo = NewAction(this, "&Nuovo...", "Inserisce un nuovo attributo");
  ActionModificaAttributo = NewAction(this, "&Edita...", "Edita i dati dell'attributo");
  ActionEliminaAttributo = NewAction(this, "Eli&mina", "Elimina l'attributo");
  ActionPredefiniti = NewAction(this, "Inserisci attributi predefiniti", "Inserisce gli attributi predefiniti");
  ActionGruppo = NewAction(this, "Attributo di gruppo", "");
  ActionGruppo->setCheckable(true);
  ActionDuziduraDaDisegno = NewAction(this, "&Duzidura da disegno", nullptr);
  ActionEtichetteUtente = NewAction(this, "Inserisci &etichette aggiuntive utente (Ruzirede)", nullptr);
  ActionAddAutoAttr = NewAction(this, "Aggiungi attributi auto-compilati", nullptr);
  ActionUp = new QAction(style()->standardIcon(QStyle::SP_ArrowUp), QString(), this);
  ActionDown = new QAction(style()->standardIcon(QStyle::SP_ArrowDown), QString(), this);
  for (QAction* action : {ActionNuovoAttributo, ActionModificaAttributo, ActionEliminaAttributo, ActionDuziduraDaDisegno,
                          ActionPredefiniti, ActionGruppo, ActionUp, ActionDown})
    toolBar_->addAction(action);

  auto changed = [this] { Refresh(); };
  connect(ActionNuovoAttributo, &QAction::triggered, this, [this] { NuovoAttributo(); });
  connect(ActionModificaAttributo, &QAction::triggered, this, [this] { ModificaAttributo(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (ActionModificaAttributo->isEnabled()) ModificaAttributo();
  });
  connect(ActionEliminaAttributo, &QAction::triggered, this, [this, changed] {
    grid_.EliminaAttributo();
    changed();
  });
  connect(ActionPredefiniti, &QAction::triggered, this, [this, changed] {
    grid_.AddPredefiniti();
    changed();
  });
  connect(ActionEtichetteUtente, &QAction::triggered, this, [this, changed] {
    grid_.AddEtichetteUtente();
    changed();
  });
  connect(ActionAddAutoAttr, &QAction::triggered, this, [this, changed] {
    QList<TAttrDef> chosen;
    if (SelectPredefinedAttributes(chosen)) grid_.AddAutoAttr(chosen);
    changed();
  });
  connect(ActionGruppo, &QAction::triggered, this, [this, changed] {
    grid_.ToggleGruppo();
    changed();
  });
  connect(ActionDuziduraDaDisegno, &QAction::triggered, this, [] { TTFrameDatiCartiglio::DuziduraDaDisegno(); });
  connect(ActionUp, &QAction::triggered, this, [this, changed] {
    grid_.MoveSelected(-1);
    changed();
  });
  connect(ActionDown, &QAction::triggered, this, [this, changed] {
    grid_.MoveSelected(1);
    changed();
  });
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    grid_.Selected = selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.front());
    DuziduraActions();
  });
  setContextMenuPolicy(Qt::NoContextMenu);
  ImpostaGriglia(false);
}

void TTitleBlockGridView::ImpostaGriglia(bool enable) {
  editable_ = enable;
  for (QAction* action : {ActionNuovoAttributo, ActionModificaAttributo, ActionEliminaAttributo,
                          ActionDuziduraDaDisegno, ActionPredefiniti})
    action->setEnabled(enable);
  toolBar_->setEnabled(enable);
  DuziduraActions();
}

void TTitleBlockGridView::CompilaCartiglio(const QString& name) {
  grid_.CompilaCartiglio(name);
  Refresh();
}

void TTitleBlockGridView::DuziduraActions() {
  const bool selected = grid_.Selected >= 0;
  ActionModificaAttributo->setEnabled(editable_ && selected);
  ActionEliminaAttributo->setEnabled(editable_ && selected);
  ActionGruppo->setEnabled(editable_ && grid_.GroupEnabled());
  ActionGruppo->setChecked(grid_.GroupChecked());
  ActionUp->setEnabled(editable_ && grid_.Selected > 0);
  ActionDown->setEnabled(editable_ && selected && grid_.Selected + 1 < grid_.Entries.size());
}

void TTitleBlockGridView::Refresh() {
  const int selected = grid_.Selected;
  const QSignalBlocker blocker(list_);
  list_->clear();
  for (const TTitleBlockEntry& entry : grid_.Entries) {
    auto* item = new QTreeWidgetItem(list_, {entry.Tag, entry.Description, entry.Size});
    if (entry.State == TTitleBlockAttrState::Present)
      item->setIcon(0, style()->standardIcon(QStyle::SP_DialogApplyButton));
    else if (entry.State == TTitleBlockAttrState::Group)
      item->setIcon(0, style()->standardIcon(QStyle::SP_DialogYesButton));
    item->setData(0, Qt::UserRole, entry.GroupFlag);
  }
  grid_.Selected = selected < list_->topLevelItemCount() ? selected : -1;
  if (grid_.Selected >= 0) {
    list_->setCurrentItem(list_->topLevelItem(grid_.Selected));
    list_->scrollToItem(list_->currentItem());
  }
  DuziduraActions();
}

void TTitleBlockGridView::NuovoAttributo() {
  TFormEditaCartiglio* form = NewForm<TFormEditaCartiglio>(grid_, this);
  form->CEditDim()->setValue(50);
  if (qn::ExecModal(*form) == QDialog::Accepted) {
    grid_.AppendAttribute(form->Edit());
    Refresh();
  }
  delete form;
}

void TTitleBlockGridView::ModificaAttributo() {
  if (!ActionModificaAttributo->isEnabled() || grid_.Selected < 0) return;
  const TTitleBlockEntry& entry = grid_.Entries[grid_.Selected];
  TFormEditaCartiglio* form = NewForm<TFormEditaCartiglio>(grid_, this);
  form->EditTag()->setText(entry.Tag);
  form->EditText()->setText(entry.Description);
  form->CEditDim()->setValue(entry.Size.toInt());
  form->AttributoOld = entry.Tag;
  if (FindTag(entry.Tag)) {
    form->EditTag()->setReadOnly(true);
    form->EditTag()->setBackgroundRole(QPalette::Button);
  }
  if (qn::ExecModal(*form) == QDialog::Accepted) {
    grid_.ApplyEdit(form->Edit());
    Refresh();
  }
  delete form;
}

bool TTitleBlockGridView::eventFilter(QObject* watched, QEvent* event) {
  const bool onList = watched == list_->viewport();
  if ((onList || watched == buttonDrag_) && editable_) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (onList && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
          dragging_ = true;
          overCad_ = false;
          win::SetCapture(win::WindowForWidget(buttonDrag_));
        }
        break;
      case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (dragging_ && (mouse->buttons() & Qt::LeftButton) &&
            !(mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
          OnDragMove();
        break;
      }
      case QEvent::MouseButtonRelease:
        if (dragging_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) OnDragRelease();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TTitleBlockGridView::OnDragMove() {
  const win::HWND under = win::WindowFromPoint(QCursor::pos());
  dropTarget_ = under ? win::GetAncestor(under, win::GA_ROOT) : 0;
  overCad_ = under && IsHostCadWindow(under);
  const Qt::CursorShape shape = overCad_ ? Qt::DragCopyCursor : Qt::ForbiddenCursor;
  if (QApplication::overrideCursor())
    QApplication::changeOverrideCursor(shape);
  else
    QApplication::setOverrideCursor(shape);
}

void TTitleBlockGridView::OnDragRelease() {
  dragging_ = false;
  win::ReleaseCapture();
  if (overCad_ && grid_.Selected >= 0) grid_.InsertSelectedAttribute(dropTarget_);
  overCad_ = false;
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// ---- TFormDatiCartiglio ----------------------------------------------------------------

TFormDatiCartiglio::TFormDatiCartiglio(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Attributi cartiglio"));
  SetBorderStyle(bsSizeToolWin);
  setModal(false);
  resize(290, 352);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  frame_ = new TTitleBlockGridView(this);
  layout->addWidget(frame_);
  QAction* chiudi = frame_->ToolBar()->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QString());
  connect(chiudi, &QAction::triggered, this, &QWidget::close);
  frame_->ToolBar()->setVisible(true);
  frame_->Grid().Gruppo.clear();
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addActions({frame_->ActionNuovoAttributo, frame_->ActionModificaAttributo, frame_->ActionEliminaAttributo});
    menu.addSeparator();
    menu.addActions({frame_->ActionPredefiniti, frame_->ActionEtichetteUtente, frame_->ActionGruppo,
                     frame_->ActionAddAutoAttr});
    menu.exec(mapToGlobal(at));
  });
  OnShow = [this] { frame_->DuziduraActions(); };
}

void TFormDatiCartiglio::closeEvent(QCloseEvent* event) {
  try {
    frame_->Grid().SalvaFileDef();
  } catch (const std::exception& error) {
    AppMessageBox(QString::fromUtf8(error.what()), win::MB_OK | win::MB_ICONERROR);
    event->ignore();
    return;
  }
  event->accept();
  ForgetKeptForm(TKeptFormSlot::TitleBlockFrame, this);
  deleteLater();
}

}  // namespace qn::partkit
