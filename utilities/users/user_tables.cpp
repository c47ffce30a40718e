// Users, groups, the administrator file and the login block.
#include "utilities/users/user_tables.h"

#include <QFile>

#include "common/files/path_routines.h"
#include "common/paths/path_table.h"
#include "platform/win/code_page.h"
#include "platform/win/file_names.h"
#include "platform/win/shared_block.h"
#include "tables/project/db_defs.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "tables/project/db_tokens.h"

namespace qn {

const FIELD4INFO Def017FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},     {"NOM_USR"_def, 'C', 30, 0, 0}, {"NOC_USR"_def, 'C', 30, 0, 0},
    {"PWD_USR"_def, 'C', 20, 0, 0}, {"EMA_USR"_def, 'C', 40, 0, 0}, {"DES_USR"_def, 'C', 90, 0, 0},
    {"GRP_USR"_def, 'C', 30, 0, 0}, {"STS_USR"_def, 'C', 3, 0, 0},  {nullptr, 0, 0, 0, 0}};
const TAG4INFO Def017TagInfo[] = {{"TAG01"_def, "NOM_USR"_def, ".NOT. DELETED()"_def, 0, 0},
                                  {nullptr, nullptr, nullptr, 0, 0}};
const FIELD4INFO Def016FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},     {"NOM_GRP"_def, 'C', 30, 0, 0}, {"DES_GRP"_def, 'C', 70, 0, 0},
    {"RES_GRP"_def, 'C', 32, 0, 0}, {"DEF_GRP"_def, 'N', 1, 0, 0},  {"CPY_GRP"_def, 'N', 1, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Def016TagInfo[] = {{"TAG01"_def, "NOM_GRP"_def, ".NOT. DELETED()"_def, 0, 0},
                                  {nullptr, nullptr, nullptr, 0, 0}};

namespace {

// Shared with the outside user editor; any fixed non-zero byte would do. Printable
// characters never turn into a blank under it, so no trailing character is lost to the
// field's padding.
constexpr char16_t kScrambleByte = 0x30;

constexpr qint64 kAdminFileSize = 4096;
constexpr qint64 kLoginFlagOffset = 10;
constexpr qint64 kPasswordSlot = 100, kFullNameSlot = 200, kEmailSlot = 300;
constexpr qint64 kSlotSize = 100, kSlotReadSize = 128;

constexpr size_t kLoginBlockSize = 1024;

// The login block, mapped while the library is loaded.
struct TLoginBlock {
  TLoginBlock() { block.Open(QStringLiteral("QNPWD122"), kLoginBlockSize); }
  win::TSharedBlock block;
};
TLoginBlock g_loginBlock;

QString NameKey(const QString& name, int width) { return name.leftJustified(width, QLatin1Char(' '), true); }

QString ReadAdminSlot(qint64 offset) {
  if (!QFile::exists(AdminFilePath()) && !CreateAdminFile()) return QString();
  QFile file(AdminFilePath());
  if (!file.open(QIODevice::ReadOnly) || !file.seek(offset)) return QString();
  QByteArray bytes = file.read(kSlotReadSize);
  const qsizetype end = bytes.indexOf('\0');
  if (end >= 0) bytes.truncate(end);
  return win::ansiToString(bytes);
}

// Writes bytes at offset of the existing file; nothing when it cannot be opened for writing.
bool WriteAdminBytes(qint64 offset, const QByteArray& bytes) {
  QFile file(AdminFilePath());
  if (!file.exists() || !file.open(QIODevice::ReadWrite) || !file.seek(offset)) return false;
  return file.write(bytes) == bytes.size() && file.flush();
}

// The slot's text (at most 99 bytes), zero-padded over the whole slot so that no tail of an
// older value stays in the file.
void WriteAdminSlot(qint64 offset, const QString& text) {
  if (!QFile::exists(AdminFilePath()) && !CreateAdminFile()) return;
  QByteArray bytes = win::stringToAnsi(text).left(kSlotSize - 1);
  bytes.append(QByteArray(kSlotSize - bytes.size(), '\0'));
  WriteAdminBytes(offset, bytes);
}

}  // namespace

bool OpenUsersTable(DBDATA& table, void*& companion, int flags) {
  return OpenTableChecked(table, companion, Def017FieldInfo, Def017TagInfo,
                          DbFolderFile(Paths().DatabaseDir, QStringLiteral("def017.dbf")),
                          DbFolderFile(Paths().DatabaseDir, QStringLiteral("def017.cdx")), flags);
}

bool OpenGroupsTable(DBDATA& table, void*& companion, int flags) {
  return OpenTableChecked(table, companion, Def016FieldInfo, Def016TagInfo,
                          DbFolderFile(Paths().DatabaseDir, QStringLiteral("def016.dbf")),
                          DbFolderFile(Paths().DatabaseDir, QStringLiteral("def016.cdx")), flags);
}

void ReadUserRecord(DBDATA users, TRecord017& r) {
  const auto s = [users](const char* name) { return DbfGetStr(users, QString::fromLatin1(name)); };
  r.NOM_USR = s("NOM_USR");
  r.NOC_USR = s("NOC_USR");
  r.EMA_USR = s("EMA_USR");
  r.DES_USR = s("DES_USR");
  r.GRP_USR = s("GRP_USR");
  r.STS_USR = s("STS_USR");
  // The password's bytes as they are: its transformed form is no text of the table.
  QString stored;
  DBFIELD field = d4field(users, u"PWD_USR");
  const char* bytes = field ? f4ptr(field) : nullptr;
  if (bytes) {
    qsizetype size = f4len(field);
    while (size > 0 && bytes[size - 1] == ' ') --size;
    stored = win::ansiToString(bytes, size);
  } else {
    stored = s("PWD_USR");
  }
  r.PWD_USR = ScramblePassword(stored);
}

bool FindUser(DBDATA users, TRecord017& record, int& recNo) {
  recNo = -1;
  if (!DbfSelectTag(users, QStringLiteral("TAG01")) || DbfSeek(users, NameKey(record.NOM_USR, 30)) != 0) return false;
  ReadUserRecord(users, record);
  recNo = d4recNo(users);
  return true;
}

bool FindGroup(DBDATA groups, TRecord016& r, int& recNo) {
  recNo = -1;
  if (!DbfSelectTag(groups, QStringLiteral("TAG01")) || DbfSeek(groups, NameKey(r.NOM_GRP, 30)) != 0) return false;
  r.NOM_GRP = DbfGetStr(groups, QStringLiteral("NOM_GRP"));
  r.DES_GRP = DbfGetStr(groups, QStringLiteral("DES_GRP"));
  r.RES_GRP = DbfGetStr(groups, QStringLiteral("RES_GRP"));
  r.DEF_GRP = DbfGetInt(groups, QStringLiteral("DEF_GRP"));
  r.CPY_GRP = DbfGetInt(groups, QStringLiteral("CPY_GRP"));
  recNo = d4recNo(groups);
  return true;
}

bool WriteUserRecord(DBDATA users, const TRecord017& r, int recNo) {
  if (!users) return false;
  bool found = false;
  if (recNo > 0) {
    found = d4go(users, recNo) == 0;
  } else {
    found = DbfSelectTag(users, QStringLiteral("TAG01")) && DbfSeek(users, NameKey(r.NOM_USR, 30)) == 0;
  }
  if (!found && DbfAppendBlank(users) != 0) return false;
  DbfSetStr(users, QStringLiteral("NOM_USR"), r.NOM_USR);
  DbfSetStr(users, QStringLiteral("NOC_USR"), r.NOC_USR);
  DBFIELD field = d4field(users, u"PWD_USR");
  if (!field) return false;
  const QByteArray stored = win::stringToAnsi(ScramblePassword(r.PWD_USR)).left(kPasswordWidth);
  if (f4assignN(field, stored.constData(), uint32_t(stored.size())) != 0) return false;
  DbfSetStr(users, QStringLiteral("EMA_USR"), r.EMA_USR);
  DbfSetStr(users, QStringLiteral("DES_USR"), r.DES_USR);
  DbfSetStr(users, QStringLiteral("GRP_USR"), r.GRP_USR);
  DbfSetStr(users, QStringLiteral("STS_USR"), r.STS_USR);
  if (!found) return d4append(users) == 0;
  return d4flush(users) == 0;
}

// Reversible, not a hash: the outside users editor reads and writes this form, and the quick
// login fills in the stored password.
QString ScramblePassword(const QString& text) {
  QString out = text;
  for (QChar& ch : out)
    if (ch.unicode() != kScrambleByte) ch = QChar(char16_t(ch.unicode() ^ kScrambleByte));
  return out;
}

// Found whatever the case of its name, as installations copied from Windows hold it.
QString AdminFilePath() { return win::resolveExistingPath(AddSlash(Paths().DefDir) + QStringLiteral("CommonU.pwd")); }

bool CreateAdminFile() {
  {
    QFile file(AdminFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    if (file.write(QByteArray(kAdminFileSize, '\0')) != kAdminFileSize || !file.flush()) return false;
  }
  SetLoginRequired(true);
  return true;
}

QString ReadAdminPassword() { return ScramblePassword(ReadAdminSlot(kPasswordSlot)); }
QString ReadAdminFullName() { return ReadAdminSlot(kFullNameSlot); }
QString ReadAdminEmail() { return ReadAdminSlot(kEmailSlot); }
void WriteAdminPassword(const QString& text) { WriteAdminSlot(kPasswordSlot, ScramblePassword(text)); }
void WriteAdminFullName(const QString& text) { WriteAdminSlot(kFullNameSlot, text); }
void WriteAdminEmail(const QString& text) { WriteAdminSlot(kEmailSlot, text); }

bool IsLoginRequired() {
  QFile file(AdminFilePath());
  if (!file.open(QIODevice::ReadOnly) || !file.seek(kLoginFlagOffset)) return true;
  const QByteArray flag = file.read(1);
  return flag.size() != 1 || flag[0] != ' ';
}

void SetLoginRequired(bool required) {
  WriteAdminBytes(kLoginFlagOffset, QByteArray(1, required ? 'Y' : ' '));
  if (!required) WriteAdminPassword(QString());
}

QString ReadLoginBlock() {
  QByteArray bytes = g_loginBlock.block.Read();
  const qsizetype end = bytes.indexOf('\0');
  if (end >= 0) bytes.truncate(end);
  return win::ansiToString(bytes);
}

void WriteLoginBlock(const QString& text) {
  QByteArray bytes = win::stringToAnsi(text).left(qsizetype(kLoginBlockSize) - 1);
  bytes.append('\0');
  g_loginBlock.block.Write(bytes);
}

uint32_t RightsMask(const QString& rights) {
  uint32_t mask = 0;
  for (int n = 0; n < 32 && n < rights.size(); ++n)
    if (rights[n] == QLatin1Char('1')) mask |= uint32_t(1) << n;
  return mask;
}

uint32_t GrantedMask(const QString& loginText) {
  const qsizetype bar = loginText.indexOf(QLatin1Char('|'));
  return bar < 0 ? 0 : RightsMask(loginText.mid(bar + 1));
}

}  // namespace qn
