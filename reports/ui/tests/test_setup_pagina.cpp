// The page setup dialog: the height check with and without a printed RTF header, the
// template radio buttons shown for a profile with local templates, the chosen templates
// written into the profile being edited, the page-numbering and watermark
// controls, the logo's "(auto)", "Anteprima" (a screenshot) and the preferences page.
#include <gtest/gtest.h>

#include "common/forms/modal_script.h"
#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "controls/profiles_frame.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "reports/ui/form_setup_pagina.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace qn;

namespace {

struct Install {
  QString dir = qntest::freshDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  QString hdr = dir + QStringLiteral("/Template/Hdr");
  QString project = dir + QStringLiteral("/Progetti/P1/P1.sch");
  Install() {
    TPathTable paths = Paths();
    paths.CommonDir = dir;
    paths.MainIniFile = dir + QStringLiteral("/Dalvoro.ini");
    paths.DatabaseDir = dir;  // the language table is looked for here
    SetPaths(paths);
    QDir().mkpath(hdr);
    QDir().mkpath(dir + QStringLiteral("/Progetti/P1"));
    qntest::writeFile(project, "");
  }
  // A profile section with the given keys.
  void Profile(const QString& section, const QList<QPair<QString, QString>>& keys) {
    auto ini = CreateMemIni(Paths().MainIniFile);
    for (const auto& [k, v] : keys) ini->WriteString(section, k, v);
    IniUpdateFile(*ini);
  }
  QString Read(const QString& section, const QString& key) {
    return CreateMemIni(Paths().MainIniFile)->ReadString(section, key, QStringLiteral("<none>"));
  }
};

// An RTF header about `mm` millimetres tall: lines of 12-point text.
QByteArray RtfOfHeight(int lines) {
  QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
  for (int i = 0; i < lines; ++i) rtf += "Riga di intestazione\\par ";
  return rtf + "}";
}

// The boxes shown, less the notice that no printer is installed on this machine.
QStringList Texts(const win::ScriptedMessagePresenter& boxes) {
  QStringList texts;
  for (const auto& box : boxes.shown())
    if (!box.text.startsWith(QStringLiteral("Nessuna stampante"))) texts << box.text;
  return texts;
}

}  // namespace

TEST(SetupPagina, PageHeightCheck) {
  Install in;
  win::ScriptedMessagePresenter boxes;
  qntest::writeFile(in.hdr + QStringLiteral("/Alto_H.rtf"), RtfOfHeight(4));
  in.Profile(QStringLiteral("Page Setup"), {{QStringLiteral("Top"), QStringLiteral("100")},
                                            {QStringLiteral("Bottom"), QStringLiteral("100")},
                                            {QStringLiteral("Header"), QStringLiteral("Nessuno")}});
  TFormSetupPagina form;
  form.Setup(QString(), 0, QString());
  EXPECT_EQ(form.EditNSuperiore->value(), 100);
  form.Tabs->setCurrentIndex(2);
  EXPECT_TRUE(form.CheckPageHeight());
  form.SelectedHeader = QStringLiteral("Alto");
  form.LoadTemplateLists();
  ASSERT_NE(form.HeaderInfoHeader, nullptr);
  form.CheckBoxIntestazione->setChecked(false);
  EXPECT_TRUE(form.CheckPageHeight());  // not printed: not counted
  EXPECT_TRUE(Texts(boxes).isEmpty());
  form.CheckBoxIntestazione->setChecked(true);
  EXPECT_FALSE(form.CheckPageHeight());
  EXPECT_EQ(Texts(boxes),
            QStringList{QStringLiteral("L'intestazione e/o il piè di pagina superano l'altezza massima consentita.")});
  EXPECT_EQ(form.Tabs->currentIndex(), 0);
  // OK stays open.
  form.ButtonOK->click();
  EXPECT_EQ(form.result(), 0);
}

// One current template of the project is there, the other two are not: editing makes them.
TEST(SetupPagina, EditingMakesTheProjectsMissingCurrentTemplates) {
  Install in;
  win::ScriptedMessagePresenter boxes;
  for (const char* suffix : {"_H.rtf", "_F.rtf", "_R.rtf"})
    qntest::writeFile(in.hdr + QStringLiteral("/Scelto") + QLatin1String(suffix), RtfOfHeight(int(suffix[1])));
  in.Profile(QStringLiteral("Page Setup"), {{QStringLiteral("LocalHeaders"), QStringLiteral("1")}});
  const QString local = in.dir + QStringLiteral("/Progetti/P1/Hdr");
  QDir().mkpath(local);
  qntest::writeFile(local + QStringLiteral("/Current_H.rtf"), RtfOfHeight(1));
  TFormSetupPagina form;
  form.Setup(in.project, 0, QString());
  ASSERT_TRUE(form.RadioButtonCommessa->isChecked());
  form.SelectedHeader = form.SelectedFooter = form.SelectedFrontespizio = QStringLiteral("Scelto");
  form.LoadTemplateLists();
  qn::OnNextModal([](QWidget* editor) { editor->close(); });
  form.EditTemplate(0);
  EXPECT_EQ(qntest::readFile(local + QStringLiteral("/Current_F.rtf")), RtfOfHeight('F'));
  EXPECT_EQ(qntest::readFile(local + QStringLiteral("/Current_R.rtf")), RtfOfHeight('R'));
}

TEST(SetupPagina, TemplatesOfTheEditedProfile) {
  Install in;
  win::ScriptedMessagePresenter boxes;
  qntest::writeFile(in.hdr + QStringLiteral("/Scelto_H.rtf"), RtfOfHeight(1));
  in.Profile(QStringLiteral("Page SetupList"), {{QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), QStringLiteral("Secondo")}});
  in.Profile(QStringLiteral("Page Setup.0123456789ABCDEF0123456789ABCDEF"), {{QStringLiteral("LocalHeaders"), QStringLiteral("1")}});
  TFormSetupPagina form;
  form.Setup(in.project, 0, QString());
  // The radio buttons show only for a profile that uses local templates.
  form.show();
  EXPECT_FALSE(form.RadioButtonCommessa->isVisible());
  EXPECT_FALSE(form.RadioButtonArchivio->isVisible());
  EXPECT_TRUE(form.RadioButtonArchivio->isChecked());
  // The frame edits the second profile; the project's current one stays the default. The
  // chosen templates go into the profile being edited, which OK makes the current one.
  form.Frame()->SetCurrentId(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
  ASSERT_EQ(form.Frame()->CurrentId(), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
  EXPECT_TRUE(form.RadioButtonCommessa->isVisible());
  EXPECT_TRUE(form.RadioButtonArchivio->isVisible());
  EXPECT_TRUE(form.RadioButtonCommessa->isChecked());
  form.SelectedHeader = QStringLiteral("Scelto");
  form.LoadTemplateLists();
  EXPECT_EQ(form.StaticTextIntestazione->text(), QStringLiteral("<del progetto corrente>"));
  form.SaveHeaders();
  EXPECT_EQ(in.Read(QStringLiteral("Page Setup.0123456789ABCDEF0123456789ABCDEF"), QStringLiteral("Header")),
            QStringLiteral("Scelto"));
  EXPECT_EQ(in.Read(QStringLiteral("Page Setup"), QStringLiteral("Header")), QStringLiteral("<none>"));
  EXPECT_EQ(qntest::readFile(in.dir + QStringLiteral("/Progetti/P1/Hdr/Current_H.rtf")), RtfOfHeight(1));
  form.hide();

  // Without a project there are no local templates to choose.
  TFormSetupPagina alone;
  alone.Setup(QString(), 0, QString());
  alone.show();
  EXPECT_FALSE(alone.RadioButtonCommessa->isVisible());
}

TEST(SetupPagina, NumberingWatermarksLogoAndParams) {
  Install in;
  win::ScriptedMessagePresenter boxes;
  TFormSetupPagina form;
  form.Setup(QString(), 2, QStringLiteral("Software\\Norvane\\Prova"));
  form.show();
  EXPECT_FALSE(form.GroupTemplates->isVisible());
  EXPECT_TRUE(form.Tabs->isTabVisible(0));
  form.CEditUpDownLogo->setValue(0);
  EXPECT_EQ(form.CEditUpDownLogo->text(), QStringLiteral("(auto)"));

  form.RadioButtonPaginaDa->click();
  form.EditPagina->setValue(1);
  form.CheckBoxTotale->setChecked(true);
  form.EditPagina->setValue(3);
  EXPECT_FALSE(form.CheckBoxTotale->isEnabled());
  EXPECT_FALSE(form.CheckBoxTotale->isChecked());
  form.CheckBoxForzaTotale->click();
  EXPECT_TRUE(form.EditTotalePagine->isEnabled());
  form.RadioButtonPaginaNo->click();
  EXPECT_FALSE(form.CheckBoxForzaTotale->isChecked());
  EXPECT_FALSE(form.EditPagina->isEnabled());

  // "Nuovo" three times; deleting the last selects the new last.
  const int before = form.ListBoxWatermarks->count();
  for (int i = 0; i < 3; ++i) form.ButtonNew->click();
  QStringList names;
  for (int i = 0; i < form.ListBoxWatermarks->count(); ++i) names << form.ListBoxWatermarks->item(i)->text();
  for (const char* n : {"Senza nome", "Senza nome 1", "Senza nome 2"}) EXPECT_TRUE(names.contains(QLatin1String(n))) << n;
  EXPECT_EQ(form.ListBoxWatermarks->currentItem()->text(), QStringLiteral("Senza nome 2"));
  const int last = form.ListBoxWatermarks->count() - 1;
  form.ListBoxWatermarks->setCurrentRow(last);
  const QString newLast = form.ListBoxWatermarks->item(last - 1)->text();
  boxes.queueAnswer(win::IDNO);
  form.ButtonDelete->click();
  EXPECT_EQ(form.ListBoxWatermarks->count(), before + 3);
  boxes.queueAnswer(win::IDYES);
  form.ButtonDelete->click();
  EXPECT_EQ(form.ListBoxWatermarks->count(), before + 2);
  EXPECT_EQ(form.ListBoxWatermarks->currentItem()->text(), newLast);
  EXPECT_EQ(form.EditWName->text(), newLast);
  // The inclination follows the radio buttons.
  form.RadioButtonVert->click();
  EXPECT_EQ(form.Watermarks().Find(newLast)->Angle, 90);
  form.RadioButtonDiag->click();
  EXPECT_EQ(form.Watermarks().Find(newLast)->Angle, -1);
  form.hide();

  TFormSetupPagina sheetless;
  sheetless.Setup(QString(), 1, QString());
  EXPECT_FALSE(sheetless.Tabs->isTabVisible(0));
  EXPECT_FALSE(sheetless.CheckBoxFrontespizio->isEnabled());
  EXPECT_FALSE(sheetless.EditSpessoreFiletti->isEnabled());
}

TEST(SetupPagina, PreviewAndActiveLanguages) {
  Install in;
  win::ScriptedMessagePresenter boxes;
  TFormSetupPagina form;
  form.Setup(in.project, 0, QString());
  form.EditNSuperiore->setValue(25);
  bool previewed = false;
  OnNextModal([&previewed](QWidget* w) {
    previewed = true;
    const QString shots = qntest::binDir() + QStringLiteral("/../test-output/reports_ui");
    QDir().mkpath(shots);
    w->grab().save(shots + QStringLiteral("/page_setup_preview.png"), "PNG");
    EXPECT_GT(w->width(), 0);
    w->close();
  });
  form.ButtonAnteprima->click();
  EXPECT_TRUE(previewed);
  // The preview saved the settings first.
  EXPECT_EQ(in.Read(QStringLiteral("Page Setup"), QStringLiteral("Top")), QStringLiteral("25"));
  form.resize(640, 560);
  form.show();
  const QString shots = qntest::binDir() + QStringLiteral("/../test-output/reports_ui");
  form.grab().save(shots + QStringLiteral("/page_setup.png"), "PNG");

  // "Attiva lingue aggiuntive": page 118 of the preferences module; without it nothing.
  form.ButtonGestLanguages->click();
  const QString record = in.dir + QStringLiteral("/setupdesk.txt");
  qputenv("SETUPDESK_RECORD", record.toUtf8());
  TPathTable paths = Paths();
  paths.ModulesDir = QStringLiteral(QN_SETUPDESK_STUB_DIR);
  SetPaths(paths);
  const int languages = form.ComboBoxTraduzioni->count();
  form.ButtonGestLanguages->click();
  EXPECT_EQ(qntest::readFile(record), "118\n");
  EXPECT_EQ(form.ComboBoxTraduzioni->count(), languages);
  EXPECT_EQ(form.ComboBoxTraduzioni->itemText(0), QStringLiteral("Predefinito"));
}
