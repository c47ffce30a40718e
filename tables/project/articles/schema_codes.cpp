// The article codes of a project: collecting, describing, filtering, sorting, recent codes.
#include "tables/project/articles/schema_codes.h"

#include "common/modules/module_loader.h"
#include "common/settings/ini_routines.h"
#include "common/settings/registry_routines.h"
#include "common/text/string_lists.h"
#include "common/text/text_routines.h"
#include "linkbase.h"
#include "tables/project/articles/article_tables.h"
#include "tables/project/articles/price_list_items.h"
#include "tables/project/db_fields.h"

#include <algorithm>

namespace qn {
namespace {

const QString kAll = QStringLiteral("<tutti>");
constexpr int kMakerWidth = 64, kSerieWidth = 30, kGroupWidth = 64;
constexpr int kRecentMax = 10;

QString Fit(const QString& text, int width) { return PadRight(text.left(width), width); }

bool Matches(const QString& selection, const QString& value) { return selection == u"*" || selection == value; }

QString NotFound() { return QStringLiteral("<Elemento non presente in archivio>"); }

}  // namespace

QString TArticoliSchemaLogic::RegSettings() {
  return QStringLiteral("Software\\Norvane\\R12.2\\Toolbench\\SchemaCodes");
}

TArticoliSchemaLogic::TArticoliSchemaLogic() {
  FSortColumn = RegReadInt(RegSettings(), QStringLiteral("Sort"), 1, false);
  if (FSortColumn == 0 || std::abs(FSortColumn) > kSchemaCodeColumns) FSortColumn = 1;
  Db.Init();
  for (int i = 0; i < kRecentMax; ++i) {
    const QString code = RegReadStr(RegSettings(), QStringLiteral("R%1").arg(i), QString(), false);
    if (code.isEmpty()) break;
    FRecentList << code;
  }
  FSettings = false;
}

TArticoliSchemaLogic::~TArticoliSchemaLogic() {
  for (int i = 0; i < FRecentList.size(); ++i)
    RegWriteStr(RegSettings(), QStringLiteral("R%1").arg(i), FRecentList[i]);
  RegWriteStr(RegSettings(), QStringLiteral("Search"), FSearch);
  RegWriteStr(RegSettings(), QStringLiteral("Costr"), Makers.Text());
  RegWriteStr(RegSettings(), QStringLiteral("Serie"), Series.Text());
  RegWriteStr(RegSettings(), QStringLiteral("Group"), Groups.Text());
  RegWriteInt(RegSettings(), QStringLiteral("Sort"), FSortColumn);
}

void TArticoliSchemaLogic::UpdateList(void* dbc) {
  using TCount = int32_t (*)(void*);
  using TEntity = REntData* (*)(void*, int32_t);
  const QString library = QStringLiteral("Linkbase122.dll");
  const auto count = GetLibProc<TCount>(library, "DbcCount");
  const auto entity = GetLibProc<TEntity>(library, "DbcGetEntityIndex");
  QStringList fields;
  if (count && entity && dbc) {
    const int n = count(dbc);
    for (int i = 0; i < n; ++i) {
      const REntData* e = entity(dbc, i);
      if (!e) continue;
      const lb_char* text = e->CODICE2;
      const auto end = std::find(text, text + std::size(e->CODICE2), u'\0');
      fields << QString::fromUtf16(text, end - text);
    }
  }
  UpdateList(fields);
}

void TArticoliSchemaLogic::UpdateList(const QStringList& articleFields) {
  NoExtractCode = NoExtractCodes();
  FilterList.clear();
  CodeList.clear();
  for (QString field : articleFields)
    while (!field.isEmpty()) AddCode(StripCount(CutTokenStr(field, QStringLiteral(";"))));

  FSettings = true;
  FillFilterCombos(true, true, true);
  FSearch = RegReadStr(RegSettings(), QStringLiteral("Search"), QString(), false);
  const std::pair<TFilterBox*, const char*> saved[] = {{&Makers, "Costr"}, {&Series, "Serie"}, {&Groups, "Group"}};
  for (const auto& [box, name] : saved) {
    const QString value = RegReadStr(RegSettings(), QString::fromLatin1(name), QString(), false);
    const int index = value.isEmpty() ? -1 : int(box->Items.indexOf(value));
    if (index > 0) box->Index = index;  // a value no longer listed is ignored
  }
  FSettings = false;
  UpdateArticleList();
}

void TArticoliSchemaLogic::AddCode(QString code) {
  if (!NoExtractCode.isEmpty() && code.startsWith(NoExtractCode)) code.remove(0, NoExtractCode.size());
  if (code.isEmpty()) return;
  const auto found = CodeList.find(code);
  if (found != CodeList.end()) {
    ++found->second->RefCount;
    return;
  }
  auto entry = std::make_unique<TCode>();
  entry->Codice2 = code;
  entry->RefCount = 1;
  FillCodeData(*entry);
  CodeList.emplace(code, std::move(entry));
}

void TArticoliSchemaLogic::FillCodeData(TCode& entry) {
  if (Db.Db070 && DbfSeek(Db.Db070, PadRight(entry.Codice2, kCodiceWidth)) == 0) {
    entry.Desc = DbfGetStr(Db.Db070, QStringLiteral("DESC"));
    entry.Costruttore = ManufacturerDescription(Db.Db020, DbfGetStr(Db.Db070, QStringLiteral("COD_COS")));
    entry.Serie = DbfGetStr(Db.Db070, QStringLiteral("NOT_TC1"));
    entry.Gruppo = CategoryDescription(Db.Db030, DbfGetStr(Db.Db070, QStringLiteral("COD_CAT")));
    FilterList.insert(Fit(entry.Costruttore, kMakerWidth) + Fit(entry.Serie, kSerieWidth) +
                      Fit(entry.Gruppo, kGroupWidth));
    return;
  }
  // A price-list item: the list's name is one folder name below the price lists, and a
  // look-up opens only a list that exists.
  QString item, list;
  SplitPriceListCode(entry.Codice2, item, list);
  if (Db.CheckOpenDb110(list) && DbfSeek(Db.Db110, PadRight(item, kCodVocWidth)) == 0)
    entry.Desc = DbfGetStr(Db.Db110, QStringLiteral("DES_BRV"));
  else
    entry.Desc = NotFound();
}

void TArticoliSchemaLogic::GetFilterSelection(QString& maker, QString& serie, QString& group) const {
  const auto choice = [](const TFilterBox& box) { return box.Index > 0 ? box.Text() : QStringLiteral("*"); };
  maker = choice(Makers);
  serie = choice(Series);
  group = choice(Groups);
}

void TArticoliSchemaLogic::FillFilterCombos(bool makers, bool series, bool groups) {
  QString maker, serie, group;
  GetFilterSelection(maker, serie, group);
  const auto refill = [&](TFilterBox& box, const QString& previous, int part) {
    std::set<QString> values;
    for (const QString& entry : FilterList) {
      const QString parts[] = {entry.mid(0, kMakerWidth).trimmed(), entry.mid(kMakerWidth, kSerieWidth).trimmed(),
                               entry.mid(kMakerWidth + kSerieWidth, kGroupWidth).trimmed()};
      const QString selection[] = {maker, serie, group};
      bool others = true;
      for (int p = 0; p < 3; ++p)
        if (p != part && !Matches(selection[p], parts[p])) others = false;
      if (others) values.insert(parts[part]);
    }
    box.Items = QStringList{kAll};
    for (const QString& value : values) box.Items << value;
    box.Index = previous == u"*" ? 0 : int(box.Items.indexOf(previous));
  };
  if (makers) refill(Makers, maker, 0);
  if (series) refill(Series, serie, 1);
  if (groups) refill(Groups, group, 2);
}

void TArticoliSchemaLogic::SelectMaker(int index) {
  Makers.Index = index;
  FillFilterCombos(false, true, true);
  UpdateArticleList();
}

void TArticoliSchemaLogic::SelectSerie(int index) {
  Series.Index = index;
  FillFilterCombos(true, false, true);
  UpdateArticleList();
}

void TArticoliSchemaLogic::SelectGroup(int index) {
  Groups.Index = index;
  FillFilterCombos(true, true, false);
  UpdateArticleList();
}

void TArticoliSchemaLogic::SetSearch(const QString& text) {
  if (FSettings) return;
  FSearch = text;
  UpdateArticleList();
}

void TArticoliSchemaLogic::Reset() {
  FSettings = true;
  for (TFilterBox* box : {&Makers, &Series, &Groups}) box->Index = box->Items.isEmpty() ? -1 : 0;
  FSearch.clear();
  FSettings = false;
  UpdateArticleList();
}

void TArticoliSchemaLogic::UpdateArticleList() {
  FRows.clear();
  QString maker, serie, group;
  GetFilterSelection(maker, serie, group);
  const QString search = FSearch.toUpper().trimmed();
  for (const auto& [key, entry] : CodeList) {
    if (!Matches(maker, entry->Costruttore) || !Matches(serie, entry->Serie) || !Matches(group, entry->Gruppo))
      continue;
    if (!search.isEmpty() && !entry->Codice2.toUpper().contains(search) && !entry->Desc.toUpper().contains(search))
      continue;
    FRows.push_back(entry.get());
  }
  ApplySort();
}

QStringList TArticoliSchemaLogic::RowTexts(const TCode& code) {
  return {code.Codice2, code.Desc, code.Costruttore, code.Serie, code.Gruppo, QString::number(code.RefCount)};
}

void TArticoliSchemaLogic::ClickColumn(int column) {
  if (column < 1 || column > kSchemaCodeColumns) return;
  FSortColumn = std::abs(FSortColumn) == column ? -FSortColumn : column;
  ApplySort();
}

void TArticoliSchemaLogic::ApplySort() {
  const int column = std::abs(FSortColumn) - 1;
  const bool descending = FSortColumn < 0;
  const auto key = [column](const TCode* code) {
    const QString text = RowTexts(*code)[column];
    // The references column sorts in natural order, so that 9 comes before 10.
    return column == kSchemaCodeColumns - 1 ? NaturalSortKey(text) : text;
  };
  std::stable_sort(FRows.begin(), FRows.end(), [&](const TCode* a, const TCode* b) {
    const int c = QString::compare(key(a), key(b), Qt::CaseInsensitive);
    return descending ? c > 0 : c < 0;
  });
}

bool TArticoliSchemaLogic::Choose(int row) {
  if (row < 0 || row >= int(FRows.size())) return false;
  ResultCode = FRows[size_t(row)]->Codice2;
  AddRecent(ResultCode);
  return true;
}

void TArticoliSchemaLogic::AddRecent(const QString& code) {
  if (FRecentList.contains(code)) return;
  FRecentList.prepend(code);
  while (FRecentList.size() > kRecentMax) FRecentList.removeLast();
}

TCode TArticoliSchemaLogic::Recent(int i) {
  TCode code;
  if (i < 0 || i >= FRecentList.size()) return code;
  code.Codice2 = FRecentList[i];
  // Describing a recent code adds no filter: a recent code need not be in this schema, and
  // its maker, series or group in the boxes would filter down to no row at all.
  const std::set<QString> filters = FilterList;
  FillCodeData(code);
  FilterList = filters;
  return code;
}

}  // namespace qn
