// Registry keys a host may have this library delete, and the standard main settings file.
#include "common/settings/user_values.h"
#include "common/modules/debug_module.h"
#include "platform/win/registry.h"
#include "toolbench.h"
#include "utilities/library_entry.h"

#include <QString>
#include <QStringList>

namespace {

// The CAD profiles' menu keys of the two products.
const QStringList& VoltraneMenuKeys() {
  static const QStringList keys{
      QStringLiteral("Software\\Autodesk\\AutoCAD\\R15.0\\ACAD-1001:410\\Profiles\\Voltrane2026\\Menus"),
      QStringLiteral("Software\\Autodesk\\AutoCAD\\R15.0\\ACAD-1:410\\Profiles\\Voltrane2026\\Menus"),
      QStringLiteral("Software\\Autodesk\\AutoCAD\\R15.0\\ACAD-1:409\\Profiles\\Voltrane2026\\Menus")};
  return keys;
}

const QStringList& BrevixMenuKeys() {
  static const QStringList keys{
      QStringLiteral("Software\\Autodesk\\AutoCAD LT\\R2000\\ACLT-1:410\\Profiles\\<<profilo senzanome>>\\Menus"),
      QStringLiteral("Software\\Autodesk\\AutoCAD LT\\R7\\ACLT-1:410\\Profiles\\<<profilo senzanome>>\\Menus"),
      QStringLiteral("Software\\Autodesk\\AutoCAD LT\\R7\\ACLT-1:410\\Profiles\\<<profilo senza nome>>\\Menus"),
      QStringLiteral("Software\\Autodesk\\AutoCAD LT\\R8\\ACLT-1:410\\Profiles\\<<profilo senzanome>>\\Menus"),
      QStringLiteral("Software\\Autodesk\\AutoCAD LT\\R8\\ACLT-1:410\\Profiles\\<<profilo senza nome>>\\Menus")};
  return keys;
}

// The key path compared as the registry compares it: ignoring case, one separator between
// parts, no leading or trailing one. ".." or "." parts are refused (empty result).
QString NormalKey(const QString& key) {
  const QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  for (const QString& part : parts)
    if (part == QLatin1String(".") || part == QLatin1String("..")) return QString();
  return parts.join(QLatin1Char('\\'));
}

bool IsBelow(const QString& key, const QString& root) {
  return key.compare(root, Qt::CaseInsensitive) == 0 ||
         key.startsWith(root + QLatin1Char('\\'), Qt::CaseInsensitive);
}

// Only the suite's own settings and the products' CAD menu keys may go: a host's key name
// must never reach another program's settings.
bool MayDelete(const QString& key) {
  if (key.isEmpty()) return false;
  if (IsBelow(key, qn::SuiteRegKey())) return key.compare(qn::SuiteRegKey(), Qt::CaseInsensitive) != 0;
  for (const QStringList* list : {&VoltraneMenuKeys(), &BrevixMenuKeys()})
    for (const QString& allowed : *list)
      if (IsBelow(key, allowed)) return true;
  return false;
}

void DeleteUserKey(const QString& key) {
  win::TRegistry registry;
  registry.SetRootKey(win::HKEY_CURRENT_USER);
  if (registry.KeyExists(QLatin1Char('\\') + key)) registry.DeleteKey(QLatin1Char('\\') + key);
}

}  // namespace

QN_EXPORT int32_t QnDeleteKey(const tb_char16* key) {
  try {
    const QString normal = NormalKey(key ? QString::fromUtf16(key) : QString());
    if (MayDelete(normal)) DeleteUserKey(normal);
  } catch (...) {
    qn::ReportUnhandledError();
  }
  return 0;
}

QN_EXPORT int32_t DeleteKeyMenuVoltrane(void) {
  try {
    for (const QString& key : VoltraneMenuKeys()) DeleteUserKey(key);
  } catch (...) {
    qn::ReportUnhandledError();
  }
  return 0;
}

QN_EXPORT int32_t DeleteKeyMenuBrevix(void) {
  try {
    for (const QString& key : BrevixMenuKeys()) DeleteUserKey(key);
  } catch (...) {
    qn::ReportUnhandledError();
  }
  return 0;
}

// The standard settings file would come from a resource of this library; it carries none.
QN_EXPORT int32_t CreaDalvoroStandard(void) {
  try {
    qn::InitDll();
  } catch (...) {
    qn::ReportUnhandledError();
  }
  return 0;
}
