// The single-line run behind headless operation 4: the distribution dialog loop of a
// stand-in installation-data library, the settings and run options it reads, the supply data
// through a stand-in of the supply/load library's ini service, the line records, the
// supply/load links of drawn entities read back by ezdxf, and the attribute-chain routines.
#include "drawcore.h"

#include "common/settings/registry_routines.h"
#include "common/trees/text_list.h"
#include "engine/env/drawing_save.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/engine_settings.h"
#include "engine/env/suite_paths.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/location_codes.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/singleline/attr_chain.h"
#include "engine/singleline/line_record.h"
#include "engine/singleline/single_line_run.h"
#include "engine/singleline/supply_data.h"
#include "engine/singleline/text_extents.h"
#include "engine/singleline/upe_link.h"
#include "engine/util/named_dictionaries.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/win/file_names.h"
#include "platform/win/ini_file.h"
#include "platform/win/library_loader.h"

#include "drawcore_host.h"
#include "tagged_block.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace engine;
using dctest::Sibling;

Sibling& Toolbench() {
  static Sibling stub(QN_TOOLBENCH_STUB);
  return stub;
}
Sibling& Plantdesk() {
  static Sibling stub(QN_PLANTDESK_STUB);
  return stub;
}
Sibling& Sidetools() {
  static Sibling stub(QN_SIDETOOLS_STUB);
  return stub;
}

const QByteArray kDrag =
    "[Drag]\r\nMultif=1\r\nWithUbic=0\r\nFromSheet=10\r\n"
    "[VLinee]\r\nRec0=0;0;1\r\nRec1=1;1;2;0;0;0;0;0;0;0\r\nRec2=\"2\";2;2\r\nRec4=2\r\n"
    "[UBIC]\r\n0=U;Q1;Quadro uno\r\n1=U;Q2;Quadro due\r\n3=U;Q9;Mai letto\r\n";

// What the drawing pieces saw while they ran: the ReactWire setting and the
// CommandListRequest of the main settings file.
QStringList g_seen;
QString CommandListRequest() {
  return win::GetPrivateProfileString(QStringLiteral("AutoCAD"), QStringLiteral("CommandListRequest"), QStringLiteral("none"),
                                      SuitePaths().MainIniFile);
}
bool SeeAndDraw(TSingleLineContext&, TSingleLineItem& item) {
  g_seen << QStringLiteral("%1 %2 %3").arg(item.SIG_UTE).arg(EngineSettings().ReactWire).arg(CommandListRequest());
  return true;
}
bool ThrowWhileDrawing(TSingleLineContext&, TSingleLineItem&) { throw std::runtime_error("kit error"); }
bool FailBoard(TSingleLineContext&, const QString&) { return false; }
bool MediumVoltageBoard(TSingleLineContext& context, const QString&) {
  context.VoltageKind = 1;
  return true;
}

// A drawing of a job folder, current as the headless database; a common folder with the main
// settings file; the supply/load file Impianti/Prova.upex with two records and its ini.
class SingleLine : public ::testing::Test {
 protected:
  // The utilities library takes the suite's folders at its first call: one common folder
  // serves the whole process.
  static void SetUpTestSuite() {
    common = qntest::freshDir(QStringLiteral("common"));
    qn::RegWriteMachineStr(QStringLiteral("Software\\Norvane\\R12.2"), QStringLiteral("LocalCommonDir"), common, false);
    qn::RegWriteStr(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("CommonDir"), common);
    LoadSuitePaths();
    Toolbench();
    Plantdesk();
    Sidetools();
  }
  void SetUp() override {
    qntest::writeFile(SuitePaths().MainIniFile, "[AutoCAD]\r\nCommandListRequest=7\r\n[Calculation]\r\nMark=0\r\n");
    job = qntest::freshDir(QStringLiteral("job"));
    db = dk::DkDatabase::create();
    SetCurrentDrxDb(db.get());
    PrepareDrawingDatabase(job + QStringLiteral("/S1.dwg"));
    EngineSettings().DragIniFile = job + QStringLiteral("/DRAG01.INI");
    EngineSettings().ReactWire = 1;
    ReadSingleLineCalcSettings();
    SingleLineUpeFile().clear();
    QDir().mkpath(job + QStringLiteral("/Impianti"));
    upe = job + QStringLiteral("/Impianti/Prova.upex");
    FillUpe({QStringLiteral("M1"), QStringLiteral("M2")});
    qntest::writeFile(job + QStringLiteral("/Impianti/Prova.ini"),
                      "[Dati globali]\r\nTipo fornitura=BASSA TENSIONE\r\nSistemaFornitura=1\r\nV2=400\r\n"
                      "bFornituraMonofase=1\r\nIctof_K1=6\r\nIccTri=10\r\nF2_IccTri=22\r\nF2_Tipo fornitura=MEDIA TENSIONE\r\n"
                      "NomeFornitura=Rete\r\n");
    SingleLineSeamCalls().clear();
    saved = SingleLineSeams();
    g_seen.clear();
    for (Sibling* s : {&Toolbench(), &Plantdesk(), &Sidetools()}) s->Reset();
    Toolbench().Proc<void (*)(const char*)>("StubFailOpen")(nullptr);
  }
  void TearDown() override {
    SingleLineSeams() = saved;
    SetCurrentDrxDb(nullptr);
  }
  void FillUpe(const QStringList& codes) {
    auto tablekit = win::LoadLibrary(QStringLiteral("Tablekit122.so"));
    auto open = Toolbench().Proc<int32_t (*)(const char16_t*, void**, const char16_t*, int32_t)>("QnDbOpen");
    auto appendStart = reinterpret_cast<int32_t (*)(void*, int32_t)>(win::GetProcAddress(tablekit, "d4appendStart"));
    auto append = reinterpret_cast<int32_t (*)(void*)>(win::GetProcAddress(tablekit, "d4append"));
    auto assign = reinterpret_cast<int32_t (*)(void*, const char16_t*, const char16_t*)>(win::GetProcAddress(tablekit, "DbAssign"));
    auto close = reinterpret_cast<int32_t (*)(void**)>(win::GetProcAddress(tablekit, "d4close"));
    void* table = nullptr;
    ASSERT_EQ(open(u"PROJECT.UPE", &table, reinterpret_cast<const char16_t*>(upe.utf16()), 0), 0);
    for (const QString& code : codes) {
      appendStart(table, 0);
      assign(table, u"RAG_UTE", reinterpret_cast<const char16_t*>(code.utf16()));
      append(table);
    }
    close(&table);
  }
  // Scripts the dialog and runs operation 4 through the export.
  int32_t Run(std::vector<int32_t> answers, const QByteArray& drag = kDrag, const QString& file = QString()) {
    const QString chosen = file.isEmpty() ? upe : file;
    Plantdesk().Proc<void (*)(const int32_t*, int32_t, const char*, const char*, const char16_t*)>("StubScript")(
        answers.data(), int32_t(answers.size()), EngineSettings().DragIniFile.toUtf8().constData(), drag.constData(),
        reinterpret_cast<const char16_t*>(chosen.utf16()));
    Toolbench().Reset();
    std::u16string text = u"OPS";
    return ::DrxOperation(db.get(), 4, text.data());
  }
  QString Dialogs() const { return Plantdesk().Calls(); }
  int Count(const QString& calls, const QString& what) const { return int(calls.count(what)); }

  static inline QString common;
  QString job, upe;
  std::unique_ptr<dk::DkDatabase> db;
  TSingleLineSeams saved;
};

TEST_F(SingleLine, SingleLineDialogLoopAnswersAndModes) {
  const int32_t result = Run({1013, 0, 1015, 1064});
  EXPECT_EQ(result, 1064);
  const QStringList dialogs = Dialogs().split(u';', Qt::SkipEmptyParts);
  ASSERT_EQ(dialogs.size(), 5) << Dialogs().toStdString();
  EXPECT_EQ(dialogs[0], QStringLiteral("dlg(0,S1,OPS,,0,)"));
  EXPECT_EQ(dialogs[1], QStringLiteral("dlg(0,S1,OPS,%1,0,)").arg(upe)) << "the file the dialog chose comes back to it";
  EXPECT_EQ(dialogs[4], QStringLiteral("dlg(1,S1,null,null,0,null)"));
  EXPECT_EQ(GetDrawingVariableText(QStringLiteral("LASTUPE")), upe);
  // Modes 1, none, 2, 1: three runs open DEF008, the two drawing ones start a board.
  EXPECT_EQ(SingleLineSeamCalls().count(QStringLiteral("StartBoardSheet ")), 2) << SingleLineSeamCalls().join(u'|').toStdString();
  EXPECT_EQ(SingleLineSeamCalls().filter(QStringLiteral("DrawLoadColumn")).size(), 6);
  EXPECT_EQ(EngineSettings().ReactWire, 1);
  EXPECT_EQ(CommandListRequest(), QStringLiteral("7"));
}

TEST_F(SingleLine, SingleLineDrawingRunReadsOnceAndShowsProgress) {
  SingleLineSeams().DrawLoadColumn = SeeAndDraw;
  EXPECT_EQ(Run({1064}), 1064);
  const QString tables = Toolbench().Calls();
  EXPECT_EQ(Count(tables, QStringLiteral("open(DEF008.DBF)")), 1) << tables.toStdString() << SingleLineSeamCalls().join(u'|').toStdString();
  EXPECT_TRUE(tables.endsWith(QStringLiteral("prog(0,3);prog(1,0);prog(1,0);prog(1,0);prog(2,0);"))) << tables.toStdString();
  EXPECT_EQ(g_seen, (QStringList{"Rete 0 0", " 0 0", " 0 0"})) << SingleLineSeamCalls().join(u'|').toStdString();
  QString sheet;
  ASSERT_TRUE(GetCurrentSheetNumber(sheet));
  EXPECT_EQ(sheet.trimmed(), QStringLiteral("10")) << "FromSheet names the first sheet";
  // The location codes up to the first missing key.
  TAttr* codes = nullptr;
  LoadLocFuncCodes(codes, kLocationCodes);
  QStringList tags;
  for (TAttr* node = codes; node; node = node->Next) tags << qn::AttrTag(*node);
  FreeAttrChain(&codes);
  tags.sort();
  EXPECT_EQ(tags, (QStringList{"Q1", "Q2"}));
  EXPECT_EQ(EngineSettings().ReactWire, 1);
  EXPECT_EQ(CommandListRequest(), QStringLiteral("7"));
}

// The board's voltage picks the sheet kind: the medium-voltage sheet carries the internal
// table NBLKINT1 where the low-voltage one carries NBLKINT.
TEST_F(SingleLine, SingleLineSheetKindByVoltage) {
  SetDrawingVariable(QStringLiteral("NBLKINT"), QStringLiteral("TAB_BT"));
  SetDrawingVariable(QStringLiteral("NBLKINT1"), QStringLiteral("TAB_MT"));
  for (bool medium : {false, true}) {
    SCOPED_TRACE(medium ? "medium voltage" : "low voltage");
    if (medium) SingleLineSeams().StartBoardSheet = MediumVoltageBoard;
    dctest::BoxLog boxes;
    Run({1064});
    const QString shown = boxes.boxes.join(u'\n');
    EXPECT_EQ(shown.contains(QStringLiteral("TAB_MT")), medium) << shown.toStdString();
    EXPECT_EQ(shown.contains(QStringLiteral("TAB_BT")), !medium) << shown.toStdString();
  }
}

// With Mark on the dialog is handed the links of the loads already drawn, and the chain is
// freed after each answer (ASan tells a leak).
TEST_F(SingleLine, SingleLineDialogGetsTheDrawnLoads) {
  qntest::writeFile(SuitePaths().MainIniFile, "[AutoCAD]\r\nCommandListRequest=7\r\n");
  ReadSingleLineCalcSettings();
  const dk::DkObjectId block = MakeTaggedBlock(*db, QStringLiteral("UTENZA"));
  for (int n = 0; n < 2; ++n) {
    dk::DkObjectId reference;
    ASSERT_TRUE(InsertBlockReference(block, {}, reference, db.get(), 0, 1));
    SetUpeLink(reference, QStringLiteral("M%1").arg(n), 18, upe, false);
  }
  EXPECT_EQ(Run({1061}), 1061);
  EXPECT_TRUE(Dialogs().startsWith(QStringLiteral("dlg(0,S1,OPS,,2,);"))) << Dialogs().toStdString();
}

TEST_F(SingleLine, SingleLineAnswersThatStopAtOnce) {
  for (int32_t answer : {2, 1061, 1062, 1063}) {
    Plantdesk().Reset();
    EXPECT_EQ(Run({answer}), answer);
    EXPECT_EQ(Dialogs().count(QStringLiteral("dlg(")), 2) << answer;
    EXPECT_FALSE(Toolbench().Calls().contains(QStringLiteral("DEF008"))) << answer;
  }
}

TEST_F(SingleLine, SingleLineWithoutTheInstallationLibrary) {
  ASSERT_TRUE(win::FreeLibrary(Plantdesk().module));
  dctest::BoxLog boxes;
  std::u16string text = u"OPS";
  EXPECT_EQ(::DrxOperation(db.get(), 4, text.data()), 2);
  Plantdesk().module = win::LoadLibrary(QString::fromUtf8(QN_PLANTDESK_STUB));
  ASSERT_EQ(boxes.boxes.size(), 1) << boxes.boxes.join(u'\n').toStdString();
  EXPECT_TRUE(boxes.boxes[0].contains(QStringLiteral("Plantdesk122"))) << boxes.boxes[0].toStdString();
}

// ReactWire and CommandListRequest come back however a run ends.
TEST_F(SingleLine, SingleLineSettingsRestoredOnEveryWayOut) {
  struct TCase {
    const char* name;
    void (*arrange)(SingleLine&);
  } cases[] = {
      {"failed board", [](SingleLine&) { SingleLineSeams().StartBoardSheet = FailBoard; }},
      {"missing DEF008", [](SingleLine&) { Toolbench().Proc<void (*)(const char*)>("StubFailOpen")("DEF008.DBF"); }},
      {"throwing piece", [](SingleLine&) { SingleLineSeams().DrawLoadColumn = ThrowWhileDrawing; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.arrange(*this);
    Run({1013, 1061});
    EXPECT_EQ(EngineSettings().ReactWire, 1);
    EXPECT_EQ(CommandListRequest(), QStringLiteral("7"));
    TearDown();
  }
}

TEST_F(SingleLine, SingleLineSettingsDefaultsAndScale) {
  ReadSingleLineCalcSettings();
  TSingleLineCalcSettings& s = SingleLineCalcSettings();
  EXPECT_EQ(s.DeltaTopLine, 10);
  EXPECT_EQ(s.DeltaLevel, 15);
  EXPECT_EQ(s.LeadIn, 1);
  EXPECT_EQ(s.Mark, 0);
  for (int32_t newLibrary : {1, 0}) {
    EngineSettings().NewLibrary = newLibrary;
    ReadSingleLineCalcSettings();
    EXPECT_EQ(s.DeltaJump, newLibrary ? QStringLiteral("20 %") : QStringLiteral("15"));
    EXPECT_EQ(s.DeltaJoint, newLibrary ? QStringLiteral("50 %") : QStringLiteral("15"));
  }
  {
    SetDrawingVariable(QStringLiteral("MODULO"), 10.0);
    TSingleLineContext context;
    EXPECT_EQ(context.Module, 10);
    EXPECT_EQ(context.SymbolScale, 1);
    EXPECT_EQ(context.AltezzaPE, 5);
    EXPECT_TRUE(context.NetSwitchMode);
    EXPECT_EQ(context.CurrentBoard, QStringLiteral(":-("));
  }
  qntest::writeFile(SuitePaths().MainIniFile,
                    "[Calculation]\r\nMultifScale=2\r\nNetSwitchMode=1\r\nPerLivelli=1\r\nTitlePage=1\r\nLineaPE=x\r\n"
                    "DeltaTopLine=\xa7\xa7\r\n");
  SetDrawingVariable(QStringLiteral("MODULO"), 10.0);
  SetDrawingVariable(QStringLiteral("SCALASIM"), 1.0);
  {
    TSingleLineContext context;
    EXPECT_EQ(context.Module, 20);
    EXPECT_EQ(context.SymbolScale, 2);
    EXPECT_EQ(context.AltezzaPE, 10);
    EXPECT_FALSE(context.NetSwitchMode);
    EXPECT_EQ(context.LineaPE, 0) << "a number that does not parse reads 0";
    qntest::writeFile(EngineSettings().DragIniFile, "[Drag]\r\nWithUbic=0\r\n");
    ReadSingleLineRunOptions(context);
    EXPECT_FALSE(context.TitlePage) << "no title page without WithUbic";
    qntest::writeFile(EngineSettings().DragIniFile, "[Drag]\r\nWithUbic=1\r\n");
    ReadSingleLineRunOptions(context);
    EXPECT_TRUE(context.TitlePage);
  }
  ReadSingleLineCalcSettings();
  EXPECT_EQ(s.DeltaTopLine, 10) << "the missing-key marker reads as missing";
  SetDrawingVariable(QStringLiteral("SCALASIM"), -1.0);
  qntest::writeFile(SuitePaths().MainIniFile, "");
  TSingleLineContext context;
  EXPECT_EQ(context.SymbolScale, 1);
}

TEST(SingleLineRecord, FieldsQuotesAndDefaults) {
  struct TCase {
    QString text;
    QStringList fields;
  } cases[] = {
      {QStringLiteral("1;\"a;b\";\"say \"\"hi\"\"\";4"), {"1", "a;b", "say \"hi\"", "4"}},
      {QStringLiteral("1;2\r\n3;4"), {"1", "2"}},
      {QStringLiteral(";;"), {"", ""}},
      {QStringLiteral("1;2;3;4;5;6;7;8;9;10;11;12"), {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {QStringLiteral("\"open"), {"open"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(SplitLineRecordFields(c.text), c.fields) << c.text.toStdString();
  const TLineRecord empty = ParseLineRecord(QString());
  EXPECT_EQ(empty.LineRecord, 0);
  EXPECT_EQ(empty.LineIndex, 1) << "a missing LineIndex reads 1";
  const TLineRecord r = ParseLineRecord(QStringLiteral("7;x;3;0;3;1;5;6;1;2"));
  EXPECT_EQ(r.LineIndex, 0) << "a field that does not parse reads 0";
  EXPECT_EQ(r.LineRole, 3);
  EXPECT_EQ(r.LineBusbar, 2);
  const TLineRecord big = ParseLineRecord(QString(10000, u'9') + QStringLiteral(";-") + QString(5000, u'9'));
  EXPECT_EQ(big.LineRecord, INT32_MAX);
  EXPECT_EQ(big.LineIndex, INT32_MIN);
}

TEST_F(SingleLine, SingleLineSupplyData) {
  TSupplyRun run;
  ReadCountryAndSlaveKeys(run, upe);
  EXPECT_EQ(run.IniPath, job + QStringLiteral("/Impianti/Prova.ini"));
  EXPECT_FALSE(run.Slave);
  ReadSupplyData(run, 0);
  EXPECT_TRUE(run.Supply.Present);
  EXPECT_EQ(run.Supply.EarthingSystemText, QStringLiteral("TN"));
  EXPECT_EQ(run.Supply.V2, 231) << "400 / 1.732 rounded";
  EXPECT_EQ(run.Supply.IccTri, 6) << "single phase: the single-phase current";
  EXPECT_EQ(run.Supply.Title, QStringLiteral("Rete"));
  ReadSupplyData(run, 2);
  EXPECT_EQ(run.Supply.IccTri, 22) << "F2_IccTri";
  EXPECT_EQ(run.Supply.Type, 1);
  EXPECT_EQ(run.Supply.Title, QStringLiteral("Media tensione"));
  EXPECT_EQ(UpeIniPath(QStringLiteral("C:\\a.b\\file")), QStringLiteral("C:\\a.b\\file.ini"));

  // The drawn supply block's handle goes back to the supply's section.
  const dk::DkObjectId block = AppendToModelSpace(std::make_unique<dk::DkLine>());
  Sidetools().Reset();
  EXPECT_EQ(WriteSupplyBlockAttributes(run, block), 5100);
  EXPECT_TRUE(Sidetools().Calls().contains(
      QStringLiteral("write(Dati globali,F2_TableId,%1)").arg(QString::number(block.handle, 16).toUpper())))
      << Sidetools().Calls().toStdString();

  // A slave project: the supply line is skipped and the title is the upstream tag.
  qntest::writeFile(job + QStringLiteral("/Impianti/Prova.ini"),
                    "[Slave0]\r\nRAG_UTE_OUT=Q0\r\nSIG_UTE_OUT=Monte\r\n[Dati globali]\r\nNomeFornitura=Rete\r\n");
  ReadCountryAndSlaveKeys(run, upe);
  EXPECT_TRUE(run.Slave);
  ReadSupplyData(run, 0);
  EXPECT_EQ(run.Supply.Title, QStringLiteral("Monte"));
  SingleLineSeams().DrawLoadColumn = SeeAndDraw;
  Run({1064});
  EXPECT_EQ(g_seen, (QStringList{" 0 0", " 0 0"})) << "no supply line";
}

// Modes 2 and 3 draw nothing yet store the supply in the drawing, as ezdxf finds it.
TEST_F(SingleLine, SingleLineSupplyReachesTheDrawing) {
  for (int32_t answer : {1015, 1035}) {
    SetUp();
    Run({answer, 1061});
    EXPECT_TRUE(SingleLineSeamCalls().filter(QStringLiteral("Draw")).isEmpty());
    const QString dxf = job + QStringLiteral("/S1.dxf");
    dk::writeDxfFile(*db, dxf, dk::DkDxfVersion::kAC1015);
    const QString out = dctest::RunPython(QStringLiteral("import ezdxf,sys\n"
                                                         "d=ezdxf.readfile(sys.argv[1]).rootdict['QNUPEFORNITURA']\n"
                                                         "for k in ('V2','Sistema','SistemaStr','UpeFileName','pot_tr1'):\n"
                                                         "  print(k, [t.value for t in d[k].tags if t.code==1])\n"),
                                          {dxf});
    EXPECT_EQ(out.toStdString(),
              "V2 ['231.000000']\nSistema ['1.000000']\nSistemaStr ['TN']\nUpeFileName ['./Impianti/Prova.ini']\n"
              "pot_tr1 ['0.000000']\n");
    TearDown();
  }
}

TEST_F(SingleLine, SingleLineLinksReadBackByEzdxf) {
  QDir().mkpath(job + QStringLiteral("/sub"));
  PrepareDrawingDatabase(job + QStringLiteral("/sub/S2.dwg"));
  const auto line = [&] { return AppendToModelSpace(std::make_unique<dk::DkLine>()); };
  const dk::DkObjectId linked = line(), absolute = line(), emptyCode = line(), codeOnly = line(), none = line();
  SetUpeLink(linked, QStringLiteral("M1"), 10, upe, false);
  SetUpeLink(absolute, QStringLiteral("M2"), 40, QStringLiteral("/Dati/X.UPE"), true);
  SetUpeLink(emptyCode, QString(), 20, upe, false);
  QString code, path;
  int32_t kind = 0;
  EXPECT_TRUE(GetUpeLink(linked, code, kind, path));
  EXPECT_EQ(path, upe);
  EXPECT_EQ(kind, 10);
  EXPECT_FALSE(GetUpeLink(none, code, kind, path));
  EXPECT_EQ(kind, -1);
  EXPECT_FALSE(GetUpeLink(emptyCode, code, kind, path));
  EXPECT_TRUE(GetUpeLink(absolute, code, kind, path));
  EXPECT_EQ(path, QStringLiteral("/Dati/X.UPE"));

  const QString dxf = job + QStringLiteral("/sub/S2.dxf");
  dk::writeDxfFile(*db, dxf, dk::DkDxfVersion::kAC1015);
  const QString out = dctest::RunPython(
      QStringLiteral("import ezdxf,sys\n"
                     "for e in ezdxf.readfile(sys.argv[1]).modelspace():\n"
                     "  if e.has_extension_dict and 'QNUPELINK' in e.get_extension_dict():\n"
                     "    print([(t.code, t.value) for t in e.get_extension_dict()['QNUPELINK'].tags])\n"),
      {dxf});
  EXPECT_EQ(out.toStdString(),
            "[(1, 'M1'), (90, 10), (1, './../Impianti/Prova.upex')]\n[(1, 'M2'), (90, 40), (1, '/Dati/X.UPE')]\n"
            "[(1, ''), (90, 20), (1, './../Impianti/Prova.upex')]\n")
      << "the stored path keeps its case";

  // Drawing and file move together: the relative link still resolves.
  const QString moved = qntest::freshDir(QStringLiteral("moved"));
  QDir().rename(job, moved + QStringLiteral("/job"));
  PrepareDrawingDatabase(moved + QStringLiteral("/job/sub/S2.dwg"));
  EXPECT_TRUE(GetUpeLink(linked, code, kind, path));
  EXPECT_EQ(path, moved + QStringLiteral("/job/Impianti/Prova.upex"));

  // A link an earlier version stored in lower case finds the file under its own name.
  SetUpeLink(codeOnly, QStringLiteral("M3"), 30, QStringLiteral("../impianti/prova.upex"), true);
  EXPECT_TRUE(GetUpeLink(codeOnly, code, kind, path));
  EXPECT_EQ(path, moved + QStringLiteral("/job/Impianti/Prova.upex"));
}

TEST(SingleLineChains, CopyFindAndMeasure) {
  TAttr* chain = nullptr;
  qn::TextListAdd(chain, QStringLiteral("LONG"), QString(), QString(300, u'x'));
  qn::TextListAdd(chain, QStringLiteral("SIGLA"), QString(), QStringLiteral("K1"));
  TAttr* copy = CopyAttrChain(chain);
  FreeAttrChain(&chain);
  EXPECT_EQ(chain, nullptr);
  ASSERT_TRUE(copy && copy->Next);
  EXPECT_EQ(qn::AttrValue(*copy->Next), QString(300, u'x'));
  EXPECT_EQ(GetAttrValueNoCase(copy, QStringLiteral("sigla")), QStringLiteral("K1"));
  EXPECT_EQ(GetAttrValueNoCase(copy, QStringLiteral("none")), QString());
  FreeAttrChain(&copy);
  EXPECT_EQ(CopyAttrChain(nullptr), nullptr);
  SetCurrentDrxDb(nullptr);
  double width = 1, height = 1;
  TTextStyleMeasure style{QStringLiteral("STANDARD"), 2.5, 1};
  GetTextExtents(&style, QStringLiteral("abc"), width, height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

// DRAG01.INI comes from another program: long records and keys, control characters and
// non-numbers are read within bounds and the run ends normally.
TEST_F(SingleLine, SingleLineHandOffFromAnotherProgram) {
  const QByteArray junk = QByteArray(10000, '7') + ";\x01\x02;abc;" + QByteArray(10000, ';');
  const QByteArray drag = "[Drag]\r\nMultif=zz\r\nWithUbic=\x01\r\nFromSheet=" + QByteArray(10000, 'F') +
                          "\r\n[VLinee]\r\nRec0=" + junk + "\r\nRec1=\"\x7f;\r\nRec2=-5;3\r\n" + QByteArray(10000, 'K') +
                          "=1\r\n[UBIC]\r\n0=U;" + QByteArray(10000, 'U') + "\r\n";
  EXPECT_EQ(Run({1064}, drag), 1064);
  EXPECT_EQ(EngineSettings().ReactWire, 1);
  EXPECT_EQ(CommandListRequest(), QStringLiteral("7"));

  // A table that does not open: nothing drawn, no setting changed.
  qntest::writeFile(job + QStringLiteral("/blocked"), "file");
  SingleLineSeamCalls().clear();
  EXPECT_EQ(Run({1064}, kDrag, job + QStringLiteral("/blocked/Prova.upex")), 1064);
  EXPECT_TRUE(SingleLineSeamCalls().isEmpty()) << SingleLineSeamCalls().join(u'|').toStdString();
  EXPECT_FALSE(Toolbench().Calls().contains(QStringLiteral("DEF008")));
  EXPECT_EQ(CommandListRequest(), QStringLiteral("7"));
}

}  // namespace

namespace {

// The library loaded with dlopen by a host in C: without the installation-data library the
// binder's message shows and operation 4 answers 2.
TEST(SingleLineHost, WithoutTheInstallationLibrary) {
  QProcess host;
  host.start(QString::fromUtf8(QN_SINGLELINE_C_HOST), {});
  ASSERT_TRUE(host.waitForFinished(120000));
  const QString out = QString::fromUtf8(host.readAllStandardOutput());
  const QString err = QString::fromUtf8(host.readAllStandardError());
  EXPECT_EQ(host.exitCode(), 0) << err.toStdString();
  EXPECT_EQ(out.toStdString(), "answer 2\nrelease 0\n");
  EXPECT_TRUE(err.contains(QStringLiteral("Impossibile trovare il modulo Plantdesk122.dll"))) << err.toStdString();
}

}  // namespace
