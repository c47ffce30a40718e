// The forms the library keeps between calls, one slot each. CloseDll frees them in the
// order of the slots below; each form's own unit creates it and fills its slot.
#pragma once

#include <functional>

namespace qn::partkit {

// In the order CloseDll frees them.
enum class TKeptFormSlot {
  VariantEditor,           // TFormEditVariant
  TabLuEditor,             // TFormTabLuEdit
  LanguageChooser,         // TFormCambiaLingua
  TitleBlockFrame,         // TFormDatiCartiglio
  CmdConsole,              // TFormCmdConsole
  SymbolEditor,            // TFormSymbolEditor
  MacroLibraryModeless,    // TFormMacroLibrary of MacroUtils op 1
  MacroLibraryDocked,      // TFormMacroLibrary of QnGetMacroLibraryHWND
  MacroGeneratorDocked,    // TFormMacroGeneratorDocked (its free procedure undocks it)
  MacroGeneratorModeless,  // TFormMacroGenerator of MacroUtils op 4
  MacroBuild,              // a build of the draw exports still running
  OrbitWindows,            // the open orbit preview windows
  TableSetup,              // TFormSetupTabella of QnSetupTabella (CloseDll frees it too, a fresh one follows)
  DodirPanel,              // TFormDodirMacro of PropDodirMacro
  DodirTool,               // TFormDodirMacroTool of DodirMacroShow
  Count
};

// The form in the slot, nullptr when empty.
void* KeptForm(TKeptFormSlot slot);
template <typename T>
T* KeptFormAs(TKeptFormSlot slot) {
  return static_cast<T*>(KeptForm(slot));
}
// Keeps `form` in the slot with the procedure that frees it (a form already there is freed
// first).
void KeepForm(TKeptFormSlot slot, void* form, std::function<void(void*)> freeForm);
// Empties the slot without freeing: the form is going by itself. Nothing unless the slot
// still holds `form`.
void ForgetKeptForm(TKeptFormSlot slot, const void* form);
// Frees the slot's form when there is one; the slot is empty before the procedure runs.
void FreeKeptForm(TKeptFormSlot slot);
// Every slot, in order.
void FreeAllKeptForms();

}  // namespace qn::partkit
