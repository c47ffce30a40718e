// The room edit and options dialogs.
#include "components/rooms/room_dialogs.h"

#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"
#include "components/rooms/location_chain.h"
#include "components/rooms/room_types.h"
#include "controls/acad_color_combo_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qn::partkit {

namespace {

// '¦' separates the fields of the hand-off lines the CAD add-in reads, and names and
// descriptions take no ';': typed or pasted, they are dropped.
void DropSeparators(QLineEdit* edit, bool semicolons) {
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, semicolons](const QString& text) {
    QString clean = text;
    clean.remove(QChar(0x00A6));
    if (semicolons) clean.remove(u';');
    if (clean == text) return;
    const int cursor = edit->cursorPosition() - int(text.size() - clean.size());
    edit->setText(clean);
    edit->setCursorPosition(std::max(cursor, 0));
  });
}

QLabel* BuddyLabel(const char* caption, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(ResourceText(caption), parent);
  label->setBuddy(buddy);
  return label;
}

// OK and Annulla at the right of a row.
QHBoxLayout* ButtonRow(QPushButton*& ok, QPushButton*& cancel, QDialog* dialog) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  ok = new QPushButton(ResourceText("OK"), dialog);
  ok->setDefault(true);
  cancel = new QPushButton(ResourceText("Annulla"), dialog);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

}  // namespace

QString TFormLocationEdit::Various() { return ResourceText("<Varie>"); }

TFormLocationEdit::TFormLocationEdit(const QStringList* posList, int32_t standard, QWidget* owner)
    : TQnDlgForm(owner), FPosList(posList) {
  setWindowTitle(ResourceText("Edita locali"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  setFixedSize(ScaleValue(466), ScaleValue(131));
  EditId = new QLineEdit(this);
  EditId->setMaxLength(16);
  EditName = new QLineEdit(this);
  EditName->setMaxLength(20);
  EditDescription = new QLineEdit(this);
  EditDescription->setMaxLength(255);
  DropSeparators(EditId, false);
  DropSeparators(EditName, true);
  DropSeparators(EditDescription, true);
  ComboBoxCEI_648 = new QComboBox(this);
  ComboBoxCEI_648->setMaxVisibleItems(24);
  FillRoomTypeCombo(ComboBoxCEI_648, standard, false, false);
  LabelCEI_648 = new QLabel(
      ResourceText("&Tipo %1:").arg(standard == kStdNbr5410 ? QStringLiteral("ABNT NBR 5410") : QStringLiteral("CEI 64-8")), this);
  LabelCEI_648->setBuddy(ComboBoxCEI_648);

  auto* grid = new QGridLayout(this);
  grid->addWidget(BuddyLabel("&Posizione:", EditId, this), 0, 0);
  grid->addWidget(EditId, 0, 1);
  grid->addWidget(BuddyLabel("&Nome:", EditName, this), 0, 2);
  grid->addWidget(EditName, 0, 3);
  grid->addWidget(BuddyLabel("&Descrizione:", EditDescription, this), 1, 0);
  grid->addWidget(EditDescription, 1, 1, 1, 3);
  grid->addWidget(LabelCEI_648, 2, 0);
  grid->addWidget(ComboBoxCEI_648, 2, 1, 1, 3);
  grid->addLayout(ButtonRow(ButtonOk, ButtonAnnulla, this), 3, 0, 1, 4);
  connect(ButtonOk, &QPushButton::clicked, this, [this] { TryAccept(); });
}

void TFormLocationEdit::LoadEditDialog(const std::vector<const TQnLocationData*>& rooms) {
  PosizioneModifica.clear();
  bool first = true;
  for (const TQnLocationData* room : rooms) {
    if (!room) continue;
    const QString id = LocationText(room->Id), name = LocationText(room->Name);
    const QString description = LocationText(room->Description);
    if (first) {
      PosizioneModifica = id;
      EditId->setText(id);
      EditName->setText(name);
      EditDescription->setText(description);
      SelectRoomType(ComboBoxCEI_648, room->RoomType);
      first = false;
      continue;
    }
    PosizioneModifica.clear();
    if (EditId->text() != id) EditId->setText(Various());
    if (EditName->text() != name) EditName->setText(Various());
    if (EditDescription->text() != description) EditDescription->setText(Various());
    if (GetRoomType(ComboBoxCEI_648) != room->RoomType) ComboBoxCEI_648->setCurrentIndex(-1);
  }
  EditId->setEnabled(rooms.size() == 1);
}

void TFormLocationEdit::StoreEditDialog(TQnLocationData& record) const {
  const auto store = [](qn_attr_char (&field)[PARTKIT_LOCATION_TEXT_CHARS], const QLineEdit* edit) {
    if (edit->text() != Various()) SetLocationText(field, edit->text());
  };
  store(record.Id, EditId);
  store(record.Name, EditName);
  store(record.Description, EditDescription);
  if (const int32_t type = GetRoomType(ComboBoxCEI_648); type >= 0) record.RoomType = type;
}

bool TFormLocationEdit::TryAccept() {
  for (QLineEdit* edit : {EditId, EditName, EditDescription}) edit->setText(edit->text().trimmed());
  const auto refuse = [](const char* message, QLineEdit* field) {
    AppMessageBox(ResourceText(message), win::MB_ICONINFORMATION, HandleDll());
    field->setFocus();
    return false;
  };
  const QString position = EditId->text();
  if (position.isEmpty()) return refuse("E' necessario editare la posizione del locale", EditId);
  if (position.compare(PosizioneModifica, Qt::CaseInsensitive) != 0 && FPosList &&
      FPosList->contains(position, Qt::CaseInsensitive))
    return refuse("La posizione specificata è già stata assegnata ad un'altro locale.\rAssegnare una nuova posizione", EditId);
  if (EditName->text().isEmpty()) return refuse("E' necessario editare il nome del locale", EditName);
  accept();
  return true;
}

QString TFormLocationOption::Key() { return QStringLiteral("Software\\Norvane\\R12.2\\Partkit\\Location"); }

TFormLocationOption::TFormLocationOption(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Opzioni"));
  SetBorderStyle(bsDialog);
  SetPosition(poOwnerFormCenter);
  setFixedSize(ScaleValue(345), ScaleValue(200));
  EditLayer = new QLineEdit(this);
  AcadColorComboBox = new TAcadColorComboBox(this);
  EditMark = new QLineEdit(this);
  AcadColorComboBoxMark = new TAcadColorComboBox(this);
  CheckBoxEmpty = new QCheckBox(
      ResourceText("Durante l'duziduramento globale, &svuota l'attributo ubicazione per tutti i simboli non contenuti in un "
                   "locale"),
      this);

  auto* grid = new QGridLayout(this);
  grid->addWidget(BuddyLabel("&Layer di disegno locali:", EditLayer, this), 0, 0);
  grid->addWidget(EditLayer, 0, 1);
  grid->addWidget(BuddyLabel("&Colore del layer locali:", AcadColorComboBox, this), 1, 0);
  grid->addWidget(AcadColorComboBox, 1, 1);
  grid->addWidget(BuddyLabel("Layer di disegno &marcatori:", EditMark, this), 2, 0);
  grid->addWidget(EditMark, 2, 1);
  grid->addWidget(BuddyLabel("Colore &del layer marcatori:", AcadColorComboBoxMark, this), 3, 0);
  grid->addWidget(AcadColorComboBoxMark, 3, 1);
  grid->addWidget(CheckBoxEmpty, 4, 0, 1, 2);
  grid->addLayout(ButtonRow(ButtonOk, ButtonAnnulla, this), 5, 0, 1, 2);
  connect(ButtonOk, &QPushButton::clicked, this, [this] {
    Store();
    accept();
  });

  const QString key = Key();
  const QString layers = ResourceText("Locali");
  EditLayer->setText(RegReadStr(key, QStringLiteral("Layer"), layers, true));
  AcadColorComboBox->SetColorSelect(RegReadInt(key, QStringLiteral("LayerColor"), 142, true));
  EditMark->setText(RegReadStr(key, QStringLiteral("Mark"), layers, true));
  AcadColorComboBoxMark->SetColorSelect(RegReadInt(key, QStringLiteral("MarkColor"), 142, true));
  CheckBoxEmpty->setChecked(RegReadBool(key, QStringLiteral("EmptyUpdate"), false));
}

void TFormLocationOption::Store() const {
  const QString key = Key();
  RegWriteStr(key, QStringLiteral("Layer"), EditLayer->text());
  RegWriteInt(key, QStringLiteral("LayerColor"), AcadColorComboBox->ColorSelect());
  RegWriteStr(key, QStringLiteral("Mark"), EditMark->text());
  RegWriteInt(key, QStringLiteral("MarkColor"), AcadColorComboBoxMark->ColorSelect());
  RegWriteBool(key, QStringLiteral("EmptyUpdate"), CheckBoxEmpty->isChecked());
}

}  // namespace qn::partkit
