// The translation of report titles and texts: d_051 holds each text once per kind (title
// or report text) with its translations into languages 1 to 7, d_053 those into further
// languages. A text met for the first time is added untranslated, so that users find it
// waiting for a translation. Translations already looked up are cached per language.
#pragma once

#include <QHash>
#include <QString>

#include "tablekit.h"

namespace qn {

class TTranslateManager {
 public:
  TTranslateManager();
  // Closes the tables.
  ~TTranslateManager();
  TTranslateManager(const TTranslateManager&) = delete;
  TTranslateManager& operator=(const TTranslateManager&) = delete;

  // `msg` in `language` (1 to 7 in d_051, further ids in d_053); `detail` non-zero for a
  // report text. Language below 1 or a blank text: `msg` as it is, nothing read or written.
  // The caller's text whenever there is no translation or a table fails; "" for one stored
  // as "<NULL>".
  QString Translate(const QString& msg, int language, int detail);
  // Forgets every cached translation and the language, so that the next call reads the
  // tables again (after the tables were edited).
  void Clear();

 private:
  QString LookUp(const QString& msg, int language, bool reportText);
  // Opens d_051, then d_053; false when d_051 does not open.
  bool OpenTables();
  // Finds the text in d_051 under its key, adding it when missing; true when found.
  bool FindOrCollect(const QString& key, const QString& msg, const QString& flag);

  QHash<QString, QString> FCache;  // kind digit + caller's text -> translation
  DBDATA FDb051 = nullptr;         // d_051, open from the first miss on
  DBDATA FDb053 = nullptr;         // d_053, nil when it did not open
  int FCurrentLanguage = 0;        // the language of the cached translations
};

// The library's manager: made by the first translation, freed by CloseDll.
TTranslateManager& TranslateManager();
void FreeTranslateManager();
// Clears the cache of the manager when there is one (after the dialog wrote the tables).
void ResetTranslateManager();

// The text "<NULL>" that stands for an empty translation a user chose.
inline const QString kNullTranslation = QStringLiteral("<NULL>");

// The key of a text in d_051 and d_053: the text, or for a text over 50 characters its hash
// and the text, in either case padded or cut to 50 characters.
QString TranslationKey(const QString& text);

}  // namespace qn
