// A project's job data from "Commessa.ini" or the older "Commessa.dat" (written in
// Windows-1252 by iconv), handed to the header tags.
#include <gtest/gtest.h>

#include "header_fixture_helpers.h"
#include "platform/win/process.h"
#include "qn_test_env.h"
#include "reports/headers/header_tags.h"
#include "reports/headers/job_data.h"
#include "tables/project/db_fields.h"

#include <QDate>

namespace {

using namespace qn;

QString TagValue(const char* tag) { return GlobalHeaderTags().Find(QString::fromLatin1(tag))->Value; }

// UTF-8 lines converted to Windows-1252 by iconv.
void WriteAnsi(const QString& file, const QString& utf8) {
  const QString source = file + QStringLiteral(".utf8");
  qntest::writeFile(source, utf8.toUtf8());
  QByteArray out;
  ASSERT_TRUE(win::RunAndCapture(QStringLiteral("iconv"), {"-f", "UTF-8", "-t", "WINDOWS-1252", source}, 30000, &out));
  ASSERT_FALSE(out.contains("\xC3"));  // really converted
  qntest::writeFile(file, out);
}

TEST(JobData, CommessaIniKeysGiveTheJobAndItsFolder) {
  auto f = headertest::UseFreshInstallation(QStringLiteral("jobini"));
  qntest::writeFile(f.Folder + QStringLiteral("/Impianto/Commessa.ini"),
                    "[Commessa]\r\nCommessa=Linea 4\r\nTitolo=Quadro macchina\r\nCliente=Rossi\r\nDitta=D\r\n"
                    "Esecutore=E\r\nLuogo=Torino\r\nResponsabile=Bianchi\r\nData=15/03/2024\r\nAlimentazioni=400V\r\n"
                    "Quadro=Q1\r\nProtezione=IP55\r\nMateriali=Acciaio\r\nRiferimenti=R\r\nOperatore=Op\r\n"
                    "Avanzamento=Bozza\r\n");
  RDatiCommessa r;
  ASSERT_TRUE(LoadDatiCommessa(f.Project, r));
  EXPECT_EQ(r.Commessa, QStringLiteral("Linea 4"));
  EXPECT_EQ(r.Descrizione, QStringLiteral("Quadro macchina"));
  EXPECT_EQ(r.TipoQuadro, QStringLiteral("Q1"));
  EXPECT_EQ(r.GradoProtezione, QStringLiteral("IP55"));
  EXPECT_EQ(r.MaterialiUsati1, QStringLiteral("Acciaio"));
  EXPECT_EQ(r.Avanzamento, QStringLiteral("Bozza"));
  EXPECT_EQ(r.Data, DateToDateTime(QDate(2024, 3, 15)));
  EXPECT_EQ(r.Parametri, QString());  // the key is missing: empty, not the default
  EXPECT_EQ(r.Percorso, f.Folder + QStringLiteral("/Impianto/"));
  EXPECT_EQ(TagValue("$02$"), QStringLiteral("Linea 4"));
  EXPECT_EQ(TagValue("$24$"), QStringLiteral("Q1"));
  EXPECT_EQ(TagValue("$31$"), QStringLiteral("Impianto"));
  EXPECT_EQ(TagValue("$30$"), f.Folder + QStringLiteral("/Impianto/Commessa.rtf"));

  qntest::writeFile(f.Folder + QStringLiteral("/Impianto/Commessa.ini"), "[Commessa]\r\nCommessa=Solo nome\r\nData=31/02/2024\r\n");
  RDatiCommessa only;
  ASSERT_TRUE(LoadDatiCommessa(f.Project, only));
  EXPECT_EQ(only.Commessa, QStringLiteral("Solo nome"));
  EXPECT_TRUE(only.Descrizione.isEmpty());
  EXPECT_EQ(only.Data, TodayDate());
}

// A project with "Commessa.dat" alone: its own folder is still searched, or an older
// project's job file could never be read (there is no Commessa.ini to lead to it).
TEST(JobData, TheFourteenLinesOfAnAnsiCommessaDat) {
  auto f = headertest::UseFreshInstallation(QStringLiteral("jobdat"));
  const QString dat = f.Folder + QStringLiteral("/Impianto/Commessa.dat");
  WriteAnsi(dat, QStringLiteral("  Città Nuova \nPiù linee\nCliente\nLuogo\nResp\n02/01/2023\nAlim\nTipo\nIP\nMat1\n"
                                "Mat2\nRif\nParam\nOperatore\nNOTE=quindicesima\n"));
  RDatiCommessa r;
  ASSERT_TRUE(LoadDatiCommessa(f.Project, r));
  EXPECT_EQ(r.Commessa, QStringLiteral("Città Nuova"));
  EXPECT_EQ(r.Descrizione, QStringLiteral("Più linee"));
  EXPECT_EQ(r.Data, DateToDateTime(QDate(2023, 1, 2)));
  EXPECT_EQ(r.MaterialiUsati2, QStringLiteral("Mat2"));
  EXPECT_EQ(r.Parametri, QStringLiteral("Param"));
  EXPECT_EQ(r.Operatore, QStringLiteral("Operatore"));
  EXPECT_TRUE(r.Ditta.isEmpty());
  EXPECT_EQ(r.Percorso, f.Folder + QStringLiteral("/Impianto/"));

  // A job ini without the section leaves the older file in charge; missing lines are empty.
  qntest::writeFile(f.Folder + QStringLiteral("/Impianto/Commessa.ini"), "[Altro]\r\nx=1\r\n");
  WriteAnsi(dat, QStringLiteral("Nome\nTitolo\nCliente\n"));
  RDatiCommessa three;
  ASSERT_TRUE(LoadDatiCommessa(f.Project, three));
  EXPECT_EQ(three.Cliente, QStringLiteral("Cliente"));
  EXPECT_TRUE(three.Luogo.isEmpty());
  EXPECT_TRUE(three.Parametri.isEmpty());
  EXPECT_EQ(three.Data, TodayDate());
}

TEST(JobData, WithoutAJobFileTheDefaultsStillReachTheTags) {
  auto f = headertest::UseFreshInstallation(QStringLiteral("nojob"));
  RDatiCommessa r;
  r.Cliente = QStringLiteral("dal chiamante");
  EXPECT_FALSE(LoadDatiCommessa(f.Project, r));
  EXPECT_EQ(r.Parametri, QStringLiteral("#<Default>"));
  EXPECT_TRUE(r.Commessa.isEmpty());
  EXPECT_TRUE(r.Percorso.isEmpty());
  EXPECT_EQ(r.Data, TodayDate());
  EXPECT_EQ(TagValue("$28$"), QStringLiteral("#<Default>"));
  EXPECT_EQ(TagValue("$04$"), QStringLiteral("dal chiamante"));
  RDatiCommessa none;
  EXPECT_FALSE(LoadDatiCommessa(QString(), none));
}

}  // namespace
