// ShowCollectorsNavigator called as the CAD host calls it: Linkbase122.so opened with dlopen,
// a network fed through DbcUpdate, the articles in the database folder the library finds
// through the registry; then the spreadsheet export of the window, read back by openpyxl and
// LibreOffice.
#include <QHeaderView>
#include <QAction>
#include <QApplication>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "answer_file_dialog.h"
#include "collector_network.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "gridport_helpers.h"
#include "linkbase_module.h"
#include "linkbase.h"
#include "platform/win/message_presenter.h"
#include "qn_recording_open.h"
#include "qn_test_env.h"

using namespace qntest_collectors;

namespace {

// The window in the library reads its settings under this same path, which is how the test steers
// it from outside.
QString RegKey() { return qn::SuiteRegKey() + QStringLiteral("\\Linkbase\\Collectors"); }

// The window is found by title among those of the application, since the library runs in this
// process and shares its Qt. A hidden or closed window counts as none.
QWidget* NavigatorWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == QStringLiteral("Analisi dei flussi di potenza")) return w;
  return nullptr;
}

// Works only through the exported function and through Qt lookups by title and object name, never
// through the window's class. The base class drives the library; the overrides supply its database
// folder and its records.
class NavigatorExport : public qntest_wire::LinkbaseModule {
 protected:
  // The library takes its database folder from the common folder of the registry.
  QString CommonFolder() override {
    // The first article has a power factor below 1 and the second does not, so kW and kVA differ
    // in one load and agree in the other.
    return UseArticles(QStringLiteral("export"), {{"MOT10", 10, 0.8, 400}, {"LAMP23", 2.3, 1, 230}});
  }
  std::vector<TRec> Records() override {
    TRec& b = net.Board("B", "", {{0, "L1"}, {1, "L2"}, {2, "L3"}, {3, "N"}});
    qn::SetField(b.Data.UBI_RIF, QStringLiteral("U1"));
    qn::SetField(b.Data.FUN_RIF, QStringLiteral("F1"));
    net.Device("M1", "MOT10", {{"C1", 0, {}}, {"C3", 1, {}}, {"C5", 2, {}}, {"C7", 3, {}}});
    net.Device("M2", "LAMP23", {{"C1", 0, {}}, {"C3", 3, {}}});
    // Only a phase and the neutral here, and a device without articles: the board is listed as F+N
    // but all its figures are dashes.
    TRec& c = net.Board("C", "", {{5, "L1"}, {6, "N"}});
    qn::SetField(c.Data.UBI_RIF, QStringLiteral("U1"));
    qn::SetField(c.Data.FUN_RIF, QStringLiteral("F2"));
    net.Device("M3", "", {{"C1", 5, {}}, {"C3", 6, {}}});  // no articles: no load
    std::vector<TRec> out;
    // The records are handed over as copies, while the originals stay with the network held by the
    // fixture.
    for (const TRec* r : net.Finish()) out.push_back(*r);
    return out;
  }
  void SetUp() override {
    // Clears the columns a former window saved. It has to precede the first show, as the window
    // reads them when it is made.
    qn::RegWriteStr(RegKey(), QStringLiteral("LVMain"), QString());
    LinkbaseModule::SetUp();
    // A fatal failure in the base ends only the base's own SetUp, so it must be tested here before
    // the library is used.
    if (HasFatalFailure()) return;
    // The type is taken from the declaration in the header, so a changed signature shows up when
    // this is compiled. Nothing is called or linked by decltype.
    show = Bind<decltype(&ShowCollectorsNavigator)>("ShowCollectorsNavigator");
    ASSERT_TRUE(show);
  }
  void TearDown() override {
    // The window is closed while the library and the connector are still up, because closing saves
    // its settings and runs code of the library.
    if (QWidget* w = NavigatorWindow()) w->close();
    QApplication::processEvents();
    LinkbaseModule::TearDown();
  }
  decltype(&ShowCollectorsNavigator) show = nullptr;
  TNetwork net;
};

}  // namespace

TEST_F(NavigatorExport, TheHostOpensTheWindowAndItExportsWithLoads) {
  // A null connector is refused before a window is made, hence the check that there is none.
  EXPECT_EQ(show(nullptr, nullptr), 0);
  EXPECT_EQ(NavigatorWindow(), nullptr);
  // Mode 2 writes a spreadsheet file without Excel. Both values must be stored before the first
  // successful call: the constructor reads them, and a second call keeps the same window.
  qn::RegWriteInt(RegKey(), QStringLiteral("XlsMode"), 2);
  qn::RegWriteBool(RegKey(), QStringLiteral("FunzNode"), true);
  ASSERT_EQ(show(nullptr, dbc), 1);
  QWidget* window = NavigatorWindow();
  ASSERT_NE(window, nullptr);
  auto* main = window->findChild<QTreeWidget*>(QStringLiteral("LVMain"));
  ASSERT_NE(main, nullptr);
  QStringList rows;
  // The row names are collected only for the failure message of the next check.
  for (QTreeWidgetItemIterator it(main); *it; ++it) rows << (*it)->text(0);
  ASSERT_EQ(main->topLevelItemCount(), 2) << rows.join(u' ').toStdString();  // F1 and F2, each with U1
  // Down the levels: function F1, location U1, then its first board.
  QTreeWidgetItem* board = main->topLevelItem(0)->child(0)->child(0);
  ASSERT_NE(board, nullptr);
  QStringList texts;
  for (int i = 0; i < board->columnCount(); ++i) texts << board->text(i);
  // The motor and the lamp together: 12.3 kW and 14.406 kVA, with 26.7 A on L1, where both are
  // connected, and 18 A on the other two phases.
  EXPECT_EQ(texts, (QStringList{"KB", "3F+N", "L1,L2,L3,N", "400", "12.3", "14.406", "26.7", "18", "18", "10"}));
  // A second call refreshes the same window.
  ASSERT_EQ(show(nullptr, dbc), 1);
  EXPECT_EQ(NavigatorWindow(), window);

  win::ScriptedMessagePresenter boxes;
  qntest::RecordingOpen opened;
  const QString file = qntest::freshDir(QStringLiteral("sheet")) + QStringLiteral("/collettori.xlsx");
  // One answer serves one file dialog, so it is queued anew before each export.
  sptest::AnswerNextFileDialog(file);
  window->findChild<QAction*>(QStringLiteral("ActionExportWithLoads"))->trigger();
  ASSERT_EQ(opened.Opened(1), QStringList{file});
  EXPECT_TRUE(boxes.shown().empty());

  // The script prints each row with its cells joined by a bar and empty ones left blank, then a
  // line of fills, one of fonts and one of column widths. The last six digits of a colour are
  // kept, which drops the alpha part.
  const QString cells = gptest::RunPython(
      QStringLiteral("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                     "for row in ws.iter_rows():\n"
                     "    print('|'.join('' if c.value is None else str(c.value) for c in row))\n"
                     "fill = lambda r: ws[r].fill.fgColor.rgb[-6:] if ws[r].fill.fill_type else '-'\n"
                     "print(fill('A1'), fill('C1'), fill('A2'), fill('B3'), fill('C4'), fill('C5'))\n"
                     "print(ws['A1'].font.name, ws['A1'].font.sz, ws['A1'].font.b, ws['C5'].font.b)\n"
                     "print(ws.max_column, all((ws.column_dimensions[k].width or 0) > 0 for k in 'ABCDEFGHIJKL'))\n"),
      {file});
  // Two group columns come before the ten of the list, which makes twelve. A group row fills only
  // its own column, a load is marked by the arrow before its name, and KC has no load rows. The
  // fills are the header twice, function, location, board and, for a load, none.
  EXPECT_EQ(cells.trimmed(),
            QStringLiteral("Funzione|Ubicazione|Componente|Collegamento|Fasi|Tensione[V]|Potenza[kW]|Potenza[kVA]|I1[A]|"
                           "I2[A]|I3[A]|Ineu[A]\n"
                           "F1|||||||||||\n"
                           "|U1||||||||||\n"
                           "||KB|3F+N|L1,L2,L3,N|400|12.3|14.406|26.7|18|18|10\n"
                           "||» KM1|3F+N|L1,L2,L3,N|400|10|12.5|18|18|18|-\n"
                           "||» KM2|F+N|L1,N|231|2.3|2.3|10|-|-|10\n"
                           "F2|||||||||||\n"
                           "|U1||||||||||\n"
                           "||KC|F+N|L1,N|-|-|-|-|-|-|-\n"
                           "C7DFC7 C7DFC7 FFFBF0 B7D4F3 E7CCCC -\n"
                           "Calibri 11.0 True False\n"
                           "12 True"))
      << cells.toStdString();

  // LibreOffice reads the same cells.
  const QString csv = gptest::ConvertWithOffice(file, QStringLiteral("csv"), qntest::freshDir(QStringLiteral("csv")));
  ASSERT_FALSE(csv.isEmpty());
  // LibreOffice's CSV is in the 8-bit code page.
  const QStringList lines = QString::fromLatin1(qntest::readFile(csv)).trimmed().split(u'\n');
  // One header, two functions, two locations, two boards and two loads make nine rows.
  ASSERT_EQ(lines.size(), 9);
  // Counting starts at 0, so this is the fourth row of the sheet. The phases are quoted because
  // they contain commas.
  EXPECT_EQ(lines[3], QStringLiteral(",,KB,3F+N,\"L1,L2,L3,N\",400,12.3,14.406,26.7,18,18,10"));
  EXPECT_EQ(lines[5], QStringLiteral(",,» KM2,F+N,\"L1,N\",231,2.3,2.3,10,-,-,10"));

  // A group the user collapsed gives its own row only: its boards are no rows of the list;
  // a heading dragged to another place is exported there.
  main->topLevelItem(0)->child(0)->setExpanded(false);
  // The third heading goes to the second place, so the phases now stand before the connection.
  main->header()->moveSection(2, 1);
  const QString collapsed = qntest::freshDir(QStringLiteral("collapsed")) + QStringLiteral("/collettori.xlsx");
  sptest::AnswerNextFileDialog(collapsed);
  window->findChild<QAction*>(QStringLiteral("ActionExportWithLoads"))->trigger();
  ASSERT_TRUE(opened.Opened(2).contains(collapsed));
  const QString shown = gptest::RunPython(
      QStringLiteral("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                     "print('|'.join(''.join(str(c.value) for c in row[:3] if c.value is not None) for row in ws.iter_rows()))\n"
                     "print(ws['D1'].value, ws['E1'].value, ws['D6'].value, ws['E6'].value)\n"),
      {collapsed});
  // F1 and its U1 remain, but KB and its loads are gone with the collapsed group, so KC rises to
  // row 6. Its cells D6 and E6 have changed places like their headings.
  EXPECT_EQ(shown.trimmed(), QStringLiteral("FunzioneUbicazioneComponente|F1|U1|F2|U1|KC\nFasi Collegamento L1,N F+N"))
      << shown.toStdString();

  // The connector goes while the window stays: a refresh then analyses nothing.
  destroy(dbc);
  // Cleared at once so that the destroyed connector is not used again.
  dbc = nullptr;
  window->findChild<QAction*>(QStringLiteral("ActionUpdate"))->trigger();
  // The refresh finds that the connector is no longer live, drops the wire manager and fills the
  // lists from an empty analysis.
  EXPECT_EQ(main->topLevelItemCount(), 0);
}
