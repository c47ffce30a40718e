#include "components/macros/macro_variant_form.h"

#include "common/files/path_routines.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/text/text_routines.h"
#include "components/common/macro_table_routines.h"
#include "components/macros/macro.h"
#include "components/macros/macro_database.h"
#include "tables/project/db_fields.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <map>

namespace qn::macrolib {

namespace {

constexpr int kNameLength = 64;
constexpr int kDropDownRows = 24;

}  // namespace

std::vector<std::pair<QString, QString>> LibraryDataNames(int dataType) {
  std::map<QString, std::pair<QString, QString>> byKey;  // natural key -> name, description
  TMacroDatabase database;
  if (DBDATA table = database.Db040) {
    DbfSelectTag(table, QStringLiteral("TAG03"));
    // TAG03 holds one entry per name of each data type, deleted rows included.
    const QString prefix = QStringLiteral("%1").arg(dataType, 2);
    for (int rc = DbfSeek(table, prefix, true); rc == 0 && !d4eof(table); rc = d4skip(table, 1)) {
      if (DbfGetInt(table, QStringLiteral("TIP_REC")) != dataType) break;
      const QString name = AllTrim(DbfGetStr(table, QStringLiteral("NOM_VAR")));
      byKey.try_emplace(NaturalSortKey(name), name, AllTrim(DbfGetStr(table, QStringLiteral("DES_VAR"))));
    }
  }
  std::vector<std::pair<QString, QString>> names;
  names.reserve(byKey.size());
  for (auto& [key, item] : byKey) names.push_back(std::move(item));
  return names;
}

win::WindowId OwnerWindow(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* form = dynamic_cast<TQnDlgStdForm*>(w)) return form->Handle();
  return 0;
}

void RefuseInput(TQnDlgStdForm* form, QWidget* control, const char* message) {
  AppMessageBox(ResourceText(message), win::MB_OK | win::MB_ICONINFORMATION, form->Handle());
  control->setFocus();
}

TFormMacroVariant::TFormMacroVariant(QWidget* owner) : TQnDlgForm(owner) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  QFont designFont(QStringLiteral("Tahoma"));
  designFont.setPixelSize(11);
  setFont(designFont);
  setFixedSize(426, 77);
  setWindowTitle(ResourceText("Nuova variante"));

  LabelNOM_VAR = new QLabel(ResourceText("&Nome del disegno variante:"), this);
  LabelNOM_VAR->setGeometry(8, 15, 131, 13);
  ComboBoxNOM_VAR = new QComboBox(this);
  ComboBoxNOM_VAR->setEditable(true);
  ComboBoxNOM_VAR->setInsertPolicy(QComboBox::NoInsert);
  ComboBoxNOM_VAR->setGeometry(160, 12, 257, 21);
  ComboBoxNOM_VAR->setMaxVisibleItems(kDropDownRows);
  ComboBoxNOM_VAR->lineEdit()->setMaxLength(kNameLength);
  LabelNOM_VAR->setBuddy(ComboBoxNOM_VAR);
  Bevel1 = new QFrame(this);
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(8, 40, 409, 3);
  ButtonOK = new QPushButton(ResourceText("OK"), this);
  ButtonOK->setGeometry(264, 48, 75, 23);
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(ResourceText("Annulla"), this);
  ButtonCancel->setGeometry(344, 48, 75, 23);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

  for (const auto& [name, description] : LibraryDataNames(mdtVariant)) ComboBoxNOM_VAR->addItem(name);
  ComboBoxNOM_VAR->setCurrentIndex(-1);
  ComboBoxNOM_VAR->setFocus();
}

void TFormMacroVariant::ButtonOKClick() {
  const QString name = AllTrim(ComboBoxNOM_VAR->currentText());
  const auto refuse = [this](const char* message) { RefuseInput(this, ComboBoxNOM_VAR, message); };
  if (name.isEmpty()) return refuse("Assegnare un nome al disegno variante.");
  if (ValidFileNameChars(name) != name)
    return refuse("Il nome del disegno variante non può contenere i caratteri riservati \\/:*?\"<>|.");
  if (QFile::exists(partkit::MacroVariantPath(name))) {
    const QString question =
        ResourceText("Il disegno variante \"%s\" è presente nel percorso di libreria. Sostituire il file?");
    switch (AppMessageBox(QString(question).replace(QStringLiteral("%s"), name),
                          win::MB_YESNOCANCEL | win::MB_ICONQUESTION, Handle())) {
      case win::IDYES: break;
      case win::IDNO: ComboBoxNOM_VAR->setFocus(); return;
      default: reject(); return;
    }
  }
  accept();
}

QString InputVariantName(QWidget* Owner, const QString& InitialName) {
  (void)Owner;  // the dialog is owned by the module's window like every form
  std::unique_ptr<TFormMacroVariant> form(NewForm<TFormMacroVariant>());
  form->ComboBoxNOM_VAR->setEditText(InitialName);
  if (qn::ExecModal(*form) != QDialog::Accepted) return QString();
  return AllTrim(form->ComboBoxNOM_VAR->currentText());
}

TMacroData* AddNewVariant(QWidget* Owner, TMacro& AMacro, int AIndex, const QString& InitialName) {
  const QString name = InputVariantName(Owner, InitialName);
  if (name.isEmpty()) return nullptr;
  if (AMacro.FindData(mdtVariant, name)) {
    AppMessageBox(QString(ResourceText("Variante \"%s\" già utilizzata nel macroblocco.")).replace(QStringLiteral("%s"), name),
                  win::MB_OK | win::MB_ICONINFORMATION, OwnerWindow(Owner));
    return nullptr;
  }
  TMacroData* variant = AMacro.AddData(mdtVariant, name);
  variant->IND_VAR = AIndex >= 2 ? AIndex : 1;
  return variant;
}

}  // namespace qn::macrolib
