// The options dialogs of table kinds.
#include "components/tables/table_options_dialogs.h"

#include "common/forms/modal_script.h"
#include "common/messages/resource_text.h"
#include "common/modules/debug_module.h"
#include "common/settings/registry_routines.h"
#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "components/common/attr_routines.h"
#include "components/tables/table_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qn::partkit {

namespace {

// Field name of the column put together from two others. Its prompt gives the caption of the
// revision dialog, and it is left out of the choices there.
const QString kBilingualColumn = QStringLiteral("BILINGUAL_TITLE");
// Bits 1 to 3 (0x000E) for the check boxes and bits 8 to 15 (0xFF00) for the suffix. Flags clears
// exactly these before writing them anew.
constexpr int32_t kSymbolListMask = 0xFF0E;

// OK and Annulla under the form's content; the OK button.
QPushButton* AddOkCancel(QDialog* form, QVBoxLayout* layout) {
  auto* ok = new QPushButton(ResourceText("OK"), form);
  auto* cancel = new QPushButton(ResourceText("Annulla"), form);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, form, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, form, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  // Returned for forms that tie the button to their input, as TFormRevisOptions does.
  return ok;
}

}  // namespace

// Passes each member's present value as the default, so a newly made object yields its initial
// values, such as the prefix "Tr" and the start 1, where nothing is stored.
void TDuctOptions::Read(const QString& regKey) {
  LanePrefix = RegReadStr(regKey, QStringLiteral("LanePrefix"), LanePrefix, true);
  AlwaysMarker = RegReadBool(regKey, QStringLiteral("AlwaysMarker"), AlwaysMarker);
  LaneStartWith = RegReadInt(regKey, QStringLiteral("LaneStartWith"), LaneStartWith, true);
  LaneFormat = RegReadInt(regKey, QStringLiteral("LaneFormat"), LaneFormat, true);
}

// The value names must stay the same as in Read, or stored options would no longer be found.
void TDuctOptions::Write(const QString& regKey) const {
  RegWriteStr(regKey, QStringLiteral("LanePrefix"), LanePrefix);
  RegWriteBool(regKey, QStringLiteral("AlwaysMarker"), AlwaysMarker);
  RegWriteInt(regKey, QStringLiteral("LaneStartWith"), LaneStartWith);
  RegWriteInt(regKey, QStringLiteral("LaneFormat"), LaneFormat);
}

TFormDuctUtOptions::TFormDuctUtOptions(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Opzioni"));
  EditPrefix = new QLineEdit(this);
  // The line edit cuts longer text also when it is set from code, so a longer stored prefix shows
  // its first four characters.
  EditPrefix->setMaxLength(4);
  CheckBoxAlways = new QCheckBox(ResourceText("Inserisci &marcatore anche su tratte vuote"), this);
  UpDownStart = new QSpinBox(this);
  // The spin box brings a value outside this range to the nearest limit. A stored 20000 shows as
  // 10000 and is written back so on OK.
  UpDownStart->setRange(0, 10000);
  ComboBoxFormat = new QComboBox(this);
  // The index in this list is what gets stored as LaneFormat, so the order of the entries is part
  // of the stored data: "001" is 3.
  ComboBoxFormat->addItems({QStringLiteral("-"), "1", "01", "001", "0001"});
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->addRow(ResourceText("Prefisso:"), EditPrefix);
  form->addRow(CheckBoxAlways);
  form->addRow(ResourceText("Inizia d&a:"), UpDownStart);
  form->addRow(ResourceText("&Formato:"), ComboBoxFormat);
  layout->addLayout(form);
  AddOkCancel(this, layout);
}

void TFormDuctUtOptions::Show(const TDuctOptions& options) {
  EditPrefix->setText(options.LanePrefix);
  CheckBoxAlways->setChecked(options.AlwaysMarker);
  UpDownStart->setValue(options.LaneStartWith);
  // An index the list does not have shows as no selection. Values then returns -1, which Show
  // displays as no selection again.
  ComboBoxFormat->setCurrentIndex(options.LaneFormat >= 0 && options.LaneFormat < ComboBoxFormat->count() ? options.LaneFormat : -1);
}

// Sets every member from the controls, so the result does not depend on the object given to Show.
TDuctOptions TFormDuctUtOptions::Values() const {
  TDuctOptions options;
  options.LanePrefix = EditPrefix->text();
  options.AlwaysMarker = CheckBoxAlways->isChecked();
  options.LaneStartWith = UpDownStart->value();
  options.LaneFormat = ComboBoxFormat->currentIndex();
  return options;
}

TFormElSimbOptions::TFormElSimbOptions(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Opzioni"));
  // The order counts: caption i belongs to bit i + 1 of the flags.
  const char* captions[] = {"&Escludi i simboli di schemistica privi di descrizione (etichetta FUNZIONE)",
                            "I&ncludi i simboli di impiantistica", "I&ncludi i simboli di layout quadro"};
  auto* layout = new QVBoxLayout(this);
  for (int i = 0; i < 3; ++i) {
    CheckBox[i] = new QCheckBox(ResourceText(captions[i]), this);
    layout->addWidget(CheckBox[i]);
  }
  // Initial state of a form that has not been given any flags; ShowFlags sets all three boxes
  // anew.
  CheckBox[0]->setChecked(true);
  ComboBoxSuffix = new QComboBox(this);
  // The index is stored in bits 8 to 15, so new entries belong at the end. Otherwise stored flags
  // would select another suffix.
  ComboBoxSuffix->addItems({ResourceText("<Nessuno>"), "LNG_ITA", "LNG_ENG", "LNG_FRA", "LNG_DEU", "LNG_SPA", "LNG_ALT"});
  ComboBoxSuffix->setCurrentIndex(0);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(ResourceText("Suffisso traduzione:"), this));
  row->addWidget(ComboBoxSuffix, 1);
  layout->addLayout(row);
  AddOkCancel(this, layout);
}

// Example: 0x0204 has bit 2 set, which checks the second box, and 2 in the upper byte, which
// selects "LNG_ENG".
void TFormElSimbOptions::ShowFlags(int32_t flags) {
  for (int i = 0; i < 3; ++i) CheckBox[i]->setChecked((flags >> (i + 1)) & 1);
  const int suffix = (flags >> 8) & 0xFF;
  // The stored 255 for "no selection" lies beyond the list and gives -1 again, so it survives a
  // round trip through the dialog.
  ComboBoxSuffix->setCurrentIndex(suffix < ComboBoxSuffix->count() ? suffix : -1);
}

int32_t TFormElSimbOptions::Flags(int32_t flags) const {
  // Clears the dialog's own bits first, since the lines below can only set bits. With 0x0205, the
  // first box checked and suffix 3, this leaves 0x0001 and the result is 0x0303.
  int32_t result = flags & ~kSymbolListMask;
  for (int i = 0; i < 3; ++i)
    if (CheckBox[i]->isChecked()) result |= 1 << (i + 1);
  // No selection stores the list's index -1, cut to the eight bits of the field.
  result |= (ComboBoxSuffix->currentIndex() & 0xFF) << 8;
  return result;
}

TFormRevisOptions::TFormRevisOptions(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Opzioni"));
  EditIndicator = new QLineEdit(this);
  ComboBoxFirst = new QComboBox(this);
  ComboBoxSecond = new QComboBox(this);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->addRow(ResourceText("Indicatore revisione:"), EditIndicator);
  layout->addLayout(form);
  auto* composition = new QLabel(this);
  // Setup finds the label by this name and uses the result without a test, so both places must
  // change together.
  composition->setObjectName(QStringLiteral("LabelComposition"));
  layout->addWidget(composition);
  auto* lists = new QFormLayout;
  lists->addRow(ResourceText("Primo titolo:"), ComboBoxFirst);
  lists->addRow(ResourceText("Secondo titolo:"), ComboBoxSecond);
  layout->addLayout(lists);
  ButtonOk = AddOkCancel(this, layout);
  // The edit starts empty and textChanged fires only on a change, so the disabled state has to be
  // set by hand once.
  ButtonOk->setEnabled(false);
  // Uses the same trimming as RevisionText, so an indicator made of blanks alone does not enable
  // the button.
  connect(EditIndicator, &QLineEdit::textChanged, this,
          [this](const QString& text) { ButtonOk->setEnabled(!text.trimmed().isEmpty()); });
}

void TFormRevisOptions::Setup(const RTableOptions& options) {
  // The caption follows the prompt the record gives its bilingual column, with a fixed text where
  // the record has no such column.
  const TAttr* bilingual = FindAttrByValue(options.Columns, kBilingualColumn);
  const QString caption = bilingual ? AttrPrompt(*bilingual) : ResourceText("Titolo/Title");
  CompositionCaption = ResourceText("Composizione colonna \"%1\":").arg(caption);
  findChild<QLabel*>(QStringLiteral("LabelComposition"))->setText(CompositionCaption);
  for (QComboBox* list : {ComboBoxFirst, ComboBoxSecond}) {
    list->clear();
    // Entries show the prompt but carry the field name as data. The record stores field names, so
    // a changed title does not break a stored choice.
    for (const TAttr* column = options.Columns; column; column = column->Next)
      if (AttrValue(*column) != kBilingualColumn) list->addItem(AttrPrompt(*column), AttrValue(*column));
    // A combo box selects its first entry by itself when filled from empty. Without this line a
    // column nobody chose would be stored.
    list->setCurrentIndex(-1);
  }
  // Works on a copy that the three cuts consume from the front: "R¦F1¦F2" gives the indicator "R",
  // then the fields "F1" and "F2".
  QString text = FieldText(options.UserString);
  EditIndicator->setText(CutToken(text, QChar(TITLE_WIDTH_SEPARATOR)));
  const QString first = CutToken(text, QChar(TITLE_WIDTH_SEPARATOR));
  const QString second = CutToken(text, QChar(TITLE_WIDTH_SEPARATOR));
  // An empty part keeps the box without a selection. A field the list does not hold has the same
  // result, because findData returns -1.
  if (!first.isEmpty()) ComboBoxFirst->setCurrentIndex(ComboBoxFirst->findData(first));
  if (!second.isEmpty()) ComboBoxSecond->setCurrentIndex(ComboBoxSecond->findData(second));
}

// A box without a selection has no data and adds an empty part, so the separators stay in place:
// the indicator "R" alone gives "R¦¦".
QString TFormRevisOptions::RevisionText() const {
  const QChar separator(TITLE_WIDTH_SEPARATOR);
  return (EditIndicator->text().trimmed() + separator + ComboBoxFirst->currentData().toString() + separator +
          ComboBoxSecond->currentData().toString())
      .left(255);
}

void ShowTableOptions(win::HWND owner, RTableOptions& options, const QString& regKey) {
  switch (options.TableId) {
    case 4:
    case 5:
    case 36: {
      TFormRevisOptions form;
      form.Setup(options);
      // The record is written on acceptance alone; cancelling leaves UserString as it was.
      if (qn::ExecModal(form) == QDialog::Accepted) SetFieldText(options.UserString, form.RevisionText());
      break;
    }
    case 7: {
      TFormElSimbOptions form;
      form.ShowFlags(options.UserQta);
      // The present flags go in again so that the bits outside the dialog's fields pass through
      // unchanged.
      if (qn::ExecModal(form) == QDialog::Accepted) options.UserQta = form.Flags(options.UserQta);
      break;
    }
    case 16:
      ShowPreferencesPlus(5);
      break;
    case 20:
    case 31:
    case 32: {
      // The three kinds share one set of values, so a change made from one kind shows in the
      // others. The choice is kept in the registry, and the record is not changed.
      const QString key = TableRegKey(20);
      TDuctOptions values;
      values.Read(key);
      TFormDuctUtOptions form;
      form.Show(values);
      if (qn::ExecModal(form) == QDialog::Accepted) form.Values().Write(key);
      break;
    }
    default:
      break;
  }
  (void)owner;
  (void)regKey;
}

}  // namespace qn::partkit
