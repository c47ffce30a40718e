// The header-tag table, its values from job and company records, and the template texts'
// preview and printed forms.
#include "reports/headers/header_tags.h"
#include "common/messages/resource_text.h"

#include "common/startup/user_tags.h"
#include "common/text/string_lists.h"
#include "common/text/text_routines.h"

#include <QFileInfo>
#include <QMenu>

namespace qn {
namespace {

struct TTagDef {
  const char* Token;
  const char* Desc;  // UTF-8
  bool Cleaned;      // the description passes through StripCaption
  TTagKind Kind;
  bool Dash;         // starts as "-"
};

constexpr TTagDef kTagTable[] = {
    {"$01$", "Titolo", false, TTagKind::tTitle, true},
    {"$011$", "&Frontespizio", true, TTagKind::tNone, false},
    {"$02$", "Impianto:", true, TTagKind::tNone, false},
    {"$03$", "Descrizione", false, TTagKind::tNone, false},
    {"$04$", "Cliente", false, TTagKind::tNone, false},
    {"$05$", "Responsabile", false, TTagKind::tNone, false},
    {"$06$", "Data", false, TTagKind::tNone, false},
    {"$07$", "Luogo", false, TTagKind::tNone, false},
    {"$08$", "Operatore", false, TTagKind::tNone, false},
    {"$09$", "Percorso completo del file", false, TTagKind::tNone, false},
    {"$10$", "Pagina", false, TTagKind::tPage, true},
    {"$11$", "Ragione sociale", false, TTagKind::tNone, false},
    {"$12$", "Indirizzo", false, TTagKind::tNone, false},
    {"$13$", "Telefono", false, TTagKind::tNone, false},
    {"$14$", "Telefax", false, TTagKind::tNone, false},
    {"$15$", "E-&mail:", true, TTagKind::tNone, false},
    {"$16$", "&Responsabile:", true, TTagKind::tNone, false},
    {"$17$", "Partita IVA", true, TTagKind::tNone, false},
    {"$18$", "&N° Registrazione Trib.:", true, TTagKind::tNone, false},
    {"$19$", "N° &Iscrizione R.E.A.:", true, TTagKind::tNone, false},
    {"$20$", "Prog&ettista:", true, TTagKind::tNone, false},
    {"$21$", "N° Iscrizione &Albo:", true, TTagKind::tNone, false},
    {"$22$", "Re&datto da:", true, TTagKind::tNone, false},
    {"$23$", "Alimentazioni", false, TTagKind::tNone, false},
    {"$24$", "Tipo di quadro", false, TTagKind::tNone, false},
    {"$25$", "Grado di protezione", false, TTagKind::tNone, false},
    {"$26$", "Materiali usati", false, TTagKind::tNone, false},
    {"$27$", "Riferimenti", false, TTagKind::tNone, false},
    {"$28$", "Parametri", false, TTagKind::tNone, false},
    {"$29$", "S&ottotitolo:", true, TTagKind::tNone, false},
    {"$30$", "Note", true, TTagKind::TRvf, true},
    {"$31$", "Nome del file", false, TTagKind::tNone, false},
    {"$32$", "Codice fiscale", false, TTagKind::tNone, false},
    {"$33$", "Sito Internet", false, TTagKind::tNone, false},
    {"$34$", "Ragione sociale committente", false, TTagKind::tNone, false},
    {"$35$", "Indirizzo committente", false, TTagKind::tNone, false},
    {"$36$", "Telefono committente", false, TTagKind::tNone, false},
    {"$37$", "Fax committente", false, TTagKind::tNone, false},
    {"$38$", "E-mail committente", true, TTagKind::tNone, false},
    {"$39$", "Responsabile committente", true, TTagKind::tNone, false},
    {"$40$", "Partita IVA committente", true, TTagKind::tNone, false},
    {"$41$", "&N° Registrazione Trib. committente", true, TTagKind::tNone, false},
    {"$42$", "N° &Iscrizione R.E.A. committente", true, TTagKind::tNone, false},
    {"$43$", "Codice fiscale committente", false, TTagKind::tNone, false},
    {"$44$", "Sito internet committente", false, TTagKind::tNone, false},
    {"$45$", "Ragione sociale esecutore", false, TTagKind::tNone, false},
    {"$46$", "Indirizzo esecutore", false, TTagKind::tNone, false},
    {"$47$", "Telefono esecutore", false, TTagKind::tNone, false},
    {"$48$", "Fax esecutore", false, TTagKind::tNone, false},
    {"$49$", "E-mail esecutore", true, TTagKind::tNone, false},
    {"$50$", "Responsabile esecutore", true, TTagKind::tNone, false},
    {"$51$", "Partita IVA esecutore", true, TTagKind::tNone, false},
    {"$52$", "&N° Registrazione Trib. esecutore", true, TTagKind::tNone, false},
    {"$53$", "N° &Iscrizione R.E.A. esecutore", true, TTagKind::tNone, false},
    {"$54$", "Codice fiscale esecutore", false, TTagKind::tNone, false},
    {"$55$", "Sito internet esecutore", false, TTagKind::tNone, false},
    {"$56$", "Stato di avanzamento", false, TTagKind::tNone, false},
    {"$57$", "Logo", false, TTagKind::tNone, false},
    {"$58$", "Codice QR", false, TTagKind::tNone, false},
};

QString Token(int number) { return QStringLiteral("$%1$").arg(number, 2, 10, QLatin1Char('0')); }

// Tokens "$first$" to "$last$".
QStringList Tokens(int first, int last) {
  QStringList tokens;
  for (int n = first; n <= last; ++n) tokens << Token(n);
  return tokens;
}

// The job tags' tokens in menu order.
QStringList CommessaTokens() { return Tokens(1, 10) + Tokens(23, 31) + QStringList{Token(56)}; }

bool IsTagSeparator(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char(':'); }

QString JoinTwoBlanks(std::initializer_list<QString> fields) {
  QStringList trimmed;
  for (const QString& f : fields) trimmed << f.trimmed();
  return trimmed.join(QStringLiteral("  "));
}

QString JoinBlank(const QString& a, const QString& b) { return (a + QLatin1Char(' ') + b).trimmed(); }

}  // namespace

THeaderTags::THeaderTags() {
  FillTagTable();
  LoadDocManager();
}

THeaderTagInfo* THeaderTags::AddTag(const QString& tag, const QString& desc, TTagKind kind, const QString& initial) {
  TagList.push_back(std::make_unique<THeaderTagInfo>(THeaderTagInfo{tag, desc, initial, kind}));
  TagStringList << tag;
  return TagList.back().get();
}

void THeaderTags::FillTagTable() {
  for (const TTagDef& def : kTagTable) {
    const QString desc = ResourceText(def.Desc);
    AddTag(QString::fromLatin1(def.Token), def.Cleaned ? StripCaption(desc, true) : desc, def.Kind,
           def.Dash ? QStringLiteral("-") : QString());
  }
}

void THeaderTags::LoadDocManager() {
  FEticManager.Add(gCommessa, 0, ResourceText("Dati commessa/progetto"), QString(), true);
  FEticManager.Add(gDitta, 0, ResourceText("Dati ditta"), QString(), true);
  FEticManager.Add(gCommittente, 0, ResourceText("Dati committente"), QString(), true);
  FEticManager.Add(gEsecutore, 0, ResourceText("Dati ditta esecutrice"), QString(), true);
  FEticManager.Add(gUtente, 0, ResourceText("Dati utente"), QString(), true);
  const auto labels = [this](int32_t group, const QStringList& tokens) {
    for (const QString& token : tokens)
      if (const THeaderTagInfo* info = Find(token)) FEticManager.Add(group, info->Tag, info->Desc, true);
  };
  labels(gCommessa, QStringList{Token(1), QStringLiteral("$011$")} + Tokens(2, 10) + Tokens(23, 31) +
                        QStringList{Token(56)});
  labels(gDitta, Tokens(11, 22) + QStringList{Token(32), Token(33), Token(57), Token(58)});
  labels(gCommittente, Tokens(34, 44));
  labels(gEsecutore, Tokens(45, 55));
}

THeaderTagInfo* THeaderTags::Find(const QString& tag) const {
  const qsizetype index = TagStringList.indexOf(tag);
  return index < 0 ? nullptr : TagList[size_t(index)].get();
}

QString THeaderTags::GetTag(qsizetype index) const { return TagStringList.value(index); }

void THeaderTags::SetTagValue(const QString& tag, const QString& value) {
  if (THeaderTagInfo* info = Find(tag)) {
    if (!value.isEmpty()) info->Value = value;
    FEticManager.SetValue(tag, value);
  }
}

void THeaderTags::LoadData(const RDatiCommessa& d, const QString& projectFile) {
  const QFileInfo project(projectFile);
  QString notes;
  if (!d.Percorso.isEmpty()) {
    notes = d.Percorso;
    if (!notes.endsWith(QLatin1Char('/')) && !notes.endsWith(QLatin1Char('\\'))) notes += QLatin1Char('/');
    notes += QStringLiteral("Commessa.rtf");
  }
  const QHash<QString, QString> job{
      {Token(1), QStringLiteral("-")},
      {QStringLiteral("$011$"), QStringLiteral("-")},
      {Token(2), d.Commessa.trimmed()},
      {Token(3), d.Descrizione.trimmed()},
      {Token(4), d.Cliente.trimmed()},
      {Token(5), d.Responsabile.trimmed()},
      {Token(6), FormatShortDate(d.Data, FormatSettings())},
      {Token(7), d.Luogo.trimmed()},
      {Token(8), d.Operatore.trimmed()},
      {Token(9), projectFile},
      {Token(10), QStringLiteral("-")},
      {Token(23), d.Alimentazioni.trimmed()},
      {Token(24), d.TipoQuadro.trimmed()},
      {Token(25), d.GradoProtezione.trimmed()},
      {Token(26), d.MaterialiUsati1.trimmed()},
      {Token(27), d.Riferimenti.trimmed()},
      {Token(28), d.Parametri.trimmed()},
      {Token(30), notes},
      {Token(31), projectFile.isEmpty() ? QString() : project.completeBaseName()},
      {Token(56), d.Avanzamento.trimmed()},
  };
  for (const auto& info : TagList) {
    info->Value = job.value(info->Tag);
    FEticManager.SetValue(info->Tag, info->Value);
  }
  TDatiUtente datiUtente(false, true);
  datiUtente.LoadFromDat(projectFile, projectFile.isEmpty()
                                          ? QString()
                                          : project.path() + QLatin1Char('/') + project.completeBaseName() +
                                                QStringLiteral(".ini"));
  GlobalHeaderTags().LoadDatiUtente(datiUtente);
}

void THeaderTags::SetDittaTags(int first, const RDatiDitta& r, bool withLogo) {
  // The firm's tags run "$11$" to "$22$" with "$32$" and "$33$"; client and contractor have
  // eleven tags in a row each.
  const bool firm = first == 11;
  int n = first;
  SetTagValue(Token(n++), JoinTwoBlanks({r.Company, r.Sector}));
  SetTagValue(Token(n++), JoinTwoBlanks({r.Address, r.PostalCode, r.Country, r.District}));
  SetTagValue(Token(n++), r.Phone.trimmed());
  SetTagValue(Token(n++), r.TeleFax.trimmed());
  SetTagValue(Token(n++), r.Email.trimmed());
  SetTagValue(Token(n++), JoinBlank(r.Representative, r.LastName));
  SetTagValue(Token(n++), r.VATRegistrationNumber.trimmed());
  SetTagValue(Token(n++), JoinBlank(r.RegisterCompaniesNumber, r.RegisterCompanies));
  SetTagValue(Token(n++), JoinBlank(r.CCIAANumber, r.CCIAA));
  if (firm) {
    SetTagValue(Token(20), r.Designer.trimmed());
    SetTagValue(Token(21), JoinBlank(r.AssociationRegistrationNumber, r.Association));
    SetTagValue(Token(22), r.WrittenBy.trimmed());
    n = 32;
  }
  SetTagValue(Token(n++), r.CodiceFiscale.trimmed());
  SetTagValue(Token(n++), r.Web.trimmed());
  if (withLogo) {
    SetTagValue(Token(57), r.Logo.trimmed());
    SetTagValue(Token(58), r.Qr.trimmed());
  }
}

void THeaderTags::LoadDittaData(const QString& projectFile) {
  RDatiDitta ditta;
  LoadFirm(ditta, projectFile);
  SetDittaTags(11, ditta, true);
  LoadCustomer(ditta, projectFile);
  SetDittaTags(34, ditta, false);
  LoadManufacturer(ditta, projectFile);
  SetDittaTags(45, ditta, false);
}

void THeaderTags::LoadDatiUtente(const TDatiUtente& datiUtente) {
  for (qsizetype i = 0; i < datiUtente.Count(); ++i) {
    const TTagUtente* user = datiUtente.Tag(i);
    if (!user) continue;
    const QString token = QLatin1Char('$') + user->Tag + QLatin1Char('$');
    THeaderTagInfo* info = Find(token);
    if (!info) {
      info = AddTag(token, user->Prompt, TTagKind::tNone, QString());
      FEticManager.Add(gUtente, token, user->Prompt, true);
    }
    info->Value = user->Value;
    FEticManager.SetValue(token, user->Value);
  }
}

void THeaderTags::AddMenuList(QMenu* popupMenu) {
  const auto submenu = [this, popupMenu](const QString& caption, const QString& name, const QStringList& tokens) {
    QMenu* menu = popupMenu->addMenu(caption);
    menu->setObjectName(name);
    for (const QString& token : tokens) {
      const qsizetype index = TagStringList.indexOf(token);
      if (index < 0) continue;
      QAction* item = menu->addAction(TagList[size_t(index)]->Desc);
      item->setData(int(index));
      QObject::connect(item, &QAction::triggered, menu, [this, index] {
        if (MenuItemClick) MenuItemClick(int(index));
      });
    }
  };
  submenu(ResourceText("Dati commessa/progetto"), QStringLiteral("Commessa"), CommessaTokens());
  submenu(ResourceText("Dati ditta"), QStringLiteral("Ditta"), Tokens(11, 22) + QStringList{Token(32), Token(33)});
  submenu(ResourceText("Dati committente"), QStringLiteral("Cliente"), Tokens(34, 44));
  submenu(ResourceText("Dati ditta esecutrice"), QStringLiteral("Esecutore"), Tokens(45, 55));
}

QString THeaderTags::Parse(const QString& text) const {
  QString result = text;
  for (const auto& info : TagList)
    if (text.contains(info->Tag)) result.replace(info->Tag, QLatin1Char('<') + info->Desc + QLatin1Char('>'));
  return result;
}

QString THeaderTags::ParseData(const QString& text, bool& bPagina, bool& bTitolo, int lingua) const {
  bPagina = false;
  bTitolo = false;
  QString result = TranslateAroundTags(text, lingua);
  for (const auto& info : TagList) {
    if (!text.contains(info->Tag)) continue;
    result.replace(info->Tag, info->Value);
    bPagina = info->TagKind == TTagKind::tPage;
    bTitolo = info->TagKind == TTagKind::tTitle;
  }
  return result;
}

bool THeaderTags::SplitAtFirstTag(const QString& text, QString& before, QString& token, QString& after) const {
  for (qsizetype open = text.indexOf(QLatin1Char('$')); open >= 0; open = text.indexOf(QLatin1Char('$'), open + 1)) {
    const qsizetype close = text.indexOf(QLatin1Char('$'), open + 1);
    if (close < 0) return false;
    if (!Find(text.mid(open, close - open + 1))) continue;
    qsizetype left = open;
    while (left > 0 && IsTagSeparator(text[left - 1])) --left;
    qsizetype right = close + 1;
    while (right < text.size() && IsTagSeparator(text[right])) ++right;
    before = text.left(left);
    token = text.mid(left, right - left);
    after = text.mid(right);
    return true;
  }
  return false;
}

QString THeaderTags::TranslateAroundTags(const QString& text, int lingua) const {
  if (text.isEmpty()) return text;
  QString before, token, after;
  if (!SplitAtFirstTag(text, before, token, after)) return TranslateText(QStringLiteral("Detail"), text, lingua);
  QString result = before.isEmpty() ? QString() : TranslateText(QStringLiteral("Detail"), before, lingua);
  return result + token + TranslateAroundTags(after, lingua);
}

THeaderTags& GlobalHeaderTags() {
  static THeaderTags tags;
  return tags;
}

}  // namespace qn
