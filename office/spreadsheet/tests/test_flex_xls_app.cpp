// The native back end and its binding of Gridport: a missing module or entry, sheet names,
// drop-down lists, the clipboard, the one write of an export and its retry, a model workbook.
#include "answer_file_dialog.h"
#include "common/modules/module_loader.h"
#include "common/paths/path_table.h"
#include "gridport_helpers.h"
#include "office/spreadsheet/flex_xls_app.h"
#include "office/spreadsheet/io_manager.h"
#include "office/spreadsheet/xls_file.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using qn::TFlexXlsApp;

// Gridport loaded from `folder` for the test's lifetime (and unloaded after it).
class ModulesFrom {
 public:
  explicit ModulesFrom(const QString& folder) {
    qn::FreeLoadedModules();
    qn::TPathTable paths;
    paths.ModulesDir = folder;
    qn::SetPaths(paths);
  }
  ~ModulesFrom() {
    qn::FreeLoadedModules();
    qn::SetPaths(qn::TPathTable());
  }
};

TEST(FlexXlsApp, WithoutGridportTheBackEndCannotBeMade) {
  win::ScriptedMessagePresenter boxes;
  ModulesFrom empty(qntest::freshDir("no-gridport"));
  try {
    TFlexXlsApp app;
    FAIL() << "made without Gridport";
  } catch (const qn::EXlsError& e) {
    EXPECT_STREQ(e.what(), "Xls Proxy Error");
  }
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Gridport122.dll: file non trovato.");
  // The manager lets it through to its caller.
  qn::TIOManager io;
  EXPECT_THROW(io.Connect(0, 2, "", qntest::freshDir("x") + "/a.xlsx"), qn::EXlsError);
}

TEST(FlexXlsApp, AMissingEntryIsNamedOnceAndItsCallFails) {
  win::ScriptedMessagePresenter boxes;
  const QString folder = qntest::freshDir("lacking");
  ASSERT_TRUE(QFile::copy(qntest::binDir() + "/../testmodules/gridport_lacking/Gridport122.so", folder + "/Gridport122.so"));
  ModulesFrom lacking(folder);
  TFlexXlsApp app;
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Missing: XlsMergeCells");
  EXPECT_EQ(boxes.shown()[0].flags, win::MB_OK);
  EXPECT_EQ(boxes.shown()[0].owner, 0u);
  app.NewFile();
  app.SetCell(1, 1, "vivo");
  EXPECT_THROW(app.MergeCells(1, 1, 2, 2), qn::EXlsError);
  EXPECT_EQ(app.GetCell(1, 1), "vivo");
}

TEST(FlexXlsApp, SheetNamesAndDropDownLists) {
  TFlexXlsApp app;
  app.NewFile();
  app.Workbook().AddSheet();
  app.SetActiveSheet(1);
  app.SheetName("Dati");
  app.SetActiveSheet(2);
  app.SheetName("Dati");  // sheet 1 has it: "_" and the active index are added
  QStringList sheets;
  ASSERT_TRUE(app.GetSheets(sheets));
  EXPECT_EQ(sheets, (QStringList{"Dati", "Dati_2"}));

  app.SetCellDropDownList(2, 3, {"A", "", "B"});
  app.SetCellDropDownList(3, 3, {"", ""});  // nothing to offer: no call, no list
  const QString file = qntest::freshDir("lists") + "/l.xlsx";
  app.Workbook().Save(file);
  EXPECT_EQ(gptest::RunPython("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1])['Dati_2']\n"
                              "print([(v.formula1, str(v.sqref)) for v in ws.data_validations.dataValidation])",
                              {file}),
            "[('\"A,B\"', 'C2')]");

  // A picture placed in the sheet comes back with its bytes, type and cell.
  const QString picture = qntest::freshDir("picture") + "/p.png";
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(picture));
  app.Workbook().CellDrawImage(5, 2, 3, 4, picture, "Logo");
  ASSERT_EQ(app.Workbook().GetImageCount(), 1);
  int type = -1, row = 0, col = 0;
  QBuffer stream;
  app.Workbook().GetImage(1, type, stream);
  app.Workbook().GetImageProperties(1, row, col);
  EXPECT_EQ(type, XLS_IMG_PNG);
  EXPECT_EQ(stream.data(), qntest::readFile(picture));
  EXPECT_EQ(stream.pos(), 0);
  EXPECT_EQ(row * 10 + col, 52);
}

TEST(FlexXlsApp, WorkbooksGoThroughTheClipboard) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  TFlexXlsApp source;
  source.NewFile();
  source.SetCell(1, 1, "Codice");
  source.SetCell(2, 1, "K-12");

  clipboard->setText("prima");
  source.AddToClipboard();  // added beside what the clipboard holds
  EXPECT_TRUE(clipboard->mimeData()->hasFormat("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
  auto* held = new QMimeData;
  held->setHtml("<i>prima</i>");
  clipboard->setMimeData(held);
  source.CopyToClipboard();  // the clipboard emptied first
  EXPECT_FALSE(clipboard->mimeData()->hasHtml());
  EXPECT_EQ(clipboard->text(), "Codice\r\nK-12\r\n");

  TFlexXlsApp target;
  target.NewFile();
  target.PasteFromClipboard();
  EXPECT_EQ(target.GetCell(2, 1), "K-12");
  clipboard->clear();
  EXPECT_THROW(target.PasteFromClipboard(), qn::EXlsError);
  EXPECT_EQ(target.GetCell(2, 1), "K-12");
}

TEST(FlexXlsApp, AnExportIsWrittenOnceAndALockedFileAsksToRetry) {
  win::ScriptedMessagePresenter boxes;
  const QString dir = qntest::freshDir("once");
  {
    TFlexXlsApp app;
    app.SetWorkFileName(dir + "/uno.xlsx");
    ASSERT_TRUE(app.Connect());
    EXPECT_FALSE(app.Saved());
    app.SetCell(1, 1, "x");
    app.Disconnect();
    EXPECT_TRUE(app.Saved());
    QFile::remove(dir + "/uno.xlsx");
    app.Disconnect();  // written already: nothing more
  }
  EXPECT_FALSE(QFileInfo::exists(dir + "/uno.xlsx"));
  EXPECT_TRUE(boxes.shown().empty());

  // A target that cannot be written: Retry, then Cancel; the old content stays.
  const QString blocked = dir + "/bloccato.xlsx";
  ASSERT_TRUE(QDir().mkpath(blocked));  // a folder of that name stands for the lock
  boxes.queueAnswer(win::IDRETRY);
  boxes.queueAnswer(win::IDCANCEL);
  {
    TFlexXlsApp app;
    app.SetWorkFileName(blocked);
    ASSERT_TRUE(app.Connect());
    app.Disconnect();
    EXPECT_FALSE(app.Saved());
  }
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text,
            "Impossibile generare il file \"" + blocked + "\", potrebbe essere bloccato da un altro operatore.");
  EXPECT_EQ(boxes.shown()[0].buttons(), win::MB_RETRYCANCEL);
  EXPECT_TRUE(QFileInfo(blocked).isDir());

  // Where nobody answers, the default gives up rather than retrying for ever.
  boxes.clear();
  {
    TFlexXlsApp app;
    app.SetWorkFileName(blocked);
    ASSERT_TRUE(app.Connect());
  }
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST(FlexXlsApp, ModelWorkbooks) {
  win::ScriptedMessagePresenter boxes;
  const QString dir = qntest::freshDir("model");
  qn::TPathTable paths;
  paths.ProjectsDir = dir;
  qn::SetPaths(paths);
  const QString model = dir + "/modello.xlsx", chosen = dir + "/nuovo.xlsx", broken = dir + "/rotto.xlsx";
  {
    TFlexXlsApp app;
    app.NewFile();
    app.SetCell(1, 1, "dal modello");
    app.Workbook().Save(model);
  }
  qntest::writeFile(broken, "no workbook");
  {
    TFlexXlsApp app;
    EXPECT_FALSE(app.ConnectFileModel(dir + "/assente.xlsx"));
    sptest::AnswerNextFileDialog(chosen);
    EXPECT_FALSE(app.ConnectFileModel(broken));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Il file \"" + chosen + "\" è in un formato non riconosciuto.");
    EXPECT_EQ(boxes.shown()[0].icon(), win::MB_ICONERROR);
    EXPECT_FALSE(QFileInfo::exists(chosen));  // nothing made of a model that cannot be read
    sptest::AnswerNextFileDialog(chosen);
    ASSERT_TRUE(app.ConnectFileModel(model));
    app.SetCell(2, 1, "aggiunto");
  }
  {
    TFlexXlsApp app;
    ASSERT_TRUE(app.OpenFile(chosen));
    EXPECT_EQ(app.GetCell(1, 1), "dal modello");
    EXPECT_EQ(app.GetCell(2, 1), "aggiunto");
  }
  qn::SetPaths(qn::TPathTable());
}

}  // namespace

namespace {

// The records' methods, side by side: what each leaves in the four styles.
TEST(XlsRecords, BorderSidesAndTheBlankFont) {
  using Set = void (*)(TXlsBorders&, bool);
  struct Case {
    Set set;
    bool add;
    int32_t left, top, right, bottom;
  };
  for (const Case c : {Case{qn::SetTopThin, false, 0, 1, 0, 0}, Case{qn::SetBottomThin, false, 0, 0, 0, 1},
                       Case{qn::SetLeftThin, false, 1, 0, 0, 0}, Case{qn::SetRightThin, false, 0, 0, 1, 0},
                       Case{qn::SetRightMedium, false, 0, 0, 2, 0}, Case{qn::SetRightMedium, true, 1, 1, 2, 1},
                       Case{qn::SetTopThin, true, 1, 1, 1, 1}}) {
    TXlsBorders b;
    qn::Init(b);
    b.BorderColorTop = 0x00FF00;
    qn::SetThin(b);
    c.set(b, c.add);
    EXPECT_EQ(b.BorderStyleLeft, c.left);
    EXPECT_EQ(b.BorderStyleTop, c.top);
    EXPECT_EQ(b.BorderStyleRight, c.right);
    EXPECT_EQ(b.BorderStyleBottom, c.bottom);
    EXPECT_EQ(b.BorderColorTop, 0x00FF00);  // colours are left as they are
  }
  TXlsBorders none;
  std::memset(&none, 0x5A, sizeof none);
  qn::Init(none);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&none), sizeof none), QByteArray(sizeof none, '\0'));
  TXlsFont font;
  std::memset(&font, 0x5A, sizeof font);
  qn::Reset(font);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&font), sizeof font), QByteArray(sizeof font, '\0'));
}

}  // namespace
