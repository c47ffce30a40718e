// The project tables the engine reads, on tables written through the table library's
// exports and read back by an outside DBF reader: the code descriptions of D_020.DBF and the
// symbol records of LIB001.ITA.
#include "common/settings/registry_routines.h"
#include "engine/env/project_tables.h"
#include "engine/env/suite_paths.h"
#include "platform/win/file_names.h"
#include "platform/win/library_loader.h"

#include "project_table_writer.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Protected inheritance puts the table writer's helpers in reach of the test bodies, which gtest
// derives from this fixture, so a test writes a table and reads it back through the engine without
// a writer object of its own.
class ProjectTables : public ::testing::Test, protected engine_test::TProjectTableWriter {
 protected:
  // Runs once before the first test and not before each, so the tests share the folder and
  // whatever tables are written there.
  static void SetUpTestSuite() { engine_test::UseFreshCommonFolder(); }
  // A fatal failure in SetUp keeps gtest from running the test body, so no table call is made
  // after a failed Load.
  void SetUp() override { ASSERT_TRUE(Load()); }
};

TEST_F(ProjectTables, CodeDescriptionsByThreeCharacterKeys) {
  // The rows are deliberately out of key order, and "7" is a prefix of "77": a seek with an
  // unpadded key could stop at the wrong one.
  const QString path = Fill(u"D_020.DBF", {{{u"COD_COS", QStringLiteral("7")}, {u"DES_COS", QStringLiteral("Sette")}},
                                           {{u"COD_COS", QStringLiteral("ABC")}, {u"DES_COS", QStringLiteral("Abici")}},
                                           {{u"COD_COS", QStringLiteral("77")}, {u"DES_COS", QStringLiteral("Settantasette")}}});
  ASSERT_FALSE(path.isEmpty());
  // The outside reader goes first, so a wrongly written table shows up here and not as a wrong
  // answer of GetCodeDescription below.
  EXPECT_EQ(ReadByDbfread(path, QStringLiteral("COD_COS,DES_COS")).toStdString(),
            "COD_COS=7;DES_COS=Sette\nCOD_COS=ABC;DES_COS=Abici\nCOD_COS=77;DES_COS=Settantasette");
  EXPECT_EQ(GetCodeDescription(QStringLiteral("7")), QStringLiteral("Sette")) << "\"7\" seeks \"7  \", not \"77\"";
  EXPECT_EQ(GetCodeDescription(QStringLiteral("ABCD")), QStringLiteral("Abici")) << "seeks ABC";
  EXPECT_EQ(GetCodeDescription(QStringLiteral("XYZW")), QStringLiteral("XYZ")) << "no description: the key";
  EXPECT_EQ(GetCodeDescription(QStringLiteral("Q")), QStringLiteral("Q  "));
  // An empty code is not padded: the answer is empty, not three blanks as the "Q" case might
  // suggest.
  EXPECT_EQ(GetCodeDescription(QString()), QString());
}

TEST_F(ProjectTables, SymbolRecordsOfTheLibrary) {
  // KM02 stores an ELV_INS of 4 with SETUP 1, so the 0 expected for it further down can only come
  // from the reading, not from an empty field.
  Fill(u"LIB001.ITA", {{{u"FUNZIONE", QStringLiteral("KM01")},
                        {u"SETUP", QStringLiteral("2")},
                        {u"PERCORSO", QStringLiteral("LIB3\\")},
                        {u"SCALA", QStringLiteral("1.5")},
                        {u"ROTAZIONE", QStringLiteral("90")},
                        {u"TAG_AUT", QStringLiteral("1")},
                        {u"TIP_SIM", QStringLiteral("7")},
                        {u"ELV_CHK", QStringLiteral("1")},
                        {u"ELV_INS", QStringLiteral("2.5")},
                        {u"LAYER", QStringLiteral("SIMBOLI")}},
                       {{u"FUNZIONE", QStringLiteral("KM02")}, {u"SETUP", QStringLiteral("1")}, {u"ELV_INS", QStringLiteral("4")}}});
  // Raised by hand beforehand, so that the 0 checked after the read proves that finding the record
  // clears it.
  SymbolMissingFlag() = 1;
  EXPECT_EQ(ReadLibrarySymbol(QStringLiteral("km01")), 0) << "the upper-case code found by the second seek";
  const TQnSymbolRecord& r = SymbolRecord();
  EXPECT_EQ(r.FUNZIONE, QStringLiteral("KM01"));
  EXPECT_EQ(r.PERCORSO, QStringLiteral("LIB3\\"));
  EXPECT_EQ(r.SCALA, 1.5);
  EXPECT_EQ(r.ROTAZIONE, 90);
  EXPECT_EQ(r.TAG_AUT, 1);
  EXPECT_EQ(r.TIP_SIM, 7);
  EXPECT_EQ(r.ELV_CHK, 1);
  EXPECT_EQ(r.ELV_INS, 2.5);
  EXPECT_EQ(r.LAYER, QStringLiteral("SIMBOLI"));
  EXPECT_EQ(SymbolMissingFlag(), 0);
  EXPECT_EQ(ReadLibrarySymbol(QStringLiteral("KM02")), 0);
  EXPECT_EQ(SymbolRecord().ELV_INS, 0) << "elevations only for set-up 2";

  // Missing from the table: the defaults of a library block.
  SymbolMissingFlag() = 1;
  // A code with neither a row nor a block file answers 1 and leaves the flag raised, yet the
  // record is still filled, here with SETUP 9 and the folder LIB\.
  EXPECT_EQ(ReadLibrarySymbol(QStringLiteral("nuovo")), 1);
  EXPECT_EQ(SymbolRecord().PERCORSO, QStringLiteral("LIB\\"));
  EXPECT_EQ(SymbolRecord().FUNZIONE, QStringLiteral("nuovo")) << "the caller's code, not upper-cased";
  EXPECT_EQ(SymbolRecord().SETUP, QStringLiteral("9"));
  EXPECT_EQ(SymbolRecord().ATTRIBUTI, QStringLiteral("1"));
  EXPECT_EQ(SymbolRecord().SCALA, 1);
  EXPECT_EQ(SymbolMissingFlag(), 1);
  const QString lib = SuitePaths().LibraryDir + QStringLiteral("LIB3");
  ASSERT_TRUE(QDir().mkpath(lib));
  // The third outcome: no row, but a block file in a library folder. The answer is 0, SETUP is 1
  // instead of 9, and the flag left at 1 by the miss above goes back to 0.
  qntest::writeFile(lib + QStringLiteral("/010101.dwg"), "block");
  EXPECT_EQ(ReadLibrarySymbol(QStringLiteral("010101")), 0) << "its block file exists";
  EXPECT_EQ(SymbolRecord().PERCORSO, QStringLiteral("LIB3\\")) << "the folder it was found in";
  EXPECT_EQ(SymbolRecord().SETUP, QStringLiteral("1"));
  EXPECT_EQ(SymbolRecord().TAGLI, 1);
  EXPECT_EQ(SymbolRecord().DIREZIONE, QStringLiteral("0"));
  EXPECT_EQ(SymbolRecord().LUNGHEZZA, 3);
  EXPECT_EQ(SymbolMissingFlag(), 0);
  // KM01 is in the table file, but unlike ReadLibrarySymbol this call works on a table that is
  // already open, so it answers 1.
  EXPECT_EQ(ReadSymbolRecord(QStringLiteral("KM01")), 1) << "no symbol table open";
}

// PROJECT.UPE of a loads/supply file: keys sought in the TAG01 order or located among cached
// updates.
TEST_F(ProjectTables, ProjectTableKeys) {
  const QString upe = qntest::freshDir(QStringLiteral("impianti")) + QStringLiteral("/Prova.upex");
  void* table = nullptr;
  ASSERT_EQ(dbOpen(u"PROJECT.UPE", &table, reinterpret_cast<const char16_t*>(upe.utf16()), 0), 0);
  for (const char16_t* name : {u"COMP1", u"COMP22"}) {
    // The order matters: appendStart begins the record, assign fills its field and append stores
    // it.
    appendStart(table, 0);
    assign(table, u"RAG_UTE", name);
    append(table);
  }
  close(&table);
  EXPECT_TRUE(ProjectProfileExists(upe));

  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "cached updates" : "TAG01");
    ASSERT_TRUE(OpenProjectUpeTable(table, upe, cached));
    // The prefix D_ is dropped before the seek, so D_COMP1 finds the row COMP1; D_ alone leaves
    // nothing to look for and finds no row.
    EXPECT_TRUE(SeekTableKey(table, QStringLiteral("D_COMP1")));
    EXPECT_TRUE(SeekTableKey(table, QStringLiteral("COMP22")));
    EXPECT_EQ(GetFieldString(table, QStringLiteral("RAG_UTE")).trimmed(), QStringLiteral("COMP22"));
    EXPECT_FALSE(SeekTableKey(table, QStringLiteral("COMP3")));
    EXPECT_EQ(SeekTableKey(table, QStringLiteral("D_")), false);
    close(&table);
  }
  EXPECT_FALSE(SeekTableKey(nullptr, QStringLiteral("COMP1")));
  // The handle must also come out null, so that a caller can test it after a failed open.
  EXPECT_FALSE(OpenProjectUpeTable(table, QString(), false)) << "no drawing, no project file";
  EXPECT_EQ(table, nullptr);
}

}  // namespace
