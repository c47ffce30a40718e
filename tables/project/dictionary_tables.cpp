// Dictionaries on their tables: the two table formats and their records, the routines of
// the list table and the registry, load and save of a dictionary, and the list of loaded
// dictionaries.
#include "tables/project/dictionary_list.h"

#include "common/messages/resource_text.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "common/text/string_list.h"
#include "common/text/text_routines.h"
#include "platform/win/code_page.h"
#include "platform/win/file_names.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "tables/project/db_tokens.h"
#include "tables/project/db_version.h"
#include "tables/project/language_codes.h"

#include <QFileInfo>
#include <QLocale>
#include <QUuid>

namespace qn {

const FIELD4INFO D054Fields[] = {{"UTF8", 'N', 1, 0, 0},
                                 {"CLS_UID", 'C', 32, 0, 0},
                                 {"COD_LNG", 'N', 4, 0, 0},
                                 {"VAL_TXT", 'C', 240, 0, 0},
                                 {"VOC_SPE", 'N', 1, 0, 0},
                                 {nullptr, 0, 0, 0, 0}};
const TAG4INFO D054Tags[] = {{"TAG01", "CLS_UID+STR(COD_LNG,4)", ".NOT. DELETED()", 0, 0},
                             {nullptr, nullptr, nullptr, 0, 0}};
const FIELD4INFO D055Fields[] = {{"UTF8", 'N', 1, 0, 0},
                                 {"DCT_IDX", 'N', 4, 0, 0},
                                 {"DCT_NAM", 'C', 64, 0, 0},
                                 {"DCT_DEL", 'N', 1, 0, 0},
                                 {nullptr, 0, 0, 0, 0}};
const TAG4INFO D055Tags[] = {{"TAG01", "STR(DCT_IDX,4)", ".NOT. DELETED()", 0, 0},
                             {nullptr, nullptr, nullptr, 0, 0}};

namespace {

const QString kDb050Key = QStringLiteral("Software\\Norvane\\R12.2\\Database\\Db050");

QString LangKey(qint32 lang) { return QStringLiteral("%1").arg(lang, kDictLangWidth); }

QString DefaultDictName(qint32 index) {
  return ResourceText(QStringLiteral("Dizionario n° %d")).replace(QLatin1String("%d"), QString::number(index + 1));
}

QString IndexPathOf(const QString& dataPath) {
  const QFileInfo info(dataPath);
  const QString folder = dataPath.left(dataPath.size() - info.fileName().size());
  return folder + info.completeBaseName() + QStringLiteral(".cdx");
}

// The longest start of the text whose UTF-8 form fits `bytes`: the field keeps whole
// characters, never the first bytes of one.
QString FitUtf8(const QString& text, qsizetype bytes) {
  QByteArray utf8 = text.toUtf8();
  if (utf8.size() <= bytes) return text;
  qsizetype end = bytes;
  while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  return QString::fromUtf8(utf8.left(end));
}

QString LowerExtension(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : QLocale().toLower(name.mid(dot));
}

}  // namespace

// --- records -------------------------------------------------------------------------------

void TRec055::Clear() {
  DictIndex = -1;
  DictName.clear();
  Deleted = false;
}

void TRec055::Load(DBDATA table) {
  Clear();
  DictIndex = DbfGetInt(table, "DCT_IDX");
  DictName = DbfGetStr(table, "DCT_NAM");
  Deleted = DbfGetInt(table, "DCT_DEL") != 0;
  if (DictName.isEmpty()) DictName = DefaultDictName(DictIndex);
}

void TRec055::Save(DBDATA table) const {
  DbfSetInt(table, "DCT_IDX", DictIndex);
  DbfSetStr(table, "DCT_NAM", DictName);
  DbfSetInt(table, "DCT_DEL", Deleted ? 1 : 0);
}

bool TRec055::Seek(DBDATA table, const QString& tag) const {
  if (!tag.isEmpty() && tag != QLatin1String("TAG01")) return false;
  d4tagSelect(table, u"TAG01");
  return DbfSeek(table, LangKey(DictIndex)) == 0;
}

void TRec055::Add(DBDATA table) const {
  d4appendStart(table, 0);
  d4blank(table);
  Save(table);
  d4append(table);
}

void TRec055::Delete(DBDATA table) const {
  while (Seek(table)) d4delete(table);
}

void TRec054::Clear() {
  CLS_UID.clear();
  COD_LNG = 0;
  VAL_TXT.clear();
  VOC_SPE = false;
}

void TRec054::Load(DBDATA table) {
  Clear();
  CLS_UID = DbfGetStr(table, "CLS_UID");
  COD_LNG = DbfGetInt(table, "COD_LNG");
  VAL_TXT = DbfGetStr(table, "VAL_TXT");
  VOC_SPE = DbfGetInt(table, "VOC_SPE") == 1;
}

void TRec054::Save(DBDATA table) const {
  DbfSetStr(table, "CLS_UID", CLS_UID);
  DbfSetInt(table, "COD_LNG", COD_LNG);
  DbfSetStr(table, "VAL_TXT", FitUtf8(VAL_TXT, kDictTextWidth));
  DbfSetInt(table, "VOC_SPE", VOC_SPE ? 1 : 0);
}

bool TRec054::Seek(DBDATA table, const QString& tag) const {
  if (tag != QLatin1String("TAG01")) return false;
  d4tagSelect(table, u"TAG01");
  return DbfSeek(table, PadRight(CLS_UID, kDictClsIdWidth) + LangKey(COD_LNG)) == 0;
}

void TRec054::Add(DBDATA table) const {
  if (Seek(table, QStringLiteral("TAG01"))) {
    Save(table);
    return;
  }
  if (VAL_TXT.isEmpty()) return;
  d4appendStart(table, 0);
  d4blank(table);
  Save(table);
  d4append(table);
}

void TRec054::Delete(DBDATA table) const {
  d4tagSelect(table, u"TAG01");
  const QString key = PadRight(CLS_UID, kDictClsIdWidth);
  while (DbfSeek(table, key) == 0) d4delete(table);
}

// --- routines of the list and the registry ----------------------------------------------------

qint32 GetSelectedDictionaryIndex() {
  const qint32 index = RegReadInt(kDb050Key, QStringLiteral("SelectedIndex"), 0, true);
  return index < 0 || index >= GetDictionaryCount() ? 0 : index;
}

void SetSelectedDictionaryIndex(qint32 index) {
  if (index < 0 || index >= GetDictionaryCount()) index = 0;
  RegWriteInt(kDb050Key, QStringLiteral("SelectedIndex"), index);
}

qint32 GetDictionaryCount() {
  DBDATA table = nullptr;
  if (!OpenDictionaryIndexTable(table, 0)) return 0;
  d4tagSelect(table, u"TAG01");
  qint32 count = 0;
  for (int rc = d4top(table); rc == 0 && !d4eof(table); rc = d4skip(table, 1)) ++count;
  if (count == 0) {
    TRec055 first;
    first.DictIndex = 0;
    first.Add(table);
    count = 1;
  }
  DbfClose(table);
  return count;
}

void LoadDictionaryNames(TStringList& names) {
  names.Clear();
  DBDATA table = nullptr;
  if (OpenDictionaryIndexTable(table, 0)) {
    d4tagSelect(table, u"TAG01");
    for (int rc = d4top(table); rc == 0 && !d4eof(table); rc = d4skip(table, 1)) {
      auto record = new TRec055;
      record->Load(table);
      names.AddObject(record->DictName, record);
    }
    DbfClose(table);
  }
  if (names.Count() == 0) {
    auto record = new TRec055;
    record->DictIndex = 0;
    record->DictName = ResourceText(QStringLiteral("Dizionario")) + QStringLiteral(" 1");
    names.AddObject(record->DictName, record);
  }
}

QString DictionaryFileName(qint32 index) {
  if (index < 0) index = GetSelectedDictionaryIndex();
  return QStringLiteral("D_054_%1.dbf").arg(index, 2, 10, QLatin1Char('0'));
}

void DictionaryFilePaths(qint32 index, const QString& folder, QString& dataPath, QString& indexPath) {
  const QString name = DictionaryFileName(index);
  const QString base = folder.isEmpty() ? Paths().DatabaseDir : folder;
  dataPath = DbFolderFile(base, name);
  indexPath = DbFolderFile(base, name.chopped(4) + QStringLiteral(".cdx"));
}

bool OpenDictionaryTable(DBDATA& table, qint32 index, const QString& folder, int flags) {
  QString dataPath, indexPath;
  DictionaryFilePaths(index, folder, dataPath, indexPath);
  return DbfOpenFile(table, ModuleCompanion(), D054Fields, D054Tags, dataPath, indexPath, flags);
}

bool OpenDictionaryFile(const QString& path, DBDATA& table) {
  int code = 0;
  return DbfOpenVersioned(table, ModuleCompanion(), D054Fields, D054Tags, path, IndexPathOf(path), QString(), {}, code,
                          {});
}

bool OpenDictionaryIndexTable(DBDATA& table, int flags) {
  const QString folder = Paths().DatabaseDir;
  return OpenTableChecked(table, D055Fields, D055Tags, DbFolderFile(folder, QStringLiteral("D_055.dbf")),
                          DbFolderFile(folder, QStringLiteral("D_055.cdx")), flags);
}

// --- a dictionary on its table ------------------------------------------------------------------

void TDbDictionary::Load(const QString& AFileName, bool AFrom050, int, const TLangArray* ALangs) {
  FFileName = AFileName;
  Clear();
  const QString extension = LowerExtension(AFileName);
  const bool tableFormat = extension == QLatin1String(".dct") || (extension == QLatin1String(".dbf") && !AFrom050);
  if (!tableFormat) {
    LoadOldFormat(AFileName, ALangs);
    return;
  }
  DBDATA table = nullptr;
  // Loading never creates a missing file: reading a dictionary leaves no empty one behind.
  if (!QFileInfo::exists(win::resolveExistingPath(AFileName)) || !OpenDictionaryFile(AFileName, table)) return;
  LoadFromTable(table);
  DbfClose(table);
}

void TDbDictionary::Load(qint32 ADictIndex) {
  LoadInfo(ADictIndex);
  QString dataPath, indexPath;
  DictionaryFilePaths(ADictIndex, QString(), dataPath, indexPath);
  Load(dataPath);
}

void TDbDictionary::LoadFromTable(DBDATA table) {
  BeginBulk();
  d4tagSelect(table, nullptr);
  // Field handles and the raw bytes of the record: a dictionary holds hundreds of thousands
  // of records, and the records of one entry usually follow each other.
  DBFIELD clsField = d4field(table, u"CLS_UID");
  DBFIELD langField = d4field(table, u"COD_LNG");
  DBFIELD textField = d4field(table, u"VAL_TXT");
  DBFIELD specialField = d4field(table, u"VOC_SPE");
  auto text = [](DBFIELD field) -> QString {
    if (!field) return QString();
    const char* bytes = f4ptr(field);
    qsizetype size = bytes ? f4len(field) : 0;
    while (size > 0 && bytes[size - 1] == ' ') --size;
    return f4type(field) == '8' ? QString::fromUtf8(bytes, size) : win::ansiToString(bytes, size);
  };
  if (clsField && langField) {
    QByteArray lastClsId;
    TDbDictionaryItem* item = nullptr;
    for (int rc = d4top(table); rc == 0 && !d4eof(table); rc = d4skip(table, 1)) {
      if (d4deleted(table)) continue;
      const QByteArrayView clsId(f4ptr(clsField), f4len(clsField));
      if (!item || clsId != QByteArrayView(lastClsId)) {
        item = ItemByClsId(text(clsField));
        lastClsId = clsId.toByteArray();
      }
      item->FVocSpe = specialField && f4int(specialField) == 1;
      item->SetText(f4int(langField), text(textField));
      item->Modified = false;
    }
  }
  EndBulk();
  FLoaded = true;
}

void TDbDictionary::LoadOldFormat(const QString& AFileName, const TLangArray* ALangs) {
  DBDATA table = nullptr;
  if (!DbfOpenPlain(AFileName, table)) return;
  static const char16_t* const kColumns[6] = {u"ITA", u"ING", u"FRA", u"TED", u"SPA", u"RUS"};
  qint32 langs[6];
  if (ALangs) {
    std::copy(std::begin(ALangs->ids), std::end(ALangs->ids), langs);
  } else {
    const TLanguageCodes list(false, false);
    static const char* const kCodes[6] = {"it", "en", "fr", "de", "es", "al"};
    for (int i = 0; i < 6; ++i) {
      const TLanguageCode* language = list.FindByCode(QString::fromLatin1(kCodes[i]));
      langs[i] = language ? language->LanguageId : -1;
    }
  }
  // An entry's class id comes from its texts (a name-based UUID), so that importing the same
  // file again overwrites its entries instead of adding them a second time.
  static const QUuid kOldFormatNamespace = QUuid::fromString(QStringLiteral("{6f1c5e0a-3d2b-4c8e-9a71-d054d0540001}"));
  BeginBulk();
  d4tagSelect(table, nullptr);
  for (int rc = d4top(table); rc == 0 && !d4eof(table); rc = d4skip(table, 1)) {
    if (d4deleted(table)) continue;
    QString texts[6];
    QString name;
    for (int i = 0; i < 6; ++i) {
      texts[i] = DbfGetStr(table, QString::fromUtf16(kColumns[i]));
      name += texts[i] + QChar(0x1F);
    }
    const QString clsId = QUuid::createUuidV5(kOldFormatNamespace, name).toString(QUuid::Id128).toUpper();
    TDbDictionaryItem* item = ItemByClsId(clsId);
    if (DbfGetInt(table, "VOC_SPE") > 0) item->SetVocSpe(true);
    for (int i = 0; i < 6; ++i)
      if (!texts[i].isEmpty() && langs[i] != -1) item->SetText(langs[i], texts[i]);
    item->Modified = true;  // a later Save writes every imported entry
  }
  EndBulk();
  DbfClose(table);
}

bool TDbDictionary::Save(const QString& AFileName, int) {
  if (!AFileName.isEmpty()) FFileName = AFileName;
  DBDATA table = nullptr;
  if (FFileName.isEmpty() || !OpenDictionaryFile(FFileName, table)) return false;
  const bool written = WriteToTable(table);
  if (written && !IsLocalDictionary()) DbTokens().Change(kDictionaryTokenKey, true);
  DbfClose(table);
  return true;
}

bool TDbDictionary::WriteToTable(DBDATA table) {
  bool written = false;
  for (const auto& item : items_) {
    if (item->Deleted()) {
      TRec054 record;
      record.CLS_UID = item->ClsId;
      record.Delete(table);
      written = true;
    } else if (item->Modified) {
      for (const auto& slot : item->slots_) {
        TRec054 record;
        record.CLS_UID = item->ClsId;
        record.COD_LNG = slot->CodLng;
        record.VAL_TXT = slot->Text;
        record.VOC_SPE = item->VocSpe();
        record.Add(table);
      }
      item->Modified = false;
      written = true;
    }
  }
  return written;
}

void TDbDictionary::LoadInfo(qint32 ADictIndex) {
  DBDATA table = nullptr;
  if (OpenDictionaryIndexTable(table, 0)) {
    LoadInfo(ADictIndex, table);
    DbfClose(table);
  } else {
    LoadInfo(ADictIndex, nullptr);
  }
}

void TDbDictionary::LoadInfo(qint32 ADictIndex, DBDATA table055) {
  FRec055.Clear();
  FRec055.DictIndex = ADictIndex;
  FRec055.DictName = ResourceText(QStringLiteral("Dizionario")) + QLatin1Char(' ') + QString::number(ADictIndex + 1);
  if (!table055) return;
  if (FRec055.Seek(table055))
    FRec055.Load(table055);
  else
    FRec055.Add(table055);
}

void TDbDictionary::SaveInfo() {
  DBDATA table = nullptr;
  if (!OpenDictionaryIndexTable(table, 0)) return;
  if (FRec055.Seek(table))
    FRec055.Save(table);
  else
    FRec055.Add(table);
  DbfClose(table);
}

bool TDbDictionary::Open(qint32 ADictIndex) {
  Close();
  return OpenDictionaryTable(FDbData, ADictIndex, QString(), 0);
}

void TDbDictionary::Close() { DbfClose(FDbData); }

void TDbDictionary::DeleteAll(qint32 ADictIndex) {
  const bool wasOpen = FDbData != nullptr;
  if (!wasOpen && !Open(ADictIndex)) return;
  const int32_t count = d4recCount(FDbData);
  if (count > 0) d4zap(FDbData, 1, count);
  if (!wasOpen) Close();
}

QString TDbDictionary::LoadText(qint32 ADictIndex, const QString& AClsUid, qint32 ACodLng) {
  const bool wasOpen = FDbData != nullptr;
  if (!wasOpen && !Open(ADictIndex)) return QString();
  TRec054 record;
  record.CLS_UID = AClsUid;
  record.COD_LNG = ACodLng;
  QString text;
  if (record.Seek(FDbData, QStringLiteral("TAG01"))) text = DbfGetStr(FDbData, "VAL_TXT");
  if (!wasOpen) Close();
  return text;
}

// --- the list of loaded dictionaries ------------------------------------------------------------

TDbDictionary* TDbDictionaryList::GetDictionary(const QString& AFileName) const {
  const QLocale locale;
  const QString wanted = locale.toLower(AFileName);
  for (const auto& dictionary : items_)
    if (locale.toLower(dictionary->FileName()) == wanted) return dictionary.get();
  return nullptr;
}

TDbDictionary* TDbDictionaryList::GetDictionary(qint32 ADictIndex) const {
  for (const auto& dictionary : items_)
    if (dictionary->DictInfo().DictIndex == ADictIndex) return dictionary.get();
  return nullptr;
}

TDbDictionary* TDbDictionaryList::LoadDictionary(const QString& AFileName, bool ADoLoad, bool ALoadOnce) {
  TDbDictionary* dictionary = GetDictionary(AFileName);
  bool load = ADoLoad;
  if (!dictionary) {
    auto made = std::make_unique<TDbDictionary>();
    made->SetFileName(AFileName);
    dictionary = made.get();
    items_.push_back(std::move(made));
    load = load || ALoadOnce;
  }
  if (load) dictionary->Load(AFileName, false, 0, nullptr);
  return dictionary;
}

TDbDictionary* TDbDictionaryList::LoadDictionary(qint32 ADictIndex, bool ADoLoad, bool ALoadOnce) {
  QString dataPath, indexPath;
  DictionaryFilePaths(ADictIndex, QString(), dataPath, indexPath);
  TDbDictionary* dictionary = LoadDictionary(dataPath, ADoLoad, ALoadOnce);
  dictionary->LoadInfo(ADictIndex);
  return dictionary;
}

bool TDbDictionaryList::Save(const QString& AFileName, int Flag) {
  bool all = true;
  for (const auto& dictionary : items_)
    if (!dictionary->Save(AFileName, Flag)) all = false;
  return all;
}

bool TDbDictionaryList::CheckDictName(qint32 ACurrentId, const QString& AName) const {
  for (const auto& dictionary : items_) {
    const TRec055& info = dictionary->DictInfo();
    if (!info.Deleted && info.DictIndex != ACurrentId && info.DictName == AName) return false;
  }
  return true;
}

qsizetype TDbDictionaryList::RestrictedCount() const {
  qsizetype count = 0;
  for (const auto& dictionary : items_)
    if (!dictionary->DictInfo().Deleted) ++count;
  return count;
}

TDbDictionaryList& GlobalDictionaries() {
  static TDbDictionaryList list;
  return list;
}

}  // namespace qn
