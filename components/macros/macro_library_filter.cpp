/*
 * Decides which library macros a browser tab shows. LoadLibraryTab builds a key prefix from the
 * tab and the filter, collects the matching row numbers, then takes each row through tests of
 * rising cost: the search text and plant-type mask on the row itself, and only then the filter and
 * the caller's extra test on the loaded macro. The advanced search plugs in through that extra
 * test, with FindExValues supplying the values to compare. Nothing is kept between calls.
 */
#include "components/macros/macro_library_filter.h"

#include "common/text/string_list.h"
#include "common/text/text_routines.h"
#include "components/macros/macro_database.h"
#include "components/tables/conditions.h"
#include "tables/project/db_fields.h"

#include <algorithm>

namespace qn::macrolib {

// The record has no default values, so a local one must pass through here, or be copied from a
// filled one, before it is read. The negative numbers mean any.
void TMacroLibraryFilter::Reset() {
  TIP_MAC = TIP_IMP = SUB_IMP = -1;
  NUM_REF_min = 0;
  std::fill(std::begin(DIS_COM), std::end(DIS_COM), u'\0');
  std::fill(std::begin(CID_MAC_selected), std::end(CID_MAC_selected), u'\0');
  std::fill(std::begin(NOM_VAR_selected), std::end(NOM_VAR_selected), u'\0');
}

QString FilterText(const char16_t (&text)[256]) {
  // The search stops at unit 255 and answers that position when no terminator is found, so the
  // result has at most 255 units and the last one is never read.
  const char16_t* end = std::find(text, text + 255, u'\0');
  return QString(reinterpret_cast<const QChar*>(text), end - text);
}

void SetFilterText(char16_t (&text)[256], const QString& value) {
  // A longer value is cut to 255 units, which leaves room for at least one terminator. The rest is
  // zeroed so that nothing of an earlier, longer text remains.
  const qsizetype n = std::min<qsizetype>(value.size(), 255);
  std::copy_n(reinterpret_cast<const char16_t*>(value.utf16()), n, text);
  std::fill(text + n, text + 256, u'\0');
}

namespace {

// The platform's delimited-text reading: "|" and blanks separate, double quotes group.
QStringList DeviceItems(const QString& text) {
  TStringList items;
  items.SetDelimiter(u'|');
  items.SetQuoteChar(u'"');
  items.SetDelimitedText(text);
  return items.ToStringList();
}

bool HasEveryDevice(const QString& wanted, const QString& offered) {
  const QStringList want = DeviceItems(wanted);
  const QStringList have = DeviceItems(offered);
  // An empty list on either side passes: no device was asked for, or the macro names none.
  // Otherwise "A|B" passes against "b|c|a" but not against "a|c", whatever the order and case.
  if (want.isEmpty() || have.isEmpty()) return true;
  return std::all_of(want.begin(), want.end(),
                     [&](const QString& item) { return have.contains(item, Qt::CaseInsensitive); });
}

}  // namespace

bool MatchesFilter(const TMacroLibraryFilter& filter, const TMacro& macro) {
  if (filter.TIP_MAC >= 0 && filter.TIP_MAC != macro.TIP_MAC) return false;
  if (filter.TIP_IMP >= 0 && filter.TIP_IMP != macro.TIP_IMP) return false;
  if (filter.TIP_IMP >= 0 && filter.SUB_IMP >= 0 && filter.SUB_IMP != macro.SUB_IMP) return false;
  // The minimum of references and the devices count only for macros of plant type 1, also when the
  // filter leaves the type open. A macro of another type passes whatever these two fields hold.
  if (macro.TIP_IMP == 1) {
    if (macro.NUM_REF < filter.NUM_REF_min) return false;
    return HasEveryDevice(FilterText(filter.DIS_COM), macro.DIS_COM);
  }
  return true;
}

// Tab 0 with type 2 and sub-type 3 gives six characters, with the type alone four, and with
// neither just the two of the tab, which match all its rows.
QString LibraryTabKey(int tab, const TMacroLibraryFilter& filter) {
  QString key = PadLeft(QString::number(tab), 2);
  if (filter.TIP_IMP >= 0) {
    key += PadLeft(QString::number(filter.TIP_IMP), 2);
    if (filter.SUB_IMP >= 0) key += PadLeft(QString::number(filter.SUB_IMP), 2);
  }
  return key;
}

bool PlantTypeShown(int code, int mask) {
  if (mask == 0) return true;
  // Mask 5 shows codes 0 and 2. The limit of 31 keeps the shift within the positive bits of an
  // int; a code outside it is hidden by any mask but 0.
  return code >= 0 && code < 31 && (mask & (1 << code)) != 0;
}

int PlantTypeMaskOfChecks(const std::vector<std::pair<int, bool>>& codeChecks) {
  int mask = 0;
  bool all = true;
  // With 0 and 2 checked and 1 not, the mask is 5. Once all three are checked it turns to 0, so
  // codes that have no menu item are shown as well.
  for (const auto& [code, checked] : codeChecks) {
    if (checked && code >= 0 && code < 31) mask |= 1 << code;
    all = all && checked;
  }
  return all ? 0 : mask;
}

QString SearchKey(const QString& text) { return AllTrim(text).toLower(); }

// The key must come from SearchKey: only the name and the description are lower-cased here.
bool SearchMatches(const QString& key, const QString& name, const QString& description) {
  return key.isEmpty() || name.toLower().contains(key) || description.toLower().contains(key);
}

void AddFindExConditionTypes(partkit::TConditions& conditions) {
  const char* prompts[] = {"Nome macroblocco",      "Variante grafica",    "Nome variabile",
                           "Descrizione variabile", "Nome configurazione", "Valore in configurazione"};
  // The position in the array is the type number, and FindExValues switches on the same numbers;
  // the two must change together.
  for (int type = 0; type < 6; ++type) conditions.AddConditionType(type, QString::fromUtf8(prompts[type]));
}

void FindExValues(const TMacro& macro, int typeIndex, QStringList& values) {
  const auto each = [&](int dataType, const std::function<void(const TMacroData&)>& take) {
    for (int i = 0; i < macro.GetCount(dataType); ++i) take(*macro.GetData(dataType, i));
  };
  switch (typeIndex) {
    case 0: values << macro.NOM_MAC; break;
    case 1: each(mdtVariant, [&](const TMacroData& d) { values << d.NOM_VAR; }); break;
    case 2: each(mdtVariable, [&](const TMacroData& d) { values << d.NOM_VAR; }); break;
    case 3: each(mdtVariable, [&](const TMacroData& d) { values << d.DES_VAR; }); break;
    case 4: each(mdtProfile, [&](const TMacroData& d) { values << d.DES_VAR; }); break;
    case 5:
      each(mdtVariable, [&](const TMacroData& variable) {
        // Variables that are not profiled add nothing. Two profiled variables and three profiles
        // give six values, the three of the first variable before those of the second.
        if (!variable.ProfiledVariable()) return;
        each(mdtProfile, [&](const TMacroData& profile) { values << variable.GetValue(profile.NOM_VAR); });
      });
      break;
    default: break;
  }
}

std::vector<std::unique_ptr<TMacro>> LoadLibraryTab(TMacroDatabase& database, const TMacroLibraryFilter& filter,
                                                    const TLibraryTabLoad& load) {
  std::vector<std::unique_ptr<TMacro>> macros;
  DBDATA table = database.Db039;
  if (!table) return macros;
  // Loading a macro moves the table (group links are looked up by identifier): the rows are
  // gathered first.
  const QString key = LibraryTabKey(load.Tab, filter);
  std::vector<int> records;
  records.reserve(16);
  DbfSelectTag(table, QStringLiteral("TAG04"));
  // A row marked as deleted can still be found through the tag, so it is dropped here.
  for (int rc = DbfSeek(table, key); rc == 0; rc = DbfSeekNext(table, key))
    if (!d4deleted(table)) records.push_back(d4recNo(table));

  const QString search = SearchKey(load.SearchText);
  for (int record : records) {
    // Back to this row by number, since loading the previous macro may have left the table
    // elsewhere. The field reads and the load below all work on the current row.
    if (d4go(table, record) != 0) continue;
    if (!SearchMatches(search, DbfGetStr(table, QStringLiteral("NOM_MAC")), DbfGetStr(table, QStringLiteral("DES_MAC"))))
      continue;
    if (!PlantTypeShown(DbfGetInt(table, QStringLiteral("TIP_IMP")), load.PlantTypeMask)) continue;
    auto macro = std::make_unique<TMacro>();
    if (!database.Load(macro.get(), true, load.LoadWhole)) continue;
    if (!MatchesFilter(filter, *macro)) continue;
    if (load.Accept && !load.Accept(*macro)) continue;
    macros.push_back(std::move(macro));
  }
  return macros;
}

}  // namespace qn::macrolib
