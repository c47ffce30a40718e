#include "utilities/dictionaries/trad_ex.h"

#include "common/forms/progress_form.h"
#include "common/paths/path_table.h"
#include "tables/project/db_tokens.h"
#include "tables/project/dictionary_list.h"
#include "utilities/dictionaries/dictionary_changed_hook.h"

namespace qn {

namespace {

// Letters A to Z compare without case; every other character exactly.
char16_t FoldAsciiLetter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') ? static_cast<char16_t>(u - u'a' + u'A') : u;
}

qsizetype FindLiteral(QStringView text, QStringView literal) {
  for (qsizetype at = 0; at + literal.size() <= text.size(); ++at) {
    qsizetype i = 0;
    while (i < literal.size() && FoldAsciiLetter(text[at + i]) == FoldAsciiLetter(literal[i])) ++i;
    if (i == literal.size()) return at;
  }
  return -1;
}

// Hands the gap to a run of wildcard tokens: "?" one character each, the first "*" the
// rest. An empty run takes only an empty gap.
bool AssignWildcards(QStringView gap, const TWildcardToken* first, const TWildcardToken* last,
                     TWildcardTokens& pieces) {
  for (const TWildcardToken* token = first; token != last; ++token) {
    if (token->kind == TWildcardKind::QuestionMark) {
      if (gap.isEmpty()) return false;
      pieces.push_back({gap.left(1).toString(), TWildcardKind::QuestionMark});
      gap = gap.mid(1);
    } else {
      pieces.push_back({gap.toString(), TWildcardKind::Asterisk});
      gap = QStringView();
    }
  }
  return gap.isEmpty();
}

std::unique_ptr<TTradEx>& ModuleTradEx() {
  static std::unique_ptr<TTradEx> job;
  return job;
}

}  // namespace

bool MatchPattern(const QString& text, const TWildcardTokens& pattern, TWildcardTokens& pieces, int& literalCount) {
  pieces.clear();
  literalCount = 0;
  // An empty text matches no pattern: it would otherwise take the first wildcard entry's
  // target literals as its translation, and an empty text stays untranslated.
  if (text.isEmpty()) return false;
  QStringView rest(text);
  const TWildcardToken* runStart = pattern.data();
  const TWildcardToken* end = pattern.data() + pattern.size();
  for (const TWildcardToken* token = runStart; token != end; ++token) {
    if (token->kind != TWildcardKind::Literal) continue;
    const qsizetype at = FindLiteral(rest, token->text);
    if (at < 0 || !AssignWildcards(rest.left(at), runStart, token, pieces)) return false;
    pieces.push_back({rest.mid(at, token->text.size()).toString(), TWildcardKind::Literal});
    literalCount += static_cast<int>(token->text.size());
    rest = rest.mid(at + token->text.size());
    runStart = token + 1;
  }
  return AssignWildcards(rest, runStart, end, pieces);
}

QString ComposeText(const TWildcardTokens& target, const TWildcardTokens& pieces) {
  QString result;
  size_t nextAsterisk = 0, nextMark = 0;
  auto take = [&](TWildcardKind kind, size_t& next) {
    while (next < pieces.size() && pieces[next].kind != kind) ++next;
    if (next < pieces.size()) result += pieces[next++].text;
  };
  for (const TWildcardToken& token : target) {
    if (token.kind == TWildcardKind::Literal) result += token.text;
    else take(token.kind, token.kind == TWildcardKind::Asterisk ? nextAsterisk : nextMark);
  }
  return result;
}

TTradEx::TTradEx() : FLanguageCodes(false, false) {}

bool TTradEx::Init(const QString& AFileName) {
  const bool changed = DbTokens().Changed(kDictionaryTokenKey);
  if (changed) {
    if (DictionaryChangedHook) DictionaryChangedHook();
    // The wildcard entries and matches were taken from the texts read before.
    FItemExDict.clear();
    FItemExSearchResults.clear();
  }
  FDbDictionary = GlobalDictionaries().LoadDictionary(GetSelectedDictionaryIndex(), changed, true);
  if (!FDbDictionary) return false;
  if (!AFileName.isEmpty()) {
    FItemExDict.erase(&FLocalDictionary);
    FItemExSearchResults.clear();
    FLocalDictionary.Load(AFileName);
    FFileName = AFileName;
  }
  return true;
}

bool TTradEx::Close(const QString& AFileName) {
  if (!AFileName.isEmpty()) FFileName = AFileName;
  return FLocalDictionary.Save(FFileName);
}

void TTradEx::Find(qint32 LangID) {
  FLangIDFrom = LangID;
  FItemExSearchResults.clear();
}

QString TTradEx::GetText(qint32 LangID, const QString& Text) {
  const QString local = TranslateWith(&FLocalDictionary, LangID, Text);
  return local.isEmpty() ? TranslateWith(FDbDictionary, LangID, Text) : local;
}

int TTradEx::Slot(qint32 LangID) const {
  const qsizetype position = FLanguageCodes.GetIndexByID(LangID);
  return position < 0 || position >= kTradExSlots ? 0 : static_cast<int>(position + 1);
}

const TTradItemExList& TTradEx::ItemExList(TDbDictionary* dictionary) {
  auto [it, made] = FItemExDict.try_emplace(dictionary);
  if (made) {
    for (qsizetype i = 0; i < dictionary->Count(); ++i) {
      const TDbDictionaryItem& entry = *dictionary->Items(i);
      if (entry.VocSpe() && !entry.Deleted())
        it->second.push_back(std::make_unique<TTradItemEx>(TradItemFromEntry(entry, FLanguageCodes)));
    }
  }
  return it->second;
}

const TTradItemExSearchResult& TTradEx::FindItemEx(TDbDictionary* dictionary, const QString& Text) {
  auto [it, made] = FItemExSearchResults.try_emplace(dictionary);
  TTradItemExSearchResult& result = it->second;
  const int source = Slot(FLangIDFrom);
  if (!made || source == 0) return result;
  int best = -1;
  TWildcardTokens pieces;
  for (const auto& item : ItemExList(dictionary)) {
    int literalCount = 0;
    if (!MatchPattern(Text, item->List(source), pieces, literalCount)) continue;
    if (!result.Item || literalCount > best) {
      result.Item = item.get();
      result.TextList = pieces;
      best = literalCount;
    }
  }
  return result;
}

QString TTradEx::TranslateWith(TDbDictionary* dictionary, qint32 LangID, const QString& Text) {
  if (!dictionary) return QString();
  const QString exact = dictionary->Translate(FLangIDFrom, LangID, Text);
  if (!exact.isEmpty()) return exact;
  const TTradItemExSearchResult& found = FindItemEx(dictionary, Text);
  const int target = Slot(LangID);
  if (!found.Item || target == 0) return QString();
  return ComposeText(found.Item->List(target), found.TextList);
}

void TTradEx::AddText(qint32 LangID, const QString& Text) {
  if (!FDbDictionary) return;
  TDbDictionaryItem* exact = FDbDictionary->FindItem4Translate(LangID, Text);
  const TTradItemEx* wildcard = nullptr;
  if (!exact) {
    const auto found = FItemExSearchResults.find(FDbDictionary);
    if (found != FItemExSearchResults.end()) wildcard = found->second.Item;
  }
  const QString source = wildcard ? wildcard->RawText(Slot(LangID)) : Text;
  if (source.isEmpty()) return;
  TDbDictionaryItem* local = FLocalDictionary.AddText(LangID, source);
  local->SetVocSpe(exact ? exact->VocSpe() : wildcard != nullptr);
  if (!exact && !wildcard) return;
  const qsizetype count = std::min<qsizetype>(FLanguageCodes.Count(), kTradExSlots);
  for (qsizetype k = 0; k < count; ++k) {
    const qint32 language = FLanguageCodes.Items(k)->LanguageId;
    if (language == LangID) continue;
    QString text;
    if (exact) {
      if (const TDbDictionaryText* slot = exact->FindSlot(language)) text = slot->Text;
    } else {
      text = wildcard->RawText(static_cast<int>(k + 1));
    }
    if (!text.isEmpty()) local->SetText(language, text);
  }
}

bool TradExDispatch(int operation, qint32 languageId, QString& text, const QString& fileName) {
  std::unique_ptr<TTradEx>& job = ModuleTradEx();
  switch (operation) {
    case 0: {
      // Before the host's start-up there is no database folder to read or write in.
      if (Paths().DatabaseDir.isEmpty()) return false;
      if (!job) job = std::make_unique<TTradEx>();
      ScreenCursor().SetHourGlass();
      const bool bound = job->Init(fileName);
      ScreenCursor().SetDefault();
      return bound;
    }
    case 1: {
      if (!job) return true;
      const bool saved = job->Close(fileName);
      job.reset();
      return saved;
    }
    case 2:
      if (!job) return false;
      job->Find(languageId);
      return true;
    case 3:
      if (!job) return false;
      text = job->GetText(languageId, text);
      return true;
    case 4:
      if (!job) return false;
      job->AddText(languageId, text);
      return true;
    default:
      return false;
  }
}

}  // namespace qn
