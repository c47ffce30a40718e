/*
 * Runs the two modal dialogs behind 3D PDF publishing, one for the export options and one for the
 * target file name. The options start from built-in defaults, are overlaid with the record stored
 * in the main INI file, and are written back only when their editor is accepted. Their editor is
 * described by property registrations on the class, so these must run before an object is edited.
 * The file name dialog can open the options editor, but the two share no state in memory: a choice
 * made there reaches a later caller through the INI file.
 */
#include "reports/ui/pdf_publish_params.h"

#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/modules/common_dialogs.h"
#include "common/forms/owner_window.h"
#include "common/modules/module_owner.h"
#include "common/paths/path_table.h"
#include "common/settings/user_values.h"
#include "controls/qn_storage.h"
#include "platform/win/text_buffer.h"

#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <mutex>

namespace qn {

// The empty braces zero whatever is not assigned below, so the struct never holds indeterminate
// values.
TQnPdfPublish_Params DefaultPdfPublishParams() {
  TQnPdfPublish_Params params{};
  params.BkgColor = 0x202020;
  params.Margin = 5.0;
  params.DefaultCameraCase = 0;
  params.SolidOutline = 1;
  params.PreviewImage = 1;
  params.Active = 0;
  params.IncludeTitleBlock = 0;
  return params;
}

TPdfPublishParams::TPdfPublishParams(QObject* parent)
    : TQnObject(parent), FParams(DefaultPdfPublishParams()), FStorage(std::make_unique<TIniStorage>()) {
  SetId(QStringLiteral("0"));
  FStorage->SetFileName(Paths().MainIniFile);
}

TPdfPublishParams::~TPdfPublishParams() = default;

// Only success is remembered: after a failed connection the next Load or Save tries again.
bool TPdfPublishParams::Connected() {
  if (!FConnected) FConnected = FStorage->Connect();
  return FConnected;
}

// Without a connection the defaults set by the constructor stay in place. The id is the one the
// constructor assigns.
void TPdfPublishParams::Load() {
  if (Connected()) LoadFrom(QStringLiteral("0"), *FStorage);
}

void TPdfPublishParams::Save() {
  if (Connected()) SaveTo(*FStorage);
}

// The registrations belong to the class, not to an object, so repeated or concurrent calls must
// add them just once.
void RegisterPdfPublishParams() {
  static std::once_flag once;
  std::call_once(once, [] {
    const TQnObjectClass cls = &TPdfPublishParams::staticMetaObject;
    SetTitle(cls, QStringLiteral("Parametri di esportazione PDF 3D"));
    SetProp(cls, QStringLiteral("BkgColor"), QStringLiteral("Colore di sfondo"), QString(), 0).CustomFunc =
        [](TQnObject* obj) {
          auto* params = static_cast<TPdfPublishParams*>(obj);
          // Red sits in the low byte, then green, then blue. Red 255, green 128, blue 0 is stored
          // as 0x0080FF, and the packing after the dialog must mirror this order.
          const uint32_t rgb = uint32_t(params->BkgColor());
          const QColor start(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
          QColorDialog dialog(start);
          // Forces the native window to exist; before that windowHandle() is null and the owner
          // could not be set on it.
          dialog.winId();
          if (QWindow* owner = QWindowOfHandle(HandleDll())) dialog.windowHandle()->setTransientParent(owner);
          if (qn::ExecModal(dialog) != QDialog::Accepted) return false;
          const QColor chosen = dialog.selectedColor();
          params->SetBkgColor(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
          return true;
        };
    SetProp(cls, QStringLiteral("Margin"), QStringLiteral("Margini"), QString(), 0).FormatString =
        QStringLiteral("0.# mm");
    TPropertyData& view = SetProp(cls, QStringLiteral("DefaultCameraCase"), QStringLiteral("Vista predefinita"),
                                  QString(), 0);
    view.FixedItems = true;
    // The stored value is one less than the label: 0 shows as "1" and 3 as "4", while 4 is the
    // flat view.
    for (int i = 0; i < 4; ++i) view.AddItem(i, QString::number(i + 1));
    view.AddItem(4, QStringLiteral("Piana"));
    SetProp(cls, QStringLiteral("SolidOutline"), QStringLiteral("Disegna il contorno degli oggetti"), QString(), 0);
    SetProp(cls, QStringLiteral("Active"), QStringLiteral("Attiva automaticamente contenuto 3D"), QString(), 0);
    SetProp(cls, QStringLiteral("IncludeTitleBlock"), QStringLiteral("Esporta cartiglio e squadratura"), QString(), 0);
    SetProp(cls, QStringLiteral("PreviewImage"), QStringLiteral("Crea immagine di anteprima"), QString(), 0);
  });
}

// Returns 1 with the effective options, or 0 when the editor is cancelled; params then holds the
// defaults, not the caller's earlier values. With showDialog false it just reads the stored
// options.
int RunPdfPublishParams(TQnPdfPublish_Params& params, bool showDialog, win::WindowId parent) {
  RegisterPdfPublishParams();
  params = DefaultPdfPublishParams();
  TPdfPublishParams object;
  object.Load();
  if (showDialog) {
    if (!object.ShowEditor(quintptr(parent))) return 0;
    object.Save();
  }
  params = object.Params();
  return 1;
}

TFormPdfPublish::TFormPdfPublish(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(QStringLiteral("Salva in PDF 3D"));
  auto* label = new QLabel(QStringLiteral("&Nome del file:"), this);
  FEdit = new QLineEdit(this);
  FEdit->setObjectName(QStringLiteral("EditFileName"));
  label->setBuddy(FEdit);
  auto* browse = new QPushButton(QStringLiteral("&Sfoglia..."), this);
  auto* options = new QPushButton(QStringLiteral("&Opzioni..."), this);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Annulla"), this);
  ok->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addWidget(FEdit, 1);
  row->addWidget(browse);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(options);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addLayout(row);
  layout->addLayout(buttons);
  // Must follow the layout, since the height comes from its size hint.
  resize(ScaleValue(460), sizeHint().height());
  connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
  connect(options, &QPushButton::clicked, this, [] {
    // The result is dropped on purpose; accepting the editor has already saved the options.
    TQnPdfPublish_Params own{};
    RunPdfPublishParams(own, true, ModuleOwnerWindow());
  });
  connect(ok, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  FEdit->setFocus();
}

void TFormPdfPublish::SetFileName(const QString& fileName) { FEdit->setText(fileName); }

QString TFormPdfPublish::FileName() const { return FEdit->text().trimmed(); }

void TFormPdfPublish::Browse() {
  QString name = FEdit->text();
  if (!SaveFileDialog(Handle(), QStringLiteral("File PDF|*.pdf"), QStringLiteral(".pdf"), name)) return;
  FEdit->setText(name);
  // Confirm asks its overwrite question only while this flag is set, so a name picked here is
  // accepted without it.
  FCheckExists = false;
}

void TFormPdfPublish::Confirm() {
  const QString name = FileName();
  if (FCheckExists && !name.isEmpty() && QFileInfo(name).isFile()) {
    const QString question =
        QStringLiteral("%1 è già esistente.\rSostituire il file?").arg(QFileInfo(QDir::fromNativeSeparators(name)).fileName());
    // Any answer but yes keeps the dialog open with the name still editable.
    if (AppMessageBox(question, win::MB_YESNO | win::MB_ICONEXCLAMATION, Handle()) != win::IDYES) {
      FEdit->setFocus();
      return;
    }
  }
  accept();
}

// The buffer carries the suggested name in and the chosen one out, with its size in characters
// rather than bytes. Cancelling returns 0 and leaves it untouched, though the usage counter has
// already gone up.
int RunPdfPublish(char16_t* fileName, qsizetype bufferChars) {
  IncUsageCounter(QStringLiteral("PDF3D"));
  std::unique_ptr<TFormPdfPublish> form(NewForm<TFormPdfPublish>());
  form->SetFileName(win::TextFromBuffer(fileName, bufferChars));
  if (qn::ExecModal(*form) != QDialog::Accepted) return 0;
  win::CopyTextToBuffer(fileName, bufferChars, form->FileName());
  return 1;
}

}  // namespace qn
