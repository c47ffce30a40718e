// The xBase expression parser: tree shapes, failures, the UTF-8 query translation and the
// fitting of UTF-16 seek keys to a UTF-8 table's key layout.
#include "tables/kit/expr_parser.h"

#include <gtest/gtest.h>

#include <QMap>

namespace tables {
namespace {

// The tree as text: names, [op] for operators, .W. for dot-words, F(...) for functions,
// {...} for groups; children separated by blanks.
QString Shape(const TExpr4Atom* atom) {
  QStringList parts;
  for (const TExpr4Atom* child : atom->Args) parts << Shape(child);
  const QString inner = parts.join(u' ');
  if (atom->IsOperator) return u'[' + atom->Name + u']';
  if (atom->IsBoolean) return u'.' + atom->Name + u'.';
  if (atom->IsFunction) return atom->Name + u'(' + inner + u')';
  if (atom->Name.isEmpty()) return u'{' + inner + u'}';
  return atom->Name;
}

struct ShapeCase {
  const char* expr;
  const char* shape;  // nullptr: the parse fails
};

TEST(ExprParser, BuildsTheTreeOfEachExpression) {
  const ShapeCase cases[] = {
      {"", "{}"},
      {"   ", "{}"},
      {"UPPER(NAME)+STR(QTY,5)", "{UPPER(NAME) [+] STR(QTY [,] 5)}"},
      {"NAME = 'X' .AND. AGE > 5", "{{NAME [=] 'X'} .AND. {AGE [>] 5}}"},
      {"A.AND.B", "{A .AND. B}"},
      {"1.5", "{1.5}"},
      {"A <> B", "{A [<>] B}"},
      {"A->B", "{A [->] B}"},
      {"X >= 1 .OR. .NOT. Y", "{{X [>=] 1} .OR. .NOT. Y}"},
      {"NAME = \"it's\"", "{NAME [=] \"it's\"}"},
      {"NAME = [a(b)c]", "{NAME [=] [a(b)c]}"},
      {"(A+B)*C", "{{A [+] B} [*] C}"},
      {"DELETED() = .F.", "{DELETED() [=] .F.}"},
      {"TRIM(A", "{TRIM(A)}"},  // an open "(" at the end is accepted
      {"NAME = 'X", nullptr},   // unclosed literal
      {"A .AND", nullptr},      // unclosed dot-word
      {"A)", nullptr},          // ")" without "("
  };
  for (const ShapeCase& c : cases) {
    TExpr4ParserBase parser;
    const bool parsed = parser.Parse(QString::fromUtf8(c.expr));
    if (!c.shape) {
      EXPECT_FALSE(parsed) << c.expr;
      continue;
    }
    ASSERT_TRUE(parsed) << c.expr;
    EXPECT_EQ(Shape(parser.Root()), QString::fromUtf8(c.shape)) << c.expr;
  }
}

TEST(ExprParser, FindsQuotesOfEachLiteralKind) {
  QList<int> positions;
  EXPECT_EQ(TExpr4ParserBase::FindTextDelimiters(positions, QStringLiteral("A='x' .AND. B=\"it's\""), 0), 4);
  EXPECT_EQ(positions, (QList<int>{2, 4, 14, 19}));
  EXPECT_EQ(TExpr4ParserBase::FindTextDelimiters(positions, QStringLiteral("[a'b] + 'c"), 0), 3);
}

TEST(ExprParser, FindsAFieldComparedWithALiteral) {
  TExpr4ParserBase parser;
  ASSERT_TRUE(parser.Parse(QStringLiteral("'AB' <> UPPER(TRIM(NAME))")));
  QString field, literal, op;
  QChar open, close;
  const TExpr4Atom* fieldAtom = nullptr;
  ASSERT_TRUE(parser.FindComparison(parser.Root(), field, literal, op, open, close, &fieldAtom));
  EXPECT_EQ(field, QStringLiteral("NAME"));
  EXPECT_EQ(literal, QStringLiteral("AB"));
  EXPECT_EQ(op, QStringLiteral("<>"));
  EXPECT_EQ(open, QChar(u'\''));
  EXPECT_EQ(fieldAtom->Name, QStringLiteral("UPPER"));

  ASSERT_TRUE(parser.Parse(QStringLiteral("A = B")));
  EXPECT_FALSE(parser.FindComparison(parser.Root(), field, literal, op, open, close, &fieldAtom));
  ASSERT_TRUE(parser.Parse(QStringLiteral("LEFT(A,2) = 'AB'")));
  EXPECT_FALSE(parser.FindComparison(parser.Root(), field, literal, op, open, close, &fieldAtom));
}

TEST(ExprParser, TranslatesQueriesForUtf8Tables) {
  struct Case {
    const char* query;
    int nameWidth;
    const char* expected;
  } cases[] = {
      {"NAME = 'AB' .AND. QTY > 1", 2, "NAME='AB'.AND.(QTY>1)"},
      {"NAME = 'AB' .AND. QTY > 1", 3, "(NAME='AB').AND.(QTY>1)"},
      {"NAME = 'AB'", 2, "NAME='AB'"},
      {"NAME = 'AB'", 3, "NAME='AB'"},
      {"UPPER(NAME) = 'ÀB'", 2, "UPPER(NAME)='ÀB'"},
      {"NAME = 'a b' .OR. DELETED()", 5, "(NAME='a b').OR.DELETED()"},
  };
  for (const Case& c : cases) {
    TExpr4ParserCodebaseUtf8 parser;
    ASSERT_TRUE(parser.Parse(QString::fromUtf8(c.query))) << c.query;
    const int width = c.nameWidth;
    const QByteArray text = parser.Translate([width](const QString& name) { return name == u"NAME" ? width : 4; });
    EXPECT_EQ(text, QByteArray(c.expected)) << c.query << " width " << width;
  }
}

TEST(Utf8KeyFitting, FitsEachPartToItsFieldWidth) {
  const QMap<QString, int> widths{{QStringLiteral("NAME"), 10}, {QStringLiteral("CODE"), 4}, {QStringLiteral("DAY"), 8}};
  auto width = [&](const QString& name) { return widths.value(name.toUpper(), -1); };
  struct Case {
    const char* expr;
    const char* key;      // UTF-8 source text of the UTF-16 key
    bool fits;
    const char* fitted;   // expected bytes
  } cases[] = {
      {"UPPER(NAME)+STR(QTY,5)", "ABCDEFGHIJ   12", true, "ABCDEFGHIJ   12"},
      // A multi-byte character that does not fit whole leaves blanks, never half of it.
      {"UPPER(NAME)+STR(QTY,5)", "ABCDEFGHIÈ   12", true, "ABCDEFGHI    12"},
      {"NAME+CODE", "ÀÀÀÀÀ     XY  ", true, "\xC3\x80\xC3\x80\xC3\x80\xC3\x80\xC3\x80XY  "},
      {"CODE+DTOS(DAY)", "AB  20240131", true, "AB  20240131"},
      {"CODE+NAME", "AB", true, "AB"},  // a short key ends the fitting early
      {"LEFT(NAME,3)", "ABC", false, ""},
      {"TRIM(NAME)", "ABC", false, ""},
      {"SUBSTR(NAME,1,2)+CODE", "AB", false, ""},
      {"MISSING", "AB", false, ""},
      {"STR(QTY)", "12", false, ""},
  };
  for (const Case& c : cases) {
    TExpr4ParserBase parser;
    ASSERT_TRUE(parser.Parse(QString::fromUtf8(c.expr))) << c.expr;
    QByteArray fitted;
    const bool fits = FitKeyForUtf8(parser, width, QString::fromUtf8(c.key), fitted);
    EXPECT_EQ(fits, c.fits) << c.expr;
    if (c.fits) {
      EXPECT_EQ(fitted, QByteArray(c.fitted)) << c.expr << " / " << c.key;
      // Whatever the cut, the fitted key is whole UTF-8.
      EXPECT_EQ(QString::fromUtf8(fitted).toUtf8(), fitted);
    }
  }
}

TEST(Utf8KeyFitting, CutsOnlyAtCharacterBoundaries) {
  EXPECT_EQ(Utf8CutToWidth(QStringLiteral("AÈ"), 2), QByteArray("A"));
  EXPECT_EQ(Utf8CutToWidth(QStringLiteral("AÈ"), 3), QByteArray("A\xC3\x88"));
  EXPECT_EQ(Utf8CutToWidth(QStringLiteral("€€"), 5), QByteArray("\xE2\x82\xAC"));
  EXPECT_EQ(Utf8CutToWidth(QString::fromUtf8("A\xF0\x9F\x98\x80"), 4), QByteArray("A"));
  EXPECT_EQ(Utf8CutToWidth(QStringLiteral("abc"), 0), QByteArray());
}

}  // namespace
}  // namespace tables
