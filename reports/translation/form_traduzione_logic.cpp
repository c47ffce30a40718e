// The translation window's rows, filter, clipboard exchange and save.
#include "reports/translation/form_traduzione_logic.h"

#include <algorithm>

#include "common/forms/progress_form.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "reports/translation/translate_manager.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "tables/project/language_tables.h"

namespace qn {

namespace {

// Holds the rows of d_051 as two in-memory pages, split by FLG_DES, and moves them between the
// tables, the clipboard and a translator. Load fills the pages; Filter and SetText touch only the
// rows in memory, and Save writes those that SetText marked. Paste goes the other way round: it
// writes the clipboard's lines straight into the tables and then calls Load, which replaces the
// rows, so pointers from VisibleRows must not be kept across it. A language's list index decides
// where its text lives: below 7 in a column of d_051, from 7 on in a row of its own in d_053.
constexpr qsizetype kBaseLanguages = 7;  // list indexes 0 to 6 are ids 1 to 7, in d_051

// Index 1 gives LNG_002. The fixed zeros fit one-digit numbers, which holds because every caller
// passes an index below kBaseLanguages.
QString LanguageColumn(qsizetype index) { return QStringLiteral("LNG_00") + QString::number(index + 1); }

QString Flag(TFormTraduzioneLogic::TPage page) {
  return page == TFormTraduzioneLogic::Titles ? QStringLiteral("1") : QStringLiteral("0");
}

// The search value for d_053 under TAG01. The padding puts the id at the same offset whatever the
// length of the key.
QString FurtherKey(const QString& key, qint32 id) { return PadRight(key, kLanguageKeyWidth) + StrIntWidth(id, 4); }

// Tab-separated fields; a tab at the end adds no field.
QStringList Fields(const QString& line) {
  // "a", tab, "b", tab splits into three pieces and leaves two. Only one piece goes: "a" followed
  // by two tabs still leaves "a" and an empty field.
  QStringList fields = line.split(QLatin1Char('\t'));
  if (line.endsWith(QLatin1Char('\t'))) fields.removeLast();
  return fields;
}

}  // namespace

// Creates one empty text per language, so that Load can assign by index and a language without a
// stored text simply stays empty.
void TRecTrad::Init(qsizetype count) {
  Msgs = QStringList();
  for (qsizetype i = 0; i < count; ++i) Msgs.append(QString());
  Visible = true;
  Modified = false;
}

// The two tables while a load, paste or save runs.
struct TFormTraduzioneLogic::TTables {
  DBDATA D051 = nullptr;
  DBDATA D053 = nullptr;
  // A null D051 makes the callers give up, while a null D053 only leaves out the languages from
  // index 7 on.
  TTables() {
    void* companion = nullptr;
    if (!OpenD051(D051, companion, 0)) D051 = nullptr;
    if (D051 && (!OpenD053(D053, companion, 0) || !DbfSelectTag(D053, QStringLiteral("TAG01")))) {
      // Without TAG01 the searches by FurtherKey have no order to run in, so an opened table is
      // closed again and counts as absent.
      if (D053) DbfClose(D053);
      D053 = nullptr;
    }
  }
  ~TTables() {
    if (D053) DbfClose(D053);
    if (D051) DbfClose(D051);
  }
  // The destructor closes the handles, so a copy would close them a second time.
  TTables(const TTables&) = delete;
  TTables& operator=(const TTables&) = delete;
};

TFormTraduzioneLogic::TFormTraduzioneLogic() : FLangCodes(true, false) {
  GetLanguageTagAndKey(FTag, FKeyField);
  // The key column takes title 0, so the language at list index i has title i + 1. Paste and
  // Translate rely on this offset.
  FLangs.append(ResourceText(QStringLiteral("Predefinito")));
  for (qsizetype i = 0; i < FLangCodes.Count(); ++i) FLangs.append(FLangCodes.Items(i)->LanguageName);
}

QStringList TFormTraduzioneLogic::EmptyColumnChoices() const {
  QStringList choices{ResourceText(QStringLiteral("Nessuna"))};
  for (qsizetype i = 0; i < FLangCodes.Count(); ++i) choices.append(FLangCodes.Items(i)->LanguageName);
  return choices;
}

QString TFormTraduzioneLogic::ShownKey(const TRecTrad& row) { return StripTextHash(row.DbKey); }

void TFormTraduzioneLogic::Load() {
  // Cleared before the tables are opened, so a failed open leaves empty pages rather than old
  // rows.
  FHeader.clear();
  FDetail.clear();
  TTables tables;
  if (!tables.D051) return;
  DbfSelectTag(tables.D051, FTag);
  ProgressStart(QStringLiteral("Attendere..."), ResourceText(QStringLiteral("Caricamento in corso")),
                int(d4recCount(tables.D051)), false, 0, 0);
  for (int rc = d4top(tables.D051); rc == 0 && !d4eof(tables.D051); rc = d4skip(tables.D051, 1)) {
    // Counted before the flag test, since the total given to ProgressStart includes the records
    // skipped below.
    ProgressStep(false, QString());
    const QString flag = DbfGetStr(tables.D051, QStringLiteral("FLG_DES"));
    if (flag != QLatin1String("1") && flag != QLatin1String("0")) continue;
    auto row = std::make_unique<TRecTrad>();
    row->Init(FLangCodes.Count());
    row->DbKey = DbfGetStr(tables.D051, FKeyField);
    for (qsizetype i = 0; i < FLangCodes.Count(); ++i) {
      if (i < kBaseLanguages) {
        row->Msgs[i] = DbfGetStr(tables.D051, LanguageColumn(i));
      } else if (tables.D053 &&
                 DbfSeek(tables.D053, FurtherKey(row->DbKey, FLangCodes.Items(i)->LanguageId)) == 0) {
        row->Msgs[i] = DbfGetStr(tables.D053, QStringLiteral("TRD_LNG"));
      }
    }
    (flag == QLatin1String("1") ? FHeader : FDetail).push_back(std::move(row));
  }
  ProgressEnd();
  // Sorted by the shown key. Rows whose shown keys are equal keep the order in which the table's
  // tag delivered them.
  for (auto* rows : {&FHeader, &FDetail})
    std::stable_sort(rows->begin(), rows->end(),
                     [](const auto& a, const auto& b) { return ShownKey(*a) < ShownKey(*b); });
}

// The page still owns the rows. A position in this list is what Translate takes as a row index, so
// it is valid only until the next filter or load.
std::vector<TRecTrad*> TFormTraduzioneLogic::VisibleRows(TPage page) {
  std::vector<TRecTrad*> visible;
  for (const auto& row : Rows(page))
    if (row->Visible) visible.push_back(row.get());
  return visible;
}

void TFormTraduzioneLogic::Filter(TPage page, const QString& search, int emptyChoice) {
  const QString wanted = search.toUpper();
  for (const auto& row : Rows(page)) {
    // From the search text and the empty column alone: a search after a detail filter looks
    // through every text again.
    bool visible = wanted.isEmpty() || row->DbKey.toUpper().contains(wanted);
    // Choice 0 is "Nessuna", so choice 2 tests Msgs[1]. A choice beyond the last language is
    // ignored.
    if (visible && emptyChoice > 0 && emptyChoice <= row->Msgs.size()) visible = row->Msgs[emptyChoice - 1].isEmpty();
    row->Visible = visible;
  }
}

void TFormTraduzioneLogic::FilterDetails(const QStringList& details) {
  QSet<QString> keys;
  // The rows hold stored keys, not full report texts, so each detail is first turned into its key.
  // Upper case on both sides lets "codice" find "Codice".
  for (const QString& detail : details) keys.insert(TranslationKey(detail).trimmed().toUpper());
  for (const auto& row : Rows(Texts)) row->Visible = keys.isEmpty() || keys.contains(row->DbKey.toUpper());
}

void TFormTraduzioneLogic::SetText(TRecTrad& row, qsizetype language, const QString& text) {
  // An index outside the languages changes nothing and does not mark the row, so Save has nothing
  // to write for it.
  if (language < 0 || language >= row.Msgs.size()) return;
  row.Msgs[language] = text;
  row.Modified = true;
}

QString TFormTraduzioneLogic::CopyText(TPage page) {
  const QString crlf = QStringLiteral("\r\n");
  QStringList header;
  // Paste recognises a column by exactly these brackets and this title, so the two must change
  // together.
  for (const QString& title : FLangs) header.append(QStringLiteral("<#") + title + QStringLiteral(">"));
  QString text = header.join(QLatin1Char('\t')) + crlf;
  // The stored key is copied, not the shown one, because Paste searches d_051 with it.
  for (const TRecTrad* row : VisibleRows(page)) text += (QStringList{row->DbKey} + row->Msgs).join(QLatin1Char('\t')) + crlf;
  return text;
}

// Returns false so that a caller can show its message and leave in one statement.
bool TFormTraduzioneLogic::ShowInfo(const QString& text) const {
  AppMessageBox(text, win::MB_ICONINFORMATION);
  return false;
}

void TFormTraduzioneLogic::WriteFurtherLanguage(TTables& tables, const QString& key, qint32 id, const QString& text) {
  if (!tables.D053) return;
  const bool found = DbfSeek(tables.D053, FurtherKey(key, id)) == 0;
  // Key and id are set only on a new record; a record already there just has its text replaced.
  if (!found) {
    if (DbfAppendBlank(tables.D053) != 0) return;
    DbfSetStr(tables.D053, QStringLiteral("KEY_LNG"), key);
    DbfSetInt(tables.D053, QStringLiteral("COD_LNG"), id);
  }
  DbfSetStr(tables.D053, QStringLiteral("TRD_LNG"), text);
  if (!found) d4append(tables.D053);
  DbfFlushUnlock(tables.D053);
}

bool TFormTraduzioneLogic::Paste(TPage page, const QString& clipboard) {
  if (clipboard.isEmpty()) return false;
  QString normal = clipboard;
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = normal.split(QLatin1Char('\n'));
  // Text ending in a line break splits into one empty piece too many. Dropping it keeps the row
  // count in the question right.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  if (lines.size() <= 1)
    return ShowInfo(ResourceText(QStringLiteral("Copiare negli appunti la riga dei titoli e almeno una riga di traduzioni.")));

  // Column of each header position: 0 the key, a language's list index + 1, -1 nothing.
  std::vector<qsizetype> columns;
  qsizetype keyPosition = -1;
  bool anyColumn = false;
  const QStringList header = Fields(lines.first());
  for (qsizetype k = 0; k < header.size(); ++k) {
    QString field = header[k];
    qsizetype column = -1;
    const bool bracketed =
        field.size() > 3 && field.startsWith(QStringLiteral("<#")) && field.endsWith(QLatin1Char('>'));
    if (bracketed) {
      // "<#Inglese>" has 10 characters; the 7 from position 2 on are "Inglese". The size test
      // above guarantees at least one character between the brackets.
      field = field.mid(2, field.size() - 3);
      column = FLangs.indexOf(field);
    }
    // An unknown column is reported and then skipped; it does not stop the import. An empty header
    // field is skipped without a message.
    if (column < 0 && !field.isEmpty())
      ShowInfo(ResourceText(QStringLiteral("Campo non riconosciuto: %s.")).replace(QStringLiteral("%s"), field));
    // The first key column wins; a repeated one is passed over when the fields are written.
    if (column == 0 && keyPosition < 0) keyPosition = k;
    anyColumn = anyColumn || column >= 0;
    columns.push_back(column);
  }
  if (!anyColumn || keyPosition < 0)
    return ShowInfo(ResourceText(QStringLiteral("Campo di ricerca %s non trovato.")).replace(QStringLiteral("%s"), FKeyField));

  const QString pageName = ResourceText(page == Titles ? QStringLiteral("Titoli") : QStringLiteral("Descrizioni"));
  const QString question =
      ResourceText(QStringLiteral("Rilevate %d righe da importare nella pagina %s. Attenzione, operazione non "
                                  "reversibile. Proseguire?"))
          .replace(QStringLiteral("%d"), QString::number(lines.size() - 1))
          .replace(QStringLiteral("%s"), pageName);
  if (AppMessageBox(question, win::MB_YESNO | win::MB_ICONQUESTION) != win::IDYES) return false;

  int added = 0, changed = 0;
  {
    // The enclosing block ends before Load runs, so these handles are closed when Load opens the
    // tables again.
    TTables tables;
    if (!tables.D051) return false;
    DbfSelectTag(tables.D051, FTag);
    const QString flag = Flag(page);
    for (qsizetype l = 1; l < lines.size(); ++l) {
      const QStringList fields = Fields(lines[l]);
      // Lines without a key are passed over uncounted, so the final report can name fewer rows
      // than the question did.
      if (keyPosition >= fields.size() || fields[keyPosition].trimmed().isEmpty()) continue;
      const QString key = fields[keyPosition];
      // The flag is part of the search because the same key may exist both as a title and as a
      // report text.
      const bool found = DbfSeek(tables.D051, PadRight(key, kLanguageKeyWidth) + flag) == 0;
      if (!found) {
        if (DbfAppendBlank(tables.D051) != 0) continue;
        DbfSetStr(tables.D051, FKeyField, key);
        DbfSetStr(tables.D051, QStringLiteral("FLG_DES"), flag);
        ++added;
      } else {
        // Counts each row found, even when the pasted texts equal the stored ones.
        ++changed;
      }
      // A line with fewer fields than the header leaves the remaining columns as they were.
      for (qsizetype k = 0; k < qsizetype(columns.size()) && k < fields.size(); ++k) {
        const qsizetype column = columns[size_t(k)];
        if (column <= 0) continue;
        // Column 2 is list index 1, hence LNG_002; column 8 is index 7, the first one kept in
        // d_053.
        if (column - 1 < kBaseLanguages) DbfSetStr(tables.D051, LanguageColumn(column - 1), fields[k]);
        else WriteFurtherLanguage(tables, PadRight(key, kLanguageKeyWidth), FLangCodes.Items(column - 1)->LanguageId, fields[k]);
      }
      if (!found) d4append(tables.D051);
      DbfFlushUnlock(tables.D051);
    }
  }
  if (added == 0 && changed == 0) return ShowInfo(ResourceText(QStringLiteral("Nessuna voce importata.")));
  ResetTranslateManager();
  Load();
  QString report;
  if (added > 0) report += ResourceText(QStringLiteral("Nuove voci aggiunte: %d")).replace(QStringLiteral("%d"), QString::number(added)) + QLatin1Char('\n');
  if (changed > 0) report += ResourceText(QStringLiteral("Voci modificate: %d")).replace(QStringLiteral("%d"), QString::number(changed)) + QLatin1Char('\n');
  report += ResourceText(QStringLiteral("Operazione conclusa."));
  AppMessageBox(report, win::MB_ICONINFORMATION);
  return true;
}

bool TFormTraduzioneLogic::Translate(TPage page, const std::vector<int>& rows, int from, int to,
                                     const TTranslator& translator) {
  const std::vector<TRecTrad*> shown = VisibleRows(page);
  std::vector<TRecTrad*> picked;
  for (int r : rows)
    if (r >= 0 && r < int(shown.size())) picked.push_back(shown[size_t(r)]);
  if (picked.empty()) return ShowInfo(ResourceText(QStringLiteral("Selezionare le righe da tradurre.")));
  if (from < 0 || from >= FLangs.size() || to < 0 || to >= FLangs.size()) return false;
  // Column 0 reads the key without its hash, and column n reads Msgs[n - 1].
  const auto cell = [from](const TRecTrad& row) {
    return from == 0 ? ShownKey(row) : row.Msgs.value(from - 1);
  };
  TAttr* chain = nullptr;
  TextListAdd(chain, QString(), FLangs[from], FLangs[to]);
  // The tag is the position in `picked`, so an answer finds its row although rows with an empty
  // source are left out of the chain.
  for (size_t i = 0; i < picked.size(); ++i)
    if (!cell(*picked[i]).isEmpty()) TextListAdd(chain, QString::number(i), cell(*picked[i]), QString());
  // Brings the node with the two language names to the head, which is why the loop below starts at
  // the second node.
  TextListReverse(chain);
  const bool done = translator && translator(chain);
  // The key column is no language: its rows take no translation.
  if (done && to > 0)
    for (const TAttr* node = chain->Next; node; node = node->Next) {
      const QString text = AttrValue(*node);
      if (!text.isEmpty()) SetText(*picked[AttrTag(*node).toULongLong()], to - 1, text);
    }
  // The chain is freed here whatever the outcome, so the translator must neither free nor keep it.
  TextListFree(chain);
  return done;
}

void TFormTraduzioneLogic::Save() {
  ResetTranslateManager();
  TTables tables;
  if (!tables.D051) return;
  DbfSelectTag(tables.D051, FTag);
  for (TPage page : {Titles, Texts}) {
    for (const auto& row : Rows(page)) {
      if (!row->Modified) continue;
      const QString key = PadRight(row->DbKey, kLanguageKeyWidth);
      // A row whose record is not found stays marked as modified, so a later save tries it again.
      if (DbfSeek(tables.D051, key + Flag(page)) != 0) continue;
      // Writes every language of the row, not just the edited one, since Modified is kept per row.
      for (qsizetype i = 0; i < row->Msgs.size(); ++i) {
        if (i < kBaseLanguages) DbfSetStr(tables.D051, LanguageColumn(i), row->Msgs[i]);
        else WriteFurtherLanguage(tables, key, FLangCodes.Items(i)->LanguageId, row->Msgs[i]);
      }
      DbfFlushUnlock(tables.D051);
      row->Modified = false;
    }
  }
}

}  // namespace qn
