// The binding of the macro dispatcher and the sheet lookups.
#include "engine/macros/macro_utils.h"

#include "engine/editor/selection.h"
#include "engine/env/drawing_setup.h"
#include "engine/sheets/sheet_data.h"
#include "engine/sheets/sheet_index.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/util/engine_messages.h"
#include "engine/util/named_dictionaries.h"
#include "engine/vars/drawing_variables.h"
#include "engine/vars/wire_sections.h"

#include "common/trees/text_list.h"

#include <algorithm>
#include <vector>

namespace engine {

// Binds the macro dispatcher by name and passes calls and log reports through that one entry
// point, and builds the sheet frame list and the next sheet text from the current drawing's data.
CMacroUtils::CMacroUtils() {
  entry_ = GetLibraryProc<TMacroUtilsEntry>(QStringLiteral("Partkit122.dll"), QStringLiteral("MacroUtils"));
}

int32_t CMacroUtils::CallMacroUtils(int32_t operation, const QString& text, TAttr** chain) {
  if (!entry_) return 0;
  // The zero fill also ends the string, since the copy below brings no terminator: 10 characters
  // get 257 units, 300 get 301. Whatever the dispatcher writes into the buffer is lost on return.
  std::vector<char16_t> buffer(size_t(std::max<qsizetype>(text.size(), 256) + 1), u'\0');
  std::copy(text.utf16(), text.utf16() + text.size(), buffer.begin());
  return entry_(uintptr_t(MessageOwnerWindow()), 0, this, operation, buffer.data(), chain);
}

void CMacroUtils::Report(const QString& text) {
  // Printed first and without the dispatcher, so the message reaches the command line even when
  // nothing is bound.
  CmdPrintf(L"\n%ls", text.toStdWString().c_str());
  TAttr* none = nullptr;
  CallMacroUtils(9, text, &none);
}

TAttr* BuildSheetAreaItems() {
  dk::DkDatabase* db = CurrentDatabase();
  const QString vars = QStringLiteral("QNVARS");
  // These defaults stand when there is no drawing or no QNVARS dictionary.
  double x1 = 0, y1 = 0, xmax = 420, ymax = 300;
  if (db)
    if (dk::DkDictionary* dictionary = GetNamedDictionary(vars, false, db)) {
      GetXrecordDouble(dictionary, QStringLiteral("X1"), x1);
      GetXrecordDouble(dictionary, QStringLiteral("Y1"), y1);
      GetXrecordDouble(dictionary, QStringLiteral("XMAX"), xmax);
      GetXrecordDouble(dictionary, QStringLiteral("YMAX"), ymax);
      dictionary->close();
    }
  if (xmax <= 0) xmax = 420;
  if (ymax <= 0) ymax = 300;
  double left = 0, right = 0, top = 0, bottom = 0;
  GetSheetBorders(left, right, top, bottom);
  const bool bySheet = db && GetDictDouble(vars, QStringLiteral("UseSheetUbiFun"), 0, db) != 0;
  // XMAX and YMAX count as sizes from X1 and Y1, not as coordinates: X1 10, XMAX 420 and a right
  // border of 5 give 425.
  const QString values[5] = {bySheet ? QStringLiteral("1") : QStringLiteral("0"), FormatFixed(x1 + left), FormatFixed(y1 + bottom),
                             FormatFixed(x1 + xmax - right), FormatFixed(y1 + ymax - top)};
  TAttr* head = nullptr;
  for (const QString& value : values) qn::TextListAdd(head, QString(), QString(), value);
  // Must run before the sections are joined on, or they would be reversed too and land ahead of
  // the five area values.
  qn::TextListReverse(head);
  TAttr* sections = nullptr;
  ReadWireSectionList(sections);
  TAttr* last = head;
  while (last && last->Next) last = last->Next;
  if (last) last->Next = sections;
  return head;
}

bool GetNextSheetText(QString* next, const QString& location, const QString& function) {
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) return false;
  CSheetRefIndex index(db);
  index.Load();
  QString sheet;
  if (index.UseSheetUbiFun) {
    // Searched from the end, so the last matching sheet in index order wins; without a match the
    // result is false.
    for (int i = index.Count() - 1; i >= 0; --i) {
      const TSheetData& data = index.At(i);
      if (SheetField(data.Location) != location || SheetField(data.Function) != function) continue;
      sheet = SheetField(data.SheetText);
      break;
    }
  } else if (index.Count() > 0) {
    // Here location and function play no part.
    sheet = SheetField(index.At(index.Count() - 1).SheetNumber);
  }
  // `next` keeps its old value on failure.
  if (sheet.isEmpty()) return false;
  if (next) *next = NextSheetText(sheet, nullptr, nullptr, nullptr, db);
  return true;
}

}  // namespace engine
