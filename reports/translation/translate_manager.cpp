// The report-title translation manager.
#include "reports/translation/translate_manager.h"

#include <memory>

#include "common/text/text_routines.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "tables/project/language_tables.h"

namespace qn {

namespace {

// The language column of d_051 for ids 1 to 7.
QString LanguageColumn(int language) { return QStringLiteral("LNG_00") + QString::number(language); }

}  // namespace

QString TranslationKey(const QString& text) { return PadRight(HashLongText(text), kLanguageKeyWidth); }

TTranslateManager::TTranslateManager() = default;

TTranslateManager::~TTranslateManager() {
  if (FDb053) DbfClose(FDb053);
  if (FDb051) DbfClose(FDb051);
}

void TTranslateManager::Clear() {
  FCache.clear();
  FCurrentLanguage = 0;
}

QString TTranslateManager::Translate(const QString& msg, int language, int detail) {
  if (language < 1 || msg.trimmed().isEmpty()) return msg;
  if (language != FCurrentLanguage) {
    FCache.clear();
    FCurrentLanguage = language;
  }
  const bool reportText = (detail & 0xFF) != 0;
  const QString cacheKey = QString::number(detail & 0xFF) + msg;
  if (const auto hit = FCache.constFind(cacheKey); hit != FCache.constEnd()) return *hit;
  QString result = msg;
  try {
    result = LookUp(msg, language, reportText);
  } catch (...) {
    // A table that failed: the caller's text, kept so the failure is not met again.
  }
  FCache.insert(cacheKey, result);
  return result;
}

QString TTranslateManager::LookUp(const QString& msg, int language, bool reportText) {
  if (!FDb051 && !OpenTables()) return msg;
  const QString key = TranslationKey(msg);
  const QString flag = reportText ? QStringLiteral("0") : QStringLiteral("1");
  QString result;
  if (language > 7) {
    if (!FDb053) return msg;
    if (DbfSeek(FDb053, key + StrIntWidth(language, 4)) == 0) result = DbfGetStr(FDb053, QStringLiteral("TRD_LNG"));
    else FindOrCollect(key, msg, flag);
  } else if (FindOrCollect(key, msg, flag)) {
    result = DbfGetStr(FDb051, LanguageColumn(language));
  }
  if (result.isEmpty()) return msg;
  if (result == kNullTranslation) return QString();
  return result;
}

bool TTranslateManager::OpenTables() {
  void* companion = nullptr;
  if (!OpenD051(FDb051, companion, 0)) {
    FDb051 = nullptr;
    return false;
  }
  if (!OpenD053(FDb053, companion, 0) || !DbfSelectTag(FDb053, QStringLiteral("TAG01"))) {
    if (FDb053) DbfClose(FDb053);
    FDb053 = nullptr;
  }
  return true;
}

bool TTranslateManager::FindOrCollect(const QString& key, const QString& msg, const QString& flag) {
  QString tag, keyField;
  const int ownLanguage = GetLanguageTagAndKey(tag, keyField);
  DbfSelectTag(FDb051, tag);
  if (DbfSeek(FDb051, key + flag) == 0) return true;
  if (DbfAppendBlank(FDb051) != 0) return false;
  DbfSetStr(FDb051, keyField, key);
  DbfSetStr(FDb051, QStringLiteral("FLG_DES"), flag);
  DbfSetStr(FDb051, LanguageColumn(ownLanguage), msg);
  d4append(FDb051);
  if (HashLongText(msg) != msg) {
    // A long text once kept under its first 50 characters: that row goes, but only when it
    // is this text's own row, not that of a short text with the same beginning.
    if (DbfSeek(FDb051, PadRight(msg, kLanguageKeyWidth) + flag) == 0 &&
        DbfGetStr(FDb051, LanguageColumn(ownLanguage)).trimmed() == msg.left(250).trimmed())
      d4delete(FDb051);
  }
  d4unlock(FDb051);
  return false;
}

namespace {

std::unique_ptr<TTranslateManager> g_manager;  // the library's manager, nil until first use

}  // namespace

TTranslateManager& TranslateManager() {
  if (!g_manager) g_manager = std::make_unique<TTranslateManager>();
  return *g_manager;
}

void FreeTranslateManager() { g_manager.reset(); }

void ResetTranslateManager() {
  if (g_manager) g_manager->Clear();
}

}  // namespace qn
