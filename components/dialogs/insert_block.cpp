#include "components/dialogs/insert_block.h"

#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/common_dialogs.h"
#include "common/modules/module_loader.h"
#include "common/paths/path_table.h"
#include "common/startup/runtime_init.h"
#include "components/dialogs/dialog_buttons.h"
#include "controls/cedit.h"
#include "platform/win/library_loader.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

namespace qn::partkit {

namespace {

TCEdit* NumberEdit(QWidget* owner, const char* format) {
  auto* edit = new TCEdit(owner);
  edit->SetDisplayFormat(QString::fromUtf8(format));
  edit->SetDecSeparator(QLatin1Char('.'));
  return edit;
}

// The name held by the record: up to its terminator, at most the whole field when the
// caller left none.
QString RecordName(const TInsertBlock& block) {
  int length = 0;
  while (length < PARTKIT_INSERT_NAME_CHARS && block.BlockName[length] != 0) ++length;
  return QString(reinterpret_cast<const QChar*>(block.BlockName), length);
}

// The suite's open dialog: the common-dialogs module when installed, otherwise Qt's own.
bool ShowOpenDialogRequest(TQnDialogRequest& request) {
  if (win::HMODULE module = LoadModule(QLatin1String(FILEPICKER_MODULE))) {
    if (auto open = reinterpret_cast<QnDialogProc>(win::GetProcAddress(module, "QnOpenDialog")))
      return open(&request) == 1;
  }
  QStringList filters;
  const QStringList parts = BufferText(request.Filter, QN_DIALOG_TEXT).split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) filters << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
  QFileDialog dialog(nullptr, QString(), BufferText(request.InitialDir, QN_DIALOG_TEXT));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilters(filters);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (qn::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  CopyToBuffer(request.FileName, QN_DIALOG_TEXT, dialog.selectedFiles().first());
  return true;
}

}  // namespace

TFormInsertBlock::TFormInsertBlock(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Inserisci blocco"));
  SetBorderStyle(bsDialog);
  auto* layout = new QVBoxLayout(this);

  auto* nameRow = new QHBoxLayout;
  EditBlockName = new QLineEdit(this);
  ButtonSfoglia = new QPushButton(ResourceText("&Sfoglia..."), this);
  nameRow->addWidget(EditBlockName, 1);
  nameRow->addWidget(ButtonSfoglia);
  layout->addLayout(nameRow);

  auto* grid = new QGridLayout;
  CheckBoxPosition = new QCheckBox(ResourceText("Specifica &punto di inserimento sullo schermo"), this);
  grid->addWidget(CheckBoxPosition, 0, 0, 1, 2);
  LabelX = new QLabel(QStringLiteral("X:"), this);
  LabelY = new QLabel(QStringLiteral("Y:"), this);
  LabelZ = new QLabel(QStringLiteral("Z:"), this);
  EditX = NumberEdit(this, "0.##");
  EditY = NumberEdit(this, "0.##");
  EditZ = NumberEdit(this, "0.##");
  grid->addWidget(LabelX, 1, 0);
  grid->addWidget(EditX, 1, 1);
  grid->addWidget(LabelY, 2, 0);
  grid->addWidget(EditY, 2, 1);
  grid->addWidget(LabelZ, 3, 0);
  grid->addWidget(EditZ, 3, 1);
  CheckBoxRotation = new QCheckBox(ResourceText("Specifica &rotazione sullo schermo"), this);
  grid->addWidget(CheckBoxRotation, 4, 0, 1, 2);
  LabelAngle = new QLabel(ResourceText("&Angolo:"), this);
  EditAngle = NumberEdit(this, "0.#°");
  LabelAngle->setBuddy(EditAngle);
  grid->addWidget(LabelAngle, 5, 0);
  grid->addWidget(EditAngle, 5, 1);
  CheckBoxScale = new QCheckBox(ResourceText("Specifica &scala sullo schermo"), this);
  grid->addWidget(CheckBoxScale, 6, 0, 1, 2);
  LabelScale = new QLabel(ResourceText("&Scala:"), this);
  EditScale = NumberEdit(this, "0.##");
  EditScale->SetValue(1);
  LabelScale->setBuddy(EditScale);
  grid->addWidget(LabelScale, 7, 0);
  grid->addWidget(EditScale, 7, 1);
  CheckBoxExplode = new QCheckBox(ResourceText("&Esplodi il blocco inserito"), this);
  grid->addWidget(CheckBoxExplode, 8, 0, 1, 2);
  layout->addLayout(grid);

  QPushButton* ok = AddOkCancelRow(this, layout).ok;

  for (QCheckBox* box : {CheckBoxPosition, CheckBoxRotation, CheckBoxScale})
    connect(box, &QCheckBox::toggled, this, [this] { ApplyPickRules(); });
  connect(ButtonSfoglia, &QPushButton::clicked, this, [this] { BrowseClicked(); });
  connect(ok, &QPushButton::clicked, this, [this] { OkClicked(); });
  ApplyPickRules();
}

void TFormInsertBlock::ApplyPickRules() {
  // A value picked in the CAD is not typed here.
  const bool position = !CheckBoxPosition->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{LabelX, LabelY, LabelZ, EditX, EditY, EditZ}) w->setEnabled(position);
  LabelAngle->setEnabled(!CheckBoxRotation->isChecked());
  EditAngle->setEnabled(!CheckBoxRotation->isChecked());
  LabelScale->setEnabled(!CheckBoxScale->isChecked());
  EditScale->setEnabled(!CheckBoxScale->isChecked());
}

void TFormInsertBlock::LoadRecord(const TInsertBlock& block) {
  EditBlockName->setText(RecordName(block));
  CheckBoxPosition->setChecked((block.Flag & PARTKIT_INSERT_PICK_POINT) != 0);
  CheckBoxRotation->setChecked((block.Flag & PARTKIT_INSERT_PICK_ROTATION) != 0);
  CheckBoxScale->setChecked((block.Flag & PARTKIT_INSERT_PICK_SCALE) != 0);
  CheckBoxExplode->setChecked((block.Flag & PARTKIT_INSERT_EXPLODE) != 0);
  double position[3], angle, scale;
  std::memcpy(position, block.Position, sizeof position);  // packed: copied, not referenced
  std::memcpy(&angle, &block.Angle, sizeof angle);
  std::memcpy(&scale, &block.Scale, sizeof scale);
  EditX->SetValue(position[0]);
  EditY->SetValue(position[1]);
  EditZ->SetValue(position[2]);
  EditAngle->SetValue(angle / (2 * std::numbers::pi) * 360);
  EditScale->SetValue(scale);
  ApplyPickRules();
}

void TFormInsertBlock::SaveRecord(TInsertBlock& block) const {
  CopyToBuffer(block.BlockName, PARTKIT_INSERT_NAME_CHARS, EditBlockName->text().trimmed());
  block.Flag = (CheckBoxPosition->isChecked() ? PARTKIT_INSERT_PICK_POINT : 0) |
               (CheckBoxRotation->isChecked() ? PARTKIT_INSERT_PICK_ROTATION : 0) |
               (CheckBoxScale->isChecked() ? PARTKIT_INSERT_PICK_SCALE : 0) |
               (CheckBoxExplode->isChecked() ? PARTKIT_INSERT_EXPLODE : 0);
  const double position[3] = {EditX->Value(), EditY->Value(), EditZ->Value()};
  const double angle = EditAngle->Value() / 360 * 2 * std::numbers::pi;
  const double scale = EditScale->Value();
  std::memcpy(block.Position, position, sizeof position);
  std::memcpy(&block.Angle, &angle, sizeof angle);
  std::memcpy(&block.Scale, &scale, sizeof scale);
}

void TFormInsertBlock::OkClicked() {
  const QFileInfo file(EditBlockName->text().trimmed());
  if (EditBlockName->text().trimmed().isEmpty() || !file.isFile()) {
    AppMessageBox(ResourceText("Il nome di blocco specificato non è valido."), win::MB_OK | win::MB_ICONINFORMATION, Handle());
    EditBlockName->setFocus();
    return;
  }
  accept();
}

void TFormInsertBlock::BrowseClicked() {
  TQnDialogRequest request;
  std::memset(&request, 0, sizeof request);
  request.Owner = Handle();
  CopyToBuffer(request.Filter, QN_DIALOG_TEXT, ResourceText("File di AutoCAD (*.dwg)|*.dwg|Tutti i file|*.*"));
  request.FilterIndex = 1;
  CopyToBuffer(request.InitialDir, QN_DIALOG_TEXT, Paths().LibMacroDir);
  if (ShowOpenDialogRequest(request)) EditBlockName->setText(BufferText(request.FileName, QN_DIALOG_TEXT));
}

int RunInsertAcadBlock(quintptr owner, TInsertBlock* block) {
  if (!block) return 2;
  if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return 2;
  InitRuntime(owner);
  std::unique_ptr<TFormInsertBlock> dialog(NewForm<TFormInsertBlock>());
  dialog->LoadRecord(*block);
  if (qn::ExecModal(*dialog) != QDialog::Accepted) return 2;
  dialog->SaveRecord(*block);
  return 1;
}

}  // namespace qn::partkit
