// TDbDataIniFile, TMemoIni and the ini helpers.
#include "tables/project/db_ini.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QSaveFile>

#include <vector>

#include "common/messages/app_message_box.h"
#include "common/text/number_text.h"
#include "common/text/string_padded_list.h"
#include "common/text/text_routines.h"
#include "platform/win/message_presenter.h"
#include "tables/project/db_defs.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

namespace qn {

const FIELD4INFO QnIniFieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},    {"INI_SEC"_def, 'C', 128, 0, 0}, {"INI_KEY"_def, 'C', 128, 0, 0},
    {"INI_VAL"_def, 'C', 0, 0, 0}, {"INI_BIN"_def, 'M', 8, 0, 0},   {nullptr, 0, 0, 0, 0}};
const TAG4INFO QnIniTagInfo[] = {{"TAG01"_def, "INI_SEC+INI_KEY"_def, ".NOT. DELETED()"_def, 0, 0},
                                 {nullptr, nullptr, nullptr, 0, 0}};

namespace {

const QString kSec = QStringLiteral("INI_SEC");
const QString kKey = QStringLiteral("INI_KEY");
const QString kVal = QStringLiteral("INI_VAL");
const QString kBin = QStringLiteral("INI_BIN");
constexpr int kNameWidth = 128;

// Names in natural order, each once.
QStringList NaturalOrder(const QStringList& names) {
  TStringPaddedList list;
  list.SetCaseSensitive(false);
  for (const QString& name : names) {
    int index = 0;
    if (!list.Find(name, index)) list.Add(name);
  }
  return list.AsStrings().ToStringList();
}

}  // namespace

// ---- Helpers of every ini object ----

TFormatSettings SlashDateFormatSettings() {
  TFormatSettings settings = FormatSettings();
  settings.DateSeparator = u'/';
  settings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  return settings;
}

double IniReadFloatInv(win::TCustomIniFile& ini, const QString& section, const QString& ident, double defaultValue) {
  const QString text = ini.ReadString(section, ident, QString()).trimmed();
  double value = 0;
  return !text.isEmpty() && TryStrToFloat(text, value, DotFormatSettings()) ? value : defaultValue;
}

void IniWriteFloatInv(win::TCustomIniFile& ini, const QString& section, const QString& ident, double value) {
  ini.WriteString(section, ident, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

double IniReadFloatLocal(win::TCustomIniFile& ini, const QString& section, const QString& ident, double defaultValue) {
  const QString text = ini.ReadString(section, ident, QString()).trimmed();
  if (text.isEmpty()) return defaultValue;
  double value = 0;
  return TryStrToFloat(text, value, FormatSettings()) ? value : StrToFloatFiltered(text);
}

void IniWriteFloatLocal(win::TCustomIniFile& ini, const QString& section, const QString& ident, double value) {
  ini.WriteString(section, ident, FormatGeneral(value, FormatSettings().DecimalSeparator));
}

TDateTime IniReadDateSlash(win::TCustomIniFile& ini, const QString& section, const QString& ident,
                           TDateTime defaultValue) {
  const QStringList parts = ini.ReadString(section, ident, QString()).trimmed().split(u'/');
  if (parts.size() != 3) return defaultValue;
  bool okDay = false, okMonth = false, okYear = false;
  const QDate date(parts[2].toInt(&okYear), parts[1].toInt(&okMonth), parts[0].toInt(&okDay));
  return okDay && okMonth && okYear && date.isValid() ? DateToDateTime(date) : defaultValue;
}

void IniWriteDateSlash(win::TCustomIniFile& ini, const QString& section, const QString& ident, TDateTime date) {
  ini.WriteString(section, ident, FormatShortDate(date, SlashDateFormatSettings()));
}

TPointF IniReadPointF(win::TCustomIniFile& ini, const QString& section, const QString& name, const TPointF& defaultValue) {
  TPointF point;
  point.X = float(IniReadFloatInv(ini, section, name + QStringLiteral("_X"), defaultValue.X));
  point.Y = float(IniReadFloatInv(ini, section, name + QStringLiteral("_Y"), defaultValue.Y));
  return point;
}

TPointF IniReadPointFZero(win::TCustomIniFile& ini, const QString& section, const QString& name) {
  return IniReadPointF(ini, section, name, TPointF());
}

void IniWritePointF(win::TCustomIniFile& ini, const QString& section, const QString& name, const TPointF& point) {
  IniWriteFloatInv(ini, section, name + QStringLiteral("_X"), point.X);
  IniWriteFloatInv(ini, section, name + QStringLiteral("_Y"), point.Y);
}

// ---- TDbDataIniFile ----

TDbDataIniFile::TDbDataIniFile(const QString& fileName)
    : TCustomIniFile(fileName), FServerName(QStringLiteral("*SQLITE*")), FTableName(QStringLiteral("QNINI")) {}

TDbDataIniFile::~TDbDataIniFile() { Close(); }

TDbDataIniFile* NewDbDataIniFile(const QString& fileName) { return new TDbDataIniFile(fileName); }

bool TDbDataIniFile::Open() {
  if (FDbData) return true;
  if (FServerName.isEmpty()) {
    if (!FRefusalShown) {
      FRefusalShown = true;
      AppMessageBox(QStringLiteral("Impossibile usare il file \"%1\" per le impostazioni: le impostazioni nelle "
                                   "tabelle si conservano solo in un database SQLite.")
                        .arg(FileName()),
                    win::MB_OK | win::MB_ICONERROR);
    }
    return false;
  }
  if (FTableName.isEmpty()) return false;
  if (!OpenTableByName(FDbData, QnIniFieldInfo, QnIniTagInfo, FileName(), FTableName, FServerName, 0)) return false;
  DbfEnableCachedUpdates(FDbData, QStringLiteral("TAG01"), {});
  return true;
}

void TDbDataIniFile::Close() {
  if (!FDbData) return;
  try {
    UpdateFile();
  } catch (const std::exception&) {
    // Nothing leaves a destructor; TryUpdateFile is the way to learn of a failed write.
  }
  DbfClose(FDbData);
}

TDbDataIniFile::TKeyFound TDbDataIniFile::FindKey(const QString& section, const QString& ident, bool append) {
  if (!Open()) return TKeyFound::Failed;
  bool found = false;
  if (DbCachedUpdatesEnabled(FDbData)) {
    // Sought as stored: a longer name is kept cut to its column.
    found = DbfLocate(FDbData, {section.left(kNameWidth), ident.left(kNameWidth)}, {kSec, kKey}, false, true,
                      false) == 0;
  } else {
    found = DbfSeek(FDbData, PadRight(section, kNameWidth) + PadRight(ident, kNameWidth)) == 0;
  }
  if (found && d4deleted(FDbData)) found = false;
  if (found) return TKeyFound::Found;
  if (!append) return TKeyFound::Failed;
  if (DbfAppendBlank(FDbData) != 0) return TKeyFound::Failed;
  DbfSetStr(FDbData, kSec, section.left(kNameWidth));
  DbfSetStr(FDbData, kKey, ident.left(kNameWidth));
  return TKeyFound::Appended;
}

QString TDbDataIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) {
  return FindKey(section, ident, false) == TKeyFound::Found ? DbfGetStr(FDbData, kVal) : defaultValue;
}

void TDbDataIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
  const TKeyFound row = FindKey(section, ident, true);
  if (row == TKeyFound::Failed) {
    FWritesLost = true;
    return;
  }
  DbfSetStr(FDbData, kVal, value);
  if (row == TKeyFound::Appended) d4append(FDbData);
}

int TDbDataIniFile::ReadBinaryStream(const QString& section, const QString& name, QByteArray* value) {
  if (!value || FindKey(section, name, false) != TKeyFound::Found || !DbfHasField(FDbData, kBin)) return 0;
  const QByteArray bytes = DbfGetMemoBytes(FDbData, kBin);
  if (!bytes.isEmpty()) *value = bytes;
  return int(bytes.size());
}

void TDbDataIniFile::WriteBinaryStream(const QString& section, const QString& name, const QByteArray& value) {
  const TKeyFound row = FindKey(section, name, true);
  if (row == TKeyFound::Failed) {
    FWritesLost = true;
    return;
  }
  DbfSetMemoBytes(FDbData, kBin, value.constData(), value.size());
  if (row == TKeyFound::Appended) d4append(FDbData);
}

template <class Fn>
void TDbDataIniFile::ForEachSectionRow(const QString& section, Fn&& visit) {
  if (!Open()) return;
  if (DbCachedUpdatesEnabled(FDbData)) {
    const QString stored = section.left(kNameWidth);
    for (bool next = false; DbfLocate(FDbData, {stored}, {kSec}, next, true, false) == 0; next = true) visit();
    return;
  }
  const QString key = PadRight(section, kNameWidth);
  for (int rc = DbfSeek(FDbData, key); rc == 0; rc = DbfSeekNext(FDbData, key)) visit();
}

void TDbDataIniFile::ReadSection(const QString& section, QStringList& strings) {
  QStringList keys;
  ForEachSectionRow(section, [&] {
    if (!d4deleted(FDbData)) keys << DbfGetStr(FDbData, kKey);
  });
  strings = NaturalOrder(keys);
}

void TDbDataIniFile::ReadSections(QStringList& strings) {
  QStringList sections;
  if (Open()) {
    for (int rc = d4top(FDbData); rc == 0; rc = d4skip(FDbData, 1)) {
      if (!d4deleted(FDbData)) sections << DbfGetStr(FDbData, kSec);
    }
  }
  strings = NaturalOrder(sections);
}

void TDbDataIniFile::ReadSectionValues(const QString& section, QStringList& strings) {
  QStringList keys;
  ReadSection(section, keys);
  strings.clear();
  for (const QString& key : keys) strings << key + u'=' + ReadString(section, key, QString());
}

void TDbDataIniFile::EraseSection(const QString& section) {
  if (!Open()) {
    FWritesLost = true;
    return;
  }
  if (DbCachedUpdatesEnabled(FDbData)) {
    ForEachSectionRow(section, [&] { d4delete(FDbData); });
  } else {
    // Deleting while seeking on the filtered tag would disturb the walk: collect first.
    std::vector<int> records;
    ForEachSectionRow(section, [&] { records.push_back(d4recNo(FDbData)); });
    for (const int record : records) {
      if (d4go(FDbData, record) == 0) d4delete(FDbData);
    }
  }
  FSomeKeysDeleted = true;
}

void TDbDataIniFile::DeleteKey(const QString& section, const QString& ident) {
  // A key the table could not be opened to delete is a change lost, reported as the others.
  if (!Open()) {
    FWritesLost = true;
    return;
  }
  if (FindKey(section, ident, false) != TKeyFound::Found) return;
  d4delete(FDbData);
  FSomeKeysDeleted = true;
}

void TDbDataIniFile::UpdateFile() {
  const bool lost = FWritesLost;
  FWritesLost = false;
  if (FDbData) {
    DbApplyUpdates(FDbData, 0);
    if (FSomeKeysDeleted) d4pack(FDbData);
    FSomeKeysDeleted = false;
  }
  if (lost) {
    throw win::EIniFileError(
        QStringLiteral("Impossibile salvare le impostazioni nel file \"%1\": la tabella %2 non si apre.")
            .arg(FileName(), FTableName));
  }
}

double TDbDataIniFile::ReadFloatLegacy(const QString& section, const QString& ident, double defaultValue) {
  return IniReadFloatLocal(*this, section, ident, defaultValue);
}
void TDbDataIniFile::WriteFloatLegacy(const QString& section, const QString& ident, double value) {
  IniWriteFloatLocal(*this, section, ident, value);
}
TPointF TDbDataIniFile::ReadPointF(const QString& section, const QString& name, const TPointF& defaultValue) {
  return IniReadPointF(*this, section, name, defaultValue);
}
TPointF TDbDataIniFile::ReadPointF(const QString& section, const QString& name) {
  return IniReadPointFZero(*this, section, name);
}
void TDbDataIniFile::WritePointF(const QString& section, const QString& name, const TPointF& point) {
  IniWritePointF(*this, section, name, point);
}
bool TDbDataIniFile::TryUpdateFile() { return IniUpdateFile(*this); }

// ---- TMemoIni ----

TMemoIni::TMemoIni() : TMemIniFile(QString(), win::IniEncoding::Utf8) { SetEncoding(win::IniEncoding::Utf8); }

TMemoIni::TMemoIni(DBDATA dbData, const QString& memoField) : TMemoIni() {
  Load(DbfGetMemoBytes(dbData, memoField));
}

TMemoIni::TMemoIni(const QByteArray& fromStream) : TMemoIni() { Load(fromStream); }

void TMemoIni::Load(const QByteArray& bytes) {
  FStream = bytes;
  if (bytes.isEmpty()) return;
  QString text, error;
  win::IniEncoding encoding = win::IniEncoding::Utf8;
  if (!win::decodeIniBytes(bytes, win::IniEncoding::Utf8, &text, &encoding, &error)) return;
  SetStrings(text.split(u'\n'));
  SetEncoding(win::IniEncoding::Utf8);
}

void TMemoIni::WriteString(const QString& section, const QString& ident, const QString& value, bool writeIfEmpty) {
  if (!value.isEmpty() || writeIfEmpty) TMemIniFile::WriteString(section, ident, value);
}

void TMemoIni::UpdateFile() { FStream = ToBytes(); }

void TMemoIni::SaveToMemo(DBDATA dbData, const QString& memoField) {
  // Loading and saving without a change must not erase what the memo holds.
  if (!Modified()) return;
  UpdateFile();
  DbfSetMemoBytes(dbData, memoField, FStream.constData(), FStream.size());
}

bool TMemoIni::SaveToFile(const QString& fileName) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(FStream);
  return file.commit();
}

}  // namespace qn
