// Sheet-list synchronisation with the host.
#include "engine/sheets/sheet_list_sync.h"

#include "engine/env/drawing_setup.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/sheets/sheet_data.h"
#include "engine/sheets/sheet_index.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/sheets/sheet_operations.h"
#include "engine/util/sort_string_array.h"
#include "engine/vars/drawing_variables.h"
#include "engine/vars/project_binding.h"

#include <memory>
#include <vector>

namespace engine {
namespace {

constexpr QChar kFieldSeparator(0x00A6);
constexpr int kFieldChars = 255;
// Every sheet record this routine writes carries this code, which the host reads.
constexpr int kHostSheetCode = 5;

// The working map of one call: the sheets by location key (the first sheet of a key wins)
// and by sheet text.
class CSheetKeyMap {
 public:
  struct Entry {
    QString Number;
    QString Location;
    bool Used = false;
  };

  static QString LocationKey(const QString& location) {
    return location.size() > 1 && location.startsWith(QLatin1Char('+')) ? location.mid(1) : location;
  }

  void Add(const QString& number, const QString& location) {
    int position = 0;
    const QString key = LocationKey(location);
    if (byLocation_.Search(key, 0, byLocation_.GetSize() - 1, position)) return;
    if (byNumber_.Search(number, 0, byNumber_.GetSize() - 1, position)) return;
    entries_.push_back(std::make_unique<Entry>(Entry{number, location, false}));
    byLocation_.Add(key, entries_.back().get());
    byNumber_.Add(number, entries_.back().get());
  }
  bool HasLocation(const QString& location) const {
    int position = 0;
    return byLocation_.Search(LocationKey(location), 0, byLocation_.GetSize() - 1, position);
  }
  std::vector<QString> FindByLocation(const QString& location) const {
    std::vector<QString> numbers;
    const QString key = LocationKey(location);
    int position = 0;
    if (!byLocation_.Search(key, 0, byLocation_.GetSize() - 1, position)) return numbers;
    for (int i = position; i < byLocation_.GetSize() && byLocation_.GetAt(i) == key; ++i)
      numbers.push_back(static_cast<Entry*>(byLocation_.GetPointerAt(i))->Number);
    return numbers;
  }
  Entry* ByNumber(const QString& number) const {
    int position = 0;
    return byNumber_.Search(number, 0, byNumber_.GetSize() - 1, position) ? static_cast<Entry*>(byNumber_.GetPointerAt(position))
                                                                          : nullptr;
  }
  // The entry of `from` takes the number `to`, or with an empty `to` a free number with "Z"
  // in front; the number it now has (`from` when it could not move).
  QString Rename(const QString& from, const QString& to) {
    Entry* entry = ByNumber(from);
    if (!entry) return from;
    QString number = to;
    if (!number.isEmpty()) {
      if (ByNumber(number)) return from;
    } else {
      number = from;
      do number.prepend(QLatin1Char('Z'));
      while (ByNumber(number));
    }
    int position = 0;
    byNumber_.Search(from, 0, byNumber_.GetSize() - 1, position);
    byNumber_.RemoveAt(position);
    entry->Number = number;
    byNumber_.Add(number, entry);
    return number;
  }
  int Count() const { return byNumber_.GetSize(); }
  Entry& At(int index) const { return *static_cast<Entry*>(byNumber_.GetPointerAt(index)); }

 private:
  std::vector<std::unique_ptr<Entry>> entries_;
  CSortStringArray byLocation_{true};
  CSortStringArray byNumber_{false};
};

QString NextField(QString& text) { return NextToken(text, kFieldSeparator).left(kFieldChars); }

QString SheetTitle(const QString& sheet, dk::DkDatabase* db) {
  dk::DkObjectId reference;
  if (!FindSheetTitleBlock(reference, sheet, db)) return QString();
  return GetAttributeText(reference, QStringLiteral("TITOLO")).left(kFieldChars);
}

}  // namespace

void SyncSheetList(dk::DkDatabase* database, const QString& text, QString& result) {
  result.clear();
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) return;
  dk::DkDatabase* records = database ? database : db;
  QString rest = text;
  const QString upeFile = NextField(rest);
  if (!upeFile.isEmpty()) {
    SetDrawingVariable(QStringLiteral("LASTUPE"), upeFile, db);
    SetUpeFileName(upeFile);
  }
  const bool renumber = !rest.isEmpty();

  CSheetKeyMap map;
  {
    CSheetRefIndex index(db);
    index.Load();
    for (int i = 0; i < index.Count(); ++i) map.Add(SheetField(index.At(i).SheetNumber), SheetField(index.At(i).Location));
  }
  // A sheet moved aside or given its new number; the map follows only when the layers did.
  auto move = [&](const QString& from, const QString& to, const QString& location) {
    if (!RenameSheet(from, to)) return false;
    SetSheetData(to, to, location, QString(), kHostSheetCode, records);
    return true;
  };

  QString sheet;
  while (!rest.isEmpty()) {
    const QString location = NextField(rest);
    const QString title = NextField(rest);
    sheet = NextField(rest);
    // No sheet text names no sheet: an empty one would mean the current sheet's layers.
    if (sheet.trimmed().isEmpty()) continue;
    QString own;
    for (const QString& number : map.FindByLocation(location)) {
      if (own.isEmpty() || number == sheet) {
        own = number;
      } else {
        const QString aside = map.Rename(number, QString());
        if (!move(number, aside, location)) map.Rename(aside, number);
      }
    }
    if (own != sheet) {
      if (CSheetKeyMap::Entry* holder = map.ByNumber(sheet)) {
        const QString aside = map.Rename(sheet, QString());
        if (!move(sheet, aside, holder->Location)) map.Rename(aside, sheet);
      }
      // A holder that could not move aside keeps the number, its title and its place in the
      // list; the location's sheet stays as it was.
      if (map.ByNumber(sheet)) continue;
      if (own.isEmpty()) {
        CreateNewSheet(1, sheet, kHostSheetCode, location, QString());
        if (!map.HasLocation(location)) map.Add(sheet, location);
      } else if (move(own, sheet, location)) {
        map.Rename(own, sheet);
      } else {
        continue;
      }
    }
    dk::DkObjectId reference;
    if (FindSheetTitleBlock(reference, sheet, db)) SetBlockAttribute(reference, QStringLiteral("TITOLO"), title);
    if (CSheetKeyMap::Entry* entry = map.ByNumber(sheet)) entry->Used = true;
  }

  // The unmentioned sheets in the order of their old numbers; taken out first since the
  // renumbering changes the number index.
  std::vector<CSheetKeyMap::Entry*> unused;
  for (int i = 0; i < map.Count(); ++i)
    if (!map.At(i).Used) unused.push_back(&map.At(i));
  for (CSheetKeyMap::Entry* entry : unused) {
    QString number = entry->Number;
    if (renumber) {
      // A number another sheet of the map still carries is passed over: taking it would erase
      // that sheet when it is empty.
      do sheet = NextSheetText(sheet, nullptr, nullptr, nullptr, db);
      while (map.ByNumber(sheet) && map.ByNumber(sheet) != entry);
      // A refused rename leaves the sheet its number, and the list says so.
      if (move(entry->Number, sheet, entry->Location)) number = map.Rename(entry->Number, sheet);
    } else {
      sheet = number;
    }
    result += entry->Location + kFieldSeparator + SheetTitle(number, db) + kFieldSeparator + number + kFieldSeparator;
  }
  if (renumber) {
    CSheetRefIndex index(db);
    index.Load();
    index.WriteSheetTitleFields();
  }
}

}  // namespace engine
