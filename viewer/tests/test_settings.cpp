// The viewer's engine settings: their defaults in the registry, the default font path from
// the registry's CurVer chains, and the display settings dialog.
#include "viewer/dialogs/dwg_form_prop.h"
#include "viewer/engine/dwg_engine.h"

#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"

#include "qn_test_env.h"
#include "viewer_test_helpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using namespace plotview;

// Lets the tests read the registry directly, past the loaded settings, to tell a stored value from
// one held only in memory.
const QString kKey = QString::fromLatin1(ENGINE_SETTINGS_KEY);

class EngineSettingsTest : public ::testing::Test {
 protected:
  // The default font folder derives from SharedDir, here /opt/norvane/Shared/Fonts. The paths are
  // global, so TearDown puts back a default table and later tests do not inherit this one.
  void SetUp() override {
    qn::TPathTable paths;
    paths.SharedDir = QStringLiteral("/opt/norvane/Shared");
    qn::SetPaths(paths);
  }
  void TearDown() override { qn::SetPaths(qn::TPathTable()); }
};

TEST_F(EngineSettingsTest, DefaultsAreWrittenWhenMissing) {
  // Each field starts with a value other than its default, so the checks below pass only if
  // loading sets all four.
  Settings() = EngineSettings{true, QStringLiteral("x"), 7, 7};
  LoadEngineSettings();
  EXPECT_FALSE(Settings().UseOldPrint);
  EXPECT_EQ(Settings().FontDir, QStringLiteral("/opt/norvane/Shared/Fonts"));
  EXPECT_EQ(Settings().BGMode, 0);
  EXPECT_EQ(Settings().BGColor, 0);
  EXPECT_EQ(qn::RegReadStr(kKey, QStringLiteral("FontDir"), QString(), false), QStringLiteral("/opt/norvane/Shared/Fonts"));
  // The fallback -1, like the true given for UseOldPrint, differs from the expected value, so an
  // entry that was not written fails the check.
  EXPECT_EQ(qn::RegReadInt(kKey, QStringLiteral("BGMode"), -1, false), 0);
  EXPECT_EQ(qn::RegReadInt(kKey, QStringLiteral("BGColor"), -1, false), 0);
  EXPECT_FALSE(qn::RegReadBool(kKey, QStringLiteral("UseOldPrint"), true));

  // Stored values are kept.
  qn::RegWriteInt(kKey, QStringLiteral("BGMode"), 2);
  qn::RegWriteInt(kKey, QStringLiteral("BGColor"), 0x123456);
  // A stored font path is taken whole; the default folder is not added to it.
  qn::RegWriteStr(kKey, QStringLiteral("FontDir"), QStringLiteral("/a;/b"));
  LoadEngineSettings();
  EXPECT_EQ(Settings().BGMode, 2);
  EXPECT_EQ(Settings().BGColor, 0x123456);
  EXPECT_EQ(Settings().FontDir, QStringLiteral("/a;/b"));
}

TEST_F(EngineSettingsTest, FontFoldersFromTheCurVerChains) {
  EXPECT_EQ(DefaultFontDirs(), QStringLiteral("/opt/norvane/Shared/Fonts")) << "no CAD, no product keys";

  // A chain cut after one step adds nothing.
  qn::RegWriteStr(QStringLiteral("Software\\Autodesk\\AutoCAD"), QStringLiteral("CurVer"), QStringLiteral("R24.0"));
  EXPECT_EQ(DefaultFontDirs(), QStringLiteral("/opt/norvane/Shared/Fonts"));

  // A chain takes two CurVer steps: AutoCAD names R24.0, that key names ACAD-5101:409, and the
  // folder is read there. The machine's chain ends in AcadLocation, the user's in SupportFolder.
  qn::RegWriteMachineStr(QStringLiteral("SOFTWARE\\Autodesk\\AutoCAD"), QStringLiteral("CurVer"), QStringLiteral("R24.0"), false);
  qn::RegWriteMachineStr(QStringLiteral("SOFTWARE\\Autodesk\\AutoCAD\\R24.0"), QStringLiteral("CurVer"), QStringLiteral("ACAD-5101:409"), false);
  qn::RegWriteMachineStr(QStringLiteral("SOFTWARE\\Autodesk\\AutoCAD\\R24.0\\ACAD-5101:409"), QStringLiteral("AcadLocation"),
                         QStringLiteral("C:\\Program Files\\AutoCAD 2021"), false);
  qn::RegWriteStr(QStringLiteral("Software\\Autodesk\\AutoCAD\\R24.0"), QStringLiteral("CurVer"), QStringLiteral("ACAD-5101:409"));
  qn::RegWriteStr(QStringLiteral("Software\\Autodesk\\AutoCAD\\R24.0\\ACAD-5101:409"), QStringLiteral("SupportFolder"),
                  QStringLiteral("C:\\Users\\ing\\AppData\\Autodesk\\Support\\"));
  // Both products take the same two steps, "12" and then "it", to a SupportFolder written without
  // a closing separator, unlike the user's AutoCAD one.
  for (const QString& product : {QStringLiteral("Tovik"), QStringLiteral("Harvel")}) {
    const QString key = QStringLiteral("Software\\Norvane\\") + product;
    qn::RegWriteStr(key, QStringLiteral("CurVer"), QStringLiteral("12"));
    qn::RegWriteStr(key + QStringLiteral("\\12"), QStringLiteral("CurVer"), QStringLiteral("it"));
    qn::RegWriteStr(key + QStringLiteral("\\12\\it"), QStringLiteral("SupportFolder"), QStringLiteral("/home/ing/") + product + QStringLiteral("/Support"));
  }
  // The install folder gets Fonts appended, while in a support folder Fonts replaces the last
  // part: /home/ing/Tovik/Support gives /home/ing/Tovik/Fonts. A closing backslash does not count
  // as a part, drive letters are dropped and backslashes become slashes. The shared folder comes
  // first, then the machine's, the user's and the two products'.
  EXPECT_EQ(DefaultFontDirs(), QStringLiteral("/opt/norvane/Shared/Fonts;/Program Files/AutoCAD 2021/Fonts;"
                                              "/Users/ing/AppData/Autodesk/Fonts;/home/ing/Tovik/Fonts;/home/ing/Harvel/Fonts"));
}

// ---- the dialog ----

TEST_F(EngineSettingsTest, DialogModesBrowseAndCancel) {
  LoadEngineSettings();
  // Changed in memory after loading, because loading would overwrite it; the dialog takes its mode
  // from there when it is built.
  Settings().BGMode = 5;
  {
    TFormDwgProp form;
    EXPECT_EQ(form.ComboBoxBgMode->currentText(), QStringLiteral("Nero")) << "a mode without an item";
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Proprietà"));
    EXPECT_EQ(form.Pages->tabText(0), QStringLiteral("Percorsi"));
    EXPECT_EQ(form.Pages->currentIndex(), 0);
    EXPECT_EQ(form.Position(), qn::TQnDlgForm::poScreenCenter);
    for (const char* name : {"ImagePaths", "ImageColours"}) {
      const QLabel* icon = form.findChild<QLabel*>(QString::fromLatin1(name));
      ASSERT_NE(icon, nullptr) << name;
      EXPECT_FALSE(icon->pixmap().isNull()) << name;
    }
  }
  // Colours are stored with red in the lowest byte: red 0x12, green 0x34 and blue 0x56 give
  // 0x563412. White and black have modes of their own, 1 and 0; the mixed colour gets 2.
  struct Case {
    QColor chosen;
    int32_t mode, colour;
  } cases[] = {{Qt::white, 1, 16777215}, {Qt::black, 0, 0}, {QColor(0x12, 0x34, 0x56), 2, 0x563412}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TFormDwgProp form;
    // Replaces the colour picker, so no second modal dialog has to be answered; returning true
    // reports a choice.
    form.ChooseColor = [&c](QWidget*, QColor& colour) {
      colour = c.chosen;
      return true;
    };
    form.PanelColorClick();
    // Picking a colour selects the custom item even for white and black. Only OK turns these into
    // modes 1 and 0.
    EXPECT_EQ(form.ComboBoxBgMode->currentIndex(), 2);
    form.ButtonOkClick();
    EXPECT_EQ(Settings().BGMode, c.mode);
    EXPECT_EQ(Settings().BGColor, c.colour);
    EXPECT_EQ(qn::RegReadInt(kKey, QStringLiteral("BGMode"), -1, false), c.mode);
    EXPECT_EQ(qn::RegReadInt(kKey, QStringLiteral("BGColor"), -1, false), c.colour);
  }

  // Two browses append with ";"; Annulla writes nothing.
  TFormDwgProp form;
  form.EditPath->setText(QStringLiteral("/caratteri"));
  int picks = 0;
  // The counter makes the picks distinct, /scelta1 and then /scelta2, so the final text shows
  // their order and that earlier folders stay.
  form.ChooseFolder = [&picks](QWidget*, const QString& title, QString& folder) {
    EXPECT_EQ(title, QStringLiteral("Seleziona il percorso desiderato:"));
    folder = QStringLiteral("/scelta%1").arg(++picks);
    return true;
  };
  form.ButtonSfogliaClick();
  form.ButtonSfogliaClick();
  EXPECT_EQ(form.EditPath->text(), QStringLiteral("/caratteri;/scelta1;/scelta2"));
  const QString before = qn::RegReadStr(kKey, QStringLiteral("FontDir"), QString(), false);
  // Queued before exec(), which blocks until the dialog closes. The timer fires inside its event
  // loop, so the picture is taken while the dialog is open, and the click then ends exec().
  QTimer::singleShot(0, &form, [&form] {
    vwtest::KeepPicture(form.grab().toImage(), QStringLiteral("dwg_settings.png"));
    form.ButtonAnnulla->click();
  });
  EXPECT_EQ(form.exec(), QDialog::Rejected);
  EXPECT_EQ(qn::RegReadStr(kKey, QStringLiteral("FontDir"), QString(), false), before);
  // Cancelling must leave the settings in memory alone too, not only the registry.
  EXPECT_NE(Settings().FontDir, form.EditPath->text());

  // The default replaces the whole field, dropping the three folders gathered above. The rejected
  // dialog is a local object and still exists, so its handler can be called.
  form.ButtonDefaultClick();
  EXPECT_EQ(form.EditPath->text(), DefaultFontDirs());
  EXPECT_TRUE(form.EditPath->text().startsWith(QStringLiteral("/opt/norvane/Shared/Fonts")));
}

}  // namespace
