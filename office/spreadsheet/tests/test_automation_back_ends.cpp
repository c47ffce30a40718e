// The Excel and Calc back ends on a recording automation server: the members they reach, in
// order, with their values. Excel is never registered on this machine, nor the office suite
// where no soffice is found, so an import through them gives the manager's messages; the
// suite is looked for when Calc is first asked for.
#include "common/settings/registry_routines.h"
#include "office/spreadsheet/excel_app.h"
#include "office/spreadsheet/io_manager.h"
#include "office/spreadsheet/office_suite.h"
#include "office/spreadsheet/oo_calc_app.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

namespace {

using qn::TAutoObject;
using qn::TAutoRef;

// One log of every call, shared by all objects of a fake server.
struct Log {
  QStringList lines;
  QStringList refuse;  // "Put Interactive" and the like: raise instead of answering
};

QString Text(const QVariant& v) {
  if (qn::IsAutoOmitted(v)) return "<omitted>";
  if (qn::IsAutoNull(v)) return "<null>";
  if (qn::AutoObjectOf(v)) return "<object>";
  if (v.typeId() == QMetaType::QVariantList) return "<list>";
  return v.toString();
}

QString Args(const QVariantList& args) {
  QStringList parts;
  for (const QVariant& a : args) parts << Text(a);
  return parts.join(',');
}

// An object named by its path from the application ("App.Workbooks"); members it was given
// are answered, object members are made on first use, anything else is 0.
class FakeObject : public TAutoObject, public std::enable_shared_from_this<FakeObject> {
 public:
  FakeObject(std::shared_ptr<Log> log, QString path) : log_(std::move(log)), path_(std::move(path)) {}

  QVariant Get(const QString& member, const QVariantList& args) override {
    const QString key = member + (args.isEmpty() ? QString() : "[" + Args(args) + "]");
    Record("Get " + key);
    if (values_.contains(key)) return values_.value(key);
    auto& child = children_[key];
    if (!child) child = std::make_shared<FakeObject>(log_, path_ + "." + key);
    return qn::AutoValue(child);
  }
  void Put(const QString& member, const QVariant& value) override {
    Record("Put " + member + "=" + Text(value));
    values_.insert(member, value);
  }
  QVariant Call(const QString& member, const QVariantList& args) override {
    Record("Call " + member + "(" + Args(args) + ")");
    return results_.value(member);
  }

  void Set(const QString& key, const QVariant& value) { values_.insert(key, value); }
  void SetResult(const QString& member, const QVariant& value) { results_.insert(member, value); }
  std::shared_ptr<FakeObject> Child(const QString& key) {
    auto& child = children_[key];
    if (!child) child = std::make_shared<FakeObject>(log_, path_ + "." + key);
    return child;
  }

 private:
  void Record(const QString& what) {
    const QString line = path_ + " " + what;
    for (const QString& r : log_->refuse)
      if (line.endsWith(r)) throw qn::EAutomationError("refused");
    log_->lines << line;
  }

  std::shared_ptr<Log> log_;
  QString path_;
  QHash<QString, QVariant> values_;
  QHash<QString, std::shared_ptr<FakeObject>> children_;
  QHash<QString, QVariant> results_;
};

class ExcelOnFake : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = std::make_shared<Log>();
    app_ = std::make_shared<FakeObject>(log_, "App");
    app_->Set("WindowState", -4140);
    app_->Child("Workbooks")->Set("Count", 1);
    app_->Child("ActiveWorkbook")->Child("Sheets")->Set("Count", 1);
    qn::RegisterAutomationServer(qn::EXCEL_PROG_ID, {[this] { return running_ ? TAutoRef(app_) : nullptr; },
                                                    [this] { return TAutoRef(app_); }});
  }
  void TearDown() override { qn::UnregisterAutomationServer(qn::EXCEL_PROG_ID); }
  QStringList Lines(const QString& containing) const { return log_->lines.filter(containing); }

  std::shared_ptr<Log> log_;
  std::shared_ptr<FakeObject> app_;
  bool running_ = true;
  win::ScriptedMessagePresenter boxes_;
};

TEST_F(ExcelOnFake, ConnectExTakesItsStepsInOrder) {
  qn::TExcelApp excel;
  ASSERT_TRUE(excel.ConnectEx(true, true, true));
  EXPECT_EQ(log_->lines, (QStringList{
                             "App Put Interactive=false",
                             "App Put Visible=true",
                             "App Get Workbooks",
                             "App.Workbooks Call Add(<omitted>)",
                             "App Put Interactive=false",
                             "App Get Workbooks",
                             "App.Workbooks Get Count",
                             "App Get ActiveWorkbook",
                             "App.ActiveWorkbook Get Sheets",
                             "App.ActiveWorkbook.Sheets Get Count",
                             "App.ActiveWorkbook Get ActiveSheet",
                             "App Put Interactive=true",
                             "App Put Interactive=true",
                             "App Get WindowState",
                             "App Put WindowState=-4143",
                         }));
  EXPECT_TRUE(boxes_.shown().empty());

  // Not running and no new connection allowed: false silently.
  running_ = false;
  qn::TExcelApp attachOnly;
  EXPECT_FALSE(attachOnly.ConnectEx(false, true, true));
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(ExcelOnFake, BusyExcelIsReported) {
  log_->refuse << "Put Interactive=false";
  qn::TExcelApp excel;
  EXPECT_FALSE(excel.ConnectEx(true, true, true));
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, "Finestra di Excel in editazione. Completare operazione e riprovare.");
  EXPECT_EQ(boxes_.shown()[0].flags & win::MB_ICONMASK, 0u);
}

TEST_F(ExcelOnFake, WithoutASheetAutoFitFailsAndAFailedShowGivesExcelBack) {
  qn::TExcelApp excel;
  ASSERT_TRUE(excel.ConnectEx(true, false, false));  // no workbook: no active sheet
  EXPECT_THROW(excel.AutoFit(1, -1, 1, -1), qn::EAutomationError);

  log_->lines.clear();
  log_->refuse << "Put Visible=true";
  qn::TExcelApp shown;
  EXPECT_THROW(shown.ConnectEx(true, true, true), qn::EAutomationError);
  EXPECT_EQ(log_->lines, (QStringList{"App Put Interactive=false", "App Put Interactive=true"}));
}

TEST_F(ExcelOnFake, CellOperationsReachTheirMembers) {
  qn::TExcelApp excel;
  ASSERT_TRUE(excel.ConnectEx(true, false, true));
  log_->lines.clear();
  excel.SetCellDropDownList(2, 3, {"A", "", "B"});
  excel.FormatBorderRange(1, 1, 2, 3, 0x008000);
  excel.SetCellHAlignment(1, 1, qn::taRightJustify);
  excel.SetCell(1, 2, "testo");
  EXPECT_EQ(excel.GetCell(0, 1), "");
  excel.SetRowHeight(2, 0);
  const QString cell = "App.ActiveWorkbook.ActiveSheet.Cells.Item[2,3]";
  EXPECT_EQ(Lines("Validation "), (QStringList{
                                       cell + ".Validation Call Delete()",
                                       cell + ".Validation Call Add(3,3,1,A,B,)",
                                       cell + ".Validation Put InCellDropdown=true",
                                       cell + ".Validation Put IgnoreBlank=true",
                                       cell + ".Validation Put ShowInput=false",
                                       cell + ".Validation Put ShowError=false",
                                   }));
  EXPECT_EQ(Lines("BorderAround"), QStringList{"App.ActiveWorkbook.ActiveSheet.Range[<object>,<object>] Call BorderAround(1,2,<null>,32768)"});
  EXPECT_EQ(Lines("HorizontalAlignment"), QStringList{"App.ActiveWorkbook.ActiveSheet.Cells.Item[1,1] Put HorizontalAlignment=-4152"});
  EXPECT_EQ(Lines("Item[1,2] Put"), (QStringList{"App.ActiveWorkbook.ActiveSheet.Cells.Item[1,2] Put NumberFormat=@",
                                                 "App.ActiveWorkbook.ActiveSheet.Cells.Item[1,2] Put Value=testo"}));
  EXPECT_TRUE(Lines("Item[0,1]").isEmpty());
  EXPECT_EQ(Lines("EntireRow Put"), (QStringList{"App.ActiveWorkbook.ActiveSheet.Cells.Item[2,1].EntireRow Put RowHeight=0",
                                                 "App.ActiveWorkbook.ActiveSheet.Cells.Item[2,1].EntireRow Put Hidden=true"}));
}

// PATH as the test sets it, given back afterwards.
class PathSetTo {
 public:
  explicit PathSetTo(const QString& path) : old_(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(path)); }
  ~PathSetTo() { qputenv("PATH", old_); }

 private:
  QByteArray old_;
};

// A stand-in program that only needs to exist and be executable.
QString FakeProgram(const QString& dir) {
  const QString path = dir + "/soffice";
  qntest::writeFile(path, "#!/bin/sh\nexit 0\n");
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return path;
}

TEST(AutomationBackEnds, NothingRegisteredHere) {
  win::ScriptedMessagePresenter boxes;
  PathSetTo noSuite(qntest::freshDir("no-suite"));  // no soffice to be found
  // Export to Excel: false without a message.
  qn::TIOManager excelExport;
  EXPECT_FALSE(excelExport.Connect(0, 1, "", ""));
  EXPECT_TRUE(boxes.shown().empty());
  // Imports: the manager's messages.
  qn::TIOManager excelImport;
  excelImport.SetImport(true);
  EXPECT_FALSE(excelImport.Connect(0, 1, "", ""));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Non è attiva alcuna finestra di Excel da cui importare i dati.");
  EXPECT_EQ(boxes.shown()[0].icon(), win::MB_ICONINFORMATION);
  // Calc: the office suite is not registered, which the manager shows as an error.
  qn::TIOManager calcImport;
  calcImport.SetImport(true);
  EXPECT_FALSE(calcImport.Connect(0, 4, "", ""));
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].icon(), win::MB_ICONERROR);
}

TEST(AutomationBackEnds, TheOfficeSuiteIsFoundWhenCalcIsFirstAskedFor) {
  const QString onPath = qntest::freshDir("on-path"), set = qntest::freshDir("set");
  const QString pathProgram = FakeProgram(onPath), setProgram = FakeProgram(set);
  const struct {
    const char* what;
    QString setting, path, program;
  } cases[] = {
      {"neither", "", set + "/nothing", ""},
      {"on PATH", "", onPath, pathProgram},
      {"the setting", setProgram, set + "/nothing", setProgram},
      {"the setting before PATH", setProgram, onPath, setProgram},
      {"a setting naming nothing gives PATH", set + "/missing", onPath, pathProgram},
  };
  for (const auto& c : cases) {
    qn::RegWriteStr(qn::OFFICE_SUITE_KEY, qn::OFFICE_SUITE_PROGRAM_VALUE, c.setting);
    PathSetTo path(c.path);
    EXPECT_EQ(qn::DefaultOfficeSuitePlace().program, c.program) << c.what;
    const qn::TAutomationServer* server = qn::FindOfficeSuite();
    EXPECT_EQ(server != nullptr, !c.program.isEmpty()) << c.what;
    EXPECT_EQ(qn::FindAutomationServer(qn::OFFICE_PROG_ID), server) << c.what;
    qn::UnregisterAutomationServer(qn::OFFICE_PROG_ID);
  }
  // One registered already, by a host or a test, is the one used.
  const qn::TAutomationServer registered{[] { return TAutoRef(); }, {}};
  qn::RegisterAutomationServer(qn::OFFICE_PROG_ID, registered);
  PathSetTo path(onPath);
  EXPECT_EQ(qn::FindOfficeSuite(), qn::FindAutomationServer(qn::OFFICE_PROG_ID));
  EXPECT_EQ(qn::FindOfficeSuite()->create, nullptr);
  qn::UnregisterAutomationServer(qn::OFFICE_PROG_ID);
}

class CalcOnFake : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = std::make_shared<Log>();
    manager_ = std::make_shared<FakeObject>(log_, "SM");
    desktop_ = std::make_shared<FakeObject>(log_, "Desktop");
    document_ = std::make_shared<FakeObject>(log_, "Doc");
    sheets_ = document_->Child("Sheets");
    sheet_ = std::make_shared<FakeObject>(log_, "Sheet");
    cell_ = std::make_shared<FakeObject>(log_, "Cell");
    column_ = std::make_shared<FakeObject>(log_, "Column");
    auto columns = std::make_shared<FakeObject>(log_, "Columns");
    manager_->SetResult("createInstance", qn::AutoValue(desktop_));
    desktop_->SetResult("getCurrentComponent", qn::AutoValue(document_));
    document_->Child("CurrentController")->SetResult("getActiveSheet", qn::AutoValue(sheet_));
    sheets_->SetResult("hasByName", false);
    document_->SetResult("createInstance", qn::AutoValue(sheet_));
    sheet_->SetResult("getCellByPosition", qn::AutoValue(cell_));
    cell_->SetResult("getColumns", qn::AutoValue(columns));
    columns->SetResult("getByIndex", qn::AutoValue(column_));
    qn::RegisterAutomationServer(qn::OFFICE_PROG_ID, {[this] { return TAutoRef(manager_); }, {}});
  }
  void TearDown() override { qn::UnregisterAutomationServer(qn::OFFICE_PROG_ID); }

  std::shared_ptr<Log> log_;
  std::shared_ptr<FakeObject> manager_, desktop_, document_, sheets_, sheet_, cell_, column_;
};

TEST_F(CalcOnFake, ColoursWidthsRotationAndSheets) {
  qn::TOOCalcApp calc;
  ASSERT_TRUE(calc.OpenDocument("", "", true, true));
  log_->lines.clear();
  calc.SetCellColor(2, 3, 0x0000FF);
  EXPECT_EQ(log_->lines.filter("Put CellBackColor"), QStringList{"Cell Put CellBackColor=16711680"});  // $FF0000
  EXPECT_EQ(log_->lines.filter("getCellByPosition").first(), "Sheet Call getCellByPosition(2,1)");
  EXPECT_EQ(calc.GetCellColor(2, 3), 0x0000FF);
  calc.SetColWidth(1, 40);
  EXPECT_EQ(log_->lines.filter("Put Width"), QStringList{"Column Put Width=1000"});
  EXPECT_EQ(calc.GetColWidth(1), 40);
  calc.SetCellRotation(1, 1, 90);
  EXPECT_EQ(log_->lines.filter("RotateAngle"), QStringList{"Cell Put RotateAngle=9000"});
  EXPECT_EQ(calc.GetCellRotation(1, 1), 90);
  // A missing sheet name appends one.
  calc.SetActiveSheetName("Nuovo");
  EXPECT_EQ(log_->lines.filter("insertByName").size(), 1);
  EXPECT_EQ(log_->lines.filter("setActiveSheet"), QStringList{"Doc.CurrentController Call setActiveSheet(<object>)"});
  // The columns are fitted once and not left automatic.
  auto range = std::make_shared<FakeObject>(log_, "Range");
  sheet_->SetResult("getCellRangeByPosition", qn::AutoValue(range));
  log_->lines.clear();
  calc.AutoFit(1, 1, 3, 2);
  EXPECT_EQ(log_->lines.filter("OptimalWidth"),
            (QStringList{"Range.Columns Put OptimalWidth=true", "Range.Columns Put OptimalWidth=false"}));
  // A list of empty strings leaves the validation alone.
  log_->lines.clear();
  calc.SetCellDropDownList(1, 1, {"", ""});
  EXPECT_TRUE(log_->lines.filter("Put Validation").isEmpty());
  calc.SetCellDropDownList(1, 1, {"A", "", "B"});
  EXPECT_EQ(log_->lines.filter("Formula1"), QStringList{"Cell.Validation Put Formula1=\"A\";\"B\""});
}

}  // namespace
