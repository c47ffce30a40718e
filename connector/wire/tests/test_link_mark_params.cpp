// The connection-marker settings: stored in Dalvoro.ini and read back by Python's
// configparser, the composition of marker texts, and the editors shown offscreen through the
// export as the host calls it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "common/forms/modal_script.h"
#include "common/paths/path_table.h"
#include "common/startup/runtime_init.h"
#include "connector/wire/link_mark_params.h"
#include "linkbase.h"
#include "qn_test_env.h"
#include "wire_zone_host.h"

using namespace qn;
using namespace qntest_wire;

namespace {

// Checks the marker settings at three levels: the settings object by itself, the parser that turns
// a format into text, and the dialogs a user works in. Each test gets its own settings file, so
// saved values come from that test's run. A modal dialog blocks its caller, so every dialog test
// first queues a handler with OnNextModal, then makes the call that opens the dialog; the handler
// reads it, works it and closes it. What the dialogs confirm is then read from the returned value,
// the changed string or the file.
void SaveScreenshot(QWidget* widget, const QString& name) {
  const QString dir = qntest::binDir() + QStringLiteral("/../test-output/connector_wire");
  // QPixmap::save creates no directories, so the output path has to exist before the grab is
  // written.
  QDir().mkpath(dir);
  const QString path = dir + u'/' + name + QStringLiteral(".png");
  widget->grab().save(path, "PNG");
  std::printf("screenshot: %s\n", qPrintable(path));
}

class LinkMarkParams : public ::testing::Test {
 protected:
  void SetUp() override {
    InitRuntime(0);
    // The table is copied, changed and set back as a whole, so the other paths from InitRuntime
    // stay. Ini() asks Paths() each time and therefore follows the file chosen here.
    TPathTable paths = Paths();
    paths.MainIniFile = qntest::freshDir(QStringLiteral("linkmark")) + QStringLiteral("/Dalvoro.ini");
    SetPaths(paths);
  }
  static QString Ini() { return Paths().MainIniFile; }
};

TEST_F(LinkMarkParams, DefaultsSaveAndLoadBackThroughTheSettingsFile) {
  {
    TWLinkMarkerParams fresh;
    fresh.Load();  // no file, no section: the defaults
    EXPECT_EQ(fresh.ParamText(), QStringLiteral("%s2:%p2"));
    EXPECT_EQ(fresh.Style(), QStringLiteral("ALT0"));
    EXPECT_EQ(fresh.Height(), 2.0);
    EXPECT_EQ(fresh.DistanceToLineEnd(), 1.5);
    EXPECT_EQ(fresh.DistanceToLine(), 1.5);
    EXPECT_TRUE(fresh.NoMarkerOnTerminalBridge());
    EXPECT_TRUE(fresh.MarkerLimitEnabled());
    EXPECT_EQ(fresh.MarkerLimit(), 3);
    // The percent signs matter here: configparser's default interpolation gives them a meaning, so
    // this text also tests that a format comes through the file unchanged.
    fresh.SetParamText(QStringLiteral("%f %s1"));
    fresh.SetStyle(QStringLiteral("STD"));
    fresh.SetHeight(2.75);
    fresh.SetDistanceToLine(0.5);
    fresh.SetNoMarkerOnTerminalBridge(false);
    fresh.SetMarkerLimit(7);
    fresh.Save();
  }
  const QString got = qntest::iniReadByPython(Ini());
  const QString s = QStringLiteral("WLinkMarkerParams_0/");
  // Two of the expected lines, DISTANCETOLINEEND=1.5 and MARKERLIMITENABLED=1, were never set
  // above, so Save has to write untouched defaults too. Whole lines are compared: MARKERLIMIT=70
  // would not pass for MARKERLIMIT=7.
  for (const QString& line :
       {s + "ID=0", s + "PARAMTEXT=%f %s1", s + "STYLE=STD", s + "HEIGHT=2.75", s + "DISTANCETOLINEEND=1.5",
        s + "DISTANCETOLINE=0.5", s + "NOMARKERONTERMINALBRIDGE=0", s + "MARKERLIMITENABLED=1", s + "MARKERLIMIT=7"})
    EXPECT_TRUE(got.split(u'\n').contains(line)) << line.toStdString() << "\n" << got.toStdString();
  TWLinkMarkerParams back;
  back.Load();
  EXPECT_EQ(back.ParamText(), QStringLiteral("%f %s1"));
  EXPECT_EQ(back.Style(), QStringLiteral("STD"));
  EXPECT_EQ(back.Height(), 2.75);
  EXPECT_EQ(back.DistanceToLine(), 0.5);
  EXPECT_FALSE(back.NoMarkerOnTerminalBridge());
  EXPECT_EQ(back.MarkerLimit(), 7);
}

// K1 pin 13 near, K2 pin A1 far, on wire 1.
TEST_F(LinkMarkParams, MarkerTextsComposeFromTheFormat) {
  TZoneHost host({QStringLiteral("1")});
  const TRec s1 = SheetRec(QStringLiteral("1"));
  const TRec l1 = Line(QStringLiteral("L1"), {{0, 0, 20, 0}});
  TRec k1 = Component(QStringLiteral("K1"), 0, 0, {{QStringLiteral("C13"), 0, 0, {}}});
  TRec k2 = Component(QStringLiteral("K2"), 20, 0, {{QStringLiteral("C1"), 20, 0, {}}});
  // Pin values are set apart from the pin tags: %p2 has to give A1, the value, and not C1, the tag
  // by which FindPin looks the pin up.
  SetField(k1.Data.Pins->Value, QStringLiteral("13"));
  SetField(k2.Data.Pins->Value, QStringLiteral("A1"));
  SetField(k2.Data.UBI_RIF, QStringLiteral("Q2"));
  host.Build({&s1, &l1, &k1, &k2});
  TWManager& wm = host.Wm();
  const TWPin* near = wm.FindPin(QStringLiteral("K1"), QStringLiteral("C13"));
  const TWPin* far = wm.FindPin(QStringLiteral("K2"), QStringLiteral("C1"));
  const TWWire* wire = wm.GetWireOfPin(QStringLiteral("K1"), QStringLiteral("C13"));
  ASSERT_TRUE(near && far && wire);
  // In "%f/%+2" the wire gives 1, the slash stays and K2's UBI_RIF gives Q2, hence "1/Q2". In
  // "%S1%p2" only the unknown "%S" goes, so the digit 1 stands before A1. The blanks around "  %o1
  // " do not reach the text.
  struct TCase {
    const char* Format;
    const char* Text;
  } cases[] = {
      {"%s2:%p2", "KK2:A1"},
      {"%s:%p2", "KK2A1"},       // ":" chooses the far end and goes
      {"%s1-%p1", "KK1-13"},
      {"%f/%+2", "1/Q2"},
      {"a%xb%", "ab"},           // unknown code and a "%" at the end vanish
      {"%S1%p2", "1A1"},         // upper case is no code: the digit stays
      {"  %o1  ", "PK1"},
      {"", ""},
  };
  for (const TCase& c : cases) {
    TWLinkMarkerParser parser;
    parser.Parse(QString::fromUtf8(c.Format));
    EXPECT_EQ(parser.Compose(wm, wire, near, far), QString::fromUtf8(c.Text)) << c.Format;
  }
}

// The format editor: caption, the eleven codes, the caret at the end, a double click that
// replaces the selection with the code, and OK that trims.
TEST_F(LinkMarkParams, TheFormatEditorInsertsCodesAtTheSelection) {
  QString shown, text = QStringLiteral("%s2:xx ");
  QStringList rows;
  // The handler has to be queued before EditLinkMarkerParamText is called, since that call returns
  // only once the dialog is closed.
  OnNextModal([&](QWidget* dialog) {
    auto* form = static_cast<TFormLinkMarkerParamText*>(dialog);
    shown = dialog->windowTitle();
    EXPECT_EQ(form->LV->headerItem()->text(0), QStringLiteral("Parametri"));
    for (int i = 0; i < form->LV->topLevelItemCount(); ++i) rows << form->LV->topLevelItem(i)->text(0);
    // A widget has focus only in an active window, and activation arrives through events, so both
    // waits run the event loop before the caret is checked.
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    QTRY_VERIFY(form->EditParamText->hasFocus());
    EXPECT_EQ(form->EditParamText->cursorPosition(), 7);
    EXPECT_FALSE(form->EditParamText->hasSelectedText());
    form->EditParamText->setSelection(4, 2);  // "xx"
    // Row 7, counted from 0, is "[%p2] Pin capo lontano"; the row list compared below fixes this
    // order.
    QTreeWidgetItem* pin = form->LV->topLevelItem(7);
    form->LV->scrollToItem(pin);
    const QPoint at = form->LV->visualItemRect(pin).center();
    // The single click must insert nothing, or the code would stand twice. The double click puts
    // %p2 over the two selected characters at position 4: "%s2:xx " becomes "%s2:%p2 ", its last
    // blank kept until OK.
    QTest::mouseClick(form->LV->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(form->LV->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(form->EditParamText->text(), QStringLiteral("%s2:%p2 "));
    SaveScreenshot(dialog, QStringLiteral("link_marker_param_text"));
    form->ButtonOK->click();
  });
  ASSERT_TRUE(EditLinkMarkerParamText(text));
  EXPECT_EQ(shown, QStringLiteral("Composizione testo marcatore"));
  EXPECT_EQ(rows, (QStringList{"[%f] Filo", "[%s1] Sigla capo vicino", "[%p1] Pin capo vicino",
                               "[%+1] Ubicazione capo vicino", "[%=1] Funzione capo vicino",
                               "[%o1] Posizione capo vicino", "[%s2] Sigla capo lontano", "[%p2] Pin capo lontano",
                               "[%+2] Ubicazione capo lontano", "[%=2] Funzione capo lontano",
                               "[%o2] Posizione capo lontano"}));
  EXPECT_EQ(text, QStringLiteral("%s2:%p2"));

  // Cancel has to return false and leave the caller's string as it was.
  OnNextModal([](QWidget* dialog) { static_cast<TFormLinkMarkerParamText*>(dialog)->ButtonCancel->click(); });
  QString kept = QStringLiteral("abc");
  EXPECT_FALSE(EditLinkMarkerParamText(kept));
  EXPECT_EQ(kept, QStringLiteral("abc"));
}

// The export opens the property editor: cancelled it writes nothing; confirmed it saves.
TEST_F(LinkMarkParams, TheExportSavesOnlyWhenConfirmed) {
  QString title;
  OnNextModal([&](QWidget* dialog) {
    title = dialog->windowTitle();
    dialog->findChild<QPushButton*>(QStringLiteral("ButtonCancel"))->click();
  });
  EXPECT_EQ(DbcLinkMarkParams(nullptr), 0);
  EXPECT_EQ(title, QStringLiteral("Parametri marcatura connessioni"));
  EXPECT_FALSE(QFile::exists(Ini()));

  // The text format's field opens its own editor; what it confirms is saved with OK.
  OnNextModal([](QWidget* dialog) {
    auto* grid = dialog->findChild<QTreeView*>(QStringLiteral("PropertyGrid"));
    QModelIndex cell;
    const QAbstractItemModel* m = grid ? grid->model() : nullptr;
    for (int r = 0; m && r < m->rowCount() && !cell.isValid(); ++r)
      if (m->index(r, 0).data().toString() == QStringLiteral("Composizione testo")) cell = m->index(r, 1);
    EXPECT_TRUE(cell.isValid());
    if (cell.isValid()) {
      // The default shows again because the cancelled run above stored nothing.
      EXPECT_EQ(cell.data().toString(), QStringLiteral("%s2:%p2"));
      // Answers the format editor that the click opens.
      OnNextModal([](QWidget* inner) {
        // This handler runs inside the outer one, while the click below is still in progress. The
        // cast is checked, so another dialog opening here fails the test and is not used as the
        // wrong type.
        auto* form = dynamic_cast<TFormLinkMarkerParamText*>(inner);
        EXPECT_NE(form, nullptr);
        if (!form) return;
        form->EditParamText->setText(QStringLiteral(" %f - %s2 "));
        form->ButtonOK->click();
      });
      grid->scrollTo(cell);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
      // The cell is read straight after the click, so the inner editor must have closed and handed
      // over its trimmed text before mouseClick returns. Nothing is in the file until the outer
      // OK.
      EXPECT_EQ(cell.data().toString(), QStringLiteral("%f - %s2"));
    }
    dialog->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
  });
  EXPECT_EQ(DbcLinkMarkParams(nullptr), 1);
  const QString saved = qntest::iniReadByPython(Ini());
  EXPECT_TRUE(saved.contains(QStringLiteral("WLinkMarkerParams_0/PARAMTEXT=%f - %s2"))) << saved.toStdString();
  EXPECT_TRUE(saved.contains(QStringLiteral("WLinkMarkerParams_0/MARKERLIMIT=3"))) << saved.toStdString();
}

}  // namespace
