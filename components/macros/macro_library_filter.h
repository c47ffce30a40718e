// What the macro library browser shows of the library: the selection filter a caller passes
// to a picker, the plant-type mask of the browser's menu, the quick search, and the walk of
// Def039 that gathers the macros of one tab. No widgets here: the browser builds its rows
// from what `LoadLibraryTab` answers.
#pragma once

#include "components/macros/macro.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qn::partkit {
class TConditions;
}

namespace qn::macrolib {

class TMacroDatabase;

// The record crossing the library's exports: packed, four 32-bit integers then three texts
// of 256 UTF-16 units each.
#pragma pack(push, 1)
struct TMacroLibraryFilter {
  int32_t TIP_MAC;  // negative any, 0 macros, 1 groups
  int32_t TIP_IMP;  // negative any, else a plant type
  int32_t SUB_IMP;  // negative any; used only with TIP_IMP
  int32_t NUM_REF_min;
  char16_t DIS_COM[256];  // items separated by "|"
  char16_t CID_MAC_selected[256];
  char16_t NOM_VAR_selected[256];

  void Reset();
};
#pragma pack(pop)
static_assert(sizeof(TMacroLibraryFilter) == 16 + 3 * 512);

// A text of the record: up to its terminator, never more than 255 units (a caller's buffer
// may come unterminated).
QString FilterText(const char16_t (&text)[256]);
void SetFilterText(char16_t (&text)[256], const QString& value);

// Whether a loaded macro passes the filter.
bool MatchesFilter(const TMacroLibraryFilter& filter, const TMacro& macro);

// The start of the TAG04 keys of a tab's rows: the tab in two characters, then the plant
// type and sub-type of the filter when set (the sub-type only with the type).
QString LibraryTabKey(int tab, const TMacroLibraryFilter& filter);

// The plant-type menu: mask 0 shows everything; otherwise only the codes whose bit is set.
bool PlantTypeShown(int code, int mask);
// The mask the checks of the code items give: 0 when every one is checked.
int PlantTypeMaskOfChecks(const std::vector<std::pair<int, bool>>& codeChecks);

// The quick search's text as it filters: trimmed and lower-cased; empty filters nothing.
QString SearchKey(const QString& text);
bool SearchMatches(const QString& key, const QString& name, const QString& description);

// The advanced search: its six condition types ("Nome macroblocco", "Variante grafica",
// "Nome variabile", "Descrizione variabile", "Nome configurazione", "Valore in
// configurazione"), and the values a macro offers for each (its lists in their order; type 5
// every profiled variable's value in each profile, in profile order).
void AddFindExConditionTypes(partkit::TConditions& conditions);
void FindExValues(const TMacro& macro, int typeIndex, QStringList& values);

struct TLibraryTabLoad {
  int Tab = 0;  // 0 macros, 1 groups
  QString SearchText;
  int PlantTypeMask = 0;
  bool LoadWhole = false;  // lists included (groups, advanced search)
  // Extra test of a loaded macro (the advanced search); none passes everything.
  std::function<bool(const TMacro&)> Accept;
};

// The macros of a tab that pass, in TAG04 order. A row that cannot be reached or a macro that
// fails to load is left out.
std::vector<std::unique_ptr<TMacro>> LoadLibraryTab(TMacroDatabase& database, const TMacroLibraryFilter& filter,
                                                    const TLibraryTabLoad& load);

}  // namespace qn::macrolib
