// Ini routines of every module: single values, ini objects that write UTF-16, section copies
// and the named ini settings.
#include "common/settings/ini_routines.h"

#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/paths/path_table.h"
#include "platform/win/file_attributes.h"
#include "platform/win/file_names.h"

#include <QFile>
#include <QFileInfo>

namespace qn {
namespace {

void showError(const QString& message) { AppMessageBox(message, win::MB_ICONERROR); }
// A failed write of an ini file belongs to the dialog or export that asked for it.
void showOwnedError(const QString& message) { AppMessageBox(message, win::MB_ICONERROR, HandleDll()); }

bool fileExists(const QString& fileName) {
  return !fileName.isEmpty() && QFileInfo::exists(win::resolveExistingPath(fileName));
}

QString withTrailingSeparator(const QString& dir) {
  if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))) return dir;
  return dir + QLatin1Char('/');
}

QString commonSubDir(bool skipSettings, const QString& base, const QString& key, const QString& sub) {
  const QString folder = base.isEmpty() ? Paths().CommonDir : base;
  QString result;
  if (!skipSettings) {
    // A stored Windows path ("C:\Dati\Docs\") is made native.
    result = win::nativePath(IniReadStr(SettingsIniName(), QStringLiteral("General"), key, QString()));
    while (result.size() > 1 && result.endsWith(QLatin1Char('/'))) result.chop(1);
  }
  if (result.isEmpty()) result = withTrailingSeparator(folder) + sub;
  return result;
}

}  // namespace

QString IniReadStr(const QString& fileName, const QString& section, const QString& key,
                   const QString& defaultValue) {
  if (!fileExists(fileName)) return QString();
  TIniFile ini(fileName);
  return ini.ReadString(section, key, defaultValue);
}

bool IniWriteStr(const QString& fileName, const QString& section, const QString& key,
                 const QString& value) {
  try {
    TIniFile ini(fileName);
    ini.WriteString(section, key, value);
    return true;
  } catch (const win::EIniFileError&) {
    FileLockedError(fileName);
    return false;
  }
}

std::unique_ptr<TCustomIniFile> CreateIniFile(const QString& fileName, TIniClass iniClass) {
  if (iniClass == TIniClass::InMemory) {
    auto ini = std::make_unique<TMemIniFile>(fileName);
    ini->SetEncoding(win::IniEncoding::Utf16LE);
    return ini;
  }
  if (!fileExists(fileName)) {
    // An empty UTF-16 file first, so that every later write is Unicode.
    try {
      TMemIniFile empty(fileName);
      empty.SetEncoding(win::IniEncoding::Utf16LE);
      empty.UpdateFile();
    } catch (const win::EIniFileError& e) {
      showOwnedError(e.message());
    }
  }
  return std::make_unique<TIniFile>(fileName);
}

std::unique_ptr<TCustomIniFile> CreateIni(const QString& fileName) {
  return CreateIniFile(fileName, TIniClass::WriteThrough);
}

std::unique_ptr<TMemIniFile> CreateMemIni(const QString& fileName) {
  auto ini = std::make_unique<TMemIniFile>(fileName);
  ini->SetEncoding(win::IniEncoding::Utf16LE);
  return ini;
}

void FreeIni(std::unique_ptr<TCustomIniFile>& ini) { ini.reset(); }
void FreeIni(std::unique_ptr<TMemIniFile>& ini) { ini.reset(); }

void FileLockedError(const QString& fileName) {
  QString text = ResourceText(QStringLiteral(
      "Il file potrebbe essere in sola lettura o bloccato da un altro operatore.\r%s\rAccesso negato."));
  text.replace(QLatin1String("%s"), fileName);
  showError(text);
}

void CopyIniSection(TCustomIniFile& source, TCustomIniFile& target, const QString& section,
                    const QString& targetSection, const QString& prefix, int flags) {
  const QString toSection = targetSection.isEmpty() ? section : targetSection;
  QStringList keys;
  source.ReadSection(section, keys);
  for (const QString& key : keys) {
    if (key.isEmpty()) continue;
    const QString value = source.ReadString(section, key, QString());
    if (value.isEmpty() && (flags & CopyIniSkipEmpty)) continue;
    target.WriteString(toSection, prefix + key, value);
  }
}

void WriteMissingIniDefaults(TCustomIniFile& source, TCustomIniFile& target, bool overwrite) {
  try {
    QStringList sections;
    source.ReadSections(sections);
    for (const QString& section : sections) {
      QStringList keys;
      source.ReadSection(section, keys);
      for (const QString& key : keys) {
        if (key.isEmpty()) continue;
        if (!overwrite && target.ValueExists(section, key)) continue;
        target.WriteString(section, key, source.ReadString(section, key, QString()));
      }
    }
  } catch (const win::EIniFileError& e) {
    showError(e.message());
    return;
  }
  IniUpdateFile(target);
}

bool IniUpdateFile(TCustomIniFile& ini) {
  // A read-only file is written all the same and gets back every attribute it had (hidden
  // too, which the replaced file keeps by itself).
  QString path;
  uint32_t attributes = win::INVALID_FILE_ATTRIBUTES;
  if (!ini.FileName().isEmpty()) {
    path = win::resolveExistingPath(ini.FileName());
    attributes = win::GetFileAttributes(path);
    if (attributes == win::INVALID_FILE_ATTRIBUTES || !(attributes & win::FILE_ATTRIBUTE_READONLY) ||
        !win::SetFileAttributes(path, attributes & ~win::FILE_ATTRIBUTE_READONLY))
      attributes = win::INVALID_FILE_ATTRIBUTES;
  }
  bool ok = true;
  try {
    ini.UpdateFile();
  } catch (const win::EIniFileError& e) {
    showOwnedError(e.message());
    ok = false;
  } catch (const std::exception& e) {
    showOwnedError(QString::fromLocal8Bit(e.what()));
    ok = false;
  }
  if (attributes != win::INVALID_FILE_ATTRIBUTES) win::SetFileAttributes(path, attributes);
  return ok;
}

QString NoExtractCodes() {
  const QString codes =
      IniReadStr(Paths().MainIniFile, QStringLiteral("Code"), QStringLiteral("NoExtractCode"), QStringLiteral("|"));
  return codes.isEmpty() ? QStringLiteral("|") : codes;
}

bool ProjectInfBool(const QString& projectFile, const QString& key) { return ProjectInfBools(projectFile, {key}).front(); }

QString ProjectInfFileName(const QString& projectFile) {
  const QString native = win::nativePath(projectFile);
  const QString name = QFileInfo(native).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return win::resolveExistingPath(native.left(native.size() - name.size()) + (dot < 0 ? name : name.left(dot)) +
                                  QStringLiteral(".inf"));
}

std::vector<bool> ProjectInfBools(const QString& projectFile, std::initializer_list<QString> keys) {
  std::vector<bool> values(keys.size(), false);
  const QString inf = ProjectInfFileName(projectFile);
  if (!fileExists(inf)) return values;
  TIniFile ini(inf);
  size_t i = 0;
  for (const QString& key : keys) values[i++] = ini.ReadBool(QStringLiteral("Global"), key, false);
  return values;
}

bool UsesLocationFunctions(const QString& projectFile) {
  return ProjectInfBool(projectFile, QStringLiteral("UseUbiFun"));
}

bool UsesSheetLocationFunctions(const QString& projectFile) {
  return ProjectInfBool(projectFile, QStringLiteral("UseSheetUbiFun"));
}

bool UsesCeiEn61082(const QString& projectFile) { return ProjectInfBool(projectFile, QStringLiteral("CEIEN61082")); }

QString SettingsIniName() { return withTrailingSeparator(Paths().DefDir) + QStringLiteral("Settings.ini"); }

QString CommonDocsDir(bool skipSettings, const QString& base) {
  return commonSubDir(skipSettings, base, QStringLiteral("CommonDocs"), QStringLiteral("Docs"));
}

QString CommonImagesDir(bool skipSettings, const QString& base) {
  return commonSubDir(skipSettings, base, QStringLiteral("CommonImages"), QStringLiteral("Images"));
}

}  // namespace qn
