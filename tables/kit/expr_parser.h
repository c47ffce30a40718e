// xBase expressions as a tree of atoms: the base of the UTF-8 query translation, of the
// UTF-8 seek-key fitting and of the SQL dialect translators.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace tables {

class TDbData;

// One node of a parsed expression. The parser owns every atom; an atom only lists its
// children.
class TExpr4Atom {
 public:
  QString Name;                 // trimmed text; the word of a dot-word without its dots; empty for a group
  QList<TExpr4Atom*> Args;      // children in order of appearance
  TExpr4Atom* Parent = nullptr; // nil for the root
  bool IsOperator = false;
  bool IsBoolean = false;        // a dot-word: T, F, AND, OR, NOT
  bool IsBooleanStarted = false; // an opening dot was met at this level, the closing one is awaited
  bool IsFunction = false;       // a named call whose arguments are the children

  void SetName(const QString& name) { Name = name.trimmed(); }
  // The first child from `fromIndex` (0 when below 1) that is the operator `op`.
  bool FindOperator(const QString& op, int& index, int fromIndex) const;
};

class TExpr4ParserBase {
 public:
  TExpr4ParserBase();
  virtual ~TExpr4ParserBase();
  TExpr4ParserBase(const TExpr4ParserBase&) = delete;
  TExpr4ParserBase& operator=(const TExpr4ParserBase&) = delete;

  void Clear();
  // False on an unclosed literal, an unclosed dot-word or a ")" without "(".
  bool Parse(const QString& expr4);

  const QString& Expression() const { return FExpr4; }
  TExpr4Atom* Root() const { return FRootAtom; }

  // Positions (0-based) of the quote characters of the literals of `text` from `from`,
  // in pairs opening/closing; a quote of another kind inside a literal does not count.
  static int FindTextDelimiters(QList<int>& positions, const QString& text, int from);

  // A field compared by "=" or "<>" with one quoted literal: (NAME = 'X'), ('X' <> UPPER(NAME)).
  bool FindComparison(const TExpr4Atom* atom, QString& fieldName, QString& literal, QString& op,
                      QChar& openQuote, QChar& closeQuote, const TExpr4Atom** fieldAtom) const;

 protected:
  TExpr4Atom* NewAtom(TExpr4Atom* parent);
  TExpr4Atom* AddNameAtom(TExpr4Atom* parent, const QString& text);
  QString MatchDelimiter(int index) const { return MatchToken(index, FDelimiters); }
  QString MatchOperator(int index) const { return MatchToken(index, FOperators); }

 private:
  QString MatchToken(int index, const QStringList& tokens) const;
  bool ParseLevel();
  void GroupTrailing(TExpr4Atom* atom, bool final);

  QString FExpr4;                                 // the expression last parsed, trimmed
  TExpr4Atom* FRootAtom;                          // unnamed root; its children are the top-level items
  std::vector<std::unique_ptr<TExpr4Atom>> FAtoms; // every atom but the root
  QStringList FDelimiters;                        // "(", ")", "."
  QStringList FOperators;                         // first match wins: "<>" before "<"
  QList<int> FTextDelimiters;                     // quote positions of FExpr4
};

// The UTF-8 rendering of a relation query for a UTF-8 table: blanks between atoms are
// dropped, a field compared with a literal as wide as the field loses its parentheses.
class TExpr4ParserCodebaseUtf8 : public TExpr4ParserBase {
 public:
  // Width of a field by name, -1 when the table has no such field.
  using FieldWidthFn = std::function<int(const QString& fieldName)>;

  QByteArray Translate(const FieldWidthFn& fieldWidth) const;
  QByteArray Translate(TDbData* dbData) const;

 private:
  QString TranslateUtf8Atom(const TExpr4Atom* atom, const FieldWidthFn& fieldWidth) const;
};

// A UTF-16 seek key fitted to the byte layout of a UTF-8 table's key: each part of the
// parsed key expression takes as many characters of the key as its field is wide and
// becomes at most that many bytes of UTF-8, never cut inside a character and padded with
// blanks to the width. False when a part cannot be mapped to a field.
bool FitKeyForUtf8(const TExpr4ParserBase& parsedKeyExpr, const TExpr4ParserCodebaseUtf8::FieldWidthFn& fieldWidth,
                   const QString& key, QByteArray& utf8Key);

// `text` as UTF-8 cut to at most `width` bytes at a character boundary.
QByteArray Utf8CutToWidth(const QString& text, int width);
// How many of the first `n` UTF-16 units of `text` can be taken without splitting a
// surrogate pair (n, or n - 1 when the n-th unit is the first half of a pair).
qsizetype WholeUnits(const QString& text, qsizetype n);

}  // namespace tables
