// Language modules read as data.
#include "common/startup/language_module.h"

#include "common/files/path_routines.h"
#include "common/messages/resource_text.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <dlfcn.h>

#include <memory>

namespace qn {
namespace {

bool g_languageTried = false;  // the module tried its language module once
constexpr qint64 kMaxLanguageFile = 8 * 1024 * 1024;

bool IsPlainFolderName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QChar(0));
}

}  // namespace

QString LocalizationFolder() {
  QString folder;
  try {
    folder = RegReadMachineStr(AllProductsRegKey(), QStringLiteral("Localization"), QString(), false);
  } catch (...) {
  }
  if (folder.isEmpty()) folder = RegReadStr(AllProductsRegKey(), QStringLiteral("Localization"), QString(), true);
  return IsPlainFolderName(folder) ? folder : QString();
}

QString OwnModuleFileName() {
  static const int anchor = 0;
  Dl_info info{};
  if (dladdr(&anchor, &info) && info.dli_fname) return QFile::decodeName(info.dli_fname);
  return QString();
}

QString LanguageModuleFile(const QString& moduleFileName) {
  const QString folder = LocalizationFolder();
  if (folder.isEmpty() || moduleFileName.isEmpty()) return QString();
  return AddSlash(Paths().SharedDir) + folder + QLatin1Char('/') + QFileInfo(moduleFileName).completeBaseName() +
         QStringLiteral(".lng");
}

bool LoadLanguageModuleOf(const QString& moduleFileName) { return LoadLanguageFile(LanguageModuleFile(moduleFileName)); }

bool LoadLanguageFile(const QString& file) {
  if (file.isEmpty()) return false;
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly) || in.size() > kMaxLanguageFile) return false;
  const QJsonDocument document = QJsonDocument::fromJson(in.readAll());
  if (!document.isObject()) return false;
  auto texts = std::make_shared<QHash<QString, QString>>();
  const QJsonObject object = document.object();
  for (auto it = object.begin(); it != object.end(); ++it)
    if (it.value().isString()) texts->insert(it.key(), it.value().toString());
  SetResourceTranslator([texts](const QString& builtIn) { return texts->value(builtIn); });
  return true;
}

void LoadLanguageModule() {
  if (g_languageTried) return;
  g_languageTried = true;
  LoadLanguageModuleOf(OwnModuleFileName());
}

}  // namespace qn
