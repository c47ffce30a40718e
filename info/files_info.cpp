#include "info/files_info.h"

#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/module_loader.h"
#include "common/paths/install_root.h"
#include "common/startup/language_module.h"
#include "common/text/float_format.h"
#include "common/text/format_settings.h"
#include "common/text/text_routines.h"
#include "info/product_files.h"
#include "info/version_info.h"
#include "platform/win/code_page.h"
#include "platform/win/file_names.h"
#include "platform/win/library_loader.h"
#include "platform/win/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <exception>

namespace qn::info {
namespace {

const QString NA = QStringLiteral("n/a");

QString FormatDateTime(const QDateTime& time) {
  const TFormatSettings& settings = FormatSettings();
  QString date = FormatShortDate(DateTimeToTDateTime(time), settings);
  QString clock = settings.LongTimeFormat;
  clock.replace(QLatin1String("hh"), QStringLiteral("%1").arg(time.time().hour(), 2, 10, QLatin1Char('0')));
  clock.replace(QLatin1String("mm"), QStringLiteral("%1").arg(time.time().minute(), 2, 10, QLatin1Char('0')));
  clock.replace(QLatin1String("ss"), QStringLiteral("%1").arg(time.time().second(), 2, 10, QLatin1Char('0')));
  return date + QLatin1Char(' ') + clock;
}

}  // namespace

qint64 FileSizeOf(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.size() : 0;
}

TFileRow FillFileInfoItem(const QString& fileName) {
  const QFileInfo info(fileName);
  TFileRow row{info.fileName(), QStringLiteral("0"), NA, NA, NA};
  if (!info.exists() || info.isDir()) return row;
  const TFormatSettings& settings = FormatSettings();
  row.Size = FormatFloat(QStringLiteral("#,##0"), double(FileSizeOf(fileName)), settings.DecimalSeparator,
                         settings.ThousandSeparator);
  const QDateTime written = info.lastModified();
  row.Date = written.isValid() ? FormatDateTime(written) : QString();
  row.Version = FileVersionString(fileName);
  row.Folder = info.absolutePath() + QLatin1Char('/');
  return row;
}

void ScanFolder(const QString& folder, int flags, std::vector<TFileRow>& rows, const TRowAdded& added) {
  const QDir dir(folder);
  const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
  for (const QFileInfo& entry : entries) {
    if (entry.isDir()) {
      if (flags & 1) ScanFolder(entry.absoluteFilePath(), flags, rows, added);
      continue;
    }
    const QString name = entry.fileName().toUpper();
    if (!name.contains(QLatin1String(".EXE")) && !ScanNames().contains(name)) continue;
    rows.push_back(FillFileInfoItem(entry.absoluteFilePath()));
    if (added) added(rows.back());
  }
}

QString ResolveModulePath(const QString& name) {
  const QString fileName = win::LibraryFileName(name);
  // Already in the process: the file it was loaded from.
  if (win::HMODULE present = win::GetModuleHandle(fileName)) {
    const QString path = win::GetModuleFileName(present);
    if (!path.isEmpty()) return path;
  }
  const QString folder = ModuleLibraryFolder();
  if (folder.isEmpty() || fileName.contains(QLatin1Char('/'))) return name;
  const QString path = win::resolveExistingPath(folder + QLatin1Char('/') + fileName);
  return QFileInfo(path).isFile() ? path : name;
}

std::vector<TFileRow> CollectFilesInfo(const TRowAdded& added) {
  std::vector<TFileRow> rows;
  const QString root = InstallRootDir();
  if (!root.isEmpty()) {
    ScanFolder(root, 0, rows, added);
    for (const QString& folder : ScanFolders()) ScanFolder(win::resolveExistingPath(root + QLatin1Char('/') + folder), 0, rows, added);
  }
  for (const QString& name : ModuleNames()) {
    const QString path = ResolveModulePath(name);
    rows.push_back(path == name ? TFileRow{name, QStringLiteral("0"), NA, NA, NA} : FillFileInfoItem(path));
    if (added) added(rows.back());
  }
  return rows;
}

std::vector<TPatchRow> LoadPatches() {
  std::vector<TPatchRow> rows;
  win::TRegistry registry(win::KEY_READ);
  registry.SetRootKey(win::RegRoot::LocalMachine);
  if (!registry.OpenKeyReadOnly(QStringLiteral("Software\\Norvane\\R12.2\\Patches"))) return rows;
  for (const QString& name : registry.GetValueNames()) {
    TPatchRow row{name, QString()};
    const win::RegType type = registry.GetDataType(name);
    if (type == win::RegType::String || type == win::RegType::ExpandString) row.Description = registry.ReadString(name);
    rows.push_back(row);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const TPatchRow& a, const TPatchRow& b) {
    return QString::compare(a.Name, b.Name, Qt::CaseInsensitive) < 0;
  });
  return rows;
}

std::vector<TPatchRow> LoadPatchesOrWarn(const std::function<std::vector<TPatchRow>()>& load) {
  try {
    return load();
  } catch (const std::exception&) {
    AppMessageBox(QStringLiteral("Internal Error n.%1 - %2").arg(18).arg(OwnModuleFileName()), win::MB_ICONEXCLAMATION);
    return {};
  }
}

QString FilesInfoText(const std::vector<TPatchRow>& patches, const std::vector<TFileRow>& files) {
  QStringList lines;
  lines << ResourceText("Duziduramenti installati");
  for (const TPatchRow& patch : patches) lines << patch.Name + QStringLiteral("\t\t") + patch.Description;
  lines << QString() << QString();
  // "%s%10s\t %17s\t%10s\t%10s": right-aligned in their widths, as the C format pads.
  const auto field = [](const QString& text, int width) { return text.rightJustified(width, QLatin1Char(' ')); };
  lines << PadRight(ResourceText("Nome del file"), 16) + field(ResourceText("Dimensione"), 10) + QStringLiteral("\t ") +
               field(ResourceText("Data") + QString(17, QLatin1Char(' ')), 17) + QLatin1Char('\t') +
               field(ResourceText("Versione"), 10) + QLatin1Char('\t') + field(ResourceText("Percorso"), 10);
  lines << QString();
  for (const TFileRow& row : files)
    lines << PadRight(row.Caption, 16) + field(row.Size, 10) + QLatin1Char('\t') + field(row.Date, 17) + QLatin1Char('\t') +
                 field(row.Version, 10) + QLatin1Char('\t') + field(row.Folder, 10);
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool SaveFilesInfoText(const QString& fileName, const QString& text, QString* reason) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(win::stringToAnsi(text)) < 0 || !file.commit()) {
    if (reason) *reason = file.errorString();
    return false;
  }
  return true;
}

}  // namespace qn::info
