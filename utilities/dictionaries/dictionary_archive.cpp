#include "utilities/dictionaries/dictionary_archive.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <set>
#include <unordered_set>

#include "common/cad/drag_ini.h"
#include "common/files/file_routines.h"
#include "common/forms/progress_form.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/text/string_list.h"
#include "common/text/text_routines.h"
#include "office/spreadsheet/io_manager.h"
#include "office/spreadsheet/xls_app.h"
#include "tables/project/db_tokens.h"
#include "tables/project/dictionary_list.h"
#include "utilities/online/ui/form_translator.h"

namespace qn {

TDictionaryArchive::TDictionaryArchive() : FAll(false, false), FActive(true, false) {
  FActive.LoadSort();
  FPrimaryId = FAll.GetPrimaryLanguageId();
  FSelectedLanguageID = FActive.FindById(FPrimaryId) ? FPrimaryId : (FActive.Count() ? FActive.Items(0)->LanguageId : 0);
}

qint32 TDictionaryArchive::ColumnLanguage(int column) const {
  return column >= 1 && column <= FActive.Count() ? FActive.Items(column - 1)->LanguageId : 0;
}

int TDictionaryArchive::LanguageColumn(qint32 id) const {
  const qsizetype position = FActive.GetIndexByID(id);
  return position < 0 ? -1 : static_cast<int>(position + 1);
}

void TDictionaryArchive::LoadDizionari(qint32 ADictIndex) {
  FTabs.clear();
  TStringList names;
  names.SetOwnsObjects(true);
  LoadDictionaryNames(names);
  for (qsizetype i = 0; i < names.Count(); ++i) {
    const TRec055* record = names.ObjectAs<TRec055>(i);
    if (!record || record->Deleted) continue;
    GlobalDictionaries().LoadDictionary(record->DictIndex, false, false);
    FTabs.push_back({record->DictIndex, record->DictName});
  }
  int tab = 0;
  for (size_t i = 0; i < FTabs.size(); ++i)
    if (FTabs[i].DictIndex == ADictIndex) tab = static_cast<int>(i);
  SelectTab(FTabs.empty() ? -1 : tab);
}

void TDictionaryArchive::SelectTab(int tab) {
  FCurrentTab = tab >= 0 && tab < static_cast<int>(FTabs.size()) ? tab : -1;
  if (FCurrentTab >= 0 && !FSingle) {
    ScreenCursor().SetHourGlass();
    TDbDictionary* dictionary = GlobalDictionaries().LoadDictionary(FTabs[static_cast<size_t>(FCurrentTab)].DictIndex,
                                                                    false, false);
    if (!dictionary->Loaded()) dictionary->Load(FTabs[static_cast<size_t>(FCurrentTab)].DictIndex);
    ScreenCursor().SetDefault();
  }
  FillGrid();
}

TDbDictionary* TDictionaryArchive::GetSelectedDictionary() const {
  if (FSingle) return FSingle;
  if (FCurrentTab < 0) return nullptr;
  return GlobalDictionaries().GetDictionary(FTabs[static_cast<size_t>(FCurrentTab)].DictIndex);
}

TDictionaryArchive::TFileLoad TDictionaryArchive::LoadFileDizionario(const QString& AFileName) {
  TFileLoad result;
  ScreenCursor().SetHourGlass();
  FItems.clear();
  FTabs = {{-1, ResourceText("Voci non tradotte")}};
  FCurrentTab = 0;
  FSingle = GlobalDictionaries().LoadDictionary(AFileName, false, true);
  result.FileName = AFileName;
  const QFileInfo file(AFileName);
  if (file.suffix().compare(QStringLiteral("dct"), Qt::CaseInsensitive) != 0) {
    const QString base = file.absolutePath() + u'/' + file.completeBaseName();
    QString target = base + QStringLiteral(".dct");
    for (int n = 1; QFileInfo::exists(target); ++n) target = QStringLiteral("%1 (%2).dct").arg(base, QString::number(n));
    FSingle->Save(target);
    result.FileName = target;
    result.ImportedMessage = ResourceText("Il file in versione precedente %s è stato importato e salvato nel file %s.");
    result.ImportedMessage.replace(result.ImportedMessage.indexOf("%s"), 2, AFileName);
    result.ImportedMessage.replace(result.ImportedMessage.indexOf("%s"), 2, target);
  }
  std::set<qint32> met;
  for (qsizetype i = 0; i < FSingle->Count(); ++i)
    for (qsizetype s = 0; s < FSingle->Items(i)->Count(); ++s) {
      const TDbDictionaryText& slot = FSingle->Items(i)->Slot(s);
      if (!slot.Text.isEmpty() && !FActive.FindById(slot.CodLng) && FAll.FindById(slot.CodLng)) met.insert(slot.CodLng);
    }
  if (!met.empty()) {
    FActive.SetActive(std::vector<qint32>(met.begin(), met.end()));
    FActive.LoadSort();
    for (qint32 id : met) result.ActivatedNames << FAll.GetLanguageName(id);
  }
  FillGrid();
  ScreenCursor().SetDefault();
  return result;
}

bool TDictionaryArchive::SaveAsDizionario(const QString& AFileName) {
  if (!FSingle || AFileName.isEmpty() || AFileName.toLower() == FSingle->FileName().toLower()) return false;
  const auto indexOf = [](const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".cdx");
  };
  if (!CopyFileChecked(FSingle->FileName(), AFileName, true, true)) return false;
  if (QFileInfo::exists(indexOf(FSingle->FileName())) &&
      !CopyFileChecked(indexOf(FSingle->FileName()), indexOf(AFileName), true, true))
    return false;
  FSingle->SetFileName(AFileName);
  return true;
}

void TDictionaryArchive::Reload() {
  if (TDbDictionary* dictionary = GetSelectedDictionary()) {
    FItems.clear();  // the entries go with the reload
    if (FSingle) dictionary->Load(dictionary->FileName());
    else dictionary->Load(dictionary->DictInfo().DictIndex);
  }
  FillGrid();
}

void TDictionaryArchive::ClearSearch(bool alsoWildcardFilter) {
  SearchText.clear();
  if (alsoWildcardFilter) WildcardFilter = false;
}

void TDictionaryArchive::FillGrid(qint32 L) {
  if (L == 0) L = FSelectedLanguageID;
  FItems.clear();
  TDbDictionary* dictionary = GetSelectedDictionary();
  if (!dictionary) return;
  const QString filter = RTrim(SearchText);
  // Whether an entry is listed does not depend on the key it is met by: each is decided once.
  std::unordered_set<const TDbDictionaryItem*> decided;
  const qint32 language = OnlyCurrent ? L : 0;
  auto consider = [&](TDbDictionaryItem* item) {
    if (!decided.insert(item).second || item->Deleted() || (WildcardFilter && !item->VocSpe())) return;
    if (!filter.isEmpty() && !item->CheckFilter(filter, static_cast<int>(FilterOption), CaseSensitive, language)) return;
    FItems.push_back(item);
  };
  // The entries with a text in the language first, in its texts' order; then the others.
  dictionary->WalkIndex(L, [&](const TDbDictionaryText& slot, TDbDictionaryItem* item) {
    if (slot.CodLng != L) return false;
    consider(item);
    return true;
  });
  if (OnlyCurrent) return;
  dictionary->WalkIndex(0, [&](const TDbDictionaryText& slot, TDbDictionaryItem* item) {
    if (slot.CodLng != L) consider(item);
    return true;
  });
}

TDbDictionaryItem* TDictionaryArchive::Item(int row) const {
  return row >= 0 && row < RowCount() ? FItems[static_cast<size_t>(row)] : nullptr;
}

QString TDictionaryArchive::CellText(int row, int column) const {
  const TDbDictionaryItem* item = Item(row);
  const qint32 language = ColumnLanguage(column);
  if (!item || language == 0) return QString();
  const TDbDictionaryText* slot = item->FindSlot(language);
  return slot ? slot->Text : QString();
}

int TDictionaryArchive::RowOf(const TDbDictionaryItem* item) const {
  const auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

QString TDictionaryArchive::NextFreePrimaryText(TDbDictionary& dictionary, const QString& text) const {
  for (int n = 1;; ++n) {
    const QString candidate = QStringLiteral("%1 (%2)").arg(text, QString::number(n));
    if (!dictionary.FindText(FPrimaryId, candidate)) return candidate;
  }
}

int TDictionaryArchive::NewEntry() {
  TDbDictionary* dictionary = GetSelectedDictionary();
  if (!dictionary) return -1;
  QString text = ResourceText("(nuovo testo)");
  if (dictionary->FindText(FPrimaryId, text)) text = NextFreePrimaryText(*dictionary, text);
  TDbDictionaryItem* item = dictionary->AddText(FPrimaryId, text);
  SaveAll();
  ClearSearch(true);
  FillGrid();
  return RowOf(item);
}

int TDictionaryArchive::DuplicateEntry(int row) {
  TDbDictionary* dictionary = GetSelectedDictionary();
  TDbDictionaryItem* source = Item(row);
  if (!dictionary || !source) return -1;
  const TDbDictionaryText* primary = source->FindSlot(FPrimaryId);
  TDbDictionaryItem* copy = dictionary->AddText(FPrimaryId, NextFreePrimaryText(*dictionary, primary ? primary->Text : QString()));
  for (qsizetype s = 0; s < source->Count(); ++s) {
    const TDbDictionaryText& slot = source->Slot(s);
    if (slot.CodLng != FPrimaryId && !slot.Text.isEmpty()) copy->SetText(slot.CodLng, slot.Text);
  }
  SaveAll();
  FillGrid();
  return RowOf(copy);
}

QString TDictionaryArchive::SetCellText(int row, int column, const QString& text) {
  TDbDictionary* dictionary = GetSelectedDictionary();
  TDbDictionaryItem* item = Item(row);
  const qint32 language = ColumnLanguage(column);
  if (!dictionary || !item || language == 0) return QString();
  const QString value = RTrim(text);
  if (language == FPrimaryId)
    if (QString refusal = ValidateEntry(row, value); !refusal.isEmpty()) return refusal;
  item->SetText(language, value);
  SaveAll();
  return QString();
}

QString TDictionaryArchive::ValidateEntry(int row, const QString& primaryText) const {
  const TDbDictionary* dictionary = GetSelectedDictionary();
  const QString value = RTrim(primaryText);
  if (!dictionary || value.isEmpty()) return QString();
  const TDbDictionaryItem* owner = dictionary->FindText(FPrimaryId, value);
  if (!owner || owner == Item(row)) return QString();
  return ResourceText("Il testo \"%s\" è già presente nella lingua principale del prodotto.").replace("%s", value);
}

void TDictionaryArchive::SetEntry(int row, const std::vector<std::pair<qint32, QString>>& texts, bool wildcard) {
  TDbDictionaryItem* item = Item(row);
  if (!item) return;
  item->SetVocSpe(wildcard);
  for (const auto& [language, text] : texts) item->SetText(language, RTrim(text));
  SaveAll();
}

void TDictionaryArchive::DeleteEntries(const std::vector<int>& rows) {
  TDbDictionary* dictionary = GetSelectedDictionary();
  if (!dictionary) return;
  std::vector<TDbDictionaryItem*> items;
  for (int row : rows)
    if (TDbDictionaryItem* item = Item(row)) items.push_back(item);
  for (TDbDictionaryItem* item : items) item->SetDeleted(true);
  dictionary->Save();
  FillGrid();
}

void TDictionaryArchive::SetWildcardOption(int row, bool option) {
  if (TDbDictionaryItem* item = Item(row)) {
    item->SetVocSpe(option);
    SaveAll();
  }
}

bool TDictionaryArchive::DeleteLanguage() {
  TDbDictionary* dictionary = GetSelectedDictionary();
  if (!dictionary || FSelectedLanguageID == FPrimaryId) return false;
  dictionary->DeleteLanguage(FSelectedLanguageID);
  dictionary->Save();
  FillGrid();
  return true;
}

void TDictionaryArchive::DeleteAllEntries() {
  TDbDictionary* dictionary = GetSelectedDictionary();
  if (!dictionary) return;
  const bool filtered = !RTrim(SearchText).isEmpty() || WildcardFilter;
  if (filtered) {
    for (TDbDictionaryItem* item : FItems) item->SetDeleted(true);
  } else {
    for (qsizetype i = 0; i < dictionary->Count(); ++i) dictionary->Items(i)->SetDeleted(true);
  }
  dictionary->Save();
  FillGrid();
}

void TDictionaryArchive::MoveLanguage(qint32 from, qint32 to) {
  TDbDictionary* dictionary = GetSelectedDictionary();
  if (!dictionary || from <= 0 || to <= 0 || from == to) return;
  if (!FActive.FindById(to)) {
    FActive.SetActive(to);
    FActive.LoadSort();
  }
  dictionary->MoveLanguage(from, to);
  SaveAll();
  SearchText.clear();
  FillGrid();
}

void TDictionaryArchive::ImportEntries(const TDbDictionary& source, qint32 languageId) {
  TDbDictionary* dictionary = GetSelectedDictionary();
  if (!dictionary) return;
  dictionary->CopyFromDict(source, FPrimaryId, languageId);
  SaveAll();
  ClearSearch(false);
  FillGrid();
}

void TDictionaryArchive::ImportFromDictionary(qint32 dictIndex, qint32 languageId) {
  ScreenCursor().SetHourGlass();
  TDbDictionary source;
  source.Load(dictIndex);
  ImportEntries(source, languageId);
  ScreenCursor().SetDefault();
}

void TDictionaryArchive::ImportFromFile(const QString& fileName, qint32 languageId) {
  ScreenCursor().SetHourGlass();
  TDbDictionary source;
  source.Load(fileName);
  ImportEntries(source, languageId);
  ScreenCursor().SetDefault();
}

bool TDictionaryArchive::SaveToDictionary(qint32 dictIndex, qint32 languageId) {
  if (!FSingle) return false;
  ScreenCursor().SetHourGlass();
  TDbDictionary target;
  target.Load(dictIndex);
  target.CopyFromDict(*FSingle, FPrimaryId, languageId);
  const bool saved = target.Save();
  // Not marked as known here: this module's own copy of that dictionary reloads as well.
  if (saved) DbTokens().Change(kDictionaryTokenKey, false);
  ScreenCursor().SetDefault();
  return saved;
}

void TDictionaryArchive::SetLanguageWidth(int column, qint32 width) { FActive.SetWidth(column - 1, width); }

void TDictionaryArchive::ReloadLanguages() {
  // Widths changed since the window opened are kept, not read back over.
  FActive.SaveSort();
  FActive.Init();
  FActive.LoadSort();
  if (!FActive.FindById(FSelectedLanguageID)) FSelectedLanguageID = FActive.FindById(FPrimaryId) ? FPrimaryId : 0;
  FillGrid();
}

void TDictionaryArchive::ResetGrid(qint32 defaultWidth) {
  FSelectedLanguageID = FPrimaryId;
  for (qsizetype k = 0; k < FActive.Count(); ++k) FActive.SetWidth(k, defaultWidth);
  ClearSearch(true);
  FillGrid();
}

bool TDictionaryArchive::RenameDictionary(const QString& name) {
  TDbDictionary* dictionary = GetSelectedDictionary();
  if (!dictionary || FSingle) return false;
  if (!GlobalDictionaries().CheckDictName(dictionary->DictInfo().DictIndex, name)) return false;
  dictionary->DictInfo().DictName = name;
  dictionary->SaveInfo();
  FTabs[static_cast<size_t>(FCurrentTab)].Name = name;
  return true;
}

bool TDictionaryArchive::NewDictionary() {
  ClearSearch(true);
  const qint32 index = GetDictionaryCount();
  if (index <= 0) return false;
  TDbDictionary* dictionary = GlobalDictionaries().LoadDictionary(index, false, false);
  if (!dictionary) return false;
  dictionary->SaveInfo();
  FTabs.push_back({index, dictionary->DictInfo().DictName});
  SelectTab(static_cast<int>(FTabs.size()) - 1);
  return true;
}

void TDictionaryArchive::DeleteDictionary() {
  TDbDictionary* dictionary = GetSelectedDictionary();
  if (!dictionary || !CanDeleteDictionary()) return;
  dictionary->DictInfo().Deleted = true;
  dictionary->SaveInfo();
  const int position = FCurrentTab;
  FTabs.erase(FTabs.begin() + position);
  SelectTab(std::min(position, static_cast<int>(FTabs.size()) - 1));
}

QString TDictionaryArchive::ClipboardRows(const std::vector<int>& rows) const {
  QString text;
  for (int row : rows) {
    const TDbDictionaryItem* item = Item(row);
    if (!item) continue;
    text += item->VocSpe() ? QStringLiteral("1\t") : QStringLiteral("0\t");
    for (int column = 1; column <= FActive.Count(); ++column) text += CellText(row, column).trimmed() + u'\t';
    text += QStringLiteral("\r\n");
  }
  return text;
}

void TDictionaryArchive::PasteRows(const QString& text) {
  TDbDictionary* dictionary = GetSelectedDictionary();
  const int primaryField = LanguageColumn(FPrimaryId);
  if (!dictionary || primaryField < 0) return;
  // Other programs end lines with LF alone, or CR alone.
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (const QString& line : lines) {
    const QStringList fields = line.split(u'\t');
    if (fields.size() <= primaryField) continue;
    TDbDictionaryItem* item = dictionary->FindText(FPrimaryId, fields[primaryField]);
    if (!item) item = dictionary->AddText(FPrimaryId, fields[primaryField]);
    for (int j = 1; j < fields.size() && j <= FActive.Count(); ++j) {
      const QString value = fields[j].trimmed();
      if (j != primaryField && !value.isEmpty()) item->SetText(ColumnLanguage(j), value);
    }
    item->SetVocSpe(fields[0] == QStringLiteral("1"));
  }
  dictionary->Save();
  FillGrid();
}

bool TDictionaryArchive::ExportToSpreadsheet(win::WindowId owner, int mode, const QString& file) {
  TIOManager io;
  for (qsizetype k = 0; k < FActive.Count(); ++k)
    io.AddCol(QString::number(FActive.Items(k)->LanguageId), FActive.Items(k)->LanguageName, false, false, -1);
  io.AddCol(QStringLiteral("JOLLY"), ResourceText("Jolly"), false, false, -1);
  io.SetImport(false);
  if (!io.Connect(owner, mode, QString(), file)) return false;
  io.WriteTitles(false, 1);
  // Every listed row: a sheet holds far more than the 65,535 rows of the oldest formats.
  for (int row = 0; row < RowCount(); ++row) {
    for (int column = 1; column <= FActive.Count(); ++column)
      io.Write(row + 2, QString::number(ColumnLanguage(column)), CellText(row, column));
    io.Write(row + 2, QStringLiteral("JOLLY"), Item(row)->VocSpe() ? QStringLiteral("X") : QString());
  }
  io.AutoFit(1, RowCount() + 1);
  io.Disconnect();
  return true;
}

bool TDictionaryArchive::ImportFromSpreadsheet(win::WindowId owner, int mode, const QString& file) {
  TDbDictionary* dictionary = GetSelectedDictionary();
  if (!dictionary) return false;
  TIOManager io;
  io.SetImport(true);
  if (!io.Connect(owner, mode, QString(), file)) return false;
  ScreenCursor().SetHourGlass();
  QStringList titles;
  io.ReadTitles(1, 1, &titles);
  const QString jolly = ResourceText("Jolly");
  const QString primaryName = FAll.GetLanguageName(FPrimaryId);
  int primaryColumn = -1;
  QStringList unrecognised;
  std::vector<qint32> columnLanguage(static_cast<size_t>(titles.size()), 0);  // 0: ignored, -1: Jolly
  for (qsizetype c = 0; c < titles.size(); ++c) {
    const QString& title = titles[c];
    if (primaryColumn < 0 && title.compare(primaryName, Qt::CaseInsensitive) == 0) primaryColumn = static_cast<int>(c);
    if (title.compare(jolly, Qt::CaseInsensitive) == 0) {
      columnLanguage[static_cast<size_t>(c)] = -1;
    } else if (const TLanguageCode* language = FAll.FindByName(title)) {
      if (FActive.FindById(language->LanguageId)) columnLanguage[static_cast<size_t>(c)] = language->LanguageId;
    } else {
      unrecognised << title;
    }
  }
  if (primaryColumn < 0) {
    ScreenCursor().SetDefault();
    AppMessageBox(ResourceText("Lingua %s non trovata.").replace("%s", primaryName), win::MB_OK | win::MB_ICONWARNING,
                  owner);
    io.Disconnect();
    return false;
  }
  // The native files know their last row; the office applications end at the first row
  // without a primary text.
  const bool nativeFile = io.Mode() == 2 || io.Mode() == 3;
  const int lastRow = nativeFile ? io.IO()->GetRowCount() : std::numeric_limits<int>::max();
  for (int row = 2; row <= lastRow; ++row) {
    const QString primary = io.IO()->GetCell(row, primaryColumn + 1).trimmed();
    if (primary.isEmpty()) {
      if (nativeFile) continue;
      break;
    }
    TDbDictionaryItem* item = dictionary->AddText(FPrimaryId, primary);
    for (qsizetype c = 0; c < titles.size(); ++c) {
      const qint32 language = columnLanguage[static_cast<size_t>(c)];
      if (c == primaryColumn || language == 0) continue;
      const QString value = io.IO()->GetCell(row, static_cast<int>(c) + 1).trimmed();
      if (language == -1) item->SetVocSpe(!value.isEmpty());
      else if (!value.isEmpty()) item->SetText(language, value);
    }
  }
  io.Disconnect();
  dictionary->Save();
  FillGrid();
  ScreenCursor().SetDefault();
  if (!unrecognised.isEmpty()) {
    QString names;
    for (const QString& title : unrecognised) names += title + QStringLiteral("\r\n");
    AppMessageBox(ResourceText("Lingue non riconosciute: %s%s").replace("%s%s", QStringLiteral("\r") + names),
                  win::MB_OK | win::MB_ICONWARNING, owner);
  }
  return true;
}

bool TDictionaryArchive::TranslateRows(const std::vector<int>& rows, int from, int to) {
  if (from < 0 || to < 0 || from >= FActive.Count() || to >= FActive.Count()) return false;
  TTranslatorManager manager;
  manager.FromLanguage = FActive.Items(from);
  manager.ToLanguage = FActive.Items(to);
  std::vector<int> phraseRows;
  for (int row : rows) {
    const QString text = CellText(row, from + 1);
    if (text.isEmpty()) continue;
    manager.AddPhrase(text, QString());
    phraseRows.push_back(row);
  }
  if (phraseRows.empty() || !manager.ShowDialog()) return false;
  for (size_t i = 0; i < phraseRows.size(); ++i)
    if (!manager.Phrases()[i].Translation.isEmpty()) SetCellText(phraseRows[i], to + 1, manager.Phrases()[i].Translation);
  return true;
}

void TDictionaryArchive::WriteDragData(qint32 language, const std::vector<int>& rows) const {
  auto ini = NewDragIniFile(QString(), std::max<int>(static_cast<int>(rows.size()), 1));
  if (!ini) return;
  ini->WriteInteger(QStringLiteral("drag"), QStringLiteral("FieldSelected"), language);
  int n = 0;
  for (int row : rows) {
    const TDbDictionaryItem* item = Item(row);
    if (!item) continue;
    const QString section = QStringLiteral("db054-%1").arg(n++);
    for (int column = 1; column <= FActive.Count(); ++column)
      ini->WriteString(section, QString::number(ColumnLanguage(column)), CellText(row, column));
    ini->WriteBool(section, QStringLiteral("VOC_SPE"), item->VocSpe());
  }
  FlushAndFreeIni(ini);
}

void TDictionaryArchive::SaveAll() { GlobalDictionaries().Save(); }

}  // namespace qn
