// The active-language window and its export.
#include "components/tables/language_chooser.h"

#include "common/cad/cad_command.h"
#include "common/forms/form_placement.h"
#include "common/forms/gui_host.h"
#include "common/forms/owner_window.h"
#include "components/common/archive_launchers.h"  // FieldText
#include "components/entry/export_startup.h"
#include "components/entry/kept_forms.h"

#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qn::partkit {

namespace {
const QString kPlacementKey = QStringLiteral("Software\\Norvane\\R12.2\\Partkit\\Translator\\Languages");
}

TFormCambiaLingua::TFormCambiaLingua(QWidget* owner) : TQnDlgForm(owner), listLingue_(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("Lingua attiva"));
  // Closing the window deletes it, and the destructor then saves its placement and clears its
  // slot.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(listLingue_);
  setMaximumSize(ScaleValue(500), ScaleValue(500));
  // The click signal is used, not a change of the current row, so the setCurrentItem in SetDialog
  // sends no command.
  connect(listLingue_, &QListWidget::itemClicked, this, [this] { SelectLanguage(); });
  RestoreFormPlacement(kPlacementKey, this, 0, 0, false, false);
}

TFormCambiaLingua::~TFormCambiaLingua() {
  SaveFormPlacement(kPlacementKey, this);
  // Without this the slot would keep pointing to the deleted window and the next SelezionaLingua
  // would reuse it.
  ForgetKeptForm(TKeptFormSlot::LanguageChooser, this);
}

void TFormCambiaLingua::SetDialog(PTradParams TradParams) {
  FTradParams = TradParams;
  // Cleared before the null test, so null parameters leave an empty list rather than old
  // languages.
  listLingue_->clear();
  if (!TradParams) return;
  // The count comes from the host: held to the arrays it indexes.
  const int count = std::clamp<int32_t>(TradParams->LingueAttive, 0, PARTKIT_TRAD_LANGUAGES);
  for (int i = 0; i < count; ++i) {
    const int32_t status = TradParams->A_Lingua_Layer_Status[i];
    if (status == 2) continue;
    auto* item = new QListWidgetItem(FieldText(TradParams->A_Lingua_Desc[i], PARTKIT_TRAD_TEXT_CHARS), listLingue_);
    // Skipped languages make row and index differ, so the index travels with the item. Statuses 0,
    // 2, 1 give two rows holding 0 and 2; the second is made current, and a click on it sends
    // "_SELLINGUA 2".
    item->setData(Qt::UserRole, i);
    if (status == 1) listLingue_->setCurrentItem(item);
  }
}

void TFormCambiaLingua::SelectLanguage() {
  const QListWidgetItem* item = listLingue_->currentItem();
  if (!item) return;
  SendCadCommand(QStringLiteral("_SELLINGUA %1").arg(item->data(Qt::UserRole).toInt()), HandleDll(), true);
  activateWindow();
}

// Returns 0 without parameters or a GUI host, otherwise 1 as soon as the window is shown, without
// waiting for a choice. A window still open is refilled instead of a second one being created.
int32_t SelezionaLingua(win::HWND owner, PTradParams params) {
  StoreOwnerWindow(owner);
  if (!params || !EnsureGuiHost(TGuiNeed::Windows)) return 0;
  InitExportCall();
  auto* form = KeptFormAs<TFormCambiaLingua>(TKeptFormSlot::LanguageChooser);
  if (!form) {
    form = NewForm<TFormCambiaLingua>();
    KeepForm(TKeptFormSlot::LanguageChooser, form, [](void* kept) { delete static_cast<TFormCambiaLingua*>(kept); });
  }
  form->SetDialog(params);
  form->show();
  return 1;
}

}  // namespace qn::partkit
