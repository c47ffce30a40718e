// Page setups read per profile, template files found locally or in the archive, template
// lists, report fonts, page numbering and watermarks.
#include <gtest/gtest.h>

#include "common/settings/ini_routines.h"
#include "header_fixture_helpers.h"
#include "platform/win/message_presenter.h"
#include "platform/win/registry.h"
#include "qn_test_env.h"
#include "reports/headers/page_setup.h"

#include <QDir>

namespace {

using namespace qn;

struct PageSetup : ::testing::Test {
  void SetUp() override { f = headertest::UseFreshInstallation(QStringLiteral("pagesetup")); }
  QString Archive(const QString& name) {
    const QString file = f.Folder + QStringLiteral("/Template/Hdr/") + name;
    QDir().mkpath(QFileInfo(file).path());
    qntest::writeFile(file, "x");
    return file;
  }
  headertest::TFixture f;
  win::ScriptedMessagePresenter boxes;  // the printer check may warn
};

TEST_F(PageSetup, AnEmptySettingsFileGivesEveryDefault) {
  RSetupPagina p;
  p.Top = 99;
  LoadSetupPagina(p, QString(), false, QStringLiteral("*"), false);
  EXPECT_EQ(p.Top, 10);
  EXPECT_EQ(p.Left, 15);
  EXPECT_EQ(p.Title, 0);
  EXPECT_EQ(p.FrameColor(), 10974274);
  EXPECT_TRUE(p.TitleHeader);
  EXPECT_FALSE(p.PrintWatermark);
  EXPECT_TRUE(p.PDFA);
  EXPECT_EQ(p.Header, QStringLiteral("DefaultRtf"));
  EXPECT_EQ(p.Footer, QStringLiteral("DefaultRtf"));
  EXPECT_EQ(p.Frontespizio, QStringLiteral("DefaultQR"));
  EXPECT_EQ(p.Watermark, QStringLiteral("Senza nome"));
  EXPECT_EQ(p.HeaderFileName, f.Folder + QStringLiteral("/Template/Hdr/DefaultRtf_H.rtf"));
  EXPECT_EQ(p.FrontespizioFileName, f.Folder + QStringLiteral("/Template/Hdr/DefaultQR_R.rtf"));
  ASSERT_EQ(p.DatiCommessaOptions.size(), 19u);
  EXPECT_TRUE(p.DatiCommessaOptions[15]);   // C_PERCORSO
  EXPECT_FALSE(p.DatiCommessaOptions[6]);   // C_RESPONSABILE
  EXPECT_EQ(p.DatiCommessaWidth[18], 150);
}

TEST_F(PageSetup, ProfilesColumnsAndStoredValues) {
  qntest::writeFile(f.MainIni,
                    "[UserTags]\r\nU0=LOTTO|Lotto\r\nU1=NOTE\r\n"
                    "[Page Setup]\r\nTitle=1\r\nTop=5\r\n"
                    "[Page Setup.X]\r\nTitle=3\r\nColor=0\r\nC_ORDINE=5;6;7;8\r\nC_DIMCOL=a;200;\r\n"
                    "C_UTENTE2=1\r\nC_COMMESSA=0\r\nWatermark=Bozza\r\nHeader=Mio\r\n");
  RSetupPagina star;
  LoadSetupPagina(star, QString(), false, QStringLiteral("*"), false);
  EXPECT_EQ(star.Title, 0);
  EXPECT_EQ(star.Top, 5);
  RSetupPagina x;
  LoadSetupPagina(x, QString(), false, QStringLiteral("X"), false);
  EXPECT_EQ(x.ProfileId, QStringLiteral("X"));
  EXPECT_EQ(x.Title, 2);
  EXPECT_EQ(x.Top, 10);
  EXPECT_EQ(x.FrameColor(), 0);
  ASSERT_EQ(x.DatiCommessaOrder.size(), 21u);
  EXPECT_EQ((std::vector<int32_t>(x.DatiCommessaOrder.begin(), x.DatiCommessaOrder.begin() + 4)),
            (std::vector<int32_t>{5, 6, 7, 3}));
  EXPECT_EQ(x.DatiCommessaWidth[0], 0);
  EXPECT_EQ(x.DatiCommessaWidth[1], 200);
  EXPECT_EQ(x.DatiCommessaWidth[2], 150);
  EXPECT_TRUE(x.DatiCommessaOptions[20]);
  EXPECT_EQ(x.Watermark, QStringLiteral("Bozza"));
  EXPECT_EQ(x.Header, QStringLiteral("Mio"));
  EXPECT_EQ(PageSetupSection(QStringLiteral("X")), QStringLiteral("Page Setup.X"));
  EXPECT_EQ(PageSetupSection(QString()), QStringLiteral("Page Setup"));
  // Slot 0 is off: the first enabled slot is slot 1 (order 6).
  EXPECT_EQ(x.GetDatoCommessa(0), -1);
  EXPECT_EQ(x.GetIndiceByCol(0), 6);
  EXPECT_EQ(x.GetCol(7), 1);
  EXPECT_EQ(x.GetIndiceByCol(-1), -1);
  EXPECT_EQ(x.GetIndiceByCol(100), -1);
  RSetupPagina fresh;
  EXPECT_EQ(fresh.GetCol(6), -1);  // C_RESPONSABILE is off
  EXPECT_EQ(fresh.GetCol(15), 6);
  EXPECT_EQ(fresh.GetIndiceByCol(0), 0);
}

TEST_F(PageSetup, LocalHeadersTakeWhatTheProjectHasAndTheRestFromTheArchive) {
  qntest::writeFile(f.MainIni, "[Page Setup]\r\nLocalHeaders=1\r\nHeader=Std\r\nFrontespizio=Copertina\r\n");
  qntest::writeFile(f.Folder + QStringLiteral("/Impianto/Commessa.ini"), "[Commessa]\r\nCommessa=X\r\n");
  const QString archiveHeader = Archive(QStringLiteral("STD.Header"));  // as copied from Windows
  const QString localFooter = f.Folder + QStringLiteral("/Impianto/Hdr/Current.footer");
  QDir().mkpath(QFileInfo(localFooter).path());
  qntest::writeFile(localFooter, "x");
  RSetupPagina p;
  LoadSetupPagina(p, f.Project, true, QStringLiteral("*"), false);
  EXPECT_TRUE(p.LocalHeaders);
  EXPECT_EQ(p.FooterFileName, localFooter);
  EXPECT_EQ(p.HeaderFileName, archiveHeader);
  EXPECT_EQ(p.FrontespizioFileName, f.Folder + QStringLiteral("/Template/Hdr/Copertina_R.rtf"));
}

TEST_F(PageSetup, TheTemplateListHoldsTheArchiveAndItsSubfoldersSorted) {
  Archive(QStringLiteral("Zeta.header"));
  Archive(QStringLiteral("alfa_H.rtf"));
  Archive(QStringLiteral("Clienti/Beta.header"));
  Archive(QStringLiteral("Clienti/Piede.footer"));
  Archive(QStringLiteral("Piede.footer"));
  THeaderList list;
  list.Load(QStringLiteral(".header"), QStringLiteral("_H.rtf"));
  EXPECT_EQ(list.Names(), QStringList({"alfa", "Beta", "Zeta"}));
  ASSERT_NE(list.GetHeader(QStringLiteral("Beta")), nullptr);
  EXPECT_EQ(list.GetHeader(QStringLiteral("Beta"))->FileName, f.Folder + QStringLiteral("/Template/Hdr/Clienti/Beta.header"));
  EXPECT_EQ(list.GetHeader(QStringLiteral("alfa"))->Ext(), QStringLiteral("_H.rtf"));
  EXPECT_EQ(list.GetHeader(QStringLiteral("beta")), nullptr);
}

TEST_F(PageSetup, ReportFontsReadTheHeightThenTheSize) {
  TReportFont title = DefaultTitleFont();
  title.Size = 10;
  title.Height = -40;
  title.Name = QStringLiteral("Arial");
  WriteTitleFont(QStringLiteral("Page Setup"), title, false);
  TReportFont read = DefaultTitleFont();
  EXPECT_FALSE(ReadTitleFont(QStringLiteral("Page Setup"), read, true));
  EXPECT_EQ(read, DefaultTitleFont());  // not enabled: left as it was
  EXPECT_FALSE(ReadTitleFont(QStringLiteral("Page Setup"), read, false));
  EXPECT_EQ(read.Name, QStringLiteral("Arial"));
  EXPECT_EQ(read.Size, 10);
  EXPECT_EQ(read.Height, -13);  // the size decides
  const QString stored = qntest::iniReadByPython(f.MainIni);
  EXPECT_TRUE(stored.contains(QStringLiteral("Page Setup/Title.FontHeight=-40"))) << stored.toStdString();
  EXPECT_TRUE(stored.contains(QStringLiteral("Page Setup/Title.Enable=0")));

  TReportFont header;
  ReadHeaderFont(QStringLiteral("Vuota"), header = DefaultHeaderFont());
  EXPECT_TRUE(header.Bold);
  EXPECT_EQ(header.Height, -11);

  // A height stored without a size gives way to the size the font has.
  qntest::writeFile(f.MainIni, "[Page Setup]\r\nBody.FontHeight=-40\r\n");
  TReportFont body = DefaultBodyFont();
  ReadBodyFont(QStringLiteral("Page Setup"), body);
  EXPECT_EQ(body.Size, 8);
  EXPECT_EQ(body.Height, -11);
}

TEST_F(PageSetup, PageNumberingIsCreatedWithItsDefaults) {
  TRecPagina p;
  p.Inizia = 40;
  LoadRecPagina(QString(), p);
  EXPECT_TRUE(p.Active);
  EXPECT_EQ(p.Inizia, 1);
  EXPECT_TRUE(p.Totale);
  win::TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(kReportsRegKey));
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("Inizia")), 1);
  EXPECT_FALSE(reg.ReadBool(QStringLiteral("ForzaTotale")));
  p.ForzaTotale = true;
  p.TotalePagine = 12;
  SaveRecPagina(QString(), p);
  TRecPagina back;
  LoadRecPagina(QString(), back);
  EXPECT_TRUE(back.ForzaTotale);
  EXPECT_EQ(back.TotalePagine, 12);
}

TEST_F(PageSetup, WatermarksLoadInNameOrderAndSaveNumbered) {
  TWatermarkList list;
  list.Load(f.MainIni);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0).Name, QStringLiteral("Bozza"));
  EXPECT_EQ(list.Items(1).Name, QStringLiteral("Riservato"));
  EXPECT_EQ(list.Items(1).Font.Color, cl3DLight);
  EXPECT_EQ(list.Items(1).Angle, -1);
  {
    auto ini = CreateMemIni(f.MainIni);
    for (const char* section : {"WM-01", "WM-02", "WM-03"})
      ini->WriteString(QString::fromLatin1(section), QStringLiteral("Name"), QStringLiteral("vecchia"));
    list.Save(*ini);
    ASSERT_TRUE(IniUpdateFile(*ini));
  }
  const QString stored = qntest::iniReadByPython(f.MainIni);
  EXPECT_TRUE(stored.contains(QStringLiteral("WM-01/Name=Bozza"))) << stored.toStdString();
  EXPECT_TRUE(stored.contains(QStringLiteral("WM-02/Name=Riservato")));
  EXPECT_TRUE(stored.contains(QStringLiteral("WM-01/FontColor=-16777194")));
  EXPECT_FALSE(stored.contains(QStringLiteral("WM-03")));

  qntest::writeFile(f.MainIni, "[WM-01]\r\nName=Zeta\r\nFontBold=1\r\nAngle=45\r\n[WM-02]\r\nName=Alfa\r\n"
                               "[WM-04]\r\nName=Mai letta\r\n");
  list.Load(f.MainIni);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0).Name, QStringLiteral("Alfa"));
  EXPECT_FALSE(list.Items(0).Font.Bold);
  EXPECT_TRUE(list.Find(QStringLiteral("Zeta"))->Font.Bold);
  EXPECT_EQ(list.Find(QStringLiteral("Zeta"))->Escapement, 450);
  EXPECT_EQ(list.Add(std::make_unique<TWatermark>(QStringLiteral("Beta"))), 1);
  EXPECT_EQ(list.Add(std::make_unique<TWatermark>(QStringLiteral("alfa"))), 3);  // ordinal: lower case last
}

}  // namespace
