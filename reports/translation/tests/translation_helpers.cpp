/*
 * Seeds and reads back the translation tables for tests. Each helper opens its table, does one
 * piece of work and closes it again, so no table stays open between calls and code under test can
 * open the same files. The writers return without a word when the table does not open, while the
 * readers answer with a marker text.
 */
#include "translation_helpers.h"

#include <QDir>

#include "common/text/text_routines.h"
#include "qn_test_env.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "tables/project/language_tables.h"

namespace trtest {

void Put051(const QString& key, const QString& flag, const QString& italian, const QString& english,
            const QString& folder) {
  DBDATA table = nullptr;
  void* companion = nullptr;
  if (!folder.isEmpty()) QDir().mkpath(folder);
  if (!qn::OpenD051(table, companion, 0, folder)) return;
  qn::DbfSelectTag(table, "TAG_ITA");
  // The index key is the text at exactly 50 characters, then the flag: "Totale" becomes 6 letters,
  // 44 spaces and "0". DbfSeek gives 0 for an exact hit.
  const bool found = qn::DbfSeek(table, qn::PadRight(key, 50) + flag) == 0;
  if (!found) {
    qn::DbfAppendBlank(table);
    qn::DbfSetStr(table, "KEY_ITA", key);
    qn::DbfSetStr(table, "FLG_DES", flag);
    qn::DbfSetStr(table, "LNG_001", italian);
  }
  qn::DbfSetStr(table, "LNG_002", english);
  // Only a new row is appended; doing it for a found row would add a second copy.
  if (!found) d4append(table);
  qn::DbfClose(table);
}

void Put053(const QString& key, int language, const QString& text) {
  DBDATA table = nullptr;
  void* companion = nullptr;
  if (!qn::OpenD053(table, companion, 0)) return;
  // No search comes first, so two calls with the same key and language leave two rows.
  qn::DbfAppendBlank(table);
  qn::DbfSetStr(table, "KEY_LNG", key);
  qn::DbfSetInt(table, "COD_LNG", language);
  qn::DbfSetStr(table, "TRD_LNG", text);
  d4append(table);
  qn::DbfClose(table);
}

void ActivateLanguage(int language) {
  DBDATA table = nullptr;
  void* companion = nullptr;
  if (!qn::OpenD052(table, companion, 0)) return;
  qn::DbfAppendBlank(table);
  qn::DbfSetInt(table, "COD_LNG", language);
  qn::DbfSetInt(table, "LNG_ACT", 1);
  d4append(table);
  qn::DbfClose(table);
}

QString Text051(const QString& key, const QString& flag, int language) {
  DBDATA table = nullptr;
  void* companion = nullptr;
  if (!qn::OpenD051(table, companion, 0)) return "<no table>";
  qn::DbfSelectTag(table, "TAG_ITA");
  // The digit is joined to the column name, so language 2 reads LNG_002; this works for one-digit
  // ids only.
  const QString text = qn::DbfSeek(table, qn::PadRight(key, 50) + flag) == 0
                           ? qn::DbfGetStr(table, "LNG_00" + QString::number(language))
                           : QString("<missing>");
  qn::DbfClose(table);
  return text;
}

QString Text053(const QString& key, int language) {
  DBDATA table = nullptr;
  void* companion = nullptr;
  if (!qn::OpenD053(table, companion, 0)) return "<no table>";
  qn::DbfSelectTag(table, "TAG01");
  // The language follows the padded key at a width of four characters, as
  // TTranslateManager::LookUp builds it.
  const QString text = qn::DbfSeek(table, qn::PadRight(key, 50) + qn::StrIntWidth(language, 4)) == 0
                           ? qn::DbfGetStr(table, "TRD_LNG")
                           : QString("<missing>");
  qn::DbfClose(table);
  return text;
}

}  // namespace trtest
