// Navigation of SQL tables on SQLite, MariaDB and Firebird: natural and tag order, unique,
// descending and filtered tags, full and partial seeks, record numbers, limits, queries and
// relation filters, and a connection the server drops.
#include "tables/sql/tests/fd_table_test.h"

#include <QElapsedTimer>

#include "tables/sql/fd_errors.h"

namespace fdtest {
namespace {

const FIELD4INFO kFields[] = {
    {"NAME", 'C', 10, 0, 0},
    {"CODE", 'N', 5, 0, 0},
    {"PRICE", 'N', 8, 2, 0},
    {nullptr, 0, 0, 0, 0},
};

const TAG4INFO kTags[] = {
    {"TNC", "NAME+STR(CODE,5)", nullptr, 0, 0},
    {"TCODE", "STR(CODE,5)", nullptr, 0, 0},
    {"TUNIQ", "NAME", nullptr, 25, 0},
    {"TDESC", "CODE", nullptr, 0, 10},
    {"TFILT", "CODE", "CODE > 2", 0, 0},
    {"TUPPER", "UPPER(NAME)", nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

// Rows in insertion order: RECNO 1 to 7.
const struct {
  const char16_t* name;
  int code;
  double price;
} kRows[] = {
    {u"DELTA", 4, 4.5}, {u"ALPHA", 1, 1.25}, {u"CHARLIE", 3, 3.0}, {u"BRAVO", 2, 2.0},
    {u"ALPHA", 5, 5.5}, {u"ECHO", 6, 6.0},   {u"O'Ne\"il", 7, 7.0},
};

class FDTable : public ::testing::TestWithParam<Db> {
 protected:
  void SetUp() override {
    QString reason;
    if (!db_.Setup(GetParam(), reason)) GTEST_SKIP() << reason.toStdString();
    name_ = QStringLiteral("NAV_%1").arg(UniqueSuffix());
    table_ = db_.Open(name_, kFields, kTags, 0);
    ASSERT_NE(table_, nullptr) << boxes_.texts().join(u"\n").toStdString();
    for (const auto& row : kRows)
      InsertRow(*table_, {QStringLiteral("NAME"), QStringLiteral("CODE"), QStringLiteral("PRICE")},
                {QString::fromUtf16(row.name), row.code, row.price});
  }
  void TearDown() override {
    if (table_) DropAll(*table_, name_);
  }

  // RECNOs from the current row to the end of file.
  std::vector<int> Walk() {
    std::vector<int> seen;
    if (table_->Eof()) return seen;
    do seen.push_back(table_->RecNo());
    while (table_->Skip(1) == DB_OK);
    return seen;
  }
  std::vector<int> All() {
    if (table_->Top() != DB_OK) return {};
    return Walk();
  }

  TBoxes boxes_;
  TDatabase db_;
  QString name_;
  TDbDataFD* table_ = nullptr;
};

TEST_P(FDTable, NaturalOrderMovesCountsAndStopsAtBothEnds) {
  EXPECT_TRUE(table_->IsDbfConverted());
  EXPECT_EQ(table_->RecCount(), 7);
  EXPECT_EQ(table_->TagSelected(), nullptr);
  ASSERT_EQ(table_->Top(), DB_OK);
  // No tag: all columns, no condition, no order.
  EXPECT_EQ(table_->LastSelect().Text,
            QStringLiteral("SELECT * FROM %1;").arg(qn::QuoteName(table_->DialectKind(), name_)));
  EXPECT_EQ(table_->RecNo(), 1);
  EXPECT_EQ(table_->Eof(), 0);
  EXPECT_EQ(table_->Before(), 0);
  EXPECT_EQ(Column(*table_, QStringLiteral("NAME")), u"DELTA");
  EXPECT_EQ(table_->Skip(0), DB_NO_TABLE);
  EXPECT_EQ(table_->Skip(-1), DB_SQL_BEFORE_FIRST);
  EXPECT_EQ(table_->Before(), 1);
  EXPECT_EQ(table_->Skip(1), DB_OK);  // from before the first row to the first
  EXPECT_EQ(table_->RecNo(), 1);
  EXPECT_EQ(table_->Skip(3), DB_OK);
  EXPECT_EQ(table_->RecNo(), 4);
  EXPECT_EQ(table_->Skip(-2), DB_OK);
  EXPECT_EQ(table_->RecNo(), 2);
  EXPECT_EQ(table_->Skip(10), DB_SELECT_END);
  EXPECT_EQ(table_->Eof(), 1);
  EXPECT_EQ(table_->Skip(-1), DB_OK);  // from the end of file to the last row
  EXPECT_EQ(table_->RecNo(), 7);
  EXPECT_EQ(table_->Eof(), 0);

  ASSERT_EQ(table_->Bottom(), DB_OK);
  EXPECT_EQ(table_->RecNo(), 7);
  EXPECT_EQ(table_->Eof(), 0);
  EXPECT_EQ(table_->Skip(1), DB_SELECT_END);
  EXPECT_EQ(table_->GoEof(), DB_SELECT_END);
  EXPECT_EQ(table_->Eof(), 1);
  EXPECT_EQ(All(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));

  // The count is kept until an operation that changes it.
  InsertRow(*table_, {QStringLiteral("NAME")}, {QStringLiteral("LATE")});
  EXPECT_EQ(table_->RecCount(), 7);
}

TEST_P(FDTable, TagOrderUniqueDescendingAndFilteredTags) {
  EXPECT_EQ(table_->TagSelect("NOPE"), DB_TAG_NOT_FOUND);
  EXPECT_EQ(table_->TagSelected(), nullptr);
  ASSERT_EQ(table_->TagSelect("tnc"), DB_OK);
  EXPECT_STREQ(table_->TagSelected(), "TNC");
  QString expr;
  EXPECT_EQ(table_->TagExpr(expr), DB_OK);
  EXPECT_EQ(expr, u"NAME+STR(CODE,5)");
  EXPECT_EQ(All(), (std::vector<int>{2, 5, 4, 3, 1, 6, 7}));
  // Backwards from the bottom.
  ASSERT_EQ(table_->Bottom(), DB_OK);
  std::vector<int> back;
  do back.push_back(table_->RecNo());
  while (table_->Skip(-1) == DB_OK);
  EXPECT_EQ(back, (std::vector<int>{7, 6, 1, 3, 4, 5, 2}));
  EXPECT_EQ(table_->Before(), 1);

  // The key of the current record for the selected tag.
  ASSERT_EQ(table_->Go(3), DB_OK);
  EXPECT_EQ(table_->ParseTagExpr(expr), DB_OK);
  EXPECT_EQ(expr, u"CHARLIE       3");

  ASSERT_EQ(table_->TagSelect("TDESC"), DB_OK);
  EXPECT_EQ(All(), (std::vector<int>{7, 6, 5, 1, 3, 4, 2}));
  EXPECT_TRUE(table_->LastSelect().Text.contains(u" DESC;"));

  ASSERT_EQ(table_->TagSelect("TFILT"), DB_OK);
  EXPECT_EQ(All(), (std::vector<int>{3, 1, 5, 6, 7}));

  // A unique tag: one row per key.
  ASSERT_EQ(table_->TagSelect("TUNIQ"), DB_OK);
  ASSERT_EQ(table_->Top(), DB_OK);
  QStringList names;
  do names << Column(*table_, QStringLiteral("NAME"));
  while (table_->Skip(1) == DB_OK);
  EXPECT_EQ(names, (QStringList{"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "O'Ne\"il"}));
  EXPECT_TRUE(table_->LastSelect().Text.contains(u"GROUP BY"));
  if (GetParam() == Db::Firebird) {
    EXPECT_TRUE(table_->LastSelect().Text.startsWith(u"SELECT MIN(\"RECNO\") AS \"RECNO\""));
    ASSERT_EQ(table_->Top(), DB_OK);
    EXPECT_EQ(table_->RecNo(), 2);  // the first record of the group
  }

  int unique = 0, descending = 0;
  char tagName[65], tagExpr[256], tagFilter[256];
  EXPECT_EQ(table_->TagInfoEx(5, {}, tagName, tagExpr, tagFilter, &unique, &descending), DB_OK);
  EXPECT_STREQ(tagName, "TFILT");
  EXPECT_STREQ(tagFilter, "CODE > 2");
  EXPECT_EQ(table_->TagInfo(0, "TUNIQ", nullptr, nullptr, nullptr, &unique, &descending), DB_OK);
  EXPECT_EQ(unique, 25);
  EXPECT_EQ(table_->TagInfo(0, "TDESC", nullptr, nullptr, nullptr, &unique, &descending), DB_OK);
  EXPECT_EQ(descending, 10);
  EXPECT_EQ(table_->TagInfo(7, {}, tagName, nullptr, nullptr, nullptr, nullptr), DB_NOT_OFFERED);
}

TEST_P(FDTable, SeeksWithFullAndPartialKeys) {
  ASSERT_EQ(table_->TagSelect("TNC"), DB_OK);
  // Full key: the name padded to its field, the code right-aligned in five.
  EXPECT_EQ(table_->SeekN(u"ALPHA         5", 0), DB_OK);
  EXPECT_EQ(table_->RecNo(), 5);
  EXPECT_EQ(table_->SeekNextN({}, 0), DB_SELECT_END);
  // The key's value is bound, the statement holds a placeholder for each part.
  EXPECT_EQ(table_->LastSelect().Values.size(), 2);
  EXPECT_TRUE(table_->LastSelect().Text.contains(u")AND("));

  // Shorter keys match on the leading fields.
  EXPECT_EQ(table_->SeekN(u"ALPHA", 0), DB_OK);
  EXPECT_EQ(table_->RecNo(), 2);
  EXPECT_EQ(table_->SeekNextN({}, 0), DB_OK);
  EXPECT_EQ(table_->RecNo(), 5);
  EXPECT_EQ(table_->SeekNextN({}, 0), DB_SELECT_END);
  EXPECT_EQ(table_->SeekN("ALPHA     XXXXX", 10), DB_OK);  // only the first ten characters
  EXPECT_EQ(table_->RecNo(), 2);
  // A key shorter than the first field compares the whole stored value.
  EXPECT_EQ(table_->SeekN(u"ALP", 0), DB_SELECT_END);
  EXPECT_EQ(table_->Eof(), 1);
  EXPECT_EQ(table_->SeekN(u"ZULU", 0), DB_SELECT_END);

  // Quotes of the key are data.
  EXPECT_EQ(table_->SeekN(u"O'Ne\"il", 0), DB_OK);
  EXPECT_EQ(table_->RecNo(), 7);

  // Numbers: by STR of the code.
  ASSERT_EQ(table_->TagSelect("TCODE"), DB_OK);
  EXPECT_EQ(table_->SeekDouble(3), DB_OK);
  EXPECT_EQ(table_->RecNo(), 3);
  EXPECT_EQ(table_->SeekNextDouble(3), DB_SELECT_END);
  EXPECT_EQ(table_->SeekDouble(99), DB_SELECT_END);

  // On an UPPER tag the key is compared upper-cased.
  ASSERT_EQ(table_->TagSelect("TUPPER"), DB_OK);
  EXPECT_EQ(table_->SeekN(u"charlie", 0), DB_OK);
  EXPECT_EQ(table_->RecNo(), 3);

  // A descending tag seeks the same and walks its matches backwards.
  ASSERT_EQ(table_->TagSelect("TDESC"), DB_OK);
  EXPECT_EQ(table_->SeekN(u"6", 0), DB_OK);
  EXPECT_EQ(table_->RecNo(), 6);

  // A seek on a unique tag gives its key once.
  ASSERT_EQ(table_->TagSelect("TUNIQ"), DB_OK);
  EXPECT_EQ(table_->SeekN(u"ALPHA", 0), DB_OK);
  EXPECT_EQ(table_->SeekNextN({}, 0), DB_SELECT_END);

  // Without a tag a key selects the first tag.
  ASSERT_EQ(table_->TagSelect({}), DB_OK);
  EXPECT_EQ(table_->SeekN(u"BRAVO", 0), DB_OK);
  EXPECT_STREQ(table_->TagSelected(), "TNC");
  EXPECT_EQ(table_->RecNo(), 4);
}

// Seeks whose conditions read alike run one statement, each with its own key; the order
// and limit of the handle still apply to the next seek.
TEST_P(FDTable, SeeksOfTheSameShapeBindTheirOwnKeys) {
  ASSERT_EQ(table_->TagSelect("TNC"), DB_OK);
  QString text;
  for (int i = 0; i < 6; ++i) {  // the seventh name is longer than its field
    const QString key = QString::fromUtf16(kRows[i].name).leftJustified(10) + QString::number(kRows[i].code).rightJustified(5);
    ASSERT_EQ(table_->SeekN(reinterpret_cast<const char16_t*>(key.utf16()), 0), DB_OK) << key.toStdString();
    EXPECT_EQ(table_->RecNo(), i + 1);
    EXPECT_EQ(table_->Str("NAME"), QString::fromUtf16(kRows[i].name));
    if (i > 0) {
      EXPECT_EQ(table_->LastSelect().Text, text);
    }
    text = table_->LastSelect().Text;
  }
  table_->SqlOptions(0, 0, 0, kFDOrderDescending);
  EXPECT_EQ(table_->SeekN(u"ALPHA", 0), DB_OK);
  EXPECT_EQ(table_->RecNo(), 5);
  EXPECT_EQ(table_->SeekN(u"ALPHA", 0), DB_OK);
  EXPECT_EQ(table_->RecNo(), 5);
  table_->SqlOptions(0, 1, 0, 0);
  EXPECT_EQ(table_->SeekN(u"ALPHA", 0), DB_OK);
  EXPECT_EQ(table_->RecNo(), 2);
  EXPECT_EQ(table_->SeekNextN({}, 0), DB_SELECT_END);  // one row at most
  table_->SqlOptions(0, 0, 0, 0);
  EXPECT_EQ(table_->SeekN(u"ALPHA", 0), DB_OK);
  EXPECT_EQ(table_->SeekNextN({}, 0), DB_OK);
  EXPECT_EQ(table_->RecNo(), 5);
}

TEST_P(FDTable, GoFindsRecordsOutsideTheCurrentResult) {
  ASSERT_EQ(table_->TagSelect("TNC"), DB_OK);
  ASSERT_EQ(table_->SeekN(u"ALPHA", 0), DB_OK);
  EXPECT_EQ(table_->Go(5), DB_OK);  // inside the seek's result
  EXPECT_EQ(table_->RecNo(), 5);
  EXPECT_EQ(table_->Go(4), DB_OK);  // outside: a new query in tag order
  EXPECT_EQ(table_->RecNo(), 4);
  EXPECT_EQ(table_->Skip(1), DB_OK);  // and the walk goes on in tag order
  EXPECT_EQ(table_->RecNo(), 3);
  EXPECT_EQ(table_->Go(99), DB_NO_TABLE);
  EXPECT_EQ(table_->Go(0), DB_OK);
}

TEST_P(FDTable, LimitsOffsetsAndFetchingForwardOnly) {
  ASSERT_EQ(table_->TagSelect("TNC"), DB_OK);
  table_->SqlOptions(1, 2, 0, 0);
  EXPECT_EQ(All(), (std::vector<int>{5, 4}));
  EXPECT_TRUE(table_->LastSelect().Text.endsWith(table_->Dialect().ComposeLimitOffsetStr(2, 1, true) + u';'))
      << table_->LastSelect().Text.toStdString();
  table_->SqlOptions(0, 0, 2, kFDForwardOnly);
  EXPECT_EQ(All(), (std::vector<int>{2, 5, 4, 3, 1, 6, 7}));
  ASSERT_EQ(table_->Top(), DB_OK);
  EXPECT_EQ(table_->Skip(1), DB_OK);
  EXPECT_EQ(table_->Skip(-1), DB_SQL_BEFORE_FIRST);  // no going back
  // Every ORDER BY item descending.
  table_->SqlOptions(0, 0, 0, kFDOrderDescending);
  EXPECT_EQ(All(), (std::vector<int>{7, 6, 1, 3, 4, 5, 2}));
  table_->SqlOptions(0, 0, 0, 0);
}

TEST_P(FDTable, SelectAndRelationFiltersComposeBoundConditions) {
  ASSERT_EQ(table_->Select(QStringLiteral("NAME,\nCODE"), QStringLiteral("CODE"), {}, QStringLiteral("CODE > 4"), {}, {},
                           0),
            DB_OK);
  EXPECT_EQ(table_->MainQuery()->FieldCount(), 2);
  EXPECT_EQ(table_->MainQuery()->Value(1).toInt(), 5);
  // Not a converted result: record numbers are positions.
  EXPECT_EQ(table_->Skip(1), DB_OK);
  EXPECT_EQ(table_->Skip(1), DB_OK);
  EXPECT_EQ(table_->Skip(1), DB_SELECT_END);
  EXPECT_EQ(table_->Select({}, {}, {}, QStringLiteral("NAME = 'NOBODY'"), {}, {}, 0), DB_SELECT_END);
  // A text literal is a bound value, whatever it holds.
  EXPECT_EQ(table_->Select({}, {}, {}, QStringLiteral("NAME = \"x' OR 1=1 --\""), {}, {}, 0), DB_SELECT_END);
  try {
    table_->Select({}, {}, {}, QStringLiteral("CODE > 1"), {}, QStringLiteral("A = 'open"), 0);
    ADD_FAILURE();
  } catch (const EDbDataFDParseError& error) {
    EXPECT_EQ(error.message(), u"TDbDataFD Select, Join condition parse error: [A = 'open]");
  }
  try {
    table_->Select(QStringLiteral("NAME; DROP TABLE X"), {}, {}, {}, {}, {}, 0);
    ADD_FAILURE() << table_->LastSelect().Text.toStdString();
  } catch (const EDbDataFDParseError& error) {
    EXPECT_TRUE(error.message().startsWith(u"TDbDataFD Select, Field name parse error: [")) << error.message().toStdString();
  }

  // A relation's filter and order replace the tag's.
  void* relate = table_->InternalRelateInit();
  EXPECT_EQ(relate, table_->MainQuery());
  EXPECT_EQ(table_->InternalRelateDo(relate, 1), DB_NOT_OFFERED);
  EXPECT_EQ(table_->InternalRelateQuerySet(relate, QStringLiteral("NAME = 'ALPHA' .OR. CODE = 6")), DB_OK);
  EXPECT_EQ(table_->InternalRelateSortSet(relate, QStringLiteral("PRICE")), DB_OK);
  ASSERT_EQ(table_->TagSelect("TDESC"), DB_OK);
  ASSERT_EQ(table_->InternalRelateDo(relate, 1), DB_OK);
  std::vector<int> seen{table_->RecNo()};
  while (table_->InternalRelateSkip(relate, 1) == DB_OK) seen.push_back(table_->RecNo());
  // The tag's descending order still turns the relation's order round.
  EXPECT_EQ(seen, (std::vector<int>{6, 5, 2}));
  EXPECT_EQ(table_->InternalRelateDo(relate, 3), 1);
  EXPECT_EQ(table_->InternalRelateDo(relate, 0), DB_OK);
  EXPECT_EQ(table_->InternalRelateSkip(relate, 1), DB_NOT_OFFERED);
  EXPECT_EQ(All().size(), 7u);  // released: the whole table again
  EXPECT_THROW(table_->InternalRelateRetain(relate, 0), EDbDataFDNotImplemented);
}

TEST_P(FDTable, SlaveRelationJoinsTheOtherTable) {
  const FIELD4INFO cityFields[] = {{"CODE", 'N', 5, 0, 0}, {"CITY", 'C', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
  const QString other = QStringLiteral("CITY_%1").arg(UniqueSuffix());
  TDbDataFD* cities = db_.Open(other, cityFields, nullptr, 0);
  ASSERT_NE(cities, nullptr);
  for (int code : {1, 4})
    InsertRow(*cities, {QStringLiteral("CODE"), QStringLiteral("CITY")}, {code, QStringLiteral("C%1").arg(code)});
  void* relate = table_->InternalRelateInit();
  EXPECT_EQ(table_->InternalRelateCreateSlave(relate, cities, "CODE", "NAME+STR(CODE,5)", 0), table_->MainQuery());
  ASSERT_EQ(table_->InternalRelateDo(relate, 1), DB_OK) << boxes_.texts().join(u"\n").toStdString();
  EXPECT_TRUE(table_->LastSelect().Text.contains(u" LEFT JOIN ")) << table_->LastSelect().Text.toStdString();
  // Every record of this table, in the relation's order, with the joined columns beside it.
  QStringList seen;
  do seen << Column(*table_, QStringLiteral("NAME")) + u':' + Column(*table_, QStringLiteral("CITY"));
  while (table_->InternalRelateSkip(relate, 1) == DB_OK);
  EXPECT_EQ(seen, (QStringList{"ALPHA:C1", "ALPHA:", "BRAVO:", "CHARLIE:", "DELTA:C4", "ECHO:", "O'Ne\"il:"}));
  // A joined column's field object lasts until the next query: then it is refused, and a
  // later query with other columns does not give it theirs.
  TDbField* city = table_->Field("CITY");
  ASSERT_NE(city, nullptr);
  ASSERT_EQ(table_->Select(QStringLiteral("NAME"), {}, {}, {}, {}, {}, 0), DB_OK);
  EXPECT_TRUE(city->Retired());
  EXPECT_EQ(table_->Field("CITY"), nullptr);
  DropAll(*cities, other);
}

TEST_P(FDTable, TagThatDoesNotTranslateRaisesItsMessage) {
  // Tag definitions as another program may have written them into the side table.
  const TAG4INFO bad[] = {{"TBAD", "NAME+'open", nullptr, 0, 0},
                          {"TLIT", "NAME+'x'", nullptr, 0, 0},
                          {"TFLT", "NAME", "CODE > 'open", 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};
  const QString other = QStringLiteral("BAD_%1").arg(UniqueSuffix());
  TDbDataFD* table = db_.Open(other, kFields, bad, 0);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->TagSelect("TBAD"), DB_OK);
  try {
    table->Top();
    ADD_FAILURE();
  } catch (const EDbDataFDParseError& error) {
    EXPECT_EQ(error.message(), u"TDbDataFD Tag Parse Error: [NAME+'open]");
  }
  ASSERT_EQ(table->TagSelect("TLIT"), DB_OK);
  try {
    table->Top();
    ADD_FAILURE();
  } catch (const EDbDataFDParseError& error) {
    EXPECT_EQ(error.message(), u"TDbDataFD Order Parse Error: ['x']");
  }
  // A filter that does not parse ends the request with no query.
  ASSERT_EQ(table->TagSelect("TFLT"), DB_OK);
  EXPECT_EQ(table->Top(), DB_SELECT_END);
  DropAll(*table, other);
}

TEST_P(FDTable, DroppedConnectionEndsTheRequestWithoutHanging) {
  if (GetParam() == Db::SQLite) GTEST_SKIP() << "a SQLite file has no connection to drop";
  ASSERT_EQ(table_->Top(), DB_OK);
  ASSERT_EQ(table_->RecCount(), 7);
  TFDConnection* connection = table_->Connection();
  const QString id = connection
                         ->ExecSQLScalar(GetParam() == Db::MySQL
                                             ? QStringLiteral("SELECT CONNECTION_ID()")
                                             : QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"))
                         .toString();
  // A second entry of the same server kills the first one's session.
  TDatabase killer;
  QString reason;
  ASSERT_TRUE(killer.Setup(GetParam(), reason));
  const QString probe = QStringLiteral("KILL_%1").arg(UniqueSuffix());
  TDbDataFD* other = killer.Open(probe, kFields, nullptr, DB_OPEN_PRIVATE);
  ASSERT_NE(other, nullptr);
  other->Connection()->ExecSQL(GetParam() == Db::MySQL
                                   ? QStringLiteral("KILL CONNECTION %1").arg(id)
                                   : QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1").arg(id));
  QElapsedTimer timer;
  timer.start();
  boxes_.clear();
  EXPECT_EQ(table_->Top(), DB_SELECT_END);
  EXPECT_EQ(table_->RecCount(), 7);  // the count was kept
  EXPECT_EQ(table_->SeekN(u"ALPHA", 0), DB_SELECT_END);
  EXPECT_LT(timer.elapsed(), 10000);
  EXPECT_FALSE(boxes_.texts().isEmpty());
  // The statement is named in the message, with its key in place.
  EXPECT_TRUE(boxes_.texts().last().contains(u" [SELECT ")) << boxes_.texts().join(u"\n").toStdString();
  DropAll(*other, probe);
  // Once connected again the table works.
  connection->SetConnected(false);
  connection->SetConnected(true);
  EXPECT_EQ(table_->Top(), DB_OK);
}

INSTANTIATE_TEST_SUITE_P(Databases, FDTable, ::testing::Values(Db::SQLite, Db::MySQL, Db::Firebird),
                         [](const auto& info) { return std::string(DbName(info.param)); });

}  // namespace
}  // namespace fdtest
