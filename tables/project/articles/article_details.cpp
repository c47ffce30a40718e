// The details of one article in d_081.
#include "tables/project/articles/article_details.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include "common/messages/resource_text.h"
#include "common/paths/path_table.h"
#include "common/text/text_routines.h"
#include "tables/project/articles/article_tables.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

namespace qn {

namespace {

constexpr int kDocAllWidth = 64;  // DOC_ALL
constexpr int kLangWidth = 4;     // STR(COD_LNG,4)

const QString kTipDsb = QStringLiteral("TIP_DSB");
const QString kDocAll = QStringLiteral("DOC_ALL");
const QString kDocGrp = QStringLiteral("DOC_GRP");
const QString kDocLng = QStringLiteral("DOC_LNG");
const QString kDocOrd = QStringLiteral("DOC_ORD");
const QString kCodLng = QStringLiteral("COD_LNG");

// The language part of the TAG03 key: the letter L and the number in a fixed width of four, so it
// must stay in step with STR(COD_LNG,4) in the index.
QString LanguageKey(int langId) { return QStringLiteral("L") + StrIntWidth(langId, kLangWidth); }

}  // namespace

// Save compares field values and price codes with this very text to tell what a multi-edit leaves
// alone, so whoever fills in the placeholder has to take it from here.
QString VariousValues() { return ResourceText(QStringLiteral("<Vari>")); }

// ---- documents ----

QString TDb070Doc::Gruppo() const { return FGruppo.isEmpty() ? UnassignedGroup() : FGruppo; }

// An index out of range is clamped: a negative one puts the document first, one past the end
// appends it.
void TDb070DocList::Insert(int index, std::unique_ptr<TDb070Doc> doc) {
  FItems.insert(FItems.begin() + qBound(0, index, Count()), std::move(doc));
}

int TDb070DocList::IndexOf(const TDb070Doc* doc) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].get() == doc) return i;
  return -1;
}

// One entry per document in list order, so a group shared by several documents appears several
// times.
void TDb070DocList::GroupList(QStringList& list) const {
  list.clear();
  for (const auto& doc : FItems) list << doc->Gruppo();
}

// ---- price codes ----

TVoce* TVoceList::Add(const QString& listino, const QString& voce) {
  // A price list has one entry at most. Adding it again replaces the code in place and revives an
  // entry marked Deleted, while Listino keeps its first spelling.
  const int index = IndexOf(listino);
  if (index >= 0) {
    TVoce* found = Items(index);
    found->Codice = voce;
    found->Deleted = false;
    return found;
  }
  FItems.emplace_back(listino.leftJustified(kDocAllWidth), std::make_unique<TVoce>(TVoce{listino, voce, false}));
  return FItems.back().second.get();
}

int TVoceList::IndexOf(const QString& listino) const {
  // Names are compared padded to the DOC_ALL width and without regard to case, so trailing blanks
  // make no difference and the empty name is a valid key of 64 blanks. Entries marked Deleted are
  // found too.
  const QString key = listino.leftJustified(kDocAllWidth);
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].first.compare(key, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Code, hash and price list, joined by bars: code P1 for list A and code P2 for the empty list
// give "P1#A|P2#". Entries marked Deleted are included.
QString TVoceList::ToString() const {
  QStringList parts;
  for (const auto& item : FItems) parts << item.second->Codice + QLatin1Char('#') + item.second->Listino;
  return parts.join(QLatin1Char('|'));
}

bool TVoceList::StartsWith(const QString& s, int& index) const {
  // The prefix find: the name itself first, then the first that begins with the text.
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].first.compare(s, Qt::CaseInsensitive) == 0) {
      index = i;
      return true;
    }
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].first.startsWith(s, Qt::CaseInsensitive)) {
      index = i;
      return true;
    }
  return false;
}

// ---- details ----

struct TDb070Details::TDetail {
  // DOC_ALL and DOC_GRP change meaning with the kind. F keeps the symbol in DocAll; D the file
  // name, with its group in DocGrp; U the field id and its value; V the price list and its code; L
  // the translated text in DocAll, with the language in CodLng.
  TDetail(const QString& kind, const QString& docAll, const QString& docGrp = QString(), const QString& docLng = QString(),
          int docOrd = 0)
      : Kind(kind), DocAll(docAll), DocGrp(docGrp), DocLng(docLng), DocOrd(docOrd) {}
  QString Kind;    // TIP_DSB
  QString DocAll;  // DOC_ALL
  QString DocGrp, DocLng;
  int DocOrd = 0, CodLng = 0;
  // Set when the record must go: Save leaves it out of the kept keys and WriteDetail deletes it
  // instead of writing.
  bool Remove = false;
  // The part of the TAG01 key (or for "L" of the TAG03 key) after the code.
  QString KeyPart() const { return Kind == u"L" ? LanguageKey(CodLng) : Kind + PadRight(DocAll, kDocAllWidth); }
};

TDb070Details::TDb070Details() : FUserFields(&FUserFieldDefs) {
  OpenD081(FDb081, FDb081Companion, 0);
}

TDb070Details::~TDb070Details() { DbfClose(FDb081, FDb081Companion); }

// This also ends multi-edit, and Load starts here, so FIsMultiEdit has to be set after loading.
void TDb070Details::Clear() {
  FIsMultiEdit = false;
  FSymbols.clear();
  FDocs.Clear();
  FTranslations.clear();
  FUserFields.Clear();
  FVoci.Clear();
  FDocsModified = false;
}

void TDb070Details::Load(const QString& codice2) {
  Clear();
  if (!FDb081 || !DbfSelectTag(FDb081, QStringLiteral("TAG01"))) return;
  // The code is padded to its full width so that the seek, which matches the start of the key,
  // does not take "AB1" for "AB".
  const QString key = PadRight(codice2, kCodiceWidth);
  for (int rc = DbfSeek(FDb081, key); rc == 0; rc = DbfSeekNext(FDb081, key)) {
    const QString kind = DbfGetStr(FDb081, kTipDsb);
    const QString docAll = DbfGetStr(FDb081, kDocAll);
    if (kind == u"F") {
      AddSymbol(docAll);
    } else if (kind == u"D") {
      auto doc = std::make_unique<TDb070Doc>();
      doc->FileName = docAll;
      doc->Lingua = DbfGetStr(FDb081, kDocLng);
      doc->Indice = DbfGetInt(FDb081, kDocOrd);
      doc->SetGruppo(DbfGetStr(FDb081, kDocGrp));
      // Records arrive in key order, not display order; AddDoc sorts them in by Indice. Read as 2,
      // 0, 1 they end up as 0, 1, 2.
      AddDoc(std::move(doc));
    } else if (kind == u"L") {
      SetTranslation(DbfGetInt(FDb081, kCodLng), docAll);
    } else if (kind == u"U") {
      // A value whose field has no definition is not loaded, so a later Save outside multi-edit
      // finds no detail for it and deletes its record.
      if (FUserFieldDefs.GetItem(docAll)) FUserFields.Add(docAll, DbfGetStr(FDb081, kDocGrp));
    } else if (kind == u"V") {
      FVoci.Add(docAll, DbfGetStr(FDb081, kDocGrp));
    }
  }
  // AddDoc has set the flag for each document it took in, but loading is no change by the user.
  FDocsModified = false;
}

void TDb070Details::Save(const QString& oldCodice2, const QString& codice2, const QString& forMaz0) {
  if (!FDb081) return;
  DbfSelectTag(FDb081, QStringLiteral("TAG01"));
  // The article's own symbol is kept in d_070, not among the details.
  DelSymbol(forMaz0);
  const QString oldKey = PadRight(oldCodice2, kCodiceWidth);

  // What is written, in order.
  std::vector<TDetail> details;
  for (const QString& symbol : FSymbols) details.emplace_back(QStringLiteral("F"), symbol);
  for (int i = 0; i < FDocs.Count(); ++i) {
    const TDb070Doc* doc = FDocs.Items(i);
    details.emplace_back(QStringLiteral("D"), doc->FileName, doc->Gruppo(), doc->Lingua, doc->Indice);
  }
  for (int i = 0; i < FUserFields.Count(); ++i)
    details.emplace_back(QStringLiteral("U"), FUserFields.ClsId(i), FUserFields.GetValue(i));
  for (int i = 0; i < FVoci.Count(); ++i) {
    const TVoce* voce = FVoci.Items(i);
    TDetail d(QStringLiteral("V"), voce->Listino, voce->Codice);
    d.Remove = voce->Deleted;
    details.push_back(d);
  }
  for (const auto& [lang, text] : FTranslations) {
    TDetail d(QStringLiteral("L"), text);
    d.CodLng = lang;
    d.Remove = text.isEmpty();  // an empty translation is none
    details.push_back(d);
  }
  // In multi-edit the placeholder stands for values that differ between the articles. Dropping
  // such details here keeps WriteDetail from overwriting them; an empty translation likewise means
  // "leave as it is" rather than "delete".
  if (FIsMultiEdit) {
    const QString various = VariousValues();
    std::erase_if(details, [&](const TDetail& d) {
      return ((d.Kind == u"U" || d.Kind == u"V") && d.DocGrp == various) || (d.Kind == u"L" && d.DocAll.isEmpty());
    });
  }

  if (!FIsMultiEdit) {
    // Every record of the old code that no detail rewrites, and every second record of one
    // detail, goes; what is rewritten moves to the new code below.
    QSet<QString> kept;
    for (const TDetail& d : details)
      if (!d.Remove) kept.insert(d.KeyPart());
    QSet<QString> seen;
    // Record numbers are gathered first and deleted afterwards, because d4go would move the table
    // away from the place where the seek goes on.
    std::vector<int> doomed;
    for (int rc = DbfSeek(FDb081, oldKey); rc == 0; rc = DbfSeekNext(FDb081, oldKey)) {
      const QString kind = DbfGetStr(FDb081, kTipDsb);
      if (kind != u"F" && kind != u"D" && kind != u"L" && kind != u"U" && kind != u"V") continue;
      const QString part =
          kind == u"L" ? LanguageKey(DbfGetInt(FDb081, kCodLng)) : kind + PadRight(DbfGetStr(FDb081, kDocAll), kDocAllWidth);
      if (!kept.contains(part) || seen.contains(part)) doomed.push_back(d4recNo(FDb081));
      seen.insert(part);
    }
    for (const int recNo : doomed)
      if (d4go(FDb081, recNo) == 0) d4delete(FDb081);
  }

  // Each detail is looked up under the old code and written with the new one, which is how a
  // renamed article takes its records along. This has to come after the deletions, or second
  // records of one detail would remain.
  for (const TDetail& d : details) WriteDetail(oldKey, codice2, d);

  if (!FIsMultiEdit && oldKey != PadRight(codice2, kCodiceWidth)) {
    // Details of kinds this unit does not know follow the article too.
    DbfSelectTag(FDb081, QStringLiteral("TAG01"));
    // By now the known kinds carry the new code, so what the old key still finds is the rest.
    // Changing CODICE2 takes a record out of the key being walked, hence the list of numbers
    // first.
    std::vector<int> rest;
    for (int rc = DbfSeek(FDb081, oldKey); rc == 0; rc = DbfSeekNext(FDb081, oldKey)) rest.push_back(d4recNo(FDb081));
    for (const int recNo : rest)
      if (d4go(FDb081, recNo) == 0) DbfSetStr(FDb081, QStringLiteral("CODICE2"), codice2);
  }
  d4flush(FDb081);
}

void TDb070Details::WriteDetail(const QString& oldKey, const QString& codice2, const TDetail& d) {
  // Translations are identified by language, not by text, so they need TAG03; with TAG01 a changed
  // text would not find its old record.
  DbfSelectTag(FDb081, d.Kind == u"L" ? QStringLiteral("TAG03") : QStringLiteral("TAG01"));
  const bool found = DbfSeek(FDb081, oldKey + d.KeyPart()) == 0;
  if (d.Remove) {
    if (found) d4delete(FDb081);
    return;
  }
  if (!found && DbfAppendBlank(FDb081) != 0) return;
  DbfSetStr(FDb081, QStringLiteral("CODICE2"), codice2);
  // Every field is written, also those the kind does not use, so a reused record keeps nothing of
  // its former content.
  DbfSetStr(FDb081, kTipDsb, d.Kind);
  DbfSetStr(FDb081, kDocAll, d.DocAll);
  DbfSetStr(FDb081, kDocLng, d.DocLng);
  DbfSetInt(FDb081, kCodLng, d.CodLng);
  DbfSetInt(FDb081, kDocOrd, d.DocOrd);
  DbfSetStr(FDb081, kDocGrp, d.DocGrp);
  // A new record joins the table only here, once its fields are filled, so that its index keys are
  // built from the final values.
  if (!found) d4append(FDb081);
}

int TDb070Details::AddSymbol(const QString& symbol) {
  const QString name = symbol.trimmed();
  if (name.isEmpty()) return -1;
  for (qsizetype i = 0; i < FSymbols.size(); ++i)
    if (FSymbols[i].compare(name, Qt::CaseInsensitive) == 0) return int(i);
  FSymbols << name;
  return int(FSymbols.size()) - 1;
}

// Answers the position to select next: removing index 3 gives 2, removing index 0 gives 0 even if
// the list is now empty. -1 means nothing was removed.
int TDb070Details::DelSymbol(const QString& symbol) {
  const QString name = symbol.trimmed();
  if (name.isEmpty()) return -1;
  for (qsizetype i = 0; i < FSymbols.size(); ++i)
    if (FSymbols[i].compare(name, Qt::CaseInsensitive) == 0) {
      FSymbols.removeAt(i);
      return int(qMax<qsizetype>(i - 1, 0));
    }
  return -1;
}

int TDb070Details::AddDoc(const QString& fileName, const QString& lingua, const QString& desc, const QString& gruppo) {
  auto doc = std::make_unique<TDb070Doc>();
  doc->FileName = fileName;
  doc->Lingua = lingua;
  doc->Desc = desc;
  doc->SetGruppo(gruppo);
  return AddDoc(std::move(doc));
}

int TDb070Details::AddDoc(std::unique_ptr<TDb070Doc> doc) {
  doc->FileName = doc->FileName.trimmed();
  if (doc->FileName.isEmpty()) return -1;
  const int existing = FindDoc(doc->FileName);
  // The file name identifies a document: the one already listed stays unchanged and the new object
  // is discarded.
  if (existing >= 0) return existing;
  const QString group = doc->Gruppo();
  int lastOfGroup = -1;
  int at = -1;
  for (int i = 0; i < FDocs.Count(); ++i) {
    if (FDocs.Items(i)->Gruppo().compare(group, Qt::CaseInsensitive) == 0) lastOfGroup = i;
    // The first document with a higher Indice marks the place, which keeps the list ascending.
    if (FDocs.Items(i)->Indice > doc->Indice) {
      at = i;
      break;
    }
  }
  // With no higher Indice the document joins the end of its group. For groups A, A, B, all with
  // Indice 0, a new A goes to position 2 and a new C to position 3.
  if (at < 0) at = (lastOfGroup >= 0 && lastOfGroup != FDocs.Count() - 1) ? lastOfGroup + 1 : FDocs.Count();
  FDocs.Insert(at, std::move(doc));
  FDocsModified = true;
  return at;
}

// Places the document exactly where asked, without the trimming and duplicate check of AddDoc.
// Indice is not renumbered, so the position survives a reload only if SaveOrder runs before Save.
int TDb070Details::InsertDoc(int index, const QString& fileName, const QString& lingua, const QString& desc) {
  auto doc = std::make_unique<TDb070Doc>();
  doc->FileName = fileName;
  doc->Lingua = lingua;
  doc->Desc = desc;
  index = qBound(0, index, FDocs.Count());
  FDocs.Insert(index, std::move(doc));
  FDocsModified = true;
  return index;
}

int TDb070Details::FindDoc(const QString& fileName) const {
  for (int i = 0; i < FDocs.Count(); ++i)
    if (FDocs.Items(i)->FileName.compare(fileName, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int TDb070Details::DelDoc(const QString& fileName) {
  const QString name = fileName.trimmed();
  if (name.isEmpty()) return -1;
  const int index = FindDoc(name);
  if (index < 0) return -1;
  FDocs.Delete(index);
  FDocsModified = true;
  return qMax(index - 1, 0);
}

// The list owns the document, so the pointer is dead after this call. The remaining ones are
// renumbered without gaps.
int TDb070Details::DelDoc(TDb070Doc* doc) {
  const int index = FDocs.IndexOf(doc);
  if (index >= 0) FDocs.Delete(index);
  SaveOrder();
  FDocsModified = true;
  return 0;
}

void TDb070Details::SaveOrder() {
  // Changes the objects only; the numbers reach DOC_ORD with the next Save.
  for (int i = 0; i < FDocs.Count(); ++i) FDocs.Items(i)->Indice = i;
}

void TDb070Details::DeleteDocs(const QString& languageCode, const QString& group) {
  const QDir docs(Paths().DocsDir);
  // Backwards, since a deletion shifts the documents behind it.
  for (int i = FDocs.Count() - 1; i >= 0; --i) {
    const TDb070Doc* doc = FDocs.Items(i);
    const bool missing = !QFileInfo::exists(docs.filePath(QString(doc->FileName).replace(u'\\', u'/')));
    // An empty filter or a document without language fits everything: for "IT", documents with
    // "it" or no language stay and "EN" goes.
    const bool otherLanguage =
        !languageCode.isEmpty() && !doc->Lingua.isEmpty() && doc->Lingua.toUpper() != languageCode.toUpper();
    // The name shown for unassigned documents counts as no group, so they pass any group filter.
    const QString ownGroup = doc->Gruppo() == UnassignedGroup() ? QString() : doc->Gruppo();
    const bool otherGroup = !group.isEmpty() && !ownGroup.isEmpty() && ownGroup.toUpper() != group.toUpper();
    if (missing || otherLanguage || otherGroup) {
      FDocs.Delete(i);
      FDocsModified = true;
    }
  }
}

void TDb070Details::GroupList(QStringList& list) const { ListDocumentGroups(FDb081, list); }

TVoce* TDb070Details::GetVoce(const QString& codice2, const QString& listino, const QString& listinoPredefinito,
                              bool primaVoce) {
  // Replaces everything this object held. The returned pointer belongs to FVoci and lasts until
  // the next Load or Clear.
  Load(codice2);
  if (FVoci.Count() == 0) return nullptr;
  int index = FVoci.IndexOf(listino);
  if (index < 0) {
    const QLocale locale;
    // The default price list and the empty name stand in for each other: asked for the default, an
    // entry without a name will do, and the other way round. Any other list without an entry gives
    // null.
    if (locale.toLower(listino) == locale.toLower(listinoPredefinito))
      index = FVoci.IndexOf(QString());
    else if (listino.isEmpty())
      index = FVoci.IndexOf(listinoPredefinito);
  }
  // The first code of whatever list is a last resort, used only when no list was named and the
  // caller allows it.
  if (index < 0 && listino.isEmpty() && primaVoce) index = 0;
  return index >= 0 ? FVoci.Items(index) : nullptr;
}

QString TDb070Details::GetTranslation(int langId) const {
  const auto it = FTranslations.find(langId);
  return it == FTranslations.end() ? QString() : it->second;
}

}  // namespace qn
