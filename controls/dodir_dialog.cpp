// The dodir-data dialog on a tree view: group rows, typed value cells, hint, title,
// navigator, preview and buttons; the clipboard and paste rules as plain functions.
#include "controls/dodir_dialog.h"

#include "common/forms/form_placement.h"
#include "common/forms/image_lists.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/settings/registry_routines.h"
#include "common/text/format_settings.h"
#include "common/text/text_routines.h"
#include "controls/dwg_thumbnail.h"
#include "platform/win/window_parenting.h"

#include <QScrollBar>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace qn {

namespace {

// CopyValueList writes this mark as the first line and CanPaste compares against it, so a changed
// mark also stops lists copied earlier from being pasted.
const QString kClipboardMark = QStringLiteral("SMDATA_CLIPBOARD");
// The grid mask "DateMask1": the digits of the module's short date, with its separators.
QString DateMask() {
  // The sample date has a two-digit day and month, so the mask has room for two digits in each
  // even where the format drops leading zeros. A short date of 31/12/2024 becomes 99/99/9999,
  // which QLineEdit reads as digits with fixed separators.
  QString mask = FormatShortDate(DateTimeToTDateTime(QDateTime(QDate(2024, 12, 31), QTime())), FormatSettings());
  for (QChar& c : mask)
    if (c.isDigit()) c = QLatin1Char('9');
  return mask;
}
constexpr int kImageEdge = 2;  // design units around the images before a description
const QString kUndefined = QStringLiteral("<Varie>");
// Both cells of a field row carry the field's name under this role; group rows carry none.
// Delegates and event handlers get from an index back to its field through it.
constexpr int kFieldRole = Qt::UserRole + 1;
constexpr int kTagRole = Qt::UserRole + 2;  // the value's tag, kept with its cell

// A Windows colour value (red in the low byte).
QColor WinColor(unsigned value) { return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF)); }

bool Shown(const TSMField& f) { return f.Visible(); }

// The fields a group row stands for: from its first field on, while the group stays the same.
template <typename F>
void ForGroupRun(const TDodirData& data, const TSMField* first, F each) {
  bool in = false;
  for (const auto& f : data.Fields()) {
    in = in || f.get() == first;
    if (!in) continue;
    if (f->Group != first->Group) break;
    each(*f);
  }
}

}  // namespace

// The values fill the record by position, so their order must follow the order of its members. The
// literals are Windows colours, blue in the high byte; the passed window colour goes in unchanged
// where a column should look like the form.
TQnGridColorsRec GridColors(bool dark, const QColor& window) {
  if (dark) {
    // The dark set's highlight: a lighter slate than the value column, white text.
    return {WinColor(0x483C32), WinColor(0x53443B), WinColor(0x5344FF), WinColor(0xEDE9E7),
            WinColor(0x000000), WinColor(0xFFFFFF), window,              WinColor(0x5A4B42),
            WinColor(0xB4B4B4), WinColor(0xFFFFFF), WinColor(0x7A6656), WinColor(0xFFFFFF)};
  }
  return {WinColor(0xFEFAF6), window,           WinColor(0x7D7DFF), WinColor(0xEDE9E7),
          WinColor(0xF7E3CD), WinColor(0x3F3F3F), window,           WinColor(0xD8FBFF),
          WinColor(0x000000), WinColor(0x906D56), WinColor(0xF7E3CD), WinColor(0x3F3F3F)};
}

// --- plain rules ---------------------------------------------------------------------------

namespace smdialog {

// After the mark comes one line per visible field: name, tab, value. PasteValueList relies on
// exactly this layout. With no visible field the result is empty, without even the mark, and the
// copy action then leaves the clipboard alone.
QString CopyValueList(TDodirData& data) {
  QString text;
  for (const auto& f : data.Fields())
    if (Shown(*f)) text += f->Name + QLatin1Char('\t') + data.GetStr(f->Name) + QStringLiteral("\r\n");
  return text.isEmpty() ? QString() : kClipboardMark + QStringLiteral("\r\n") + text;
}

// Carriage returns are dropped before comparing, so a list passes with either CR LF or plain LF
// line ends. The first line must equal the mark exactly; text around it on that line makes the
// list unacceptable.
bool CanPaste(const QString& text) {
  return text.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r')) == kClipboardMark;
}

namespace {

// A field's value as it stands, to be put back exactly when a pasted one is refused.
struct TSavedValue {
  QString s;
  double f = 0;
  int i = 0;
  bool b = false;
  bool undefined = false;
  // The value is read in all four forms without looking at the type; Restore later picks the one
  // that fits.
  void Save(TDodirData& d, const TSMField& f0) {
    s = d.GetStr(f0.Name), f = d.GetDouble(f0.Name), i = d.GetInt(f0.Name), b = d.GetBool(f0.Name);
    undefined = d.IsValueUndefined(f0.Name);
  }
  // Numbers and dates go back through their own type rather than through text, so no digits are
  // lost in formatting and parsing.
  void Restore(TDodirData& d, const TSMField& f0) const {
    switch (f0.SMType) {
      case smBool: d.SetValue(f0.Name, b); break;
      case smInt: case smColor: d.SetValue(f0.Name, i); break;
      case smFloat: d.SetValue(f0.Name, f); break;
      case smDate: d.SetValueDate(f0.Name, f); break;
      default: d.SetValue(f0.Name, s); break;
    }
    // The undefined flag is written after the value, so the saved state stands whatever the setter
    // did to it.
    d.SetValueUndefined(f0.Name, undefined);
  }
};

}  // namespace

// Lines are handled one by one: a refused value is rolled back alone, and values accepted before
// or after it stay. The result is true when at least one value was taken, which tells the caller
// that the grid has to be rebuilt.
bool PasteValueList(TDodirData& data, const QString& text) {
  if (!CanPaste(text)) return false;
  QStringList lines = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
  lines.removeFirst();
  bool taken = false;
  for (const QString& line : lines) {
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    // This also skips the empty piece that split leaves after the last line end.
    if (tab < 0) continue;
    TSMField* f = data.GetField(line.left(tab));
    // Unknown names and fields the user could not edit by hand are passed over silently, so a list
    // copied from another table may be pasted as far as it fits.
    if (!f || !f->Enabled || !f->Visible() || f->ReadOnly) continue;
    // Only the text up to a second tab counts: from "Width", tab, "12", tab, "mm" the value is 12.
    const QString value = line.mid(tab + 1).section(QLatin1Char('\t'), 0, 0);
    TSavedValue saved;
    saved.Save(data, *f);
    // The value has to be stored before it is checked, because the checks below look at the data
    // and not at the text. That is why the old value was saved first.
    data.SetValue(f->Name, value);
    bool cut = false, corrected = false;
    f->ControlStringLength(data, cut);
    f->EvaluateNumericField(data, corrected);
    // A value that would have to be shortened or corrected is refused outright, so pasting does
    // not leave a value that differs from the copied one.
    bool refused = cut || corrected;
    // With a closed list the value must also match one of the items. Types other than string,
    // integer and float are refused here even if the field has items.
    if (!refused && f->FixedItems) {
      const bool listable = f->SMType == smString || f->SMType == smInt || f->SMType == smFloat;
      refused = !listable || f->ItemOfValue() == nullptr;
    }
    if (refused) saved.Restore(data, *f);
    else taken = true;
  }
  return taken;
}

// Writes the table as it is seen: group headings with a blank line before them when text precedes,
// then description, tab and value. A collapsed field contributes no line, but the heading of its
// group is still written.
QString CopyTable(TDodirData& data) {
  QString text;
  QString lastGroup;
  for (const auto& f : data.Fields()) {
    if (!Shown(*f)) continue;
    const QString group = data.GroupDesc(f->Group);
    if (group != lastGroup && !group.isEmpty()) {
      if (!text.isEmpty()) text += QStringLiteral("\r\n");
      text += group + QStringLiteral("\r\n");
    }
    // The group is remembered before collapsed fields are skipped; otherwise each collapsed field
    // of a group would write the heading again.
    lastGroup = group;
    if (!f->Expanded) continue;
    QString value;
    if (f->SMType == smBool)
      value = data.IsValueUndefined(f->Name) ? kUndefined : data.GetBool(f->Name) ? QStringLiteral("S\u00ec")
                                                                                   : QStringLiteral("No");
    else if (f->SMType != smColor || f->Count() > 0)
      value = data.DisplayText(*f);  // a colour cell without items shows no text, and copies none
    text += f->Desc;
    if (!value.isEmpty()) text += QLatin1Char('\t') + value;
    text += QStringLiteral("\r\n");
  }
  return text;
}

// The share of the description column is in thousandths of the grid's width. The limits keep both
// columns visible: a stored 50 becomes 100, a tenth of the width, and 950 becomes 900.
int ColumnShare(int stored) { return std::clamp(stored, 100, 900); }

}  // namespace smdialog

// --- value editors -------------------------------------------------------------------------

// The value column: lists in a combo box (closed when the items are fixed, a choice taken at
// once), integers with spin buttons, dates under the date mask, a field with a click
// handler with its button; typed text is taken at every change unless the table takes it
// when the edit ends. Colour and field-button cells draw their button.
class TFieldDelegate : public QStyledItemDelegate {
 public:
  TFieldDelegate(TFormSMDialog* dialog, QObject* parent) : QStyledItemDelegate(parent), dialog_(dialog) {}

  // Returning null means that the cell gets no editor. The editors differ in when they report: a
  // choice from a closed list goes straight to TakeValue, typed text goes through CellTextChanged,
  // and the final text reaches EditEnded through setModelData.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    TDodirData& data = *dialog_->SmData();
    TSMField* f = data.GetField(index.data(kFieldRole).toString());
    // Truth values are changed through the cell's check box and colours without items through the
    // cell's button, so neither needs an editor.
    if (!f || !f->Enabled || f->SMType == smBool || (f->SMType == smColor && f->Count() == 0)) return nullptr;
    // This must run before an editor can report anything: it stores the text an undo returns to
    // and clears the typed-field mark, without which setEditorData might leave the new editor
    // unfilled.
    dialog_->EditStarted(index);
    if (f->ReadOnly) return nullptr;
    // The handlers keep the name and look the field up when they run, so they hold no pointer into
    // the field list.
    const QString name = f->Name;
    TFormSMDialog* dialog = dialog_;
    const auto typed = [dialog, name](const QString& text) { dialog->CellTextChanged(name, text); };
    if (f->Count() > 0) {
      auto* combo = new QComboBox(parent);
      combo->setMaxVisibleItems(20);
      for (int k = 0; k < f->Count(); ++k) {
        const TSMFieldItem& item = f->GetItems(k);
        // A closed list shows the item's own text where it has one; an open list shows what
        // ItemText makes of the item, since there the entry can also be typed over.
        combo->addItem(f->FixedItems && !item.Text.isEmpty() ? item.Text : f->ItemText(item));
      }
      combo->setEditable(!f->FixedItems);
      if (f->FixedItems) {
        // A choice counts at once, while the list is still open.
        connect(combo, &QComboBox::activated, combo, [dialog, name, combo] {
          bool refresh = false;
          if (dialog->SmData()->TakeValue(name, combo->currentText(), refresh) && refresh) dialog->AfterChange();
        });
      } else {
        connect(combo, &QComboBox::editTextChanged, combo, typed);
      }
      return combo;
    }
    // An integer field with a click handler goes on to the line edit below, because its button is
    // an action inside that edit.
    if (f->SMType == smInt && !f->OnFieldClick) {
      // The range is checked when the edit ends, as for typed text.
      auto* spin = new QSpinBox(parent);
      // The spin box's default range of 0 to 99 would clamp stored and typed numbers, so it is
      // opened to the whole int range. CorrectValue in EditEnded does the checking.
      spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
      connect(spin, &QSpinBox::textChanged, spin, typed);
      return spin;
    }
    auto* edit = new QLineEdit(parent);
    // A length of zero or less sets no limit of its own.
    if (f->SMType == smString && f->Len > 0) edit->setMaxLength(f->Len);
    if (f->SMType == smDate) edit->setInputMask(DateMask());
    if (f->OnFieldClick) {
      QAction* button = edit->addAction(ButtonIcon(edit), QLineEdit::TrailingPosition);
      button->setObjectName(QStringLiteral("FieldButton"));
      connect(button, &QAction::triggered, edit, [dialog, name] {
        if (TSMField* field = dialog->SmData()->GetField(name)) dialog->CellButtonClicked(*field);
      });
    }
    // QLineEdit sends textEdited for the user's typing but not for setText, so filling the editor
    // is not taken as an edit.
    connect(edit, &QLineEdit::textEdited, edit, typed);
    return edit;
  }

  // The view calls this when an editor opens and again when the cell's data changes under it. The
  // second case follows each Refresh during typing, so writing the formatted value back would
  // replace a half-typed number and move the cursor.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    TDodirData& data = *dialog_->SmData();
    TSMField* f = data.GetField(index.data(kFieldRole).toString());
    if (!f) return;
    // While the user types, the value is the editor's own text: that text stays as it is.
    if (dialog_->TypedHere(f->Name)) return;
    const QSignalBlocker quiet(editor);  // what the grid puts in is not typed
    const QString value = data.IsValueUndefined(f->Name) ? QString() : data.DisplayText(*f);
    // The combo box is given the display text, the spin box the number, and the line edit the
    // plain string of the value. In a combo box that is not editable, a text matching no item
    // leaves the selection as it is.
    if (auto* combo = qobject_cast<QComboBox*>(editor)) combo->setCurrentText(value);
    else if (auto* spin = qobject_cast<QSpinBox*>(editor)) spin->setValue(data.GetInt(f->Name));
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
      edit->setText(data.IsValueUndefined(f->Name) ? QString() : data.GetStr(f->Name));
  }

  // The model is not written here. The text goes to the data through EditEnded, and the refresh
  // that follows puts the formatted value into the cell.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) text = combo->currentText();
    else if (auto* spin = qobject_cast<QSpinBox*>(editor)) text = spin->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(editor)) text = edit->text();
    dialog_->EditEnded(index.data(kFieldRole).toString(), text);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    // The button is painted after the cell, so that the cell's background does not cover it.
    if (!HasButton(index)) return;
    QStyleOptionButton look;
    look.rect = ButtonRect(option.rect);
    look.text = QStringLiteral("...");
    look.state = QStyle::State_Enabled | QStyle::State_Raised;
    const QWidget* widget = option.widget;
    (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_PushButton, &look, painter, widget);
  }

  // Colour cells and fields with a click handler carry a button at their right edge.
  bool HasButton(const QModelIndex& index) const {
    // The view can paint before Init has supplied any data, hence the test.
    const TDodirData* data = dialog_->SmData();
    const TSMField* f = data ? data->GetField(index.data(kFieldRole).toString()) : nullptr;
    return f && f->Count() == 0 && (f->SMType == smColor || f->OnFieldClick);
  }
  // A square as high as the cell, flush with its right edge. QRect::right() is the last pixel
  // inside, hence the + 1: a cell from 100 to 179 with height 20 gives a button from 160 to 179.
  // Painting and the mouse test share this rectangle, so both must keep using it.
  static QRect ButtonRect(const QRect& cell) {
    const int side = cell.height();
    return QRect(cell.right() - side + 1, cell.top(), side, cell.height());
  }

 private:
  // The dots are drawn in the widget's own text colour so that they can be read in the light and
  // the dark look.
  static QIcon ButtonIcon(QWidget* widget) {
    QPixmap dots(16, 16);
    dots.fill(Qt::transparent);
    QPainter p(&dots);
    p.setPen(widget->palette().color(QPalette::Text));
    p.drawText(dots.rect(), Qt::AlignCenter, QStringLiteral("..."));
    return QIcon(dots);
  }

  TFormSMDialog* dialog_;
};

// The row navigator: its up arrow goes to the previous row, its down arrow to the next.
class TRowNavigator : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  // QSpinBox passes +1 for the up arrow; turned round, it lowers the value, which is the row
  // number.
  void stepBy(int steps) override { QSpinBox::stepBy(-steps); }

 protected:
  // The arrows' limits have to be swapped along with the steps. On row 0 the up arrow is off and
  // the down arrow on; the inherited rule would do the reverse and block the navigator there.
  StepEnabled stepEnabled() const override {
    StepEnabled enabled = StepNone;
    if (value() > minimum()) enabled |= StepUpEnabled;
    if (value() < maximum()) enabled |= StepDownEnabled;
    return enabled;
  }
};

// The title and hint panels: the form's colour, and on it a rounded frame (outline 0x808080,
// corner size 6) filled with the panel's own colour, its palette's Base.
class TFramedPanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The whole widget is filled first, because the corners outside the rounded frame must show
    // the form's colour. The radius of 3 below is half the corner size of 6.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(QRectF(2, 2, width() - 4, height() - 4), 3, 3);
  }
};

// The description column: the images the caller asks for, before the description.
class TCaptionDelegate : public QStyledItemDelegate {
 public:
  TCaptionDelegate(TFormSMDialog* dialog, QObject* parent) : QStyledItemDelegate(parent), dialog_(dialog) {}

  // Rows without images are left to the base class. For the others the images are drawn first, and
  // the base class then paints the text in the rectangle that remains to their right.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    TSMField* f = Field(index);
    if (!f) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem shifted = option;
    const int edge = dialog_->ScaleValue(kImageEdge);
    int x = option.rect.left() + edge;
    const int w = dialog_->SmImages->Width(), h = dialog_->SmImages->Height();
    // The base class fills just the shifted rectangle, so the strip behind the images needs its
    // background painted here.
    painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>());
    // The strip ends where the caller says, or at the cell's edge.
    for (int position = 0; x < option.rect.right(); ++position) {
      int image = -1, over = -1;
      dialog_->OnGetDodirImageIndex(*dialog_, *f, position, image, over);
      if (image < 0 || image >= dialog_->SmImages->Count()) break;
      // The hover image replaces the normal one at the position MouseOverImages recorded, provided
      // the caller named a valid one.
      const bool mouseOver = index == dialog_->mouseOverRow_ && position == dialog_->mouseOverPos_;
      const int shown = mouseOver && over >= 0 && over < dialog_->SmImages->Count() ? over : image;
      const QRect place(x, option.rect.top() + (option.rect.height() - h) / 2, w, h);
      dialog_->SmImages->Icon(shown).paint(painter, place);
      // The step from image to image must match the division in ImagePositionAt. With images 16
      // wide and an edge of 2, they start at 2, 22 and 42 from the cell's left.
      x += w + 2 * edge;
    }
    shifted.rect.setLeft(x);
    QStyledItemDelegate::paint(painter, shifted, index);
  }

  // The field of a row whose description carries images; nil for others.
  TSMField* Field(const QModelIndex& index) const {
    if (!dialog_->SmImages || !dialog_->OnGetDodirImageIndex || !dialog_->SmData()) return nullptr;
    return dialog_->SmData()->GetField(index.data(kFieldRole).toString());
  }

 private:
  TFormSMDialog* dialog_;
};

// --- the form ------------------------------------------------------------------------------

TFormSMDialog::TFormSMDialog(bool parented, QWidget* parent)
    : TQnDlgForm(parented ? parent : nullptr), parented_(parented) {
  setObjectName(QStringLiteral("FormSMDialog"));
  if (parented) {
    // Without this flag the form, being a dialog, would open as a window of its own instead of
    // inside its host.
    setWindowFlags(Qt::Widget);
    if (parent) {
      // A host that already has a layout keeps it and the form is added to it; otherwise a new
      // layout is installed.
      auto* host = parent->layout() ? parent->layout() : new QVBoxLayout(parent);
      host->setContentsMargins(0, 0, 0, 0);
      host->addWidget(this);
    }
  } else {
    setMinimumSize(ScaleValue(330), ScaleValue(400));
    resize(ScaleValue(318), ScaleValue(462));
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);

  auto* titlePanel = new TFramedPanel(this);
  titlePanel->setObjectName(QStringLiteral("PanelTitle"));
  QPalette titleColours = titlePanel->palette();
  // With Base set to the form's colour the title shows as a mere frame; the hint panel gets its
  // own fill in ShowHint.
  titleColours.setColor(QPalette::Base, titleColours.color(QPalette::Window));
  titlePanel->setPalette(titleColours);
  auto* titleLayout = new QHBoxLayout(titlePanel);
  titleLayout->setSpacing(ScaleValue(8));
  titleImage_ = new QLabel(titlePanel);
  titleImage_->setObjectName(QStringLiteral("ImageTitle"));
  titleImage_->hide();
  title_ = new QLabel(titlePanel);
  title_->setObjectName(QStringLiteral("LabelTitle"));
  title_->setWordWrap(true);
  navigator_ = new TRowNavigator(titlePanel);
  navigator_->setObjectName(QStringLiteral("UpDownNav"));
  navigator_->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  titleLayout->addWidget(titleImage_, 0, Qt::AlignTop);
  titleLayout->addWidget(title_, 1);
  titleLayout->addWidget(navigator_);
  layout->addWidget(titlePanel);

  view_ = new QTreeView(this);
  view_->setObjectName(QStringLiteral("PropertyGrid"));
  view_->setModel(&model_);
  fieldDelegate_ = new TFieldDelegate(this, view_);
  view_->setItemDelegateForColumn(0, new TCaptionDelegate(this, view_));
  view_->setItemDelegateForColumn(1, fieldDelegate_);
  // Editors open without a double click; createEditor decides which cells really get one.
  view_->setEditTriggers(QAbstractItemView::AllEditTriggers);
  view_->setHeaderHidden(true);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Without tracking, the viewport reports mouse moves only while a button is held, and the images
  // would not react to hovering.
  view_->setMouseTracking(true);
  view_->header()->setStretchLastSection(true);
  layout->addWidget(view_, 1);
  // Mouse events of a scroll area arrive at its viewport, so the filter sits there and not on the
  // view.
  view_->viewport()->installEventFilter(this);
  // setModel gives the view a new selection model, so this connection has to come after it. The
  // flag keeps Rebuild, which empties the model, from updating hint and preview for rows that are
  // going away.
  connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
    if (!filling_) CurrentChanged(index);
  });
  connect(fieldDelegate_, &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
            // Qt's delegates close an editor with this hint when Escape is pressed. Other ways of
            // closing it have already passed through setModelData and must not be undone.
            if (hint != QAbstractItemDelegate::RevertModelCache || !editor) return;
            EditUndone(view_->currentIndex().siblingAtColumn(1).data(kFieldRole).toString());
          });

  dwgPanel_ = new QWidget(this);
  dwgPanel_->setObjectName(QStringLiteral("PanelDwg"));
  dwgPanel_->setFixedHeight(ScaleValue(128));
  dwgPanel_->setAutoFillBackground(true);
  QPalette black = dwgPanel_->palette();
  black.setColor(QPalette::Window, Qt::black);
  dwgPanel_->setPalette(black);
  thumbnail_ = CreateDwgThumbnail(dwgPanel_);
  dwgPanel_->hide();
  layout->addWidget(dwgPanel_);

  hintPanel_ = new TFramedPanel(this);
  hintPanel_->setObjectName(QStringLiteral("PanelHint"));
  auto* hintLayout = new QHBoxLayout(hintPanel_);
  hintLayout->setSpacing(ScaleValue(8));
  hintImage_ = new QLabel(hintPanel_);
  hintImage_->setObjectName(QStringLiteral("ImageHint"));
  hintImage_->hide();
  hint_ = new QLabel(hintPanel_);
  hint_->setObjectName(QStringLiteral("LabelHint"));
  hint_->setWordWrap(true);
  hintLayout->addWidget(hintImage_, 0, Qt::AlignVCenter);
  hintLayout->addWidget(hint_, 1);
  minHintHeight_ = ScaleValue(56);
  hintPanel_->setMinimumHeight(minHintHeight_);
  layout->addWidget(hintPanel_);

  archivePanel_ = new QWidget(this);
  archivePanel_->setObjectName(QStringLiteral("PanelArchivio"));
  auto* archiveLayout = new QHBoxLayout(archivePanel_);
  archive_ = new QPushButton(archivePanel_);
  archive_->setObjectName(QStringLiteral("BitBtnArchivio"));
  archive_->setFixedSize(ScaleValue(200), ScaleValue(31));
  archiveLayout->addStretch();
  archiveLayout->addWidget(archive_);
  archiveLayout->addStretch();
  layout->addWidget(archivePanel_);

  buttonPanel_ = new QWidget(this);
  buttonPanel_->setObjectName(QStringLiteral("Panel"));
  auto* buttons = new QHBoxLayout(buttonPanel_);
  buttons->setContentsMargins(0, 0, 0, 0);
  default_ = new QPushButton(buttonPanel_);
  default_->setObjectName(QStringLiteral("ButtonDefault"));
  help_ = new QPushButton(QStringLiteral("?"), buttonPanel_);
  help_->setObjectName(QStringLiteral("ButtonHelp"));
  ok_ = new QPushButton(QStringLiteral("OK"), buttonPanel_);
  ok_->setObjectName(QStringLiteral("ButtonOk"));
  ok_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("Annulla"), buttonPanel_);
  cancel_->setObjectName(QStringLiteral("ButtonCancel"));
  buttons->addWidget(default_);
  buttons->addStretch();
  buttons->addWidget(help_);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addWidget(buttonPanel_);
  // Embedded, the form has no OK of its own; the host can ask for a check through the message
  // handled in WndProc.
  buttonPanel_->setVisible(!parented);

  copyTable_ = new QAction(QStringLiteral("&Copia tabella negli appunti"), this);
  copy_ = new QAction(QStringLiteral("&Copia lista valori"), this);
  paste_ = new QAction(QStringLiteral("&Incolla lista valori"), this);
  close_ = new QAction(QStringLiteral("&Chiudi"), this);
  close_->setVisible(!parented);
  connect(copyTable_, &QAction::triggered, this,
          [this] { QApplication::clipboard()->setText(smdialog::CopyTable(*data_)); });
  connect(copy_, &QAction::triggered, this, [this] {
    const QString text = smdialog::CopyValueList(*data_);
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
  });
  connect(paste_, &QAction::triggered, this, [this] {
    if (smdialog::PasteValueList(*data_, QApplication::clipboard()->text())) Rebuild();
  });
  connect(close_, &QAction::triggered, this, &QDialog::reject);
  connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { ShowContextMenu(p); });

  connect(ok_, &QPushButton::clicked, this, [this] { TryAccept(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(help_, &QPushButton::clicked, this, [this] {
    if (data_ && data_->OnHelpClick) data_->OnHelpClick(*data_);
  });
  connect(default_, &QPushButton::clicked, this, [this] {
    // Refresh updates the existing rows but neither adds nor removes any, so a default that asks
    // for a new initialisation needs the full Rebuild.
    if (data_ && data_->DoDefault()) data_->ForceInit ? Rebuild() : Refresh();
  });
  connect(archive_, &QPushButton::clicked, this, [this] {
    bool changed = false;
    if (data_ && data_->OnDatabaseClick) data_->OnDatabaseClick(*data_, changed);
    if (changed) Rebuild();
  });
  // Edit mode is left before the row changes, and Rebuild enters it again for the new row. Rebuild
  // sets the navigator's value itself, so without the filling test it would come back here and
  // switch rows while filling.
  connect(navigator_, &QSpinBox::valueChanged, this, [this](int row) {
    if (!data_ || filling_) return;
    data_->SetEditMode(false);
    data_->SetCurRow(row);
    Rebuild();
  });
  connect(view_, &QTreeView::collapsed, this, [this](const QModelIndex& index) { GroupToggled(index, false); });
  connect(view_, &QTreeView::expanded, this, [this](const QModelIndex& index) { GroupToggled(index, true); });
  connect(view_, &QTreeView::clicked, this, [this](const QModelIndex& index) { Clicked(index); });
  // The model reports text, flag and colour changes here as well as check marks; CheckChanged
  // sorts out the user's ticks by means of the filling flag.
  connect(&model_, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) { CheckChanged(item); });
  // Remembers a column width set by the user as a share: 240 of 600 pixels is stored as 400.
  // Widths set by LayoutColumns are ignored, since rounding to pixels and back would let the share
  // drift.
  connect(view_->header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    const int width = view_->viewport()->width();
    if (resizing_ || section != 0 || width <= 0) return;
    columnTag_ = smdialog::ColumnShare(size * 1000 / width);
  });
}

// The order matters: callbacks are cut first, then the data is detached from the window and its
// state saved, and it is deleted last because its registry key is still read above. An embedded
// form saves its column share but not its bounds, which belong to the host.
TFormSMDialog::~TFormSMDialog() {
  // The grid and the window outlive this part of the form: neither may call back into it.
  view_->viewport()->removeEventFilter(this);
  fieldDelegate_->disconnect(this);
  if (procSet_) win::SetWindowProc(Handle(), {});
  if (!data_) return;
  data_->SetEditMode(false);  // values reach the rows only through a successful OK
  // The data may outlive the form and must not keep the handle of a window that is gone.
  data_->FormHWND = 0;
  data_->SaveGroupsStatus();
  if (!data_->RegKey.isEmpty()) {
    if (!parented_) RegWriteBounds(data_->RegKey, FormBounds(this));
    RegWriteInt(data_->RegKey, QStringLiteral("ColW"), columnTag_);
  }
  if (OwnDodirData) delete data_;
}

// May be called again. With the same data the grid is rebuilt, but the stored bounds and column
// share are not read again, so what the user has changed meanwhile stays. A null pointer is
// ignored.
void TFormSMDialog::Init(TDodirData* data) {
  if (!data) return;
  const bool fresh = data != data_;
  data_ = data;
  // The procedure is installed once for the form's life; the destructor removes it because it
  // captures this form.
  if (!procSet_) {
    // The window a host holds answers the form's messages (the validation question first).
    win::SetWindowProc(Handle(), [this](win::HWND, win::UINT msg, win::WPARAM w, win::LPARAM l) {
      return Perform(msg, w, l);
    });
    procSet_ = true;
  }
  data_->FormHWND = Handle();
  // Start sizes are in design units and apply when positive. They come before the stored bounds,
  // so that for a dialog a remembered size wins and the start size serves as its default.
  if (data_->StartWidth > 0) resize(ScaleValue(data_->StartWidth), height());
  if (data_->StartHeight > 0) resize(width(), ScaleValue(data_->StartHeight));
  // The group states must be loaded before Rebuild, which reads them to decide which groups to
  // close.
  data_->LoadGroupsStatus();
  Rebuild();
  if (fresh && !data_->RegKey.isEmpty()) {
    // The plain bounds, the present place by default: no maximized state, no centring.
    if (!parented_) SetFormBounds(this, RegReadBounds(data_->RegKey, x(), y(), width(), height()));
    // Without a stored value the columns share the width equally, 500 in a thousand. Rebuild has
    // already laid them out with the old share, so they are laid out once more.
    columnTag_ = smdialog::ColumnShare(RegReadInt(data_->RegKey, QStringLiteral("ColW"), 500, true));
    LayoutColumns();
  }
  copy_->setVisible(data_->CopyPasteEnabled);
  paste_->setVisible(data_->CopyPasteEnabled);
}

void TFormSMDialog::ShowTitle() {
  setWindowTitle(data_->Caption);
  if (!data_->FormIcon.isEmpty()) {
    QImage icon = ResourceImage(data_->FormIcon, QStringLiteral("ico"));
    if (icon.isNull()) icon = ResourceImage(data_->FormIcon, QStringLiteral("png"));
    if (!icon.isNull()) setWindowIcon(QIcon(QPixmap::fromImage(icon)));
  }
  title_->setText(data_->Title);
  titleImage_->hide();
  if (!data_->Title.isEmpty() && !data_->TitleBmp.isEmpty()) {
    const QImage picture = ResourceImage(data_->TitleBmp, QStringLiteral("bmp"));
    if (picture.isNull()) {
      AppMessageBox(QStringLiteral("Resource %1 not found").arg(data_->TitleBmp), win::MB_ICONERROR, Handle());
    } else {
      // Only pictures larger than 64 in one direction are scaled, keeping their proportions: 128
      // by 32 becomes 64 by 16. Smaller ones are shown as they are.
      titleImage_->setPixmap(QPixmap::fromImage(picture.width() > 64 || picture.height() > 64
                                                    ? picture.scaled(64, 64, Qt::KeepAspectRatio)
                                                    : picture));
      titleImage_->show();
    }
  }
  // The parent is the whole title panel, which also holds the navigator, so without a title both
  // are hidden.
  title_->parentWidget()->setVisible(!data_->Title.isEmpty());
}

// Makes the grid anew from the fields: handlers first, then title and buttons, then the rows. The
// rows get their values from Refresh at the end. Needed whenever the set of visible rows may have
// changed; a call while the form is being filled does nothing.
void TFormSMDialog::Rebuild() {
  if (!data_ || filling_) return;
  data_->SetEditMode(true);
  // From here on the form's own changes raise the same signals as the user's; the handlers test
  // this flag and stay quiet.
  filling_ = true;
  // The current row is kept by field name, because clearing the model makes its indexes useless.
  const QString current = view_->currentIndex().siblingAtColumn(1).data(kFieldRole).toString();
  if (data_->OnChangeData) {
    // Hidden fields are included, and this runs before visibility is read below, so a handler can
    // still show or hide fields for the new grid.
    for (const auto& f : data_->Fields()) {
      bool changed = false;
      data_->OnChangeData(*data_, f->Name, csOnInit, changed);
    }
  }
  colors_ = GridColors(IsVclStyleDark(), palette().color(QPalette::Base));
  ShowTitle();
  navigator_->setVisible(data_->ShowNavigator);
  // An empty table would give an upper limit of -1; it is raised to 0 to keep the range valid.
  navigator_->setRange(0, std::max(0, data_->Count() - 1));
  navigator_->setValue(data_->CurRow());
  default_->setVisible(bool(data_->OnDefaultClick));
  default_->setText(data_->DefaultText.isEmpty() ? QStringLiteral("&Predefinito") : data_->DefaultText);
  help_->setVisible(bool(data_->OnHelpClick));
  archivePanel_->setVisible(bool(data_->OnDatabaseClick));
  archive_->setText(data_->DatabaseText.isEmpty() ? QStringLiteral("&Archivio... ") : data_->DatabaseText);
  // A table only to be looked at has nothing to confirm.
  ok_->setVisible(!data_->ViewOnly);
  cancel_->setText(data_->ViewOnly ? QStringLiteral("Chiudi") : QStringLiteral("Annulla"));

  const int topRow = view_->verticalScrollBar()->value();  // the previous top row, restored below
  // Clearing deletes the items that rows_ and groupRows_ point to, so both maps are emptied along
  // with it. The hover position refers to an old row and goes too.
  model_.clear();
  rows_.clear();
  groupRows_.clear();
  activeRow_.clear();
  mouseOverRow_ = QPersistentModelIndex();
  mouseOverPos_ = -1;
  // clear() has also dropped the columns.
  model_.setColumnCount(2);
  QStandardItem* parent = model_.invisibleRootItem();
  QString lastGroup;
  for (const auto& f : data_->Fields()) {
    if (!f->Visible()) continue;
    const QString groupName = data_->GroupDesc(f->Group);
    // A new group row starts whenever the description changes from one visible field to the next,
    // so a group that returns later gets a second row. Fields whose group has no description go to
    // the top level.
    if (groupName != lastGroup) {
      parent = groupName.isEmpty() ? model_.invisibleRootItem() : AddGroupRow(*f);
      lastGroup = groupName;
    }
    auto* caption = new QStandardItem(f->Desc);
    auto* value = new QStandardItem();
    caption->setData(f->Name, kFieldRole);
    value->setData(f->Name, kFieldRole);
    parent->appendRow({caption, value});
    rows_[f->Name] = {caption, value};
  }
  view_->expandAll();
  for (const auto& [item, first] : groupRows_)
    ForGroupRun(*data_, first, [this, item = item](const TSMField& f) {
      if (!f.Expanded) view_->setExpanded(item->index(), false);
    });
  // The flag must be down before Refresh, which would otherwise return at once and leave the value
  // cells empty.
  filling_ = false;
  Refresh();
  view_->doItemsLayout();  // the scroll range of the new rows, laid out only later otherwise
  view_->verticalScrollBar()->setValue(topRow);
  // If the field is no longer shown, no row is made current.
  if (auto it = rows_.find(current); it != rows_.end()) view_->setCurrentIndex(it->second.value->index());
  LayoutColumns();
}

QStandardItem* TFormSMDialog::AddGroupRow(const TSMField& field) {
  auto* group = new QStandardItem(data_->GroupDesc(field.Group));
  auto* empty = new QStandardItem();
  // Enabled but not selectable: the group can be opened and closed, yet it does not become a
  // selected row.
  group->setFlags(Qt::ItemIsEnabled);
  empty->setFlags(Qt::ItemIsEnabled);
  QFont bold = group->font();
  bold.setBold(true);
  group->setFont(bold);
  group->setForeground(colors_.GroupFont);
  group->setBackground(colors_.Group);
  empty->setBackground(colors_.Group);
  model_.appendRow({group, empty});
  // The first visible field stands for the group; ForGroupRun starts from it when the group is
  // opened or closed.
  groupRows_[group] = &field;
  return group;
}

// Brings values, flags and colours of the existing rows up to date and keeps the rows themselves,
// so an open editor survives. Rebuild ends with it, and AfterChange uses it alone when the set of
// rows is unchanged.
void TFormSMDialog::Refresh() {
  if (!data_ || filling_) return;
  filling_ = true;
  for (auto& [name, row] : rows_) {
    TSMField* f = data_->GetField(name);
    if (!f) continue;
    QStandardItem* value = row.value;
    value->setData(data_->GetTag(f->Name), kTagRole);
    if (f->SMType == smBool) {
      value->setCheckable(true);
      // The third state stands for an undefined value, as when several rows differ.
      value->setCheckState(data_->IsValueUndefined(f->Name) ? Qt::PartiallyChecked
                           : data_->GetBool(f->Name)         ? Qt::Checked
                                                             : Qt::Unchecked);
    } else if (f->SMType == smColor && f->Count() == 0) {
      value->setText(QString());
    } else {
      const QString text = data_->DisplayText(*f);
      if (value->text() != text) value->setText(text);
    }
    // A disabled field's row is read-only and drawn so.
    Qt::ItemFlags flags = Qt::ItemIsSelectable;
    if (f->Enabled) flags |= Qt::ItemIsEnabled;
    // Truth values become checkable rather than editable, so no editor opens over the check box. A
    // read-only field stays enabled and selectable, which lets the user move to it and read its
    // hint.
    if (f->Enabled && !f->ReadOnly) flags |= f->SMType == smBool ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    value->setFlags(flags);
    row.caption->setFlags(f->Enabled ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsSelectable);
    PaintRow(*f, row);
  }
  activeRow_.clear();  // the descriptions were drawn afresh
  // The request for a new grid counts as met once the rows are up to date; left set, it would make
  // AfterChange queue a Rebuild for each later change.
  data_->ForceInit = false;
  filling_ = false;
  CurrentChanged(view_->currentIndex());
}

// The states rank invalid, highlighted, read-only, disabled, and the first that applies decides
// the value cell's colours. The description is reset to its plain look beforehand, so that an
// earlier highlight disappears.
void TFormSMDialog::PaintRow(const TSMField& f, const Row& row) {
  QFont captionFont = row.caption->font();
  captionFont.setBold(f.Highlight());
  row.caption->setFont(captionFont);
  row.caption->setBackground(colors_.Desc);
  row.caption->setForeground(palette().color(QPalette::Text));
  QColor back = colors_.Data, fore = palette().color(QPalette::Text);
  if (!f.Valid) {
    back = colors_.Invalid;
  } else if (f.Highlight()) {
    back = colors_.Highlight;
    fore = colors_.HighlightFont;
    row.caption->setBackground(colors_.Highlight);
    row.caption->setForeground(colors_.HighlightFont);
  } else if (f.ReadOnly) {
    back = colors_.Info;
    fore = colors_.InfoFont;
  } else if (!f.Enabled) {
    back = colors_.Disabled;
  }
  // A colour field shows its colour whatever its state, so this comes after the ranking and
  // overrides it.
  if (f.SMType == smColor) back = WinColor(unsigned(data_->GetInt(f.Name)));
  row.value->setBackground(back);
  row.value->setForeground(fore);
}

// The current row's description is drawn bold in the active-row colour; a highlighted
// field keeps its own look and leaves the mark where it was.
void TFormSMDialog::MarkActiveRow(const QString& field) {
  const TSMField* f = data_->GetField(field);
  if (f && f->Highlight()) return;
  if (const auto prev = rows_.find(activeRow_); prev != rows_.end()) {
    const TSMField* pf = data_->GetField(activeRow_);
    if (pf && !pf->Highlight()) {
      QFont font = prev->second.caption->font();
      font.setBold(false);
      prev->second.caption->setFont(font);
      prev->second.caption->setForeground(palette().color(QPalette::Text));
    }
  }
  // The old mark is gone by now, so if the new field has no row, no row counts as active.
  activeRow_.clear();
  const auto row = rows_.find(field);
  if (!f || row == rows_.end()) return;
  QFont font = row->second.caption->font();
  font.setBold(true);
  row->second.caption->setFont(font);
  row->second.caption->setForeground(colors_.ActiveRow);
  activeRow_ = field;
}

void TFormSMDialog::CurrentChanged(const QModelIndex& index) {
  if (!data_) return;
  // The name is read from the value column, so it does not matter which cell of the row became
  // current. When no field is found, the hint and the preview disappear.
  TSMField* f = data_->GetField(index.siblingAtColumn(1).data(kFieldRole).toString());
  const bool wasFilling = filling_;
  filling_ = true;  // the description's look is not an edit
  MarkActiveRow(f ? f->Name : QString());
  filling_ = wasFilling;
  ShowHint(f);
  // Fields that name a block, a symbol or a drawing show its preview under the grid.
  const bool preview = f && f->SMType == smString && f->IsDwgBlock && thumbnail_;
  if (preview) {
    // The panel takes its place first: the picture is drawn at the control's size.
    dwgPanel_->show();
    layout()->activate();
    // An empty answer means there was nothing to draw, so the panel gives its space back to the
    // grid.
    if (ShowFieldPreview(data_->GetStr(f->Name), thumbnail_).isEmpty()) dwgPanel_->hide();
  } else {
    dwgPanel_->hide();
    if (thumbnail_) thumbnail_->clear();
  }
}

// The panel's height is the largest of its minimum, the picture plus a margin and the wrapped text
// plus a margin. Unscaled, a picture 64 high gives 80, while one 30 high leaves the minimum of 56.
void TFormSMDialog::ShowHint(const TSMField* f) {
  QPalette info = hintPanel_->palette();
  info.setColor(QPalette::Base, colors_.Info);
  hintPanel_->setPalette(info);
  int height = minHintHeight_;
  // A picture that is neither a bitmap nor a PNG resource is simply left out.
  QImage picture;
  if (f && !f->HintBmp.isEmpty()) {
    picture = ResourceImage(f->HintBmp, QStringLiteral("bmp"));
    if (picture.isNull()) picture = ResourceImage(f->HintBmp, QStringLiteral("png"));
  }
  hintImage_->setVisible(!picture.isNull());
  if (!picture.isNull()) {
    hintImage_->setPixmap(QPixmap::fromImage(picture));
    height = std::max(height, picture.height() + ScaleValue(16));
  }
  const QString hint = f ? f->Hint : QString();
  hint_->setText(hint);
  if (!hint.isEmpty()) {
    // The text's height depends on the width left beside the picture. That width is kept at 1 or
    // more, for a panel that has not been laid out yet.
    const int textWidth = std::max(1, hintPanel_->width() - hint_->x() - ScaleValue(8));
    height = std::max(height, hint_->heightForWidth(textWidth) + ScaleValue(16));
  }
  const bool show = data_->HintEnabled && (!hint.isEmpty() || !picture.isNull());
  // This compares with the height still in force, so it must be worked out before the new one is
  // set.
  const bool grew = show && (!hintPanel_->isVisible() || hintPanel_->minimumHeight() != height);
  hintPanel_->setMinimumHeight(height);
  hintPanel_->setVisible(show);
  // A taller hint takes space from the grid and may push the current row out of sight.
  if (grew && view_->currentIndex().isValid()) view_->scrollTo(view_->currentIndex());
}

// Turns the share back into pixels: 400 of a 600 wide grid is 240. The value column stretches over
// the rest. Before the grid has a width there is nothing to divide.
void TFormSMDialog::LayoutColumns() {
  const int width = view_->viewport()->width();
  if (width <= 0) return;
  resizing_ = true;
  view_->setColumnWidth(0, width * columnTag_ / 1000);
  resizing_ = false;
}

void TFormSMDialog::resizeEvent(QResizeEvent* event) {
  TQnDlgForm::resizeEvent(event);
  LayoutColumns();
}

QRect TFormSMDialog::CellButtonRect(const QModelIndex& index) const {
  // An empty rectangle contains no point, so callers can test a position without asking first
  // whether the cell has a button.
  if (index.column() != 1 || !fieldDelegate_->HasButton(index)) return {};
  return TFieldDelegate::ButtonRect(view_->visualRect(index));
}

int TFormSMDialog::ImagePositionAt(const QModelIndex& index, const QPoint& pos) const {
  if (index.column() != 0 || !SmImages || !OnGetDodirImageIndex || !data_) return -1;
  TSMField* f = data_->GetField(index.data(kFieldRole).toString());
  if (!f) return -1;
  const int edge = ScaleValue(kImageEdge);
  const int x = pos.x() - view_->visualRect(index).left();
  if (x < 0) return -1;
  // Each image takes a slot of its width plus an edge on both sides, as in
  // TCaptionDelegate::paint. With width 16 and edge 2 the slot is 20, so x = 25 falls in position
  // 1. The caller is then asked whether there is an image at that position.
  const int position = x / (2 * edge + SmImages->Width());
  int image = -1, over = -1;
  const_cast<TFormSMDialog*>(this)->OnGetDodirImageIndex(*const_cast<TFormSMDialog*>(this), *f, position, image, over);
  return image >= 0 ? position : -1;
}

void TFormSMDialog::MouseOverImages(const QModelIndex& index, int position) {
  const QPersistentModelIndex row = position >= 0 ? QPersistentModelIndex(index) : QPersistentModelIndex();
  // Mouse moves arrive in quick succession; the grid is repainted only when the pointer has
  // reached another image or left them.
  if (row == mouseOverRow_ && position == mouseOverPos_) return;
  mouseOverRow_ = row;
  mouseOverPos_ = position;
  view_->viewport()->update();
}

bool TFormSMDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched != view_->viewport()) return TQnDlgForm::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Resize:
      // The grid's own width settles after the form's: the columns follow it.
      LayoutColumns();
      break;
    case QEvent::MouseMove: {
      const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
      const QModelIndex index = view_->indexAt(pos);
      MouseOverImages(index, ImagePositionAt(index, pos));
      break;
    }
    case QEvent::Leave:
      MouseOverImages({}, -1);
      break;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !data_) break;
      const QPoint pos = mouse->position().toPoint();
      const QModelIndex index = view_->indexAt(pos);
      // A press on a cell's button is the button's, not the start of an edit.
      if (CellButtonRect(index).contains(pos)) {
        view_->setCurrentIndex(index);
        if (TSMField* f = data_->GetField(index.data(kFieldRole).toString())) CellButtonClicked(*f);
        // Returning true keeps the press from the view.
        return true;
      }
      const int position = ImagePositionAt(index, pos);
      if (position >= 0 && OnDodirImageClick) {
        // The press is not consumed here: the view still receives it and selects the row as usual.
        if (TSMField* f = data_->GetField(index.data(kFieldRole).toString())) OnDodirImageClick(*this, *f, position);
      }
      break;
    }
    default:
      break;
  }
  return TQnDlgForm::eventFilter(watched, event);
}

// Sets the state of all fields, hidden ones included, and leaves it to Rebuild to open or close
// the groups from it.
void TFormSMDialog::Collapse(bool collapse) {
  if (!data_) return;
  for (const auto& f : data_->Fields()) f->Expanded = !collapse;
  Rebuild();
}

// The group's state goes with its fields, so that it is kept under RegKey.
void TFormSMDialog::GroupToggled(const QModelIndex& index, bool expanded) {
  // Group rows are keyed by the item in their first column, whichever column the index names.
  const auto it = groupRows_.find(model_.itemFromIndex(index.siblingAtColumn(0)));
  if (filling_ || it == groupRows_.end()) return;
  ForGroupRun(*data_, it->second, [expanded](TSMField& f) { f.Expanded = expanded; });
}

// A check box's new state counts at once.
void TFormSMDialog::CheckChanged(QStandardItem* item) {
  if (filling_ || !item->isCheckable() || !data_) return;
  bool refresh = false;
  data_->TakeValue(item->data(kFieldRole).toString(),
                   item->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"), refresh);
  if (refresh) AfterChange();
}

// A read-only field with a click handler has nothing to type: the whole cell is its button.
void TFormSMDialog::Clicked(const QModelIndex& index) {
  if (!data_ || index.column() != 1) return;
  TSMField* f = data_->GetField(index.data(kFieldRole).toString());
  // A read-only field needs a click handler to react here; an editable one reacts only if it is a
  // colour without items. Other editable cells open an editor instead.
  if (f && f->Enabled && (f->ReadOnly ? bool(f->OnFieldClick) : f->SMType == smColor && f->Count() == 0))
    CellButtonClicked(*f);
}

void TFormSMDialog::CellButtonClicked(TSMField& f) {
  if (!f.Enabled) return;
  // A click handler takes precedence, so a colour field that has one does not open the colour
  // dialog.
  if (f.OnFieldClick) {
    // Embedded, only the clicked field is told; as a dialog every field is.
    if (data_->ClickField(f.Name, !parented_)) AfterChange();
    return;
  }
  // A read-only colour is only shown: its button opens no colour dialog.
  if (f.SMType != smColor || f.ReadOnly) return;
  QColor chosen = WinColor(unsigned(data_->GetInt(f.Name)));
  if (!qn::ChooseColor(chosen, this)) return;
  // Puts the bytes back in Windows order, the reverse of WinColor: red 0x12, green 0x34 and blue
  // 0x56 give 0x563412.
  data_->SetValue(f.Name, int(unsigned(chosen.red()) | unsigned(chosen.green()) << 8 | unsigned(chosen.blue()) << 16));
  AfterChange();
}

void TFormSMDialog::EditStarted(const QModelIndex& index) {
  typedField_.clear();
  // The text is kept as displayed, and the undefined state separately, since EditUndone has to
  // restore both.
  orgValue_ = index.data().toString();
  orgUndefined_ = data_->IsValueUndefined(index.data(kFieldRole).toString());
}

void TFormSMDialog::CellTextChanged(const QString& field, const QString& text) {
  if (filling_ || !data_ || data_->ChangeOnEndCellEdit) return;
  bool refresh = false;
  const bool taken = data_->TakeValue(field, text, refresh);
  typedField_ = field;
  // Stored is what the data made of the text, not the text itself, because TypedHere compares it
  // with the data. Both marks must be set before AfterChange, whose refresh can make the view ask
  // setEditorData to refill the editor being typed in.
  typedValue_ = data_->GetStr(field);
  if (taken && refresh) AfterChange();
}

bool TFormSMDialog::TypedHere(const QString& field) const {
  // True as long as the value is still the one the typing produced. If a handler has changed it
  // since, the editor is no longer up to date and setEditorData fills it again.
  return !typedField_.isEmpty() && field == typedField_ && data_->GetStr(field) == typedValue_;
}

void TFormSMDialog::EditEnded(const QString& field, const QString& text) {
  if (filling_ || !data_) return;
  bool refresh = false;
  // Taken at every change, the text is already the value and nothing more happens here.
  data_->TakeValue(field, text, refresh);
  // Correction waits until the edit ends. Done at each keystroke, a minimum of 10 would already
  // reject the 1 of a typed 15.
  data_->CorrectValue(field);
  // The cell shows the value in the field's format, corrected or not.
  AfterChange();
}

// Undone the way it was taken: only what was taken before the edit ended goes back.
void TFormSMDialog::EditUndone(const QString& field) {
  const TSMField* f = data_ ? data_->GetField(field) : nullptr;
  // When the table takes values at the end of an edit, nothing was stored yet, except a choice
  // from a closed list, which counts at once.
  if (!f || (data_->ChangeOnEndCellEdit && !(f->FixedItems && f->Count() > 0))) return;
  bool refresh = false;
  data_->TakeValue(field, orgValue_, refresh);
  // The flag comes after the text, so that it is the final state of the value.
  if (orgUndefined_) data_->SetValueUndefined(field, true);
  AfterChange();
}

void TFormSMDialog::AfterChange() {
  if (!data_->ForceInit) {
    Refresh();
    return;
  }
  // A new grid would take away the editor or the check box that reported the change: it
  // follows once the event is over.
  if (changePending_) return;
  changePending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before Rebuild, so that a change made by a handler during it can queue another.
        // The call is bound to this form, and Qt drops it if the form is destroyed first.
        changePending_ = false;
        Rebuild();
      },
      Qt::QueuedConnection);
}

// indexWidget also finds the editor the view has opened on the current cell. The two signals do
// what the delegate does at the end of an edit: the first leads through setModelData to EditEnded,
// and the second closes the editor with a hint that does not trigger EditUndone.
void TFormSMDialog::CommitEditor() {
  QWidget* editor = view_->indexWidget(view_->currentIndex());
  if (!editor) return;
  emit fieldDelegate_->commitData(editor);
  emit fieldDelegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Without data there is nothing to object to, so the answer is true. After a failed check the row
// named in FocusOnField becomes current, so the user sees where to correct.
bool TFormSMDialog::ValidateData() {
  if (!data_) return true;
  // The text being typed counts before the rules are asked.
  CommitEditor();
  if (data_->Validate()) return true;
  FocusField(data_->FocusOnField);
  return false;
}

void TFormSMDialog::TryAccept() {
  if (ValidateData()) accept();
}

void TFormSMDialog::FocusField(const QString& name) {
  // A field that is unknown or hidden has no row, and the focus then stays where it is.
  const auto it = rows_.find(name);
  if (it == rows_.end()) return;
  view_->setFocus();
  view_->setCurrentIndex(it->second.value->index());
}

void TFormSMDialog::ShowContextMenu(const QPoint& pos) {
  // The clipboard may have changed since the last time, so it is looked at whenever the menu
  // opens.
  paste_->setEnabled(smdialog::CanPaste(QApplication::clipboard()->text()));
  QMenu menu(this);
  menu.addAction(copyTable_);
  menu.addSeparator();
  menu.addAction(copy_);
  menu.addAction(paste_);
  menu.addSeparator();
  menu.addAction(close_);
  // A scroll area reports the position relative to its viewport, so it is the viewport that maps
  // it to the screen.
  menu.exec(view_->viewport()->mapToGlobal(pos));
}

void TFormSMDialog::WndProc(TMessage& message) {
  TQnDlgForm::WndProc(message);
  // A result of 1 tells the sender that the data was refused; otherwise the result stays as the
  // base class left it. The base runs first so that it cannot overwrite the refusal.
  if (message.Msg == WM_SMDATA_VALIDATE && !ValidateData()) message.Result = 1;
}

// The data is taken by reference and kept by address, so it must live as long as the form. A form
// made without a parent has to be deleted by the caller.
TFormSMDialog* CreateDodirDataDialog(TDodirData& data, QWidget* parent, bool parented) {
  auto* dialog = new TFormSMDialog(parented, parent);
  dialog->AfterConstruction();
  dialog->Init(&data);
  return dialog;
}

bool ShowDodirDataDialog(TDodirData& data) {
  // The dialog is destroyed before the function returns, so by then its destructor has saved the
  // layout and detached the data from the window.
  std::unique_ptr<TFormSMDialog> dialog(CreateDodirDataDialog(data, nullptr, false));
  return qn::ExecModal(*dialog) == QDialog::Accepted;
}

}  // namespace qn
