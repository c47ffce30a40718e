// The logic of the report-title translation window ("Preferenza lingua"): the rows of d_051
// (titles and report texts) with their translations in every language of the dialog, the
// filter, the edits, the copy to and paste from the clipboard's text (spreadsheet lines),
// and the save into d_051 and d_053. No widget: the window is a view over this.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "qn_attr.h"
#include "tables/project/language_codes.h"

namespace qn {

// One row of a page.
struct TRecTrad {
  QString DbKey;      // the key as stored in the own key field
  QStringList Msgs;   // the texts, one per language of the dialog, in list order
  bool Visible = true;
  bool Modified = false;
  void Init(qsizetype count);
};

class TFormTraduzioneLogic {
 public:
  enum TPage { Titles = 0, Texts = 1 };

  TFormTraduzioneLogic();

  // The rows of both pages from d_051 and d_053 (empty pages when d_051 does not open).
  void Load();

  const TLanguageCodes& Languages() const { return FLangCodes; }
  // Column titles: "Predefinito" (the key column), then every language's name.
  const QStringList& ColumnTitles() const { return FLangs; }
  // The choices of "Desc. mancanti in:": "Nessuna", then every language.
  QStringList EmptyColumnChoices() const;

  std::vector<std::unique_ptr<TRecTrad>>& Rows(TPage page) { return page == Titles ? FHeader : FDetail; }
  // The visible rows of a page, in order.
  std::vector<TRecTrad*> VisibleRows(TPage page);
  // The key as shown (the hash of a long text removed).
  static QString ShownKey(const TRecTrad& row);

  // Visible: the search text occurs in the key (ignoring case) and, with a language chosen
  // (`emptyChoice` an index of EmptyColumnChoices above 0), its text there is empty.
  void Filter(TPage page, const QString& search, int emptyChoice);
  // Only the report texts whose stored key is one of `details` stay visible (all for none).
  void FilterDetails(const QStringList& details);

  // An edit of the text of `language` (index into Languages()) in a row.
  static void SetText(TRecTrad& row, qsizetype language, const QString& text);

  // The page's visible rows as lines for a spreadsheet: the "<#title>" header, then the
  // key and every language's text, tab-separated, each line ending in CR LF.
  QString CopyText(TPage page);
  // Imports lines of that form into the page's rows of d_051 (and d_053), with the
  // questions and reports of the import; true when rows were written (the caller reloads).
  bool Paste(TPage page, const QString& clipboard);

  // Writes every modified row into d_051 and d_053.
  void Save();

  // The online translator over a text list (its first node the two language names, then one
  // node per phrase); true when it translated, each translation in its node's value.
  using TTranslator = std::function<bool(TAttr* chain)>;
  // Translates the texts of `rows` (indexes into VisibleRows(page), in row order) from grid
  // column `from` (0 the shown key) into column `to` through `translator`; each row given a
  // translation takes it as an edit would. The key column receives nothing. False (after
  // "Selezionare le righe da tradurre.") without rows, or when the translator did not run.
  bool Translate(TPage page, const std::vector<int>& rows, int from, int to, const TTranslator& translator);

  // The own key field of d_051 ("KEY_ITA" in an Italian program).
  const QString& OwnKeyField() const { return FKeyField; }

 private:
  struct TTables;
  void WriteFurtherLanguage(TTables& tables, const QString& key, qint32 id, const QString& text);
  bool ShowInfo(const QString& text) const;

  TLanguageCodes FLangCodes;  // the languages shown: ids 1 to 7, then the active further ones
  QStringList FLangs;         // column titles
  std::vector<std::unique_ptr<TRecTrad>> FHeader, FDetail;
  QString FTag, FKeyField;    // the own tag and key field of d_051
};

}  // namespace qn
