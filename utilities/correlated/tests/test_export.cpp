// The correlated-database export on fixture archives made here: the exporters' keys and
// fixes (energy curves per whole key, "*" curve tables, a coordination record once), and
// the extraction of a project fed to a real connector (Linkbase122.so loaded as a host
// loads it): layout, formations and codes from "#F1;A;B", PLC pins and profiles, the zip
// checked by unzip, zipinfo and Python, a missing drawing left out and reported, no secret
// carried along, a second export that adds nothing and a changed drawing that is replaced.
// Then the entry: silent runs, "Tmp.exc" removed after a cancel, the dialog offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <dlfcn.h>

#include <cstring>

#include "common/forms/modal_script.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "tables/project/articles/price_list_db.h"
#include "tables/project/upe_project.h"
#include "common/text/text_routines.h"
#include "controls/sedit.h"
#include "project_helpers.h"
#include "qn_test_env.h"
#include "tables/project/archive_tables.h"
#include "tables/project/articles/article_tables.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "tables/project/schema/correlated_copy.h"
#include "tables/project/schema/correlated_extract.h"
#include "utilities/correlated/correlated_export.h"
#include "utilities/correlated/correlated_forms.h"

using namespace qn;

namespace {

QString UseCommon(const QString& name) {
  const QString c = qntest::freshDir(name);
  TPathTable p = Paths();
  p.CommonDir = c;
  p.DatabaseDir = c + QStringLiteral("/Database");
  p.DefDir = c + QStringLiteral("/Def");
  p.LibDir = c + QStringLiteral("/Lib");
  p.DocsDir = c + QStringLiteral("/Docs");
  p.MainIniFile = c + QStringLiteral("/Dalvoro.ini");
  for (const QString& d : {p.DatabaseDir, p.DefDir, p.LibDir, p.DocsDir}) QDir().mkpath(d);
  SetPaths(p);
  qntest::writeFile(c + QStringLiteral("/Version.inf"), "[General]\n");
  qntest::writeFile(p.MainIniFile, "[General]\nLanguage=it\n");
  qntest::writeFile(p.DefDir + QStringLiteral("/CommonU.pwd"), "SECRET-4711");
  qntest::writeFile(p.LibDir + QStringLiteral("/Lib001c.ita"), "lib");
  return c;
}

using Opener = bool (*)(DBDATA&, void*&, int);

void Fill(Opener open, const QList<QStringList>& records) {
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(open(t, c, 0));
  for (const QStringList& r : records) ptest::Append(t, r);
  DbfClose(t, c);
}

int Count(Opener open, const QString& folder, bool (*openIn)(DBDATA&, void*&, const QString&, int)) {
  DBDATA t = nullptr;
  void* c = nullptr;
  if (!openIn(t, c, folder, 0)) return -1;
  int n = 0;
  for (int rc = d4top(t); rc == 0; rc = d4skip(t, 1))
    if (!d4deleted(t)) ++n;
  DbfClose(t, c);
  (void)open;
  return n;
}

QString RunTool(const QString& program, const QStringList& args, int* code = nullptr) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  if (code) *code = p.exitCode();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The connector library as a host loads it.
struct Linkbase {
  void* lib = dlopen((qntest::binDir() + QStringLiteral("/Linkbase122.so")).toUtf8().constData(), RTLD_NOW);
  decltype(&DbcCreate) create = lib ? reinterpret_cast<decltype(&DbcCreate)>(dlsym(lib, "DbcCreate")) : nullptr;
  decltype(&DbcUpdate) update = lib ? reinterpret_cast<decltype(&DbcUpdate)>(dlsym(lib, "DbcUpdate")) : nullptr;
  decltype(&DbcDestroy) destroy = lib ? reinterpret_cast<decltype(&DbcDestroy)>(dlsym(lib, "DbcDestroy")) : nullptr;
  TDbcCountProc count = lib ? reinterpret_cast<TDbcCountProc>(dlsym(lib, "DbcCount")) : nullptr;
  TDbcGetEntityIndexProc get = lib ? reinterpret_cast<TDbcGetEntityIndexProc>(dlsym(lib, "DbcGetEntityIndex")) : nullptr;
};

template <size_t N>
void Set(lb_char (&field)[N], const QString& text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.utf16(), sizeof(lb_char) * std::min<size_t>(N - 1, static_cast<size_t>(text.size())));
}

void Feed(Linkbase& lb, void* dbc, const QString& key, const QString& kind, const QString& block, const QString& dwg,
          const QString& codes, const QString& forMaz) {
  REntData e;
  std::memset(&e, 0, sizeof e);
  Set(e.CID_RIF, key);
  Set(e.ARE_SIM, kind);
  Set(e.NOM_BLK, block);
  Set(e.DWG_NOM, dwg);
  Set(e.CODICE2, codes);
  Set(e.FOG_RIF, QStringLiteral("1"));
  std::u16string text = forMaz.toStdU16String();
  e.FOR_MAZ = forMaz.isEmpty() ? nullptr : text.data();
  lb.update(dbc, &e, DBC_NOTIFY, 0);
}

}  // namespace

TEST(CorrelatedExporters, CurvesCoordinationAndTheirKeys) {
  UseCommon(QStringLiteral("cx_curves"));
  win::ScriptedMessagePresenter presenter;
  const QString g = PadRight(QStringLiteral("G1"), 40), v = PadRight(QStringLiteral("C"), 5);
  Fill(&OpenDef01099, {{QStringLiteral("SIG_COS=G1"), QStringLiteral("COR_NOM#10"), QStringLiteral("NUM_POL=2"),
                        QStringLiteral("CUR_SGA=C"), QStringLiteral("TEN_NOM#230"), QStringLiteral("ANN_INF#1")},
                       {QStringLiteral("SIG_COS=G1"), QStringLiteral("COR_NOM#10"), QStringLiteral("NUM_POL=2"),
                        QStringLiteral("CUR_SGA=C"), QStringLiteral("TEN_NOM#400"), QStringLiteral("ANN_INF#1")}});
  const QString out = qntest::freshDir(QStringLiteral("cx_curves_out"));
  const QString energy = g + StrFloatWidth(10, 20, 4) + PadRight(QStringLiteral("2"), 2) + v;
  for (int pass = 0; pass < 2; ++pass) ExportEnergyCurves({energy}, out, nullptr);
  EXPECT_EQ(Count(&OpenDef01099, out, &OpenDef01099In), 2);  // both voltages, once each

  // Curve tables stored with "*" as designation and as curve are found by the four keys.
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(OpenDef026(t, c));
  for (const char* sig : {"G1", "*"})
    ptest::Append(t, {QStringLiteral("COD_COS=ABB"), QStringLiteral("SER_COS=S1"), QStringLiteral("SIG_COS=") + QLatin1String(sig),
                      QStringLiteral("COR_NOM#10"), QStringLiteral("CUR_SGA=*")});
  DbfClose(t, c);
  const QString cs = PadRight(QStringLiteral("ABB"), 3) + PadRight(QStringLiteral("S1"), 30);
  const QString n = StrFloatWidth(10, 8, 2);
  ExportCurveTables({cs + g + n + v, cs + PadRight(QStringLiteral("*"), 40) + n + v, cs + g + n + PadRight(QStringLiteral("*"), 5),
                     cs + PadRight(QStringLiteral("*"), 40) + n + PadRight(QStringLiteral("*"), 5)},
                    out, nullptr);
  ASSERT_TRUE(OpenDef026In(t, c, out));
  EXPECT_EQ(d4recCount(t), 2);
  DbfClose(t, c);

  // A coordination record both upstream and downstream of the series: copied once, and
  // not again by a second export.
  ASSERT_TRUE(OpenDef025(t, c));
  ptest::Append(t, {QStringLiteral("TIP_TAB#0"), QStringLiteral("COD_COV=ABB"), QStringLiteral("SER_COV=S1"),
                    QStringLiteral("COD_COM=ABB"), QStringLiteral("SER_COM=S1"), QStringLiteral("SIG_COM=X")});
  DbfClose(t, c);
  for (int pass = 0; pass < 2; ++pass) ExportCoordinationTables({cs}, out, nullptr);
  ASSERT_TRUE(OpenDef025In(t, c, out));
  EXPECT_EQ(d4recCount(t), 1);
  // A copy that holds 10,000 coordination records takes no more, and says so.
  for (int i = 1; i < 10000; ++i) {
    ASSERT_EQ(DbfAppendBlank(t), 0);
    d4append(t);
  }
  DbfClose(t, c);
  TExportReport report;
  ExportCoordinationTables({cs}, out, &report);
  ASSERT_EQ(report.Skipped().size(), 1);
  EXPECT_TRUE(report.Skipped().at(0).startsWith(QStringLiteral("Tabelle di coordinamento non copiate"))) << report.Skipped().at(0).toStdString();
}

TEST(CorrelatedExporters, ExcLinesGiveTheCodeOfTheirColumnsOnly) {
  UseCommon(QStringLiteral("cx_exc"));
  const QString project = qntest::freshDir(QStringLiteral("cx_exc_project"));
  // A line far longer than a record: what lies past the code's columns is no further line.
  QByteArray longLine = QByteArray(192, ' ') + "CANALINA1" + QByteArray(23, ' ');
  longLine += QByteArray(4095 - longLine.size() + 192, 'x') + "SPURIO" + QByteArray(900, ' ');
  qntest::writeFile(project + QStringLiteral("/Tmp.exc"),
                    longLine + "\n" + QByteArray(192, ' ') + "CANALINA2\n" + QByteArray(40, ' ') + "\n");
  TStringList codes;
  ExportExcCodes(project + QStringLiteral("/P.schx"), &codes, qntest::freshDir(QStringLiteral("cx_exc_out")), nullptr);
  EXPECT_EQ(codes.ToStringList(), QStringList({QStringLiteral("CANALINA1"), QStringLiteral("CANALINA2")}));
}

TEST(CorrelatedExtraction, AProjectFedToAConnectorTravelsWithItsRecordsAndDrawings) {
  const QString common = UseCommon(QStringLiteral("cx_common"));
  win::ScriptedMessagePresenter presenter;
  Fill([](DBDATA& d, void*& c, int f) { return OpenD070(d, c, f); },
       {{QStringLiteral("CODICE2=ART1"), QStringLiteral("FOR_MAZ=#F2")}, {QStringLiteral("CODICE2=A")},
        {QStringLiteral("CODICE2=B")}, {QStringLiteral("CODICE2=PLCART")}, {QStringLiteral("CODICE2=UNUSED")}});
  Fill([](DBDATA& d, void*& c, int) { return OpenDef015(d, c); },
       {{QStringLiteral("FOR_MAZ=F1"), QStringLiteral("NOM_BLK=K1")}, {QStringLiteral("FOR_MAZ=F1"), QStringLiteral("NOM_BLK=K2")},
        {QStringLiteral("FOR_MAZ=F2"), QStringLiteral("NOM_BLK=K3")}, {QStringLiteral("FOR_MAZ=F3"), QStringLiteral("NOM_BLK=K4")}});
  Fill(&OpenDef005, {{QStringLiteral("COD_PLC=P1"), QStringLiteral("PROFILO=Prof1"), QStringLiteral("CODICE2=PLCART")}});
  Fill(&OpenDef006, {{QStringLiteral("COD_PLC=P1"), QStringLiteral("NUM_PIN#1")}, {QStringLiteral("COD_PLC=P1"), QStringLiteral("NUM_PIN#2")}});
  qntest::writeFile(common + QStringLiteral("/Def/PlcProfiles.ini"),
                    "[ProfilesList]\nProf1=Profilo uno\n[Prof_Prof1]\nDwg1=plc.dwg\n[Prof_Other]\nX=1\n");
  const QString project = qntest::freshDir(QStringLiteral("cx_project"));
  const QString file = project + QStringLiteral("/Impianto.sch");
  qntest::writeFile(file, "schema");
  qntest::writeFile(project + QStringLiteral("/D1.dwg"), "drawing one");
  static const FIELD4INFO plcFields[] = {{"COD_PLC", 'C', 32, 0, 0}, {nullptr, 0, 0, 0, 0}};
  {
    ptest::Table plc(project + QStringLiteral("/Impianto.PLC"), plcFields);
    plc.append({QStringLiteral("COD_PLC=P1")});
  }

  Linkbase lb;
  ASSERT_TRUE(lb.create && lb.update && lb.count && lb.get) << dlerror();
  void* dbc = lb.create(reinterpret_cast<const lb_char*>(file.utf16()), nullptr);
  ASSERT_NE(dbc, nullptr);
  Feed(lb, dbc, QStringLiteral("E1"), QStringLiteral("S"), QStringLiteral("BLK1"), QStringLiteral("D1"), QStringLiteral("ART1"),
       QStringLiteral("#F1;A;B"));
  Feed(lb, dbc, QStringLiteral("E2"), QStringLiteral("C"), QStringLiteral("TB1"), QStringLiteral("D2"), QString(), QString());
  Feed(lb, dbc, QStringLiteral("E3"), QStringLiteral("S"), QStringLiteral("BLK1"), QStringLiteral("../escape"), QString(), QString());
  lb.update(dbc, nullptr, DBC_NOTIFY | DBC_END_UPDATE, 0);
  SetConnectorEntityAccess(lb.count, lb.get);

  const QString zip = project + QStringLiteral("/Impianto.zip");
  TExportReport report;
  EXPECT_TRUE(ExtractCorrelatedDb(file, dbc, nullptr, false, false, zip, &report));
  const QString root = project + QStringLiteral("/LocalDatabases_2026");
  for (const char* f : {"Version.inf", "Dalvoro.ini", "Database/d_070.dbf", "Database/def015.dbf", "Database/def005.dbf",
                        "Database/def006.dbf", "Database/Def/PlcProfiles.ini", "Library/Lib/Lib001c.ita"})
    EXPECT_TRUE(QFileInfo::exists(root + u'/' + QLatin1String(f))) << f;
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Def/CommonU.pwd")));
  // Articles of the entity and of its formation text, the PLC's article; formations F1, F2.
  const QString dbfread = QStringLiteral(
      "import sys, dbf\nt = dbf.Table(sys.argv[1]); t.open()\n"
      "print(','.join(sorted(str(r[sys.argv[2].lower()]).strip() for r in t if not dbf.is_deleted(r))))\n");
  EXPECT_EQ(ptest::Python(dbfread, {root + QStringLiteral("/Database/d_070.dbf"), QStringLiteral("CODICE2")}).trimmed(),
            QStringLiteral("A,ART1,B,PLCART"));
  EXPECT_EQ(ptest::Python(dbfread, {root + QStringLiteral("/Database/def015.dbf"), QStringLiteral("NOM_BLK")}).trimmed(),
            QStringLiteral("K1,K2,K3"));
  EXPECT_EQ(ptest::Python(dbfread, {root + QStringLiteral("/Database/def006.dbf"), QStringLiteral("NUM_PIN")}).trimmed(),
            QStringLiteral("1,2"));
  const QByteArray profiles = qntest::readFile(root + QStringLiteral("/Database/Def/PlcProfiles.ini"));
  EXPECT_TRUE(profiles.contains("Prof_Prof1") && profiles.contains("Dwg1=plc.dwg") && !profiles.contains("Prof_Other"));
  // The missing drawing, the unsafe drawing name and the missing title-block file are named.
  const QString skipped = report.Skipped().join(u'\n');
  EXPECT_TRUE(skipped.contains(QStringLiteral("Disegno non trovato: D2.DWG"))) << skipped.toStdString();
  EXPECT_TRUE(skipped.contains(QStringLiteral("Nome di disegno non valido: ../escape"))) << skipped.toStdString();
  EXPECT_TRUE(skipped.contains(QStringLiteral("TB1.def"))) << skipped.toStdString();

  int rc = -1;
  RunTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), zip}, &rc);
  EXPECT_EQ(rc, 0);
  const QString listing = RunTool(QStringLiteral("zipinfo"), {QStringLiteral("-1"), zip});
  EXPECT_TRUE(listing.contains(QStringLiteral("D1.DWG")));
  EXPECT_TRUE(listing.contains(QStringLiteral("LocalDatabases_2026/Database/d_070.dbf")));
  EXPECT_FALSE(listing.contains(QStringLiteral("D2.DWG")));
  EXPECT_FALSE(listing.contains(QStringLiteral("Impianto.zip")));
  const QString python = ptest::Python(QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
                                                      "assert z.testzip() is None\n"
                                                      "print(z.read('D1.DWG').decode())\n"
                                                      "print(any(b'SECRET-4711' in z.read(n) for n in z.namelist()))\n"),
                                       {zip});
  EXPECT_EQ(python, QStringLiteral("drawing one\nFalse\n"));
  EXPECT_TRUE(ptest::Python(QStringLiteral("import sys, subprocess\n"
                                           "print(subprocess.run(['grep', '-rl', 'SECRET-4711', sys.argv[1]]).returncode)\n"),
                            {root})
                  .startsWith(QStringLiteral("1")));

  // Again, with a changed drawing: no record added, the new drawing in the new archive.
  qntest::writeFile(project + QStringLiteral("/D1.dwg"), "drawing two");
  EXPECT_TRUE(ExtractCorrelatedDb(file, dbc, nullptr, false, false, zip, &report));
  EXPECT_EQ(ptest::Python(dbfread, {root + QStringLiteral("/Database/d_070.dbf"), QStringLiteral("CODICE2")}).trimmed(),
            QStringLiteral("A,ART1,B,PLCART"));
  EXPECT_EQ(Count(&OpenDef005, root + QStringLiteral("/Database"), &OpenDef005In), 1);
  EXPECT_EQ(Count(&OpenDef006, root + QStringLiteral("/Database"), &OpenDef006In), 2);
  EXPECT_EQ(ptest::Python(QStringLiteral("import sys, zipfile\nprint(zipfile.ZipFile(sys.argv[1]).read('D1.DWG').decode())\n"),
                          {zip}),
            QStringLiteral("drawing two\n"));
  lb.destroy(dbc);
  SetConnectorEntityAccess(nullptr, nullptr);
}

TEST(CorrelatedExtraction, DeviceKindsOfTheProfileKeys) {
  const struct {
    const char* tip;
    const char* secondary;
    int relay;
    const char* k1;
    const char* k2;
  } cases[] = {{"PF", "S", 1, "PF", "F"}, {"MSF", "S", 0, "MSF", "F"}, {"MT", "S", 0, "I", "REL"},
               {"MT", "S", 1, "MT", ""},  {"MT", "", 0, "MT", ""}};
  for (const auto& c : cases) {
    QString k1, k2;
    ProtectionKinds(QLatin1String(c.tip), QLatin1String(c.secondary), c.relay, k1, k2);
    EXPECT_EQ(k1, QLatin1String(c.k1)) << c.tip;
    EXPECT_EQ(k2, QLatin1String(c.k2)) << c.tip;
  }
}

TEST(CorrelatedExportEntry, SilentRunsWithoutDialogAndTheScratchFileGoesAlsoAfterCancel) {
  UseCommon(QStringLiteral("cx_entry"));
  win::ScriptedMessagePresenter presenter;
  const QString project = qntest::freshDir(QStringLiteral("cx_entry_project"));
  const QString file = project + QStringLiteral("/Quadro.CPJ");
  qntest::writeFile(file, QByteArray());
  qntest::writeFile(project + QStringLiteral("/Tmp.exc"), "x");
  EXPECT_EQ(QnExportCorrelatedDbImpl(0, file, nullptr, nullptr, true, true), 1);
  EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/LocalDatabases_2026/Dalvoro.ini")));
  EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/Tmp.exc")));
  ASSERT_EQ(ptest::Texts(presenter).size(), 1);
  EXPECT_TRUE(ptest::Texts(presenter).at(0).startsWith(QStringLiteral("Operazione completata."))) << ptest::Texts(presenter).at(0).toStdString();

  qntest::writeFile(project + QStringLiteral("/Tmp.exc"), "x");
  QString box, info;
  bool fileEnabled = true;
  OnNextModal([&](QWidget* w) {
    auto* form = dynamic_cast<TFormExpDb*>(w);
    if (!form) return;
    box = form->CheckBoxZip->text();
    info = form->LabelInfo->text();
    fileEnabled = form->SEditFile->isEnabled();
    form->ButtonAnnulla->click();
  });
  EXPECT_EQ(QnExportCorrelatedDbImpl(0, file, nullptr, nullptr, true, false), 0);
  EXPECT_EQ(box, QStringLiteral("Archivia l'intero progetto"));
  EXPECT_EQ(info, QStringLiteral("Esportazione degli archivi relativi al progetto \"%1\" nella commessa corrente.").arg(file));
  EXPECT_FALSE(fileEnabled);
  EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/Tmp.exc")));
}

TEST(CorrelatedExportEntry, TheDialogDrawsOffscreen) {
  TFormExpDb* form = NewForm<TFormExpDb>();
  form->CheckBoxZip->setText(QStringLiteral("Archivia l'intero schema"));
  form->CheckBoxZip->click();
  EXPECT_TRUE(form->SEditFile->isEnabled());
  EXPECT_TRUE(form->LabelFile->isEnabled());
  form->show();
  QApplication::processEvents();
  const QImage shot = form->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(qntest::freshDir(QStringLiteral("cx_shot")) + QStringLiteral("/export-dialog.png")));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Esportazione archivi"));
  delete form;
}

TEST(CorrelatedExtraction, ProfileDeviceKeysOfAnUpexProject) {
  UseCommon(QStringLiteral("cx_upex"));
  win::ScriptedMessagePresenter presenter;
  const QString project = qntest::freshDir(QStringLiteral("cx_upex_project"));
  const QString profile = project + QStringLiteral("/Quadro.upex");
  {
    DBDATA t = nullptr;
    ASSERT_TRUE(DbfOpenSqliteTable(t, UpeFieldInfo, UpeTagInfo, profile, QStringLiteral("UPE"), 0));
    // A fuse with a secondary designation; a breaker with a relay of flag 0.
    ptest::Append(t, {QStringLiteral("COD_COS=ABB"), QStringLiteral("SER_COS=S1"), QStringLiteral("SIG_COS=FU"),
                      QStringLiteral("NUM_POL=3"), QStringLiteral("TIP_PRO=PF"), QStringLiteral("SIG_SG1=X"),
                      QStringLiteral("COR_TAR#16"), QStringLiteral("COD_CA1=CAB1"), QStringLiteral("CODICE2=ART9")});
    ptest::Append(t, {QStringLiteral("COD_COS=ABB"), QStringLiteral("SER_COS=S2"), QStringLiteral("SIG_COS=MT"),
                      QStringLiteral("NUM_POL=4"), QStringLiteral("TIP_PRO=MT"), QStringLiteral("SIG_SG1=R"),
                      QStringLiteral("COS_SG1=ABB"), QStringLiteral("REL_SG1#0"), QStringLiteral("COR_TAR#25")});
    DbfClose(t);
  }
  TStringList cables, codes, devices, busbars;
  for (TStringList* l : {&cables, &codes, &devices, &busbars}) InitKeyList(*l);
  ReadProfileDeviceKeys(profile, cables, codes, devices, busbars);
  EXPECT_EQ(cables.ToStringList(), QStringList{QStringLiteral("CAB1")});
  EXPECT_EQ(codes.ToStringList(), QStringList{QStringLiteral("ART9")});
  const QString r16 = StrFloatWidth(16, 20, 4), r25 = StrFloatWidth(25, 20, 4);
  const QString abb = PadRight(QStringLiteral("ABB"), 3);
  const QStringList keys = devices.ToStringList();
  // The fuse's secondary key: one pole, kind "F", with the rated current.
  EXPECT_TRUE(keys.contains(PadRight(QString(), 33) + PadRight(QStringLiteral("X"), 40) + PadRight(QStringLiteral("1"), 2) +
                            PadRight(QStringLiteral("F"), 3) + r16));
  EXPECT_TRUE(keys.contains(abb + PadRight(QStringLiteral("S1"), 30) + PadRight(QStringLiteral("FU"), 40) +
                            PadRight(QStringLiteral("3"), 2) + PadRight(QStringLiteral("PF"), 3) + r16));
  // The breaker becomes kind "I"; its relay key has kind "REL" and no rated current.
  EXPECT_TRUE(keys.contains(abb + PadRight(QStringLiteral("S2"), 30) + PadRight(QStringLiteral("MT"), 40) +
                            PadRight(QStringLiteral("4"), 2) + PadRight(QStringLiteral("I"), 3) + r25));
  EXPECT_TRUE(keys.contains(abb + PadRight(QString(), 30) + PadRight(QStringLiteral("R"), 40) + PadRight(QStringLiteral("4"), 2) +
                            PadRight(QStringLiteral("REL"), 3)));
}

TEST(CorrelatedExtraction, PriceItemsFollowTheirBillAndDocumentsTravelByPlainName) {
  const QString common = UseCommon(QStringLiteral("cx_price"));
  win::ScriptedMessagePresenter presenter;
  TPriceLstDb list(QString(), QStringLiteral("Generico"));
  ASSERT_TRUE(list.OpenDb());
  ptest::Append(list.Db110Data, {QStringLiteral("COD_VOC=V1"), QStringLiteral("FLG_VOC=0")});
  ptest::Append(list.Db110Data, {QStringLiteral("COD_VOC=V2"), QStringLiteral("FLG_VOC=0")});
  ptest::Append(list.Db170Data, {QStringLiteral("COD_VOC=V1")});
  ptest::Append(list.Db180Data, {QStringLiteral("COD_VOC=V1"), QStringLiteral("COD_DBS=V2")});
  ptest::Append(list.Db196Data, {QStringLiteral("COD_VOC=V2"), QStringLiteral("CODICE2=ARTX"), QStringLiteral("COD_DSB#1")});
  list.CloseDb();
  const QString root = qntest::freshDir(QStringLiteral("cx_price_root"));
  TStringList aggregates, labour, codes;
  for (TStringList* l : {&aggregates, &labour, &codes}) InitKeyList(*l);
  TExportReport report;
  ExportPriceItems({QStringLiteral("V1"), QStringLiteral("V9@../../etc"), QStringLiteral("V1@Missing")}, root, &aggregates,
                   &labour, &codes, &report);
  TPriceLstDb copy(root, QStringLiteral("Generico"));
  ASSERT_TRUE(copy.OpenDb());
  EXPECT_EQ(d4recCount(copy.Db110Data), 2);  // V1 and, through its bill, V2
  EXPECT_EQ(codes.ToStringList(), QStringList{QStringLiteral("ARTX")});
  copy.CloseDb();
  EXPECT_TRUE(report.Skipped().contains(QStringLiteral("Nome di listino non valido: ../../etc")));
  EXPECT_TRUE(report.Skipped().contains(QStringLiteral("Listino non aperto: Missing")));
  EXPECT_FALSE(QFileInfo::exists(common + QStringLiteral("/Listini/Missing")));

  // Documents: a plain name is copied into Docs, a path is refused.
  qntest::writeFile(common + QStringLiteral("/Docs/sheet.pdf"), "pdf");
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(OpenD070(t, c, 0));
  ptest::Append(t, {QStringLiteral("CODICE2=ARTX")});
  DbfClose(t, c);
  ASSERT_TRUE(OpenD081(t, c, 0));
  ptest::Append(t, {QStringLiteral("CODICE2=ARTX"), QStringLiteral("TIP_DSB=D"), QStringLiteral("DOC_ALL=sheet.pdf")});
  ptest::Append(t, {QStringLiteral("CODICE2=ARTX"), QStringLiteral("TIP_DSB=D"), QStringLiteral("DOC_ALL=../../secret.txt")});
  DbfClose(t, c);
  ExportArticles({QStringLiteral("ARTX")}, root, nullptr, nullptr, &report);
  EXPECT_EQ(qntest::readFile(root + QStringLiteral("/Docs/sheet.pdf")), QByteArray("pdf"));
  EXPECT_TRUE(report.Skipped().contains(QStringLiteral("Nome di documento non valido: ../../secret.txt")));
}

TEST(CorrelatedExportEntry, AProfileStandsForTheFilesOfItsProject) {
  UseCommon(QStringLiteral("cx_three"));
  TPathTable paths = Paths();
  paths.ModulesDir = QStringLiteral(QN_CORRELATED_STUBS);
  SetPaths(paths);
  win::ScriptedMessagePresenter presenter;
  const QString project = qntest::freshDir(QStringLiteral("cx_three_project"));
  for (const char* sub : {"a", "b", "c"}) QDir().mkpath(project + u'/' + QLatin1String(sub));
  const QString profile = project + QStringLiteral("/Plant.upe");
  qntest::writeFile(profile, "");
  EXPECT_TRUE(ExportCorrelatedDbFiles(profile, nullptr, nullptr, false, true, QString()));
  for (const char* sub : {"a", "b", "c"})
    EXPECT_TRUE(QFileInfo::exists(project + u'/' + QLatin1String(sub) + QStringLiteral("/LocalDatabases_2026/Dalvoro.ini"))) << sub;
  EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/LocalDatabases_2026")));
  EXPECT_EQ(ptest::Texts(presenter).size(), 1);
  // Its own kind only: the profile alone, the project tree not asked.
  presenter.clear();
  EXPECT_TRUE(ExportCorrelatedDbFiles(profile, nullptr, nullptr, true, true, QString()));
  EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/LocalDatabases_2026/Dalvoro.ini")));
}

TEST(CorrelatedExportEntry, TheExportsAnswerAHostInC) {
  const QString common = qntest::freshDir(QStringLiteral("cx_c_common"));
  qn::RegWriteMachineStr(QStringLiteral("Software\\Norvane\\R12.2"), QStringLiteral("LocalCommonDir"), common, false);
  qn::RegWriteMachineStr(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("MachineDataDir"),
                         qntest::freshDir(QStringLiteral("cx_c_machine")), false);
  const QString project = qntest::freshDir(QStringLiteral("cx_c_project"));
  qntest::writeFile(project + QStringLiteral("/Tmp.exc"), "x");
  qntest::writeFile(project + QStringLiteral("/P.schx"), "not a zip");
  qntest::writeFile(project + QStringLiteral("/P.CPJ"), QByteArray());
  const QString caller = qntest::binDir() + QStringLiteral("/correlated_caller");
  const QString library = qntest::binDir() + QStringLiteral("/Toolbench122.so");
  EXPECT_EQ(RunTool(caller, {library, QStringLiteral("export"), project + QStringLiteral("/P.CPJ")}), QStringLiteral("export 1\n"));
  EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/LocalDatabases_2026/Database")));
  EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/Tmp.exc")));
  const QString archive = project + QStringLiteral("/P.qnworkset");
  EXPECT_EQ(RunTool(caller, {library, QStringLiteral("save"), project + QStringLiteral("/P.schx"), archive}),
            QStringLiteral("save 1 ") + archive + u'\n');
  EXPECT_TRUE(ptest::Python(QStringLiteral("import sys, zipfile\nprint(zipfile.ZipFile(sys.argv[1]).namelist())\n"), {archive})
                  .contains(QStringLiteral("P.workset")));
  EXPECT_EQ(RunTool(caller, {library, QStringLiteral("bad")}), QStringLiteral("bad 0\n"));
}
