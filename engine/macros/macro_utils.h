// The engine's way to the components library's macro dispatcher (MacroUtils, bound by name
// from Partkit122), the reports of macro work (command line and the generator's log), and the
// two sheet lookups the macro machinery hands to that library.
#pragma once

#include "qn_attr.h"

#include <QString>

namespace engine {

class TDrawingEditor {
 public:
  virtual ~TDrawingEditor() = default;
  virtual int GetKind() const { return -1; }

 protected:
  QString text1_, text2_;  // empty; kept for derived editors
};

class CMacroUtils : public TDrawingEditor {
 public:
  using TMacroUtilsEntry = int32_t (*)(uintptr_t owner, uintptr_t document, void* sender, int32_t operation, char16_t* text,
                                       TAttr** chain);
  // Binds "MacroUtils" of Partkit122: string 307 or 693 when that fails (every object tries).
  CMacroUtils();
  // Shares the binding of an object made before, without binding (or reporting) again.
  explicit CMacroUtils(const CMacroUtils* boundBy) : entry_(boundBy ? boundBy->entry_ : nullptr) {}
  int GetKind() const override { return 4; }
  // One dispatcher call with a copy of the text (at least 257 units); 0 when not bound.
  int32_t CallMacroUtils(int32_t operation, const QString& text, TAttr** chain);
  bool IsBound() const { return entry_ != nullptr; }
  // "\n%s" on the command line, then to the generator's log (operation 9).
  void Report(const QString& text);

 private:
  TMacroUtilsEntry entry_ = nullptr;
};

// The usable area of the current sheet frame ("1"/"0" for UseSheetUbiFun, then left, bottom,
// right, top as "%f") followed by the drawing's wire sections; the caller frees it.
TAttr* BuildSheetAreaItems();
// True when the current drawing has a sheet to continue from (by location and function when
// the drawing uses them); `next`, when given, gets the sheet text after it.
bool GetNextSheetText(QString* next, const QString& location, const QString& function);

}  // namespace engine
