// The spreadsheet project of a schematic on a real LibreOffice Calc, started headless on a pipe
// and profile of this test's own: the project written into a new document and read back from
// the document the suite has open.
#include "common/paths/path_table.h"
#include "components/macros/macro_xls_io.h"
#include "office/spreadsheet/automation.h"
#include "office/spreadsheet/office_suite.h"
#include "office/spreadsheet/oo_calc_app.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

// The bridge's libraries keep their type and connection caches until the process ends.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options() { return "detect_leaks=0"; }

using namespace qn::macrolib;

namespace {

QStringList Dump(const TMacroStepList& list) {
  QStringList lines;
  for (int i = 0; i < list.Count(); ++i) {
    const TMacroStep* s = list.Items(i);
    QString line = s->StepType == mstSheet ? QStringLiteral("#SH|%1").arg(s->Title) : s->Macro->NOM_MAC + '|' + s->MacroID;
    line += QStringLiteral("|%1|%2|%3|%4").arg(s->Block, s->MasterID, s->Sigla, s->Enabled ? "on" : "off");
    line += s->HasPosition ? QStringLiteral("|%1,%2").arg(s->Pt.X).arg(s->Pt.Y) : QStringLiteral("|-");
    for (int v = 0; v < s->VarCount(); ++v) {
      QString name, value;
      int type = 0;
      s->GetVar(v, name, value, type);
      line += QStringLiteral("|%1=%2").arg(name, value);
    }
    lines << line;
  }
  return lines;
}

}  // namespace

TEST(MacroXlsIOCalc, AProjectWrittenIntoCalcIsReadBackFromTheOpenDocument) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  qn::TPathTable paths = qn::Paths();
  paths.DatabaseDir = qntest::freshDir("library");
  qn::SetPaths(paths);
  TMacro motor;
  motor.NOM_MAC = "MOTORE";
  motor.TIP_MAC = 0;
  motor.AddData(mdtVariant, "A");
  motor.AddData(mdtVariant, "B");
  motor.AddData(mdtVariable, "CORR")->DES_VAR = "Corrente";
  motor.AddData(mdtProfile, "PRF")->DES_VAR = "Profilo";
  TMacroDatabase database;
  ASSERT_TRUE(database.Save(&motor));

  qn::TOfficeSuitePlace place = qn::DefaultOfficeSuitePlace();
  ASSERT_FALSE(place.program.isEmpty()) << "soffice is not installed";
  place.pipeName = "qn_test_" + QUuid::createUuid().toString(QUuid::Id128);
  place.profileDir = dir.path() + "/profile";
  place.headless = true;
  ASSERT_TRUE(qn::RegisterOfficeSuite(place, 120000));
  struct Unregister {
    ~Unregister() { qn::UnregisterAutomationServer(qn::OFFICE_PROG_ID); }
  } unregister;
  win::ScriptedMessagePresenter boxes;

  TMacroStepList list;
  list.AddSheetStep()->Title = "Potenza";
  TMacroStep* first = list.AddMacroStep("MOTORE", "B", QString(), false, true);
  first->SetVarProfileByID("PRF");
  first->SetVar("CORR", "16");
  first->Sigla = "1";
  first->HasPosition = true;
  first->Pt.X = 12.5;
  first->Pt.Y = 3;
  TMacroStep* second = list.AddMacroStep("MOTORE", "A", QString(), false, true);
  second->MasterID = first->MacroID;
  second->Enabled = false;
  {
    TMacroXlsIO io(&list, nullptr, nullptr);
    io.SetXlsMode(4);
    ASSERT_TRUE(io.Export());
  }
  // A suite without a desktop loads documents hidden and makes none current; the user's
  // window in front is played by activating the project's frame.
  {
    const qn::TAutomationServer* server = qn::FindAutomationServer(qn::OFFICE_PROG_ID);
    ASSERT_NE(server, nullptr);
    qn::TAutoRef desktop = qn::AutoObjectOf(server->running()->Call("createInstance", {"com.sun.star.frame.Desktop"}));
    qn::TAutoRef documents = qn::AutoObjectOf(qn::AutoObjectOf(desktop->Call("getComponents"))->Call("createEnumeration"));
    qn::TAutoRef document;
    while (documents->Call("hasMoreElements").toBool()) document = qn::AutoObjectOf(documents->Call("nextElement"));
    ASSERT_TRUE(document);
    qn::TAutoRef frame = document->Object("CurrentController")->Object("Frame");
    desktop->Call("setActiveFrame", {qn::AutoValue(frame)});
    frame->Call("activate");
  }
  TMacroStepList read;
  {
    TMacroXlsIO io(&read, nullptr, nullptr);
    io.SetXlsMode(4);
    ASSERT_TRUE(io.Import(false));
  }
  QStringList expected = Dump(list);
  // What the project adds on the way: the defaults of every variable column, empty.
  expected[1] = "MOTORE|" + first->MacroID + "|B||1|on|12.5,3|#PROFILE=PRF|#SECTION=|#WCOLOR=|CORR=16";
  expected[2] = "MOTORE|" + second->MacroID + "|A|" + first->MacroID + "||off|-|#SECTION=|#WCOLOR=|CORR=";
  EXPECT_EQ(Dump(read), expected);
  EXPECT_EQ(read.Items(1)->XlsRowNumber, 4);
  EXPECT_TRUE(boxes.shown().empty());

  // The suite this test started goes with it.
  if (const qn::TAutomationServer* server = qn::FindAutomationServer(qn::OFFICE_PROG_ID))
    if (qn::TAutoRef manager = server->running()) {
      try {
        qn::AutoObjectOf(manager->Call("createInstance", {"com.sun.star.frame.Desktop"}))->Call("terminate");
      } catch (const qn::EAutomationError&) {
        // the bridge goes down with the suite
      }
    }
}
