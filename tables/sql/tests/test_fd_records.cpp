// Records and fields of SQL tables on SQLite, MariaDB and Firebird: every field kind written
// and read back (trimming, number precision, dates, UTF-8 memos, Unicode text), edits posted
// by a move, append, blank, delete, recall, pack and zap on the emulation columns, and a
// plain SQL table without them.
#include "tables/sql/tests/fd_session_test.h"

#include <cstring>

#include "tables/kit/ansi_text.h"
#include "tables/sql/fd_errors.h"

namespace fdtest {
namespace {

const FIELD4INFO kFields[] = {
    {"NAME", 'C', 20, 0, 0},  {"PRICE", 'N', 14, 6, 0}, {"QTY", 'N', 5, 0, 0},   {"DATA", 'D', 8, 0, 0},
    {"FLAG", 'L', 1, 0, 0},   {"NOTE", 'M', 10, 0, 0},  {"WTEXT", 'W', 20, 0, 0}, {"UTEXT", '8', 20, 0, 0},
    {nullptr, 0, 0, 0, 0},
};

QString Utf16(const char* pointer) { return QString::fromUtf16(reinterpret_cast<const char16_t*>(pointer)); }

class FDRecords : public ::testing::TestWithParam<Db> {
 protected:
  void SetUp() override {
    QString reason;
    if (!db_.Setup(GetParam(), reason)) GTEST_SKIP() << reason.toStdString();
    t_ = OpenCreating(db_, name_, QStringLiteral("REC_"), kFields, nullptr);
    ASSERT_NE(t_, nullptr) << boxes_.texts().join(u"\n").toStdString();
  }
  void TearDown() override {
    if (t_) DropAll(*t_, name_);
  }

  void* F(const char* name) {
    void* field = t_->GetField(name);
    EXPECT_NE(field, nullptr) << name;
    return field;
  }
  // Appends records with the given names (QTY = position from 1).
  void AppendNames(const QStringList& names) {
    for (int i = 0; i < names.size(); ++i) {
      ASSERT_EQ(t_->AppendStart(0), 0);
      ASSERT_EQ(t_->AssignStr("NAME", names[i]), 0);
      ASSERT_EQ(t_->AssignInt("QTY", i + 1), 0);
      ASSERT_EQ(t_->Append(), 0);
    }
  }
  // RECNOs of the table in database order, read with a statement of its own.
  std::vector<int> RecNos() {
    std::vector<int> out;
    TFDQuery query(t_->Connection());
    query.Open(QStringLiteral("SELECT RECNO FROM %1 ORDER BY RECNO").arg(qn::QuoteName(t_->DialectKind(), name_)));
    for (; !query.Eof(); query.Next()) out.push_back(query.Value(0).toInt());
    return out;
  }
  QVariant Scalar(const QString& sql, const QVariantList& values = {}) {
    return t_->Connection()->ExecSQLScalar(sql.arg(qn::QuoteName(t_->DialectKind(), name_)), values);
  }

  TBoxes boxes_;
  TDatabase db_;
  QString name_;
  TDbDataFD* t_ = nullptr;
};

TEST_P(FDRecords, EveryFieldKindIsWrittenAndReadBack) {
  const QByteArray memo = QByteArray("\xEF\xBB\xBF") + QStringLiteral("Perché € ok").toUtf8() + QByteArray("\0tail", 5);
  ASSERT_EQ(t_->AppendStart(0), 0);
  EXPECT_EQ(t_->RecNo(), 0);  // a new record has no number yet
  EXPECT_EQ(t_->SetStrN(F("NAME"), "ABC   xyz", 6), 0);
  EXPECT_EQ(t_->SetDouble(F("PRICE"), 1.23456789), 0);
  EXPECT_EQ(t_->SetLong(F("QTY"), 42), 0);
  EXPECT_EQ(t_->SetStrN(F("DATA"), "20261217", 8), 0);
  EXPECT_EQ(t_->SetStrN(F("FLAG"), "t", 1), 0);
  EXPECT_EQ(t_->SetMemoN(F("NOTE"), memo.constData(), unsigned(memo.size())), 0);
  EXPECT_EQ(t_->SetUnicode(F("WTEXT"), u"Perché €  "), 0);
  EXPECT_EQ(t_->AssignWide("UTEXT", QStringLiteral("Ελληνικά")), 0);
  EXPECT_EQ(t_->AssignStr("MISSING", QStringLiteral("x")), -1);
  ASSERT_EQ(t_->Append(), 0);
  EXPECT_EQ(t_->RecNo(), 1);

  ASSERT_EQ(t_->Top(), 0);  // a fresh query: what the database holds
  EXPECT_EQ(Utf16(t_->GetStr(F("NAME"))), u"ABC");
  EXPECT_DOUBLE_EQ(t_->GetDouble(F("PRICE")), 1.23457);
  EXPECT_DOUBLE_EQ(t_->Double("PRICE"), 1.23456789);  // by name: not rounded
  EXPECT_EQ(t_->GetLong(F("QTY")), 42);
  EXPECT_EQ(t_->Int("QTY"), 42);
  EXPECT_STREQ(t_->GetStr(F("DATA")), "20261217");
  EXPECT_EQ(t_->GetTrue(F("FLAG")), 1);
  ASSERT_EQ(t_->GetMemoLen(F("NOTE")), unsigned(memo.size()));
  EXPECT_EQ(QByteArray(t_->GetMemoStr(F("NOTE")), memo.size()), memo);
  EXPECT_EQ(Utf16(t_->GetStr(F("WTEXT"))), u"Perché €");
  EXPECT_EQ(t_->Str("UTEXT"), u"Ελληνικά");
  EXPECT_EQ(t_->Wide("NAME"), u"ABC");
  EXPECT_TRUE(t_->Str("MISSING").isEmpty());
  // Stored without the blanks, whatever the database does with CHAR columns.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM %1")).toString().trimmed(), u"ABC");
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NAME=?"), {QStringLiteral("ABC")}).toInt(), 1);

  // Field definitions: character fields are reported as UTF-16 text.
  QByteArray fieldName;
  int type = 0, len = 0, dec = 0;
  ASSERT_EQ(t_->FieldInfo(1, fieldName, type, len, dec), 0);
  EXPECT_EQ(fieldName, "NAME");
  EXPECT_EQ(type, 'W');
  EXPECT_EQ(len, 20);
  EXPECT_EQ(t_->GetFieldInfo(F("PRICE"), 2), 6);
  EXPECT_EQ(t_->GetFieldInfo(F("UTEXT"), 0), 'W');
  EXPECT_EQ(t_->FieldInfo(99, fieldName, type, len, dec), -1);
  const auto* defs = static_cast<const FIELD4INFO*>(t_->GetField4Info());
  ASSERT_NE(defs, nullptr);
  EXPECT_EQ(defs[0].atype, 'C');
  EXPECT_EQ(defs[8].name, nullptr);
  EXPECT_EQ(t_->NumFields(), 8);
  EXPECT_EQ(t_->GetFieldJ(9), nullptr);
  EXPECT_EQ(t_->GetFieldName(t_->GetFieldJ(2)), "PRICE");
  EXPECT_EQ(t_->RecWidth(), 4);
  EXPECT_EQ(*reinterpret_cast<const int32_t*>(t_->GetRecord()), 1);
}

TEST_P(FDRecords, NumbersKeepFiveDecimalsAndLogicalsOnlyT) {
  const struct {
    double stored, read;
  } cases[] = {{1.23456789, 1.23457}, {12345.678901, 12345.6789}, {100000.5, 100000.5}, {3.0, 3.0}, {-2.000004, -2.0}};
  for (const auto& c : cases) {
    ASSERT_EQ(t_->AppendStart(0), 0);
    t_->SetDouble(F("PRICE"), c.stored);
    ASSERT_EQ(t_->Append(), 0);
    EXPECT_DOUBLE_EQ(t_->GetDouble(F("PRICE")), c.read) << c.stored;
  }
  for (const char* flag : {"T", "t", "Y", "F", ""}) {
    ASSERT_EQ(t_->AppendStart(0), 0);
    t_->SetStrN(F("FLAG"), flag, 1);
    ASSERT_EQ(t_->Append(), 0);
    EXPECT_EQ(t_->GetTrue(F("FLAG")), QByteArray(flag).toUpper() == "T" ? 1 : 0) << flag;
  }
}

TEST_P(FDRecords, EmptyMemoBlankRecordAndHostileText) {
  const QString hostile = QStringLiteral("O'Ne\"il); DROP TABLE %1; --").arg(name_);
  ASSERT_EQ(t_->AppendStart(0), 0);
  ASSERT_EQ(t_->Blank(), 0);
  ASSERT_EQ(t_->SetMemoN(F("NOTE"), "", 0), 0);
  ASSERT_EQ(t_->Append(), 0);
  EXPECT_EQ(t_->GetMemoStr(F("NOTE")), nullptr);
  EXPECT_EQ(t_->GetMemoLen(F("NOTE")), 0u);
  EXPECT_EQ(t_->Str("NAME"), u"");
  EXPECT_EQ(t_->GetLong(F("QTY")), 0);
  EXPECT_EQ(t_->Deleted(), 0);
  // A blank record is a record of blanks: a seek on an empty name finds it.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NAME=? AND QTY=0"), {QStringLiteral("")}).toInt(), 1);

  ASSERT_EQ(t_->AssignStr("NAME", hostile), 0);  // cut to the field's width
  ASSERT_EQ(t_->SetMemoN(F("NOTE"), hostile.toLatin1().constData(), unsigned(hostile.size())), 0);
  ASSERT_EQ(t_->Flush(), 0);
  ASSERT_EQ(t_->Top(), 0);
  EXPECT_EQ(t_->Str("NAME"), hostile.left(20));
  EXPECT_EQ(QByteArray(t_->GetMemoStr(F("NOTE"))), hostile.toLatin1());
  EXPECT_EQ(t_->RecCount(), 1);
}

TEST_P(FDRecords, EditsArePostedByAMoveAndWriteChecksTheRecord) {
  AppendNames({QStringLiteral("ALPHA"), QStringLiteral("BRAVO"), QStringLiteral("CHARLIE")});
  ASSERT_EQ(t_->Go(2), 0);
  ASSERT_EQ(t_->AssignStr("NAME", QStringLiteral("BRAVO2")), 0);
  EXPECT_EQ(t_->Str("NAME"), u"BRAVO2");  // the pending value is what the record shows
  EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM %1 WHERE RECNO=2")).toString().trimmed(), u"BRAVO");
  ASSERT_EQ(t_->Go(1), 0);  // the move posts
  EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM %1 WHERE RECNO=2")).toString().trimmed(), u"BRAVO2");
  EXPECT_EQ(t_->Str("NAME"), u"ALPHA");

  EXPECT_THROW(t_->Write(3), EDbDataFDWriteError);
  ASSERT_EQ(t_->AssignDouble("PRICE", 9.5), 0);
  ASSERT_EQ(t_->Write(1), 0);
  EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT PRICE FROM %1 WHERE RECNO=1")).toDouble(), 9.5);

  // A second append start while one is pending is refused.
  ASSERT_EQ(t_->AppendStart(0), 0);
  EXPECT_EQ(t_->AppendStart(0), -1);
  ASSERT_EQ(t_->Append(), 0);
  EXPECT_EQ(t_->RecNo(), 4);
  EXPECT_EQ(t_->RecCount(), 4);
  EXPECT_THROW(t_->GetPtr(F("NAME")), EDbDataFDNotImplemented);
  EXPECT_THROW(t_->ExprTrue("NAME='A'"), EDbDataFDNotImplemented);
}

// Records appended one after another are found again with every value they were given,
// also after newer appends (on SQLite read again from the file); an edit of one is shown and
// written; a record that another statement removed meanwhile is still reached by its number.
TEST_P(FDRecords, AppendedRecordsAreReadAgainWhenVisited) {
  const int kRecords = 5;
  auto name = [](int i) { return QStringLiteral("NAME%1").arg(i); };
  auto note = [](int i) { return QStringLiteral("nota è %1").arg(i).toUtf8(); };
  for (int i = 1; i <= kRecords; ++i) {
    ASSERT_EQ(t_->AppendStart(0), 0);
    ASSERT_EQ(t_->AssignStr("NAME", name(i)), 0);
    ASSERT_EQ(t_->AssignDouble("PRICE", i + 0.25), 0);
    ASSERT_EQ(t_->AssignInt("QTY", i), 0);
    ASSERT_EQ(t_->SetMemoN(F("NOTE"), note(i).constData(), unsigned(note(i).size())), 0);
    ASSERT_EQ(t_->AssignWide("UTEXT", QStringLiteral("Ελ%1").arg(i)), 0);
    ASSERT_EQ(t_->Append(), 0);
  }
  for (int i : {1, 4, 2, 5, 3}) {
    ASSERT_EQ(t_->Go(i), 0) << i;
    EXPECT_EQ(t_->RecNo(), i);
    EXPECT_EQ(t_->Str("NAME"), name(i));
    EXPECT_DOUBLE_EQ(t_->GetDouble(F("PRICE")), i + 0.25);
    EXPECT_EQ(t_->GetLong(F("QTY")), i);
    EXPECT_EQ(QByteArray(t_->GetMemoStr(F("NOTE")), note(i).size()), note(i));
    EXPECT_EQ(t_->Str("UTEXT"), QStringLiteral("Ελ%1").arg(i));
  }
  ASSERT_EQ(t_->Go(2), 0);
  ASSERT_EQ(t_->AssignStr("NAME", QStringLiteral("EDITED")), 0);
  ASSERT_EQ(t_->Go(4), 0);  // posts
  ASSERT_EQ(t_->Go(2), 0);
  EXPECT_EQ(t_->Str("NAME"), u"EDITED");
  EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM %1 WHERE RECNO=2")).toString().trimmed(), u"EDITED");

  ASSERT_EQ(t_->AppendStart(0), 0);
  ASSERT_EQ(t_->Append(), 0);
  Scalar(QStringLiteral("DELETE FROM %1 WHERE RECNO=5"));
  ASSERT_EQ(t_->Go(5), 0);
  EXPECT_EQ(t_->RecNo(), 5);
  ASSERT_EQ(t_->Go(3), 0);
  EXPECT_EQ(t_->Str("NAME"), name(3));
}

// The pending values of one record must not leak into the next one, and an edit writes
// only the columns it changed.
TEST_P(FDRecords, EachRecordWritesOnlyItsOwnValues) {
  ASSERT_EQ(t_->AppendStart(0), 0);
  ASSERT_EQ(t_->AssignStr("NAME", QStringLiteral("FIRST")), 0);
  ASSERT_EQ(t_->AssignDouble("PRICE", 12.5), 0);
  ASSERT_EQ(t_->SetMemoN(F("NOTE"), "memo", 4), 0);
  ASSERT_EQ(t_->Append(), 0);
  ASSERT_EQ(t_->AppendStart(0), 0);
  ASSERT_EQ(t_->AssignStr("NAME", QStringLiteral("SECOND")), 0);
  EXPECT_DOUBLE_EQ(t_->Double("PRICE"), 0.0);  // the new record shows nothing of the last one
  ASSERT_EQ(t_->Append(), 0);
  EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT PRICE FROM %1 WHERE RECNO=2")).toDouble(), 0.0);
  EXPECT_TRUE(Scalar(QStringLiteral("SELECT NOTE FROM %1 WHERE RECNO=2")).toByteArray().isEmpty());
  EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT PRICE FROM %1 WHERE RECNO=1")).toDouble(), 12.5);

  // Another writer renames record 1; an edit of its quantity leaves the name alone.
  t_->Connection()->ExecSQL(QStringLiteral("UPDATE %1 SET NAME=? WHERE RECNO=1").arg(qn::QuoteName(t_->DialectKind(), name_)),
                            {QStringLiteral("OTHER")});
  ASSERT_EQ(t_->Go(1), 0);
  ASSERT_EQ(t_->AssignInt("QTY", 7), 0);
  ASSERT_EQ(t_->Write(1), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT QTY FROM %1 WHERE RECNO=1")).toInt(), 7);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM %1 WHERE RECNO=1")).toString().trimmed(), u"OTHER");
  EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM %1 WHERE RECNO=2")).toString().trimmed(), u"SECOND");
}

TEST_P(FDRecords, DeleteRecallPackAndZapWorkOnTheEmulationColumns) {
  AppendNames({"A", "B", "C", "D", "E", "F"});
  ASSERT_EQ(t_->Go(2), 0);
  ASSERT_EQ(t_->Delete(false), 0);
  EXPECT_EQ(t_->Deleted(), 1);
  ASSERT_EQ(t_->Go(3), 0);
  ASSERT_EQ(t_->Delete(false), 0);
  ASSERT_EQ(t_->Go(3), 0);
  EXPECT_EQ(t_->Deleted(), 1);
  ASSERT_EQ(t_->Delete(true), 0);
  EXPECT_EQ(t_->Deleted(), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DELETED<>0")).toInt(), 1);
  EXPECT_EQ(t_->RecCount(), 6);  // deleted records count until the pack

  ASSERT_EQ(t_->Pack(), 0);
  EXPECT_EQ(t_->RecCount(), 5);
  EXPECT_EQ(RecNos(), (std::vector<int>{1, 3, 4, 5, 6}));
  EXPECT_EQ(t_->Zap(5, 3), 0);
  EXPECT_EQ(RecNos(), (std::vector<int>{1, 3, 4, 5, 6}));
  EXPECT_EQ(t_->Zap(4, 5), 0);
  EXPECT_EQ(RecNos(), (std::vector<int>{1, 3, 6}));
  EXPECT_EQ(t_->RecCount(), 3);
  EXPECT_TRUE(boxes_.texts().isEmpty()) << boxes_.texts().join(u"\n").toStdString();
  // New records go on after the highest number ever given.
  AppendNames({"G"});
  EXPECT_GT(t_->RecNo(), 6);
}

TEST_P(FDRecords, APlainTableIsReadAndWrittenThroughItsOwnColumns) {
  const QString plain = QStringLiteral("PLAIN_%1").arg(UniqueSuffix());
  const QString quoted = qn::QuoteName(t_->DialectKind(), plain);
  t_->Connection()->ExecSchema({QStringLiteral("CREATE TABLE %1 (CODICE CHAR(10), NUM INTEGER)").arg(quoted)});
  t_->Connection()->ExecSQL(QStringLiteral("INSERT INTO %1 (CODICE, NUM) VALUES (?, ?)").arg(quoted), {QStringLiteral("X1"), 1});
  t_->Connection()->ExecSQL(QStringLiteral("INSERT INTO %1 (CODICE, NUM) VALUES (?, ?)").arg(quoted), {QStringLiteral("X2"), 2});
  TDbDataFD* p = db_.Open(plain, nullptr, nullptr, 0);
  ASSERT_NE(p, nullptr) << boxes_.texts().join(u"\n").toStdString();
  ASSERT_FALSE(p->IsDbfConverted());
  ASSERT_EQ(p->Top(), 0);
  EXPECT_EQ(p->Deleted(), 0);
  EXPECT_EQ(p->Delete(false), -1);
  EXPECT_EQ(p->Pack(), -1);
  EXPECT_EQ(p->Zap(1, 2), -1);
  EXPECT_EQ(p->Blank(), -1);
  ASSERT_EQ(p->Skip(1), 0);
  ASSERT_EQ(p->AssignStr("CODICE", QStringLiteral("Y2")), 0);
  ASSERT_EQ(p->Flush(), 0);
  EXPECT_EQ(t_->Connection()->ExecSQLScalar(QStringLiteral("SELECT CODICE FROM %1 WHERE NUM=2").arg(quoted)).toString().trimmed(),
            u"Y2");
  EXPECT_EQ(t_->Connection()->ExecSQLScalar(QStringLiteral("SELECT CODICE FROM %1 WHERE NUM=1").arg(quoted)).toString().trimmed(),
            u"X1");
  db_.Forget(p);
  DropAll(*t_, plain);
}

TEST_P(FDRecords, AppendOnAUniqueTagAddsToTheWholeTable) {
  const TAG4INFO tags[] = {{"TUNIQ", "NAME", nullptr, 25, 0}, {nullptr, nullptr, nullptr, 0, 0}};
  QString name;
  TDbDataFD* u = OpenCreating(db_, name, QStringLiteral("UNQ_"), kFields, tags);
  ASSERT_NE(u, nullptr) << boxes_.texts().join(u"\n").toStdString();
  for (const char* text : {"A", "A", "B"}) {
    ASSERT_EQ(u->AppendStart(0), 0);
    u->AssignStr("NAME", QString::fromLatin1(text));
    ASSERT_EQ(u->Append(), 0);
  }
  ASSERT_EQ(u->TagSelect("TUNIQ"), 0);
  ASSERT_EQ(u->Top(), 0);
  int grouped = 1;
  while (u->Skip(1) == 0) ++grouped;
  EXPECT_EQ(grouped, 2);  // one row per key
  ASSERT_EQ(u->AppendStart(0), 0);
  EXPECT_EQ(u->TagSelected(), nullptr);  // a grouped result has no rows to add to
  u->AssignStr("NAME", QStringLiteral("A"));
  ASSERT_EQ(u->Append(), 0);
  EXPECT_EQ(u->RecNo(), 4);
  EXPECT_EQ(u->RecCount(), 4);
  DropAll(*u, name);
}

INSTANTIATE_TEST_SUITE_P(Databases, FDRecords, ::testing::Values(Db::SQLite, Db::MySQL, Db::Firebird),
                         [](const auto& info) { return std::string(DbName(info.param)); });

// A large memo on MariaDB raises the server's packet limit for new sessions (ten times the
// memo, at most 500,000,000; nothing when the limit is already larger), and the session the
// table reconnects with groups as the first one did.
TEST(FDRecordsMariaDB, LargeMemoRaisesThePacketLimitAndReconnectsWithTheSameMode) {
  TBoxes boxes;
  TDatabase admin;
  QString reason, name;
  if (!admin.Setup(Db::MySQL, reason)) GTEST_SKIP() << reason.toStdString();
  TDbDataFD* a = OpenCreating(admin, name, QStringLiteral("PKT_"), kFields, nullptr);
  ASSERT_NE(a, nullptr);
  TFDConnection& server = *a->Connection();
  const QVariant oldPacket = server.ExecSQLScalar(QStringLiteral("SELECT @@GLOBAL.max_allowed_packet"));
  const QVariant oldMode = server.ExecSQLScalar(QStringLiteral("SELECT @@GLOBAL.sql_mode"));
  server.ExecSQL(QStringLiteral("SET GLOBAL sql_mode = 'ONLY_FULL_GROUP_BY'"));
  struct Case {
    int limit, memo, after;
  };
  for (const Case c : {Case{4194304, 4000000, 4194304}, Case{1048576, 4000000, 40000000},
                       Case{67108864, 70000000, 500000000}}) {
    SCOPED_TRACE(c.memo);
    server.ExecSQL(QStringLiteral("SET GLOBAL max_allowed_packet = %1").arg(c.limit));
    TDatabase db;  // a new session, which takes the limit just set
    ASSERT_TRUE(db.Setup(Db::MySQL, reason));
    TDbDataFD* t = db.Open(name, kFields, nullptr, 0);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->AppendStart(0), 0);
    const QByteArray memo(c.memo, 'x');
    // A character field takes the text cut to its width: only the limit is looked at here.
    EXPECT_EQ(t->SetMemoN(t->GetField("NAME"), memo.constData(), unsigned(memo.size())), 0);
    // The server keeps whole kilobytes of the limit it is given.
    EXPECT_EQ(server.ExecSQLScalar(QStringLiteral("SELECT @@GLOBAL.max_allowed_packet")).toInt(), c.after / 1024 * 1024);
    EXPECT_FALSE(t->Connection()->ExecSQLScalar(QStringLiteral("SELECT @@SESSION.sql_mode")).toString().contains(
        u"ONLY_FULL_GROUP_BY"));
    EXPECT_EQ(t->Append(), 0);
  }
  server.ExecSQL(QStringLiteral("SET GLOBAL max_allowed_packet = %1").arg(oldPacket.toLongLong()));
  server.ExecSQL(QStringLiteral("SET GLOBAL sql_mode = ?"), {oldMode});
  DropAll(*a, name);
  EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u"\n").toStdString();
}

}  // namespace
}  // namespace fdtest
