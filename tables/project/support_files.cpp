// Support files of a load project, kept in the table QNSUPPORT of the project file.
#include "tables/project/support_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include "common/qn_error.h"
#include "platform/win/code_page.h"
#include "tables/project/db_ini.h"

namespace qn {

namespace {

// A new ini on the project's support table for one operation.
struct TSupportIni {
  explicit TSupportIni(const QString& projectFile) : Ini(projectFile) {
    Ini.SetTableName(QStringLiteral("QNSUPPORT"));
  }
  TDbDataIniFile Ini;
};

QString Extension(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix();
  return suffix.isEmpty() ? QString() : u'.' + suffix;
}

QStringList TextLines(const QByteArray& bytes) {
  QString text;
  if (bytes.startsWith("\xEF\xBB\xBF"))
    text = QString::fromUtf8(bytes.mid(3));
  else if (bytes.startsWith("\xFF\xFE"))
    text = QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
  else if (bytes.startsWith("\xFE\xFF"))
    text = QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
  else
    text = win::ansiToString(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

TUtSupportFiles::TUtSupportFiles(TUtSupportGetProjectFileFunc func) : FGetProjectFile(std::move(func)) {
  if (!FGetProjectFile) throw EQnError(QStringLiteral("QN Support files init error."));
}

TUtSupportFiles::TUtSupportFiles(const QString& projectFileName)
    : TUtSupportFiles(TUtSupportGetProjectFileFunc([projectFileName] { return projectFileName; })) {}

QString TUtSupportFiles::GetName(int pathType) {
  static const char* const names[] = {"LoadProfile", "Io67N",    "Curves",  "Variants", "Photo", "Analysis",
                                      "Capability",  "Reports",  "Quexal",  "Lumavo",   "Terra"};
  return pathType >= 1 && pathType <= 11 ? QString::fromLatin1(names[pathType - 1]) : QString();
}

QString TUtSupportFiles::GetPath(int pathType, const QString& projectFileName, bool autoCreate) {
  const QFileInfo info(projectFileName);
  const QString base = info.path() + u'/' + info.completeBaseName();
  const QString prefix = pathType == 8 ? QString() : QStringLiteral("Folder_");
  const QString path = QStringLiteral("%1_Folder/%2%3/").arg(base, prefix, GetName(pathType));
  if (autoCreate) QDir().mkpath(path);
  return path;
}

QString TUtSupportFiles::GetPath(int pathType, bool autoCreate) const {
  return GetPath(pathType, FGetProjectFile(), autoCreate);
}

bool TUtSupportFiles::Exists(int pathType, const QString& fileName) const {
  TSupportIni ini(FGetProjectFile());
  return ini.Ini.ValueExists(GetName(pathType), fileName);
}

bool TUtSupportFiles::PathExists(int pathType) const {
  TSupportIni ini(FGetProjectFile());
  return ini.Ini.SectionExists(GetName(pathType));
}

bool TUtSupportFiles::Load(QByteArray* stream, int pathType, const QString& fileName) const {
  if (!stream) return false;
  TSupportIni ini(FGetProjectFile());
  // A file that is not there is no empty file.
  if (!ini.Ini.ValueExists(GetName(pathType), fileName)) return false;
  stream->clear();
  ini.Ini.ReadBinaryStream(GetName(pathType), fileName, stream);
  return true;
}

bool TUtSupportFiles::Load(const QString& supportFileName, int pathType, const QString& fileName) const {
  // The support file is read before the file of that name is touched, and replaces it only
  // once written whole: a missing support file or a failed write leaves the user's file.
  QByteArray bytes;
  if (!Load(&bytes, pathType, fileName)) return false;
  QSaveFile file(supportFileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool TUtSupportFiles::Load(QStringList* strings, int pathType, const QString& fileName) const {
  if (!strings) return false;
  QByteArray bytes;
  if (!Load(&bytes, pathType, fileName)) return false;
  *strings = TextLines(bytes);
  return true;
}

bool TUtSupportFiles::Save(const QByteArray* stream, int pathType, const QString& fileName) const {
  if (!stream) return false;
  TSupportIni ini(FGetProjectFile());
  ini.Ini.WriteBinaryStream(GetName(pathType), fileName, *stream);
  return ini.Ini.TryUpdateFile();
}

bool TUtSupportFiles::Save(const QString& supportFileName, int pathType, const QString& fileName) const {
  QFile file(supportFileName);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  return Save(&bytes, pathType, fileName);
}

bool TUtSupportFiles::Save(const QStringList* strings, int pathType, const QString& fileName) const {
  if (!strings) return false;
  QByteArray bytes;
  for (const QString& line : *strings) bytes += win::stringToAnsi(line) + "\r\n";
  return Save(&bytes, pathType, fileName);
}

bool TUtSupportFiles::Delete(int pathType, const QString& fileName) const {
  TSupportIni ini(FGetProjectFile());
  // A file that is not there is deleted already.
  if (!ini.Ini.ValueExists(GetName(pathType), fileName)) return true;
  ini.Ini.DeleteKey(GetName(pathType), fileName);
  return ini.Ini.TryUpdateFile();
}

int TUtSupportFiles::GetList(QStringList& list, int pathType, const QString& fileExtension) const {
  {
    TSupportIni ini(FGetProjectFile());
    ini.Ini.ReadSection(GetName(pathType), list);
  }
  if (!fileExtension.isEmpty())
    list.removeIf([&](const QString& name) { return Extension(name).compare(fileExtension, Qt::CaseInsensitive) != 0; });
  return int(list.size());
}

bool TUtSupportFiles::Copy(const TUtSupportFiles& source, int pathType, const QString& fileName,
                           bool failIfExists) const {
  if (failIfExists && Exists(pathType, fileName)) return false;
  QByteArray bytes;
  return source.Load(&bytes, pathType, fileName) && Save(&bytes, pathType, fileName);
}

int TUtSupportFiles::CopyPath(const TUtSupportFiles& source, int pathType, const QString& fileExtension,
                              bool failIfExists) const {
  QStringList names;
  source.GetList(names, pathType, fileExtension);
  int copied = 0;
  for (const QString& name : names)
    if (Copy(source, pathType, name, failIfExists)) ++copied;
  return copied;
}

void TUtSupportFiles::IterateOverAll(const std::function<void(TUtSupportFiles&, int)>& proc) {
  for (int pathType : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11}) proc(*this, pathType);
}

}  // namespace qn
