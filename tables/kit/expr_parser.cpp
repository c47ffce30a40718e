// xBase expression parser: tokens, literals, dot-words, functions and groups.
#include "tables/kit/expr_parser.h"

#include "tables/kit/ansi_text.h"
#include "tables/kit/db_data.h"

namespace tables {

namespace {

bool isDigit(QChar ch) { return ch >= u'0' && ch <= u'9'; }

QChar closerOf(QChar opener) {
  if (opener == u'[') return u']';
  return opener;
}

bool isLogicalDotWord(const TExpr4Atom* atom) {
  return atom->IsBoolean && atom->Name.compare(u"T", Qt::CaseInsensitive) != 0 &&
         atom->Name.compare(u"F", Qt::CaseInsensitive) != 0;
}

}  // namespace

bool TExpr4Atom::FindOperator(const QString& op, int& index, int fromIndex) const {
  for (int i = fromIndex < 1 ? 0 : fromIndex; i < Args.size(); ++i) {
    if (Args[i]->IsOperator && Args[i]->Name == op) {
      index = i;
      return true;
    }
  }
  return false;
}

TExpr4ParserBase::TExpr4ParserBase()
    : FRootAtom(new TExpr4Atom),
      FDelimiters{QStringLiteral("("), QStringLiteral(")"), QStringLiteral(".")},
      FOperators{QStringLiteral("->"), QStringLiteral(","), QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("+"),
                 QStringLiteral("-"),  QStringLiteral("*"), QStringLiteral("/"), QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("$")} {}

TExpr4ParserBase::~TExpr4ParserBase() { delete FRootAtom; }

void TExpr4ParserBase::Clear() {
  FExpr4.clear();
  FAtoms.clear();
  FRootAtom->Args.clear();
  FRootAtom->IsBooleanStarted = false;
  FTextDelimiters.clear();
}

TExpr4Atom* TExpr4ParserBase::NewAtom(TExpr4Atom* parent) {
  FAtoms.push_back(std::make_unique<TExpr4Atom>());
  TExpr4Atom* atom = FAtoms.back().get();
  atom->Parent = parent;
  if (parent) parent->Args.append(atom);
  return atom;
}

TExpr4Atom* TExpr4ParserBase::AddNameAtom(TExpr4Atom* parent, const QString& text) {
  if (text.trimmed().isEmpty()) return nullptr;
  TExpr4Atom* atom = NewAtom(parent);
  atom->SetName(text);
  return atom;
}

int TExpr4ParserBase::FindTextDelimiters(QList<int>& positions, const QString& text, int from) {
  positions.clear();
  QChar closer = u'"';
  int pos = from;
  while (pos < text.size()) {
    int found = -1;
    if (positions.size() % 2 == 0) {
      for (int i = pos; i < text.size(); ++i) {
        QChar ch = text[i];
        if (ch == u'"' || ch == u'\'' || ch == u'[') {
          found = i;
          closer = closerOf(ch);
          break;
        }
      }
    } else {
      found = int(text.indexOf(closer, pos));
    }
    if (found < 0) break;
    positions.append(found);
    pos = found + 1;
  }
  return int(positions.size());
}

QString TExpr4ParserBase::MatchToken(int index, const QStringList& tokens) const {
  for (const QString& token : tokens) {
    if (!QStringView(FExpr4).mid(index).startsWith(token)) continue;
    // A decimal point is part of its number, not a dot-word delimiter.
    if (token == u"." && index > 0 && index < FExpr4.size() - 1 && isDigit(FExpr4[index - 1]) &&
        isDigit(FExpr4[index + 1]))
      continue;
    return token;
  }
  return {};
}

bool TExpr4ParserBase::Parse(const QString& expr4) {
  Clear();
  FExpr4 = expr4.trimmed();
  if (FExpr4.isEmpty()) return true;
  if (FindTextDelimiters(FTextDelimiters, FExpr4, 0) % 2 != 0) return false;
  return ParseLevel();
}

bool TExpr4ParserBase::ParseLevel() {
  int start = 0;
  int pos = 0;
  TExpr4Atom* atom = FRootAtom;
  const int length = int(FExpr4.size());
  while (true) {
    if (pos >= length) {
      if (atom->IsBooleanStarted) return false;
      AddNameAtom(atom, FExpr4.mid(start));
      GroupTrailing(atom, true);
      return true;
    }
    const int quote = int(FTextDelimiters.indexOf(pos));
    if (quote >= 0 && quote % 2 == 0) {
      pos = FTextDelimiters[quote + 1] + 1;
      continue;
    }
    const QString delimiter = MatchDelimiter(pos);
    const QString op = delimiter.isEmpty() ? MatchOperator(pos) : QString();
    if (delimiter.isEmpty() && op.isEmpty()) {
      ++pos;
      continue;
    }
    TExpr4Atom* lastName = AddNameAtom(atom, FExpr4.mid(start, pos - start));
    if (!op.isEmpty()) {
      TExpr4Atom* opAtom = NewAtom(atom);
      opAtom->Name = op;
      opAtom->IsOperator = true;
      pos += int(op.size());
    } else {
      pos += int(delimiter.size());
    }
    start = pos;
    if (delimiter == u"(") {
      if (lastName) {
        lastName->IsFunction = true;
        atom = lastName;
      } else {
        atom = NewAtom(atom);
      }
    } else if (delimiter == u")") {
      if (!atom->Parent) return false;
      GroupTrailing(atom, true);
      atom = atom->Parent;
    } else if (delimiter == u".") {
      if (atom->IsBooleanStarted) {
        if (lastName) lastName->IsBoolean = true;
        atom->IsBooleanStarted = false;
      } else {
        GroupTrailing(atom, false);
        atom->IsBooleanStarted = true;
      }
    }
  }
}

void TExpr4ParserBase::GroupTrailing(TExpr4Atom* atom, bool final) {
  qsizetype first = atom->Args.size();
  int operands = 0;
  bool dotWordMet = false;
  while (first > 0) {
    TExpr4Atom* child = atom->Args[first - 1];
    if (isLogicalDotWord(child)) {
      dotWordMet = true;
      break;
    }
    if (!child->IsOperator) ++operands;
    --first;
  }
  if ((final && !dotWordMet) || operands < 2) return;
  QList<TExpr4Atom*> walked = atom->Args.mid(first);
  atom->Args.remove(first, walked.size());
  TExpr4Atom* group = NewAtom(atom);
  for (TExpr4Atom* child : walked) {
    child->Parent = group;
    group->Args.append(child);
  }
}

bool TExpr4ParserBase::FindComparison(const TExpr4Atom* atom, QString& fieldName, QString& literal, QString& op,
                                      QChar& openQuote, QChar& closeQuote, const TExpr4Atom** fieldAtom) const {
  fieldName.clear();
  literal.clear();
  op.clear();
  openQuote = closeQuote = QChar();
  *fieldAtom = nullptr;
  if (!atom->Name.isEmpty() || atom->Args.size() != 3) return false;
  int index = -1;
  if (atom->FindOperator(QStringLiteral("="), index, 0)) {
    op = QStringLiteral("=");
  } else if (atom->FindOperator(QStringLiteral("<>"), index, 0)) {
    op = QStringLiteral("<>");
  }
  if (index != 1) {
    op.clear();
    return false;
  }
  const TExpr4Atom* fieldSide = atom->Args[0];
  const TExpr4Atom* literalSide = atom->Args[2];
  if (!fieldSide->Args.isEmpty() && !literalSide->Args.isEmpty()) return false;
  QList<int> fieldQuotes, literalQuotes;
  FindTextDelimiters(fieldQuotes, fieldSide->Name, 0);
  FindTextDelimiters(literalQuotes, literalSide->Name, 0);
  if (!fieldQuotes.isEmpty() == !literalQuotes.isEmpty()) return false;
  if (!fieldQuotes.isEmpty()) {
    std::swap(fieldSide, literalSide);
    std::swap(fieldQuotes, literalQuotes);
  }
  if (literalQuotes.size() != 2) return false;
  const QString& text = literalSide->Name;
  literal = text.mid(literalQuotes[0] + 1, literalQuotes[1] - literalQuotes[0] - 1);
  openQuote = text[literalQuotes[0]];
  closeQuote = text[literalQuotes[1]];
  *fieldAtom = fieldSide;
  const TExpr4Atom* inner = fieldSide;
  while (inner->Args.size() == 1) inner = inner->Args[0];
  if (!inner->Args.isEmpty()) return false;
  fieldName = inner->Name;
  return true;
}

QByteArray TExpr4ParserCodebaseUtf8::Translate(const FieldWidthFn& fieldWidth) const {
  return TranslateUtf8Atom(Root(), fieldWidth).toUtf8();
}

QByteArray TExpr4ParserCodebaseUtf8::Translate(TDbData* dbData) const {
  return Translate([dbData](const QString& name) {
    TDbField* field = dbData->Field(ToAnsi(name));
    return field ? field->len() : -1;
  });
}

QString TExpr4ParserCodebaseUtf8::TranslateUtf8Atom(const TExpr4Atom* atom, const FieldWidthFn& fieldWidth) const {
  QString fieldName, literal, op;
  QChar openQuote, closeQuote;
  const TExpr4Atom* fieldAtom = nullptr;
  if (FindComparison(atom, fieldName, literal, op, openQuote, closeQuote, &fieldAtom) &&
      fieldWidth(fieldName) == literal.size()) {
    return TranslateUtf8Atom(fieldAtom, fieldWidth) + op + openQuote + literal + closeQuote;
  }
  if (atom->IsBoolean) return u'.' + atom->Name + u'.';
  QString joined;
  for (const TExpr4Atom* child : atom->Args) joined += TranslateUtf8Atom(child, fieldWidth);
  if (atom->Parent && (atom->IsFunction || !joined.isEmpty())) joined = u'(' + joined + u')';
  return atom->Name + joined;
}

QByteArray Utf8CutToWidth(const QString& text, int width) {
  QByteArray bytes = text.toUtf8();
  if (width < 0) width = 0;
  if (bytes.size() <= width) return bytes;
  int cut = width;
  // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
  while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80) --cut;
  return bytes.left(cut);
}

qsizetype WholeUnits(const QString& text, qsizetype n) {
  if (n <= 0) return 0;
  if (n >= text.size()) return text.size();
  // The n-th unit opening a surrogate pair goes with its second half, or not at all.
  return text[n - 1].isHighSurrogate() && text[n].isLowSurrogate() ? n - 1 : n;
}

bool FitKeyForUtf8(const TExpr4ParserBase& parsedKeyExpr, const TExpr4ParserCodebaseUtf8::FieldWidthFn& fieldWidth,
                   const QString& key, QByteArray& utf8Key) {
  utf8Key.clear();
  QString remaining = key;
  for (const TExpr4Atom* part : parsedKeyExpr.Root()->Args) {
    if (remaining.isEmpty()) break;
    if (part->IsOperator) continue;
    if (part->IsFunction && part->Name.compare(u"STR", Qt::CaseInsensitive) == 0) {
      if (part->Args.size() < 3) return false;
      bool ok = false;
      int width = part->Args[2]->Name.toInt(&ok);
      if (!ok || width < 0) width = 0;
      const qsizetype units = WholeUnits(remaining, width);
      utf8Key += remaining.left(units).toUtf8();
      remaining.remove(0, units);
      continue;
    }
    QString fieldName;
    if (part->Args.isEmpty() && !part->IsFunction) {
      fieldName = part->Name;
    } else if (part->IsFunction && part->Args.size() == 1 &&
               (part->Name.compare(u"UPPER", Qt::CaseInsensitive) == 0 ||
                part->Name.compare(u"DTOS", Qt::CaseInsensitive) == 0)) {
      fieldName = part->Args[0]->Name;
    } else {
      return false;
    }
    const int width = fieldWidth(fieldName);
    if (width < 0) return false;
    const qsizetype units = WholeUnits(remaining, width);
    QByteArray bytes = Utf8CutToWidth(remaining.left(units), width);
    // A character that did not fit whole leaves blanks, as the stored value does.
    if (remaining.size() >= width && bytes.size() < width) bytes.append(QByteArray(width - bytes.size(), ' '));
    utf8Key += bytes;
    remaining.remove(0, units);
  }
  return true;
}

}  // namespace tables
