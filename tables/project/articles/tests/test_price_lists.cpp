// Price lists: the price arithmetic of items and analysis rows as tables of cases, the code
// routines, db110 and db196 opened in their price-list folder (refused names create
// nothing), rows written through TRecord110 and read back by dbfread, and the document
// files of articles.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>

#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "common/startup/currencies.h"
#include "project_helpers.h"
#include "qn_test_env.h"
#include "tables/project/articles/article_details.h"
#include "tables/project/articles/article_tables.h"
#include "tables/project/articles/document_links.h"
#include "tables/project/articles/price_list_analysis.h"
#include "tables/project/articles/price_list_items.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

using namespace qn;

namespace {

QString UseFolders(const QString& name) {
  const QString folder = qntest::freshDir(name);
  TPathTable paths = Paths();
  paths.CommonDir = folder;
  paths.DatabaseDir = folder + QStringLiteral("/Database");
  paths.DocsDir = folder + QStringLiteral("/Docs");
  paths.MainIniFile = folder + QStringLiteral("/Dalvoro.ini");
  for (const QString& dir : {paths.DatabaseDir, paths.DocsDir}) QDir().mkpath(dir);
  SetPaths(paths);
  return folder;
}

TValuta Euro() {
  TValuta v(false);
  v.Decimali = 2;
  v.DecimaliImporti = 2;
  v.DecimaliImportiAnalisi = 2;
  return v;
}

QStringList FilesBelow(const QString& folder) {
  QStringList out;
  QDir dir(folder);
  for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    out << info.fileName();
    if (info.isDir())
      for (const QString& sub : FilesBelow(info.filePath())) out << info.fileName() + u'/' + sub;
  }
  return out;
}

}  // namespace

TEST(PriceArithmetic, GrossAndNetOfEveryClass) {
  TValuta euro = Euro();
  const struct {
    double price, spese, utili;
    double lordo, netto;
  } cases[] = {
      {100, 10, 20, 132.00, 75.75},  // 100/1.2 = 83.33, /1.1 = 75.75
      {132, 10, 20, 174.24, 100.00},
      {10.005, 0, 0, 10.01, 10.01},  // a binary near-half rounds up
      {0, 10, 20, 0, 0},
      {-100, 10, 20, -132.00, -75.75},
  };
  for (const auto& c : cases) {
    for (int n = 1; n <= 5; ++n) {
      TRecord110 r(&euro);
      r.SetPrezzo(n, c.price);
      r.SPE_GE[n - 1] = c.spese;
      r.UTI_IM[n - 1] = c.utili;
      EXPECT_EQ(r.Decimali(), 2);
      EXPECT_DOUBLE_EQ(r.PrezzoLordo(n), c.lordo) << c.price << " class " << n;
      EXPECT_DOUBLE_EQ(r.PrezzoNettoClasse(n), c.netto) << c.price << " class " << n;
      EXPECT_DOUBLE_EQ(r.GetPrezzoNetto(n), c.netto);
    }
  }
  EXPECT_DOUBLE_EQ(TRecordVoce::PrezzoNetto(132, 10, 20, 2), 100.0);
}

TEST(PriceArithmetic, BlockedClassesIgnoreTheirSettersUntilSuspended) {
  TValuta euro = Euro();
  TRecord110 r(&euro);
  r.SetPrezzo(2, 50);
  r.SetData(2, 45000);
  r.FLG_LCK = 2;  // class 2
  r.SetPrezzo(2, 70);
  r.SetData(2, 46000);
  r.SetPrezzo(3, 30);
  EXPECT_DOUBLE_EQ(r.Prezzo(2), 50);
  EXPECT_DOUBLE_EQ(r.Data(2), 45000);
  EXPECT_DOUBLE_EQ(r.Prezzo(3), 30);
  EXPECT_TRUE(r.IsPrezzoBloccato(2));
  r.AbilitaPrezziBloccati();
  r.SetPrezzo(2, 70);
  EXPECT_DOUBLE_EQ(r.Prezzo(2), 70);
  r.RipristinaPrezziBloccati();
  EXPECT_EQ(r.FLG_LCK, 2);
  r.SetPrezzo(2, 90);
  EXPECT_DOUBLE_EQ(r.Prezzo(2), 70);
  // Only classes 1..8 survive a suspend and restore.
  r.BloccaPrezzo(8);
  r.FLG_LCK |= 1 << 9;
  r.AbilitaPrezziBloccati();
  r.RipristinaPrezziBloccati();
  EXPECT_EQ(r.FLG_LCK, 2 | 128);
  r.SBloccaPrezzo(2);
  EXPECT_FALSE(r.IsPrezzoBloccato(2));
}

TEST(PriceArithmetic, NullPricesLevelsAndConversion) {
  TValuta euro = Euro();
  TValuta lira(true);
  lira.Conversione = 1936.27;
  lira.Calc = 1;
  lira.Decimali = 0;
  lira.DecimaliImporti = 0;
  for (int n = 1; n <= 5; ++n) {
    TRecord110 r(&euro);
    EXPECT_TRUE(r.PrezziNulli());
    r.SetPrezzo(n, 0.001);
    EXPECT_FALSE(r.PrezziNulli()) << n;
  }
  // An item converts as an amount, blocked classes included; its lock stays.
  TRecord110 item(&euro);
  item.SetPrezzo(1, 10);
  item.SetPrezzo(4, 1.5);
  item.BloccaPrezzo(4);
  item.Convert(lira);
  EXPECT_DOUBLE_EQ(item.Prezzo(1), 19363);
  EXPECT_DOUBLE_EQ(item.Prezzo(4), 2904);
  EXPECT_TRUE(item.IsPrezzoBloccato(4));
  // A level is neither rounded nor converted.
  TRecord110 level(&euro);
  level.SetIsLivello(true);
  level.SetPrezzo(1, 1.234567);
  EXPECT_EQ(level.GetTPrezzo(), TPrezzo::tpNull);
  EXPECT_EQ(level.Decimali(), 5);
  level.RoundPrices();
  level.Convert(lira);
  EXPECT_DOUBLE_EQ(level.Prezzo(1), 1.234567);
  // A plain item without currency keeps 5 decimals and converts nothing.
  TRecordVoce plain(nullptr);
  plain.SetPrezzo(1, 2);
  plain.Convert(lira);
  EXPECT_DOUBLE_EQ(plain.Prezzo(1), 2);
  EXPECT_EQ(plain.Decimali(), 5);
}

TEST(PriceArithmetic, ReadingAndCopyingNeverInventDates) {
  TValuta euro = Euro();
  TRecord110 source(&euro);
  source.COD_VOC = QStringLiteral("V1");
  source.SetData(1, 45000);
  source.SetPrezzo(3, 12.5);
  source.SetDES_BRV(QStringLiteral("a\tb\rc"));
  source.IMG_VOC = QByteArray("\x89PNG", 4);
  EXPECT_EQ(source.Data(3), 0);
  TRecord110 target(&euro);
  target.FLG_LCK = 4;  // the target's own lock on class 3 does not stop the copy
  target.Assign(source);
  EXPECT_EQ(source.Data(3), 0);
  EXPECT_EQ(target.Data(3), 0);
  EXPECT_EQ(target.Data(1), 45000);
  EXPECT_DOUBLE_EQ(target.Prezzo(3), 12.5);
  EXPECT_EQ(target.FLG_LCK, 4);
  EXPECT_EQ(target.DES_BRV(), QStringLiteral("ab c"));
  EXPECT_EQ(target.IMG_VOC, source.IMG_VOC);
}

TEST(PriceAnalysis, RowPricesAndFlags) {
  TValuta euro = Euro();
  euro.DecimaliImportiAnalisi = 2;
  TRecord196 row;
  row.FValuta = &euro;
  row.Clear();
  EXPECT_EQ(row.FValuta, &euro);
  EXPECT_TRUE(row.IsArticolo());
  row.SetVoceAnalisi();
  row.UTI_IM3 = 25;
  row.SetPRE(3, 100, 0);
  EXPECT_DOUBLE_EQ(row.PRE_003, 80.00);
  row.SetPRE(3, 100, 1);
  EXPECT_DOUBLE_EQ(row.PRE_003, 100);

  // Reading price 1 of an article does not touch the row.
  TRecord196 article;
  article.FValuta = &euro;
  article.Clear();
  article.FPRE_001 = 132;
  article.SPE_GE1 = 10;
  article.UTI_IM1 = 20;
  EXPECT_DOUBLE_EQ(article.GetPRE_001(), 100);
  EXPECT_DOUBLE_EQ(article.GetPRE_001(), 100);
  EXPECT_DOUBLE_EQ(article.SPE_GE1, 10);
  EXPECT_DOUBLE_EQ(article.UTI_IM1, 20);
  article.SetPRE_001(132);
  EXPECT_DOUBLE_EQ(article.FPRE_001, 100);
  EXPECT_EQ(article.SPE_GE1, 0);

  TRecord196 f;
  f.SetPercentualeTipo(true);
  EXPECT_EQ(f.FLG_PRC, kPrcPercentuale);
  EXPECT_TRUE(f.IsPercentualeTipo());
  f.SetPercentualeTipo(false);
  EXPECT_EQ(f.FLG_PRC, kPrcPercentuale | kPrcPrecedenti);
  EXPECT_TRUE(f.IsPercentualePrecedenti());
  f.FLG_PRC |= kPrcTutti;
  EXPECT_TRUE(f.IsPercentualeTutti());
  f.SetCaratteristico(true);
  f.SetEsclusoPercentuale(true);
  EXPECT_EQ(f.FLG_PRC, 31);
  f.SetPercentuale(false);
  EXPECT_FALSE(f.IsPercentualeTutti());
  EXPECT_FALSE(f.IsPercentualePrecedenti());
}

TEST(PriceListCodes, LevelsReferencesAndDescriptions) {
  const struct {
    const char* code;
    const char* parent;
  } levels[] = {{"01.02.03", "01.02"}, {"01", ""}, {"", ""}, {"01.", "01"}};
  for (const auto& c : levels) EXPECT_EQ(ParentLevelCode(c.code, u'.'), QString::fromUtf8(c.parent)) << c.code;

  const struct {
    const char* text;
    const char* code;
    const char* list;
  } refs[] = {{"A1@Base@x", "A1", "Base"}, {"A1", "A1", ""}, {"@Base", "", "Base"}, {"A1@", "A1", ""}};
  for (const auto& c : refs) {
    QString code, list = QStringLiteral("stale");
    SplitPriceListCode(c.text, code, list);
    EXPECT_EQ(code, QString::fromUtf8(c.code)) << c.text;
    EXPECT_EQ(list, QString::fromUtf8(c.list)) << c.text;
  }

  EXPECT_EQ(CleanDescription(QStringLiteral("A\r\nB")), QStringLiteral("A B"));
  EXPECT_EQ(CleanDescription(QStringLiteral("x\ty\x7f\x01z")), QStringLiteral("xyz"));
  EXPECT_EQ(CleanDescription(QStringLiteral("Quadro è ok")), QStringLiteral("Quadro è ok"));
}

TEST(PriceListTables, OpenInTheirFolderAndRefuseNamesLeavingIt) {
  const QString folder = UseFolders(QStringLiteral("pricelist_open"));
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(d4open_db110(t, c, QStringLiteral("Base")));
  DbfClose(t, c);
  ASSERT_TRUE(d4open_db196(t, c, QStringLiteral("Base"), folder + u'/', 0));
  DbfClose(t, c);
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Listini/Base/db110.dbf")));
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Listini/Base/db110.cdx")));
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Listini/Base/db196.dbf")));
  const QStringList before = FilesBelow(folder);

  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "C:x", "/abs", "x\ny"}) {
    EXPECT_FALSE(d4open_db110(t, c, QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(t, nullptr);
    EXPECT_FALSE(d4open_db196(t, c, QString::fromUtf8(bad), folder, 0)) << bad;
  }
  // Only the debug switch makes a refusal speak.
  {
    win::ScriptedMessagePresenter presenter;
    EXPECT_FALSE(d4open_db110(t, c, QString()));
    EXPECT_TRUE(ptest::Texts(presenter).isEmpty());
    RegWriteInt(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("QnDebug"), 1);
    EXPECT_FALSE(d4open_db110(t, c, QString()));
    EXPECT_FALSE(d4open_db110(t, c, QStringLiteral("..")));
    RegWriteInt(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("QnDebug"), 0);
    EXPECT_EQ(ptest::Texts(presenter), (QStringList{QStringLiteral("Called d4open_db110_ex with empty PriceListName"),
                                                    QStringLiteral("Nome di listino non valido: ..")}));
  }
  // A lookup opens only an existing list.
  EXPECT_FALSE(OpenExistingDb110(t, c, QStringLiteral("Nuovo")));
  ASSERT_TRUE(OpenExistingDb110(t, c, QStringLiteral("Base")));
  DbfClose(t, c);
  EXPECT_EQ(FilesBelow(folder), before);
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/x")));
}

TEST(PriceListTables, ItemsRoundTripThroughTheTableAndDbfread) {
  const QString folder = UseFolders(QStringLiteral("pricelist_rows"));
  TValuta euro = Euro();
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(d4open_db110(t, c, QStringLiteral("Base")));
  ASSERT_TRUE(TRecord110::AddLevelFlush(t, QStringLiteral("01")));

  TRecord110 item(&euro);
  item.COD_VOC = QStringLiteral("01.001");
  item.COD_PAD = QStringLiteral("01");
  item.FLG_CAT = QStringLiteral("CAT");
  item.FLG_SIC = 1;
  item.FLG_ASM = QStringLiteral("0");
  item.SetDES_BRV(QStringLiteral("Interruttore è bipolare"));
  item.SetDES_SC1(QStringLiteral("uno"));
  item.SetDES_SC2(QStringLiteral("due"));
  item.DES_EST = QStringLiteral("Esteso\r\nsu due righe");
  item.UNI_MIS = QStringLiteral("nr");
  item.ORE_001 = 1.25;
  item.FLG_DOC = 3;
  item.FLG_TIP = 7;
  item.FLG_ASS = 1;
  item.FLG_PRF = 9;
  item.IMG_VOC = QByteArray("\x89PNG\r\n\x1a\n\0\1\2", 11);
  item.DES_RTF = QByteArray("{\\rtf1 x}");
  for (int n = 1; n <= 5; ++n) {
    item.SetPrezzo(n, 10.0 * n + 0.123);  // rounded to 2 decimals on save
    item.DES_PR[n - 1] = QStringLiteral("P%1").arg(n);
    item.INC_MA[n - 1] = n;
    item.INC_SI[n - 1] = n + 0.5;
    item.SPE_GE[n - 1] = 10;
    item.UTI_IM[n - 1] = 20 + n;
  }
  item.SetData(2, DateToDateTime(QDate(2024, 3, 15)));
  item.FLG_LCK = 16;  // class 5 keeps its unrounded price
  ASSERT_TRUE(item.AddFlush(t));
  EXPECT_DOUBLE_EQ(item.Prezzo(1), 10.12);

  TRecord110 back(&euro);
  back.COD_VOC = item.COD_VOC;
  back.FLG_VOC = QStringLiteral("0");
  ASSERT_TRUE(back.Seek(t));
  back.Load(t);
  EXPECT_EQ(back.COD_PAD, QStringLiteral("01"));
  EXPECT_EQ(back.DES_BRV(), item.DES_BRV());
  EXPECT_EQ(back.DES_EST, item.DES_EST);
  EXPECT_EQ(back.IMG_VOC, item.IMG_VOC);
  EXPECT_EQ(back.DES_RTF, item.DES_RTF);
  EXPECT_EQ(back.FLG_PRF, 9);
  EXPECT_EQ(back.FLG_LCK, 16);
  EXPECT_EQ(back.Data(1), 0);
  EXPECT_EQ(back.Data(2), DateToDateTime(QDate(2024, 3, 15)));
  for (int n = 1; n <= 5; ++n) EXPECT_DOUBLE_EQ(back.Prezzo(n), item.Prezzo(n)) << n;

  // SeekAdd overwrites the row of the same code, appends a new code, ignores an empty one.
  back.SetPrezzo(1, 99);
  ASSERT_TRUE(back.SeekAdd(t));
  TRecord110 other(&euro);
  other.COD_VOC = QStringLiteral("01.002");
  other.COD_PAD = QStringLiteral("01");
  ASSERT_TRUE(other.SeekAdd(t));
  TRecord110 empty(&euro);
  EXPECT_FALSE(empty.SeekAdd(t));
  DbfFlushUnlock(t);
  EXPECT_EQ(DbfCountRecords(t), 3);
  DbfClose(t, c);

  const QString rows = ptest::Python(
      QStringLiteral("import sys, dbfread\n"
                     "t = dbfread.DBF(sys.argv[1], encoding='utf-8', char_decode_errors='surrogateescape')\n"
                     "for r in t:\n"
                     "    img = r['IMG_VOC']\n"
                     "    img = img.encode('utf-8', 'surrogateescape').hex() if img else repr(img)\n"
                     "    print('|'.join([r['COD_VOC'], r['COD_PAD'], r['FLG_VOC'], r['FLG_CAT'], str(r['FLG_SIC']),\n"
                     "        str(r['FLG_PRF']), r['DES_BRV'], r['DES_SC1'], r['DES_SC2'], repr(r['DES_EST']),\n"
                     "        str(r['PRE_001']), str(r['DAT_001']), str(r['PRE_002']), str(r['DAT_002']),\n"
                     "        str(r['PRE_005']), r['UNI_MIS'], str(r['ORE_001']), r['DES_PR3'], img,\n"
                     "        str(r['FLG_DOC']), str(r['INC_MA2']), str(r['INC_SI5']), str(r['FLG_TIP']),\n"
                     "        str(r['SPE_GE4']), str(r['UTI_IM5']), str(r['FLG_ASS']), str(r['FLG_LCK'])]))\n"),
      {folder + QStringLiteral("/Listini/Base/db110.dbf")});
  const QStringList lines = rows.trimmed().split(u'\n');
  ASSERT_EQ(lines.size(), 3) << rows.toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("01||1|")));
  EXPECT_EQ(lines[1].toStdString(),
            std::string("01.001|01|0|CAT|1|9|Interruttore è bipolare|uno|due|'\\ufeffEsteso\\r\\nsu due righe'|"
                           "99.0|None|20.12|2024-03-15|50.123|nr|1.25|P3|89504e470d0a1a0a000102|3|2.0|5.5|7|10.0|25.0|1|16"));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("01.002|01|0|")));
}

TEST(PriceListTables, AnalysisRowsRoundTrip) {
  const QString folder = UseFolders(QStringLiteral("pricelist_analysis"));
  TValuta euro = Euro();
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(d4open_db196(t, c, QStringLiteral("Base"), folder, 0));
  TRecord196 row;
  row.FValuta = &euro;
  row.Clear();
  const QString cod = QStringLiteral("V1"), art = QStringLiteral("ART1");
  std::copy(cod.utf16(), cod.utf16() + cod.size(), row.COD_VOC);
  std::copy(art.utf16(), art.utf16() + art.size(), row.CODICE2);
  row.FPRE_001 = 132;
  row.SPE_GE1 = 10;
  row.UTI_IM1 = 20;
  row.QTA_IMP = 2.5;
  row.SEQ_ORD = 4;
  ASSERT_TRUE(row.Add(t));
  EXPECT_DOUBLE_EQ(row.FPRE_001, 132);  // Save works on a copy
  TRecord196 seek;
  seek.FValuta = &euro;
  seek.Clear();
  std::copy(cod.utf16(), cod.utf16() + cod.size(), seek.COD_VOC);
  ASSERT_TRUE(seek.Seek(t));  // the item code alone finds its first row
  seek.Load(t);
  EXPECT_EQ(QString::fromUtf16(seek.CODICE2), art);
  // The price is stored net with no class-1 percentages, so it comes back as it was saved.
  EXPECT_DOUBLE_EQ(seek.FPRE_001, 100);
  EXPECT_EQ(seek.SPE_GE1, 0);
  EXPECT_DOUBLE_EQ(seek.QTA_IMP, 2.5);
  EXPECT_EQ(seek.SEQ_ORD, 4);
  DbfFlushUnlock(t);
  DbfClose(t, c);
  const QString out = ptest::Python(QStringLiteral("import sys, dbfread\n"
                                                   "for r in dbfread.DBF(sys.argv[1], encoding='utf-8'):\n"
                                                   "    print(r['COD_VOC'], r['CODICE2'], r['PRE_001'], r['SPE_GE1'], r['UTI_IM1'], r['DAT_001'])\n"),
                                    {folder + QStringLiteral("/Listini/Base/db196.dbf")});
  EXPECT_EQ(out.trimmed(), QStringLiteral("V1 ART1 100.0 0.0 0.0 None"));
}

TEST(PriceListTables, AnAppendThatCannotStartWritesNothing) {
  const QString folder = UseFolders(QStringLiteral("pricelist_readonly"));
  TValuta euro = Euro();
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(d4open_db110(t, c, QStringLiteral("Base")));
  TRecord110 first(&euro);
  first.COD_VOC = QStringLiteral("PRIMA");
  ASSERT_TRUE(first.AddFlush(t));
  DbfClose(t, c);

  const QString dir = folder + QStringLiteral("/Listini/Base");
  ASSERT_TRUE(OpenTableChecked(t, c, Db110FieldInfo, Db110TagInfo, dir + QStringLiteral("/db110.dbf"),
                               dir + QStringLiteral("/db110.cdx"), DB_OPEN_READ_ONLY));
  d4top(t);
  TRecord110 other(&euro);
  other.COD_VOC = QStringLiteral("ALTRA");
  EXPECT_FALSE(other.AddFlush(t));
  EXPECT_FALSE(TRecord110::AddLevelFlush(t, QStringLiteral("LIV")));
  EXPECT_FALSE(other.SeekAdd(t));
  EXPECT_FALSE(TRecord110::AddLevel(nullptr, QStringLiteral("LIV")));
  DbfClose(t, c);
  const QString rows = ptest::Python(QStringLiteral("import sys, dbfread\n"
                                                    "print([r['COD_VOC'] for r in dbfread.DBF(sys.argv[1])])\n"),
                                     {dir + QStringLiteral("/db110.dbf")});
  EXPECT_EQ(rows.trimmed().toStdString(), "['PRIMA']");
}
