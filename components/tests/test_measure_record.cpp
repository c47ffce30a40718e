// Measurement records on a measurement table made through Tablekit122.so with the columns
// and kinds the quantity-survey program gives it: reset, save with placeholders, a data set's
// row read by field name, and the queries of Seek with their quoting.
#include "common/startup/currencies.h"
#include "common/text/format_settings.h"
#include "components/tables/measure_record.h"
#include "qn_box_log.h"
#include "qn_test_env.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

#include <QDate>
#include <QDateTime>
#include <QVariantMap>
#include <gtest/gtest.h>

using namespace qn::partkit;

namespace {

const FIELD4INFO kFields[] = {
    {"COD_VOC", 'C', 50, 0, 0},    {"COD_ASM", 'C', 50, 0, 0},    {"FLG_ASM", 'C', 1, 0, 0},
    {"FLG_STC", 'C', 1, 0, 0},     {"NOTE", 'C', 255, 0, 0},      {"DISEGNO", 'C', 255, 0, 0},
    {"QTA_IMP", 'N', 15, 3, 0},    {"QTA_CNS", 'N', 15, 3, 0},    {"QTA_PRC", 'N', 15, 3, 0},
    {"LAYER", 'C', 255, 0, 0},     {"UBICAZIONE", 'C', 255, 0, 0}, {"DEC_NOT", 'N', 10, 0, 0},
    {"PREZZO", 'N', 15, 4, 0},     {"DAT_MIS", 'D', 8, 0, 0},     {"LIB_MIS", 'N', 10, 0, 0},
    {"NUM_MIS", 'N', 10, 0, 0},     {"PAG_MIS", 'N', 10, 0, 0},     {"DEF_MIS", 'N', 10, 0, 0},
    {"SAL_MIS", 'N', 10, 0, 0},     {"REG_MIS", 'N', 10, 0, 0},     {"SEQ_DWG", 'N', 10, 0, 0},
    {"SEQ_LAY", 'N', 10, 0, 0},     {"SEQ_UBI", 'N', 10, 0, 0},     {"FLG_CAD", 'C', 1, 0, 0},
    {"NEW_MIS", 'N', 10, 0, 0},     {"PRC_LST", 'C', 64, 0, 0},    {"CODICE2", 'C', 50, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"TAG01", "COD_VOC", nullptr, 0, 0},
                          {"TAG02", "COD_VOC+COD_ASM", nullptr, 0, 0},
                          {"TAG03", "COD_ASM+COD_VOC", nullptr, 0, 0},
                          {"TAG04", "STR(SEQ_DWG,10)", nullptr, 0, 0},
                          {"TAG05", "FLG_ASM+COD_VOC", nullptr, 0, 0},
                          {"TAG06", "CODICE2", nullptr, 0, 0},
                          {"TAG07", "COD_ASM", nullptr, 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};

class MeasureTable : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString dir = qntest::freshDir("measures");
    ASSERT_TRUE(qn::OpenTableChecked(table, kFields, kTags, dir + "/Misure.dbf", dir + "/Misure.cdx", 0));
  }
  void TearDown() override { qn::DbfClose(table); }
  DBDATA table = nullptr;
};

QString Pad(const QString& text, int width) { return text.leftJustified(width, u' ', true); }

}  // namespace

TEST_F(MeasureTable, ResetSaveAndReadBack) {
  TRecordDDMExt record;
  EXPECT_EQ(record.SEQ_DWG, 999999);
  EXPECT_EQ(record.SEQ_LAY, 999999);
  EXPECT_EQ(record.SEQ_UBI, 999999);
  EXPECT_EQ(record.FLG_ASM, "0");
  EXPECT_EQ(record.FLG_STC, "0");
  EXPECT_TRUE(record.IsVoceMisura());
  record.COD_VOC = "V1";
  record.COD_ASM = "NUOVO";
  record.CODICE2 = "ART1";
  record.PRC_LST = "Base";
  record.QTA_IMP = 2.5;
  record.DAT_MIS = qn::DateToDateTime(QDate(2026, 3, 4));
  record.Add(table);
  EXPECT_EQ(record.DISEGNO, "generico");
  EXPECT_EQ(record.LAYER, "generico");
  EXPECT_EQ(record.UBICAZIONE, "generica");

  // A row that already belongs to an assembly keeps it.
  ASSERT_EQ(qn::DbfAppendBlank(table), 0);
  qn::DbfSetStr(table, "COD_ASM", "GRUPPO");
  record.Save(table);
  d4append(table);

  ASSERT_EQ(d4top(table), 0);
  TRecordDDMExt first;
  first.Load(table);
  EXPECT_EQ(first.COD_ASM, "NUOVO");
  EXPECT_EQ(first.DISEGNO, "generico");
  EXPECT_EQ(first.UBICAZIONE, "generica");
  EXPECT_EQ(first.QTA_IMP, 2.5);
  EXPECT_EQ(first.CODICE2, "ART1");
  EXPECT_EQ(first.PRC_LST, "Base");
  EXPECT_EQ(first.SEQ_DWG, 999999);
  EXPECT_EQ(qn::DateTimeToDate(first.DAT_MIS), QDate(2026, 3, 4));
  EXPECT_EQ(first.REC_NO, 1);
  ASSERT_EQ(d4skip(table, 1), 0);
  TRecordDDMExt second;
  second.Load(table);
  EXPECT_EQ(second.COD_ASM, "GRUPPO");
  EXPECT_TRUE(first.GotoRecNo(table));
  EXPECT_EQ(d4recNo(table), 1);
}

TEST(MeasureRecord, LoadsADataSetRowByFieldName) {
  qn::TValuta euro(false);
  euro.DecimaliImporti = 2;
  const QVariantMap row{{"COD_VOC", "V1   "},          {"COD_ASM", QVariant()},   {"FLG_ASM", "1"},
                        {"NOTE", "nota  "},            {"QTA_IMP", 2.5},          {"QTA_CNS", "3.25"},
                        {"PREZZO", 12.3456},           {"DAT_MIS", QDate(2026, 3, 4)},
                        {"LIB_MIS", 7},                {"SEQ_DWG", 4.0},          {"NEW_MIS", "1"},
                        {"DEC_NOT", "not a number"}};
  TRecordDDMExt record(&euro);
  record.REC_NO = 5;
  record.Load([&](const QString& name) { return row.value(name); });
  EXPECT_EQ(record.COD_VOC, "V1");
  EXPECT_EQ(record.COD_ASM, "");
  EXPECT_TRUE(record.IsVoceCorpo());
  EXPECT_EQ(record.FLG_STC, "");  // a missing field is empty, as a missing column
  EXPECT_EQ(record.NOTE, "nota");
  EXPECT_EQ(record.QTA_IMP, 2.5);
  EXPECT_EQ(record.QTA_CNS, 3.25);
  EXPECT_DOUBLE_EQ(record.PREZZO, 12.35);
  EXPECT_EQ(qn::DateTimeToDate(record.DAT_MIS), QDate(2026, 3, 4));
  EXPECT_EQ(record.LIB_MIS, 7);
  EXPECT_EQ(record.SEQ_DWG, 4);
  EXPECT_EQ(record.SEQ_LAY, 0);
  EXPECT_TRUE(record.IsNuovaMisura());
  EXPECT_EQ(record.DEC_NOT, 0);
  EXPECT_EQ(record.REC_NO, 0);

  // The date as the field holds it: none stays 0, a date column's text is read too.
  const struct {
    QVariant value;
    QDate date;
  } dates[] = {{QVariant(), QDate()}, {"", QDate()}, {"20251231", QDate(2025, 12, 31)},
               {QDateTime(QDate(2024, 2, 29), QTime(10, 30)), QDate(2024, 2, 29)},
               {qn::DateToDateTime(QDate(2020, 1, 2)), QDate(2020, 1, 2)}};
  for (const auto& c : dates) {
    record.Load([&](const QString& name) { return name == "DAT_MIS" ? c.value : QVariant(); });
    if (c.date.isValid()) EXPECT_EQ(qn::DateTimeToDate(record.DAT_MIS), c.date) << c.value.toString().toStdString();
    else EXPECT_EQ(record.DAT_MIS, 0) << c.value.toString().toStdString();
  }
}

TEST_F(MeasureTable, SeekQueriesTheKeyOfTheTag) {
  TRecordDDMExt record;
  record.COD_VOC = "ab";
  record.COD_ASM = "A1";
  record.CODICE2 = "ab";
  record.Add(table);

  const QString texts = ".AND.UPPER(DISEGNO)=\"" + Pad("GENERICO", 255) + "\".AND.UPPER(LAYER)=\"" +
                        Pad("GENERICO", 255) + "\".AND.UPPER(UBICAZIONE)=\"" + Pad("GENERICA", 255) +
                        "\".AND.UPPER(NOTE)=\"" + Pad("", 255) + "\"";
  // The assembly's key compares the code in upper case, so the row of "ab" is not found.
  EXPECT_FALSE(record.Seek(table, "TAG03"));
  EXPECT_EQ(record.Query(), "COD_ASM=\"" + Pad("A1", 50) + "\".AND.COD_VOC=\"" + Pad("AB", 50) + "\"" + texts);
  EXPECT_TRUE(record.Seek(table, ""));
  EXPECT_EQ(record.Query(), "COD_VOC=\"" + Pad("ab", 50) + "\"" + texts);
  EXPECT_FALSE(record.SeekNext());

  // Another tag has no key clause: no query, however often it is asked.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(record.Seek(table, "TAG05"));
    EXPECT_TRUE(record.Query().isEmpty());
  }

  // A dated entry adds the date; a note with a double quote is quoted with apostrophes.
  record.DAT_MIS = qn::DateToDateTime(QDate(2026, 1, 31));
  record.NOTE = "2\" tubo";
  EXPECT_FALSE(record.Seek(table, "TAG01"));
  EXPECT_TRUE(record.Query().contains("UPPER(NOTE)='" + Pad("2\" TUBO", 255) + "'.AND.DTOS(DAT_MIS)=\"20260131\""))
      << record.Query().toStdString();
  EXPECT_TRUE(record.Query().endsWith("DTOS(DAT_MIS)=\"20260131\""));

  // Both kinds of quote: the square brackets, and the query still matches only this note.
  record.NOTE = "l'asta 2\"";
  EXPECT_FALSE(record.Seek(table, "TAG01"));
  EXPECT_TRUE(record.Query().contains("UPPER(NOTE)=[" + Pad("L'ASTA 2\"", 255) + "]"));
}

// Loading the row a Seek found frees the Seek's relation, which nothing would free later:
// the table library no longer knows its handle, and SeekNext then has none to move.
TEST_F(MeasureTable, ALoadAfterASeekFreesItsRelation) {
  struct TProbe : TRecordDDMExt {
    DBRELATE Relation() const { return FRelate; }
  } record;
  record.COD_VOC = "V1";
  record.Add(table);
  record.Add(table);
  ASSERT_TRUE(record.Seek(table, ""));
  const DBRELATE relation = record.Relation();
  ASSERT_NE(relation, nullptr);
  EXPECT_GE(relate4skip(relation, 0), 0);  // a handle the library knows
  record.Load(table);
  EXPECT_EQ(record.COD_VOC, "V1");
  EXPECT_EQ(record.Relation(), nullptr);
  EXPECT_EQ(relate4skip(relation, 0), -1);  // freed: no longer one of its handles
  EXPECT_FALSE(record.SeekNext());
}

TEST_F(MeasureTable, AValueNoDelimiterCanHoldIsRefused) {
  TRecordDDMExt record;
  record.COD_VOC = "X";
  record.Add(table);
  qntest::BoxLog log;
  record.NOTE = "a'b\"c[d]";
  EXPECT_FALSE(record.Seek(table, "TAG01"));
  EXPECT_TRUE(record.Query().isEmpty());
  ASSERT_EQ(log.boxes.size(), 1);
  EXPECT_TRUE(log.boxes[0].contains("Il filtro non deve contenere contemporaneamente apici e doppi apici."));
  // A code with all three is refused as well, before any text clause.
  record.NOTE.clear();
  record.COD_VOC = "\"'[";
  EXPECT_FALSE(record.Seek(table, "TAG02"));
  EXPECT_EQ(log.boxes.size(), 2);
}
