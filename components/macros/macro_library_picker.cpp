// The library browser as the editors' picker: one form kept for every showing, so that a
// picker with an imposed type keeps its list and its selection.
#include "components/macros/macro_library_form.h"
#include "components/macros/macro_picker.h"

#include "common/forms/gui_host.h"
#include "controls/cedit_updown.h"

namespace qn::macrolib {

namespace {

class TLibraryMacroPicker : public TMacroPicker {
 public:
  TLibraryMacroPicker(QWidget* owner, const TMacroLibraryFilter& filter, bool showQuantity) : FForm(new TFormMacroLibrary) {
    if (owner) FForm->setParent(owner, FForm->windowFlags());
    FForm->Init(0, true, &filter, showQuantity);
  }
  ~TLibraryMacroPicker() override { delete FForm; }
  bool Pick(TMacroPick& pick) override {
    if (!FForm || !EnsureGuiHost(TGuiNeed::ModalDialog) || !FForm->ShowPicker()) return false;
    if (!FForm->GetSelected(pick.MacroID, pick.MacroName, pick.VariantName, pick.ProfileID)) return false;
    pick.Quantity = FForm->CEditUDQty->isVisibleTo(FForm) ? FForm->CEditUDQty->IntValue() : 1;
    return true;
  }

 private:
  QPointer<TFormMacroLibrary> FForm;  // goes with its owner when that goes first
};

}  // namespace

std::unique_ptr<TMacroPicker> NewLibraryMacroPicker(QWidget* owner, const TMacroLibraryFilter& filter,
                                                    bool showQuantity) {
  return std::make_unique<TLibraryMacroPicker>(owner, filter, showQuantity);
}

}  // namespace qn::macrolib
