#include "components/symbols/attribute_dialogs.h"

#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"
#include "common/text/text_routines.h"
#include "components/common/general_routines.h"
#include "controls/acad_color_combo_box.h"
#include "controls/cedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qn::partkit {

namespace {

// Typed text loses the field separator (and the tag its lower case) at once, so a stored
// definition keeps its fields in place.
QLineEdit* DefinitionEdit(QWidget* owner, bool upperCase) {
  auto* edit = new QLineEdit(owner);
  edit->setMaxLength(PARTKIT_ATTREX_TEXT_CHARS - 1);
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, upperCase](const QString& text) {
    QString clean = WithoutAttrSeparator(text);
    if (upperCase) clean = clean.toUpper();
    if (clean == text) return;
    const int cursor = edit->cursorPosition() - int(text.size() - clean.size());
    edit->setText(clean);
    edit->setCursorPosition(std::max(0, cursor));
  });
  return edit;
}

void AddOkCancel(QDialog* dialog, QVBoxLayout* layout, const std::function<void()>& onOk) {
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(ResourceText("OK"), dialog);
  auto* cancel = new QPushButton(ResourceText("Annulla"), dialog);
  ok->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  QObject::connect(ok, &QPushButton::clicked, dialog, onOk);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

// The height of several records that differ shows "<Varie>" until a height is typed: leaving
// the field untouched keeps it, where the edit would show (and OK would write) the 0 it reads.
class THeightEdit : public TCEdit {
 public:
  using TCEdit::TCEdit;

 protected:
  void focusOutEvent(QFocusEvent* event) override {
    const bool various = text() == VariousText();
    TCEdit::focusOutEvent(event);
    if (various) SetTextQuietly(VariousText());
  }
};

void SelectCode(QComboBox* box, int code) { box->setCurrentIndex(code >= 0 && code < box->count() ? code : -1); }

void Refuse(QWidget* dialog, QLineEdit* field, const char* message) {
  AppMessageBox(ResourceText(message), win::MB_OK | win::MB_ICONINFORMATION, static_cast<TQnDlgStdForm*>(dialog)->Handle());
  field->setFocus();
}

}  // namespace

QString VariousText() { return ResourceText("<Varie>"); }

// --- Attribute dialog -----------------------------------------------------------------

TFormAttributeEditor::TFormAttributeEditor(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Edita attributi"));
  SetBorderStyle(bsDialog);
  auto* layout = new QVBoxLayout(this);

  auto* data = new QGroupBox(ResourceText("Dati"), this);
  auto* dataForm = new QFormLayout(data);
  EditTag = DefinitionEdit(data, true);
  EditPrompt = DefinitionEdit(data, false);
  EditValue = DefinitionEdit(data, false);
  dataForm->addRow(ResourceText("&Attributo:"), EditTag);
  dataForm->addRow(ResourceText("&Messaggio:"), EditPrompt);
  dataForm->addRow(ResourceText("Valore &predefinito"), EditValue);
  layout->addWidget(data);

  auto* props = new QGroupBox(ResourceText("Proprietà"), this);
  auto* propsForm = new QFormLayout(props);
  EditStyle = DefinitionEdit(props, false);
  EditStyle->setText(QStringLiteral("SIMPLEX"));
  CEditHeight = new THeightEdit(props);
  CEditHeight->SetDecSeparator(QLatin1Char('.'));
  CEditHeight->SetDisplayFormat(QStringLiteral("#,##0.0"));
  CEditHeight->SetValue(2.5);
  ComboBoxAlHorz = new QComboBox(props);
  for (const char* item : {"Sinistra", "Centro", "Destra", "Allineato", "Medio", "Adatta"}) ComboBoxAlHorz->addItem(ResourceText(item));
  ComboBoxAlVert = new QComboBox(props);
  for (const char* item : {"Base", "Sotto", "Medio", "Sopra"}) ComboBoxAlVert->addItem(ResourceText(item));
  ColorComboBox = new TAcadColorComboBox(props);
  ColorComboBox->SetColorSelect(0);
  ColorComboBox->OnChangeColor = [this] { colorChosen_ = true; };
  CheckBoxInvisible = new QCheckBox(ResourceText("&Invisibile"), props);
  propsForm->addRow(ResourceText("&Stile del testo:"), EditStyle);
  propsForm->addRow(ResourceText("&Altezza:"), CEditHeight);
  propsForm->addRow(ResourceText("Allin. &orizzontale:"), ComboBoxAlHorz);
  propsForm->addRow(ResourceText("Allin. &verticale:"), ComboBoxAlVert);
  propsForm->addRow(ResourceText("&Colore:"), ColorComboBox);
  propsForm->addRow(CheckBoxInvisible);
  layout->addWidget(props);
  AddOkCancel(this, layout, [this] { OkClicked(); });
}

void TFormAttributeEditor::Init(const TLocalAttrs* localAttrs, const TAttrProfile* activeProfile) {
  FLocalAttrs = localAttrs;
  FActiveProfile = activeProfile;
}

void TFormAttributeEditor::Load(PAttrEx attr, bool locked) {
  FAttr = attr;
  int records = 0;
  if (attr) {
    const TAttrEx& first = *attr;
    const double height = first.Height;
    EditTag->setText(AttrExText(first.Tag));
    EditPrompt->setText(AttrExText(first.Prompt));
    EditValue->setText(AttrExText(first.Value));
    EditStyle->setText(AttrExText(first.Style));
    CEditHeight->SetValue(height);
    SelectCode(ComboBoxAlHorz, first.HAlign);
    SelectCode(ComboBoxAlVert, first.VAlign);
    ColorComboBox->SetColorSelect(first.Color);
    colorChosen_ = first.Color >= 0 && first.Color <= 256;
    CheckBoxInvisible->setChecked(first.Invisible != 0);
    for (PAttrEx other = attr; other; other = other->Next) {
      ++records;
      if (other == attr) continue;
      const auto mark = [](QLineEdit* edit, const QString& value) {
        if (edit->text() != value) edit->setText(VariousText());
      };
      mark(EditTag, AttrExText(other->Tag));
      mark(EditPrompt, AttrExText(other->Prompt));
      mark(EditValue, AttrExText(other->Value));
      mark(EditStyle, AttrExText(other->Style));
      if (double(other->Height) != height) CEditHeight->setText(VariousText());
      if (other->HAlign != first.HAlign) ComboBoxAlHorz->setCurrentIndex(-1);
      if (other->VAlign != first.VAlign) ComboBoxAlVert->setCurrentIndex(-1);
      if (other->Color != first.Color) colorChosen_ = false;
      if ((other->Invisible != 0) != (first.Invisible != 0)) {
        CheckBoxInvisible->setTristate(true);
        CheckBoxInvisible->setCheckState(Qt::PartiallyChecked);
      }
    }
  }
  if (!colorChosen_) ColorComboBox->setCurrentIndex(-1);
  EditTag->setEnabled(!locked && records <= 1);
  EditPrompt->setEnabled(!locked);
}

void TFormAttributeEditor::Save(PAttrEx attr) const {
  const auto isVarious = [](const QString& text) { return CompareTagsNoCase(text, VariousText()) == 0; };
  for (; attr; attr = attr->Next) {
    const auto store = [&isVarious](const QLineEdit* edit, qn_attr_char(&field)[PARTKIT_ATTREX_TEXT_CHARS]) {
      if (!isVarious(edit->text())) SetAttrExText(field, WithoutAttrSeparator(edit->text()));
    };
    store(EditTag, attr->Tag);
    store(EditPrompt, attr->Prompt);
    store(EditValue, attr->Value);
    store(EditStyle, attr->Style);
    if (CEditHeight->text() != VariousText()) attr->Height = CEditHeight->Value();
    if (ComboBoxAlHorz->currentIndex() >= 0) attr->HAlign = ComboBoxAlHorz->currentIndex();
    if (ComboBoxAlVert->currentIndex() >= 0) attr->VAlign = ComboBoxAlVert->currentIndex();
    if (colorChosen_) attr->Color = ColorComboBox->ColorSelect();
    if (CheckBoxInvisible->checkState() != Qt::PartiallyChecked)
      attr->Invisible = CheckBoxInvisible->isChecked() ? -1 : 0;
  }
}

bool TFormAttributeEditor::TagIsFree(const QString& tag) const {
  // Per list: does another record bear the tag, and is the edited record its only holder.
  bool localConflict = false, localOnlySelf = false;
  if (FLocalAttrs) {
    bool any = false;
    for (const auto& [localTag, record] : *FLocalAttrs) {
      if (localTag != tag) continue;
      any = true;
      if (record != FAttr) localConflict = true;
    }
    localOnlySelf = any && !localConflict;
  }
  bool profileConflict = false, profileOnlySelf = false;
  int at = 0;
  if (FActiveProfile && FActiveProfile->Find(tag, at)) {
    for (; at < FActiveProfile->Count() && CompareTagsNoCase(AttrExText(FActiveProfile->Items(at)->Tag), tag) == 0; ++at)
      if (FActiveProfile->Items(at) != FAttr) profileConflict = true;
    profileOnlySelf = !profileConflict;
  }
  return (!localConflict && !profileConflict) || localOnlySelf || profileOnlySelf;
}

void TFormAttributeEditor::OkClicked() {
  if (!EditTag->isEnabled()) {
    accept();
    return;
  }
  const QString tag = EditTag->text().trimmed();
  if (tag.isEmpty()) return Refuse(this, EditTag, "Editare l'etichetta dell'attributo.");
  if (!TagIsFree(tag))
    return Refuse(this, EditTag, "L'attributo specificato è già presente in lista. Modificare il nome dell'attributo.");
  accept();
}

// --- Profile dialog -----------------------------------------------------------------------

TFormProfileEditor::TFormProfileEditor(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Edita profilo"));
  SetBorderStyle(bsDialog);
  auto* layout = new QVBoxLayout(this);
  auto* data = new QGroupBox(ResourceText("Dati di profilo"), this);
  auto* form = new QFormLayout(data);
  EditName = new QLineEdit(data);
  EditDesc = new QLineEdit(data);
  form->addRow(ResourceText("&Nome:"), EditName);
  form->addRow(ResourceText("&Descrizione:"), EditDesc);
  layout->addWidget(data);
  AddOkCancel(this, layout, [this] { OkClicked(); });
}

void TFormProfileEditor::Init(const TAttrProfiles* profiles, const TAttrProfile* profile) {
  FProfiles = profiles;
  FThisProfile = profile;
  if (profile) {
    EditName->setText(profile->Name);
    EditDesc->setText(profile->Desc);
  }
}

void TFormProfileEditor::OkClicked() {
  const QString name = EditName->text().trimmed();
  if (name.isEmpty()) return Refuse(this, EditName, "Editare il nome del profilo.");
  const TAttrProfile* holder = FProfiles ? FProfiles->Find(name) : nullptr;
  if (holder && holder != FThisProfile)
    return Refuse(this, EditName, "Il nome editato appartiene ad un profilo già esistente. Editare un nuovo nome.");
  accept();
}

// --- Pin dialog -----------------------------------------------------------------------------

namespace {

constexpr int ValueModeCount = 6;

int IndexText(const QLineEdit* edit) {
  bool ok = false;
  const int value = edit->text().toInt(&ok);
  return ok ? value : 1;
}

}  // namespace

QString TFormPinEditor::RegKey() { return QStringLiteral("Software\\Norvane\\R12.2\\Partkit\\PinEditor"); }

TFormPinEditor::TFormPinEditor(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Dati sui pin da inserire"));
  SetBorderStyle(bsDialog);
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(ResourceText("Definisci i dati sui pin da inserire"), this);
  auto* form = new QFormLayout(group);
  EditTagIndex = new QLineEdit(group);
  auto* tagUpDown = new TUpDown(group);
  auto* tagRow = new QHBoxLayout;
  tagRow->addWidget(EditTagIndex);
  tagRow->addWidget(tagUpDown);
  auto* tagLabel = new QLabel(ResourceText("&Indice di partenza per l'attributo:"), group);
  tagLabel->setBuddy(EditTagIndex);
  form->addRow(tagLabel, tagRow);
  EditPrompt = new QLineEdit(group);
  form->addRow(ResourceText("Messaggio dell'attributo:"), EditPrompt);
  CheckBoxPrompt = new QCheckBox(ResourceText("&Accoda l'indice del pin al messaggio"), group);
  CheckBoxDoubleTag = new QCheckBox(ResourceText("Incremento &doppio dell'indice"), group);
  form->addRow(CheckBoxPrompt);
  form->addRow(CheckBoxDoubleTag);
  ComboBoxValue = new QComboBox(group);
  for (const char* mode : {"Prefisso - Indice - Suffisso", "U V W", "U V W PE", "U V W X Y Z", "L1 L2 L3 N PE", "R S T N"})
    ComboBoxValue->addItem(ResourceText(mode));
  form->addRow(ResourceText("&Valore predefinito dell'attributo:"), ComboBoxValue);
  EditPrefix = new QLineEdit(group);
  LabelPrefix = new QLabel(ResourceText("&Prefisso:"), group);
  LabelPrefix->setBuddy(EditPrefix);
  form->addRow(LabelPrefix, EditPrefix);
  EditIndex = new QLineEdit(group);
  UpDownIndex = new TUpDown(group);
  LabelIndex = new QLabel(ResourceText("&Indice iniziale:"), group);
  auto* indexRow = new QHBoxLayout;
  indexRow->addWidget(EditIndex);
  indexRow->addWidget(UpDownIndex);
  LabelIndex->setBuddy(EditIndex);
  form->addRow(LabelIndex, indexRow);
  EditSuffix = new QLineEdit(group);
  LabelSuffix = new QLabel(ResourceText("&Suffisso:"), group);
  LabelSuffix->setBuddy(EditSuffix);
  form->addRow(LabelSuffix, EditSuffix);
  CheckBoxUseIndex = new QCheckBox(ResourceText("&Utilizza l'indice"), group);
  CheckBoxDouble = new QCheckBox(ResourceText("Incremento &doppio dell'indice"), group);
  form->addRow(CheckBoxUseIndex);
  form->addRow(CheckBoxDouble);
  layout->addWidget(group);
  AddOkCancel(this, layout, [this] { accept(); });

  SetNumbersOnly(EditTagIndex);
  SetNumbersOnly(EditIndex);
  for (const auto& pair : {std::pair{EditTagIndex, tagUpDown}, std::pair{EditIndex, UpDownIndex}}) {
    auto* edit = pair.first;
    auto* upDown = pair.second;
    upDown->Max = 99999;
    upDown->OnClick = [edit, upDown] { edit->setText(QString::number(upDown->Position())); };
    connect(edit, &QLineEdit::textChanged, upDown, [edit, upDown] { upDown->SetPosition(IndexText(edit)); });
  }

  const QString key = RegKey();
  EditTagIndex->setText(QString::number(RegReadInt(key, QStringLiteral("TagIndex"), 1, true)));
  EditPrompt->setText(RegReadStr(key, QStringLiteral("Prompt"), QString(), true));
  CheckBoxPrompt->setChecked(RegReadBool(key, QStringLiteral("PromptIndex"), true));
  CheckBoxDoubleTag->setChecked(RegReadBool(key, QStringLiteral("DoublePromptIndex"), false));
  const int mode = RegReadInt(key, QStringLiteral("ValueMode"), 0, true);
  ComboBoxValue->setCurrentIndex(mode >= 0 && mode < ValueModeCount ? mode : 0);
  EditPrefix->setText(RegReadStr(key, QStringLiteral("Prefix"), QString(), true));
  EditIndex->setText(QString::number(RegReadInt(key, QStringLiteral("Index"), 1, true)));
  EditSuffix->setText(RegReadStr(key, QStringLiteral("Suffix"), QString(), true));
  CheckBoxUseIndex->setChecked(RegReadBool(key, QStringLiteral("UseIndex"), false));
  CheckBoxDouble->setChecked(RegReadBool(key, QStringLiteral("DoubleIndex"), false));

  connect(ComboBoxValue, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabledStates(); });
  connect(CheckBoxUseIndex, &QCheckBox::toggled, this, [this] { UpdateEnabledStates(); });
  UpdateEnabledStates();
}

TFormPinEditor::~TFormPinEditor() {
  const QString key = RegKey();
  RegWriteInt(key, QStringLiteral("TagIndex"), IndexText(EditTagIndex));
  RegWriteStr(key, QStringLiteral("Prompt"), EditPrompt->text().trimmed());
  RegWriteBool(key, QStringLiteral("PromptIndex"), CheckBoxPrompt->isChecked());
  RegWriteBool(key, QStringLiteral("DoublePromptIndex"), CheckBoxDoubleTag->isChecked());
  RegWriteInt(key, QStringLiteral("ValueMode"), std::max(0, ComboBoxValue->currentIndex()));
  RegWriteStr(key, QStringLiteral("Prefix"), EditPrefix->text());
  RegWriteInt(key, QStringLiteral("Index"), IndexText(EditIndex));
  RegWriteStr(key, QStringLiteral("Suffix"), EditSuffix->text());
  RegWriteBool(key, QStringLiteral("UseIndex"), CheckBoxUseIndex->isChecked());
  RegWriteBool(key, QStringLiteral("DoubleIndex"), CheckBoxDouble->isChecked());
}

void TFormPinEditor::UpdateEnabledStates() {
  const int mode = ComboBoxValue->currentIndex();
  const bool prefixed = mode == 0, indexed = mode >= 0 && mode <= 3;
  for (QWidget* w : std::initializer_list<QWidget*>{EditPrefix, LabelPrefix, EditSuffix, LabelSuffix}) w->setEnabled(prefixed);
  CheckBoxUseIndex->setEnabled(indexed);
  CheckBoxDouble->setEnabled(indexed);
  const bool index = indexed && CheckBoxUseIndex->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{EditIndex, LabelIndex, UpDownIndex}) w->setEnabled(index);
}

}  // namespace qn::partkit
