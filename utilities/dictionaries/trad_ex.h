// The wildcard translation job that outside callers drive text by text: each text is looked
// up in a local dictionary (a ".dct" that collects the entries used) and in the suite's
// selected archive dictionary, exactly and then through the best wildcard entry.
#pragma once

#include <QString>

#include <map>
#include <memory>
#include <utility>

#include "tables/project/dictionary.h"
#include "tables/project/language_codes.h"
#include "utilities/dictionaries/trad_item_ex.h"

namespace qn {

using TTradItemExList = std::vector<std::unique_ptr<TTradItemEx>>;

// The best wildcard entry for one text in one dictionary and the pieces of the text it
// captured (literal, "*" and "?" pieces in capture order).
struct TTradItemExSearchResult {
  const TTradItemEx* Item = nullptr;  // not owned; nullptr when no entry matched
  TWildcardTokens TextList;
};

// Matches the text against the tokens, anchored at both ends: each literal at its first
// occurrence (A to Z without case, everything else exactly), without backtracking; the
// first "*" of a run takes the whole gap. The captured pieces and the number of characters
// matched by literals. An empty text matches nothing.
bool MatchPattern(const QString& text, const TWildcardTokens& pattern, TWildcardTokens& pieces, int& literalCount);
// The target tokens with each "*" and "?" replaced by the next captured piece of its kind.
QString ComposeText(const TWildcardTokens& target, const TWildcardTokens& pieces);

class TTradEx {
 public:
  TTradEx();
  TTradEx(const TTradEx&) = delete;
  TTradEx& operator=(const TTradEx&) = delete;

  // Binds the selected archive dictionary (read again, after DictionaryChangedHook, when
  // another writer stamped the shared dictionaries), then loads the local dictionary from
  // the file when one is named. False when no archive dictionary is bound.
  bool Init(const QString& AFileName);
  // Saves the local dictionary (into AFileName when given); the save's result.
  bool Close(const QString& AFileName);
  // Starts a new source text in the language: every search result is forgotten.
  void Find(qint32 LangID);
  // The text's translation into LangID, empty when neither dictionary has one.
  QString GetText(qint32 LangID, const QString& Text);
  // Records in the local dictionary the archive entry that translates the text.
  void AddText(qint32 LangID, const QString& Text);

  TDbDictionary& LocalDictionary() { return FLocalDictionary; }
  TDbDictionary* ArchiveDictionary() const { return FDbDictionary; }

 private:
  QString TranslateWith(TDbDictionary* dictionary, qint32 LangID, const QString& Text);
  // The search result of the text in the dictionary, computed once until the next Find.
  const TTradItemExSearchResult& FindItemEx(TDbDictionary* dictionary, const QString& Text);
  const TTradItemExList& ItemExList(TDbDictionary* dictionary);
  int Slot(qint32 LangID) const;

  TLanguageCodes FLanguageCodes;                          // every language, unsorted
  QString FFileName;                                      // the local dictionary's file
  TDbDictionary FLocalDictionary;
  TDbDictionary* FDbDictionary = nullptr;                 // owned by the module's list
  qint32 FLangIDFrom = 0;
  std::map<const TDbDictionary*, TTradItemExList> FItemExDict;  // wildcard entries per dictionary
  // The match of the current source text in each dictionary, until the next Find.
  std::map<const TDbDictionary*, TTradItemExSearchResult> FItemExSearchResults;
};

// The operations of QnTradExUtils: 0 open, 1 close, 2 find, 3 get text, 4 add text; the
// answer, and `text` replaced for operation 3. Operations 2 to 4 without an open job, and
// unknown ones, answer false.
bool TradExDispatch(int operation, qint32 languageId, QString& text, const QString& fileName);

}  // namespace qn
