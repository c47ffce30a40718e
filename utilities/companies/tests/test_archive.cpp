// The companies archive: the window called as other modules call it (Toolbench122.so loaded
// with dlopen, answered by script), and the editor, the search filter and the mail compose
// on this program's own copy.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTreeWidget>

#include "common/forms/modal_script.h"
#include "common/messages/resource_text.h"
#include "common/modules/module_lifetime.h"
#include "common/settings/registry_routines.h"
#include "common/startup/runtime_init.h"
#include "platform/win/message_presenter.h"
#include "qn_box_log.h"
#include "reports/headers/company_data.h"
#include "tables/project/articles/company_table.h"
#include "tables/project/articles/ui/company_list.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "toolbench.h"
#include "toolbench_helpers.h"
#include "utilities/companies/company_forms.h"

namespace {

// Companies written with this program's own table access: name and code.
void PutCompanies(const QString& database, const std::vector<std::pair<QString, int>>& companies) {
  DBDATA t = nullptr;
  void* companion = nullptr;
  QDir().mkpath(database);
  ASSERT_TRUE(qn::DbfOpenFile(t, companion, qn::Def003FieldInfo, qn::Def003TagInfo, database + "/Def003.dbf",
                              database + "/Def003.cdx", 0));
  for (const auto& [name, code] : companies) {
    qn::DbfAppendBlank(t);
    qn::DbfSetInt(t, "COD_DIT", code);
    qn::DbfSetStr(t, "DIT_COM", name);
    qn::DbfSetStr(t, "DIT_SEC", QStringLiteral("Settore %1").arg(code));
    EXPECT_EQ(d4append(t), 0);
  }
  qn::DbfClose(t, companion);
}

// Codes and names of the archive, in code order.
QString Archive(const QString& database) {
  DBDATA t = nullptr;
  void* companion = nullptr;
  if (!qn::DbfOpenFile(t, companion, qn::Def003FieldInfo, qn::Def003TagInfo, database + "/Def003.dbf",
                       database + "/Def003.cdx", 0))
    return "no table";
  QStringList rows;
  qn::DbfSelectTag(t, "CODICE");
  for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1))
    rows << QString::number(qn::DbfGetInt(t, "COD_DIT")) + ":" + qn::DbfGetStr(t, "DIT_COM");
  qn::DbfClose(t, companion);
  return rows.join(' ');
}

QStringList Names(QTreeWidget* list) {
  QStringList names;
  for (int i = 0; i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(0);
  return names;
}

QAction* Action(QWidget* window, const char* name) { return window->findChild<QAction*>(name); }

struct ArchiveTest : ::testing::Test {
  void SetUp() override {
    common = tbtest::UseFreshCommonFolder();
    database = common + "/Database";
    QDir().mkpath(database);
    tbtest::UseBuildAsInstallation();
    ASSERT_TRUE(tb.handle) << dlerror();
    gestioneDitte = TB_BIND(tb, GestioneDitte);
    ASSERT_TRUE(gestioneDitte);
  }
  void TearDown() override { qn::ModuleUnloading(); }

  // Adds a company through the window's "&Nuovo..." and the editor.
  static void AddThroughEditor(QWidget* window, const QString& name) {
    qn::OnNextModal([name](QWidget* editor) {
      editor->findChild<QLineEdit*>("DIT_COM")->setText(name);
      editor->findChild<QPushButton*>("ButtonOk")->click();
    });
    Action(window, "ActionNew")->trigger();
  }

  tbtest::Toolbench tb;
  QString common, database;
  decltype(&GestioneDitte) gestioneDitte = nullptr;
};

TEST_F(ArchiveTest, NewCompaniesTakeTheHighestCodePlusOne) {
  QStringList shown;
  qn::OnNextModal([&](QWidget* window) {
    AddThroughEditor(window, "Prima");
    shown = Names(window->findChild<QTreeWidget*>("List"));
    window->findChild<QTreeWidget*>("List")->clearSelection();
    window->close();
  });
  int32_t code = 0;
  EXPECT_EQ(gestioneDitte(0, &code, -1), 0);
  EXPECT_EQ(shown, QStringList{"Prima"});
  EXPECT_EQ(Archive(database), "1:Prima");

  PutCompanies(database, {{"Nona", 9}});
  qn::OnNextModal([&](QWidget* window) {
    AddThroughEditor(window, "Decima");
    // The new company is selected: choosing it answers its code.
    Action(window, "ActionSelect")->trigger();
  });
  EXPECT_EQ(gestioneDitte(0, &code, -1), 1);
  EXPECT_EQ(code, 10);
  EXPECT_EQ(Archive(database), "1:Prima 9:Nona 10:Decima");
}

TEST_F(ArchiveTest, TheKindsListTheirCompaniesSortedBothWaysAndDeletingAsksFirst) {
  PutCompanies(database, {{"Beta", 1}, {"alfa", 2}, {"Gamma", 3}});
  QStringList all, ascending, descending, bySector, none, boxes;
  qntest::BoxLog log;
  qn::OnNextModal([&](QWidget* window) {
    auto* list = window->findChild<QTreeWidget*>("List");
    all = Names(list);
    list->header()->sectionClicked(0);
    ascending = Names(list);
    list->header()->sectionClicked(0);
    descending = Names(list);
    list->header()->sectionClicked(1);
    bySector = Names(list);
    tbtest::Screenshot(window, "companies_window");
    list->topLevelItem(0)->setSelected(true);
    list->topLevelItem(1)->setSelected(true);
    Action(window, "ActionDelete")->trigger();  // answered No
    boxes = log.boxes;
    window->close();
  });
  int32_t code = 0;
  gestioneDitte(0, &code, -1);
  EXPECT_EQ(all, QStringList({"Beta", "Gamma", "alfa"}));  // the name index's order
  EXPECT_EQ(ascending, QStringList({"alfa", "Beta", "Gamma"}));
  EXPECT_EQ(descending, QStringList({"Gamma", "Beta", "alfa"}));
  EXPECT_EQ(bySector, QStringList({"Gamma", "alfa", "Beta"}));  // another column keeps the direction
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains("2 record selezionati. Eliminare?")) << boxes[0].toStdString();
  EXPECT_EQ(Archive(database), "1:Beta 2:alfa 3:Gamma");

  // A kind of no node lists nothing until a node is picked.
  qn::OnNextModal([&](QWidget* window) {
    none = Names(window->findChild<QTreeWidget*>("List"));
    window->close();
  });
  gestioneDitte(0, &code, 5);
  EXPECT_TRUE(none.isEmpty());
}

TEST_F(ArchiveTest, TheWindowOpensAgainWithTheSizeItWasLeftWith) {
  const QString sizeKey = QStringLiteral("Software\\Norvane\\R12.2\\Ditte");
  QSize opened;
  qn::OnNextModal([&](QWidget* window) {
    opened = window->size();
    window->resize(640, 420);
    window->close();
  });
  int32_t code = 0;
  gestioneDitte(0, &code, -1);
  EXPECT_EQ(opened, QSize(600, 400));
  for (int round = 0; round < 2; ++round) {
    qn::OnNextModal([&](QWidget* window) {
      opened = window->size();
      window->close();
    });
    gestioneDitte(0, &code, -1);
    EXPECT_EQ(opened, QSize(640, 420)) << round;
    EXPECT_EQ(qn::RegReadInt(sizeKey, "ClientWidth", 0, false), 640);
    EXPECT_EQ(qn::RegReadInt(sizeKey, "ClientHeight", 0, false), 420);
  }
}

// On this program's own copy, whose boxes a script answers.
TEST_F(ArchiveTest, DeletingOnYesRemovesTheRowsOfTheDeletedCompanies) {
  PutCompanies(database, {{"Beta", 1}, {"alfa", 2}, {"Gamma", 3}});
  ASSERT_TRUE(qn::InitRuntime(0));
  win::ScriptedMessagePresenter boxes;
  qn::TFormDitte window(nullptr, true);
  window.SetArchivio(-1);
  auto* list = window.findChild<QTreeWidget*>("List");
  ASSERT_EQ(list->topLevelItemCount(), 3);
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    list->topLevelItem(i)->setSelected(list->topLevelItem(i)->text(0) != "Gamma");
  boxes.queueAnswer(win::IDYES);
  Action(&window, "ActionDelete")->trigger();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "2 record selezionati. Eliminare?");
  EXPECT_EQ(Names(list), QStringList{"Gamma"});
  window.close();
  EXPECT_EQ(Archive(database), "3:Gamma");
}

TEST_F(ArchiveTest, TheEditorMakesTheCompanysQrCodeAndStoresItsPath) {
  QString qrPath, qrListed;
  qn::OnNextModal([&](QWidget* window) {
    qn::OnNextModal([&](QWidget* editor) {
      editor->findChild<QLineEdit*>("DIT_COM")->setText("Neri");
      qn::OnNextModal([](QWidget* generator) {
        generator->findChild<QRadioButton*>("Mode1")->click();
        generator->findChild<QLineEdit*>("EditLink")->setText("https://neri.example");
        generator->findChild<QPushButton*>("ButtonSalva")->click();
      });
      editor->findChild<QPushButton*>("ButtonQrNew")->click();
      qrPath = editor->findChild<QLabel*>("LabelQrPath")->text();
      auto* list = editor->findChild<QListWidget*>("ListQr");
      qrListed = list->currentItem() ? list->currentItem()->text() : QString();
      editor->findChild<QPushButton*>("ButtonOk")->click();
    });
    Action(window, "ActionNew")->trigger();
    window->close();
  });
  int32_t code = 0;
  gestioneDitte(0, &code, -1);
  EXPECT_EQ(qrListed, "QRCODE_0.jpg");
  EXPECT_TRUE(qrPath.endsWith("/Images/Qr/")) << qrPath.toStdString();
  DBDATA t = nullptr;
  void* companion = nullptr;
  ASSERT_TRUE(qn::DbfOpenFile(t, companion, qn::Def003FieldInfo, qn::Def003TagInfo, database + "/Def003.dbf",
                              database + "/Def003.cdx", 0));
  d4top(t);
  EXPECT_EQ(qn::DbfGetStr(t, "QR_CODE"), "<CommonDir>/Images/Qr/QRCODE_0.jpg");
  qn::DbfClose(t, companion);
}

TEST_F(ArchiveTest, AnSqliteProjectKeepsTheFirmInItsOwnIniTable) {
  PutCompanies(database, {{"Rossi srl", 1}});
  const QString project = qntest::freshDir("sqlitejob") + "/impianto.db";
  ASSERT_EQ(tbtest::RunPython("import sqlite3, sys\nc = sqlite3.connect(sys.argv[1])\n"
                              "c.execute('create table probe (x integer)')\nc.commit()\n",
                              {project}),
            "");
  qn::OnNextModal([&](QWidget* window) {
    qn::OnNextModal([](QWidget* editor) { editor->findChild<QPushButton*>("ButtonOk")->click(); });
    auto* list = window->findChild<QTreeWidget*>("List");
    list->topLevelItem(0)->setSelected(true);
    Action(window, "ActionSelect")->trigger();
  });
  auto datiDitta = TB_BIND(tb, QnDatiDitta);
  ASSERT_TRUE(datiDitta);
  EXPECT_EQ(datiDitta(0, tbtest::U16(project)), 1);
  EXPECT_FALSE(QFile::exists(project.chopped(3) + ".ini"));
  qn::RDatiDitta firm;
  qn::LoadFirm(firm, project);
  EXPECT_EQ(firm.Company, "Rossi srl");
}

// The keys of one section of an ini file the library wrote, in file order.
QStringList SectionKeys(const QString& file, const QString& section) {
  const QByteArray bytes = qntest::readFile(file);
  const QString text = bytes.startsWith("\xff\xfe")
                           ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2)
                           : QString::fromUtf8(bytes);
  QStringList keys;
  bool inside = false;
  for (const QString& line : text.split(QRegularExpression("\r?\n"))) {
    if (line.startsWith('[')) inside = line == "[" + section + "]";
    else if (inside && line.contains('=')) keys << line;
  }
  return keys;
}

TEST_F(ArchiveTest, TheCompanyDataDialogStoresTheChosenFirmInTheProject) {
  PutCompanies(database, {{"Rossi srl", 1}, {"Verdi spa", 2}});
  {
    DBDATA t = nullptr;
    void* companion = nullptr;
    // Spelt as the library spells it: the protected store knows the table by its path.
    ASSERT_TRUE(qn::DbfOpenFile(t, companion, qn::Def003FieldInfo, qn::Def003TagInfo, database + "\\Def003.dbf",
                                database + "\\Def003.cdx", 0));
    qn::DbfSelectTag(t, "CODICE");
    ASSERT_EQ(qn::DbfSeek(t, "     2"), 0);
    ASSERT_TRUE(qn::SaveCompanyPassword(t, "parola-web"));
    d4flush(t);
    qn::DbfClose(t, companion);
  }
  QString title;
  qn::OnNextModal([&](QWidget* window) {
    title = window->windowTitle();
    qn::OnNextModal([&](QWidget* editor) {
      title += "/" + editor->windowTitle() + "/" + editor->findChild<QLineEdit*>("DIT_COM")->text();
      editor->findChild<QPushButton*>("ButtonOk")->click();
    });
    auto* list = window->findChild<QTreeWidget*>("List");
    list->clearSelection();
    list->topLevelItem(1)->setSelected(true);
    Action(window, "ActionSelect")->trigger();
  });
  const QString project = qntest::freshDir("job") + "/impianto.dwg";
  auto datiDitta = TB_BIND(tb, QnDatiDitta);
  ASSERT_TRUE(datiDitta);
  EXPECT_EQ(datiDitta(0, tbtest::U16(project)), 1);
  EXPECT_EQ(title, "Ditte/Proprietà - Impostazioni di commessa/Verdi spa");
  QStringList names;
  const QStringList keys = SectionKeys(project.chopped(4) + ".ini", "Firm");
  for (const QString& key : keys) names << key.section('=', 0, 0);
  EXPECT_EQ(names.mid(0, 4), QStringList({"Company", "Representative", "Sector", "Address"}));
  EXPECT_EQ(names.mid(names.size() - 5),
            QStringList({"Password", "LastName", "BirthPlace", "BirthDay", "Valid"}));
  EXPECT_TRUE(keys.contains("Company=Verdi spa"));
  EXPECT_TRUE(keys.contains("Valid=1"));
  EXPECT_EQ(keys.filter("Password=*protetta*:").size(), 1) << keys.join(" ").toStdString();
  EXPECT_FALSE(keys.join(' ').contains("parola-web"));
}

TEST(CompanyFind, TypedTextsBecomeFilters) {
  EXPECT_EQ(qn::CompanyFindFilter("rossi", 1),
            "\"ROSSI\" $ upper(DIT_COM) .or. \"ROSSI\" $ upper(DIT_REP) .or. \"ROSSI\" $ upper(DIT_SEC) .or. "
            "\"ROSSI\" $ upper(DIT_ADD) .or. \"ROSSI\" $ upper(DIT_COU)");
  EXPECT_TRUE(qn::CompanyFindFilter("Ro", 0).startsWith("\"Ro\" = left(DIT_COM, 2) .or. "));
  EXPECT_TRUE(qn::CompanyFindFilter("Ro", 2).startsWith("\"Ro#\" $ trim(DIT_COM) + \"#\" .or. "));
  EXPECT_TRUE(qn::CompanyFindFilter("ALFA", 3).startsWith("\" ALFA \" $ \" \" + DIT_COM + \" \" .or. "));
  EXPECT_EQ(qn::CompanyFindFilter(" \" ", 1), "");
}

// The companies of the search tests.
void PutSearchCompanies(DBDATA t) {
  for (const auto& [name, code] : std::vector<std::pair<QString, int>>{
           {"ROSSI", 1}, {"Rossi", 2}, {"ALFA BETA", 3}, {"BETA ALFA", 4}, {"ALFABETA", 5}, {"O'Brien; Drop", 6}}) {
    qn::DbfAppendBlank(t);
    qn::DbfSetInt(t, "COD_DIT", code);
    qn::DbfSetStr(t, "DIT_COM", name);
    EXPECT_EQ(d4append(t), 0);
  }
}

void ExpectSearches(DBDATA t) {
  QTreeWidget list;
  qn::SetupCompanyListColumns(&list);
  const auto found = [&](const QString& text, int mode) {
    qn::FillCompanyList(&list, qn::CompanyFindFilter(text, mode), t, -1);
    QStringList names = Names(&list);
    names.sort();
    return names;
  };
  EXPECT_EQ(found("rossi", 1), QStringList({"ROSSI", "Rossi"}));
  EXPECT_EQ(found("Rossi", 1), QStringList({"Rossi"}));
  EXPECT_EQ(found("ALFA", 3), QStringList({"ALFA BETA", "BETA ALFA"}));
  EXPECT_EQ(found("ALFA", 0), QStringList({"ALFA BETA", "ALFABETA"}));
  EXPECT_EQ(found("ALFA", 2), QStringList({"BETA ALFA"}));
  // Quotes, apostrophes and semicolons stay inside the literal.
  EXPECT_EQ(found("O'Brien; D", 0), QStringList({"O'Brien; Drop"}));
  EXPECT_EQ(found("'; DROP TABLE Def003; --", 1), QStringList());
  EXPECT_EQ(found("\") .or. (.T.", 1), QStringList());
  EXPECT_EQ(found("a", 1).size(), 3);  // the table is still whole
}

TEST(CompanyFind, FiltersFindTheirCompaniesInATable) {
  const QString database = qntest::freshDir("find");
  DBDATA t = nullptr;
  void* companion = nullptr;
  ASSERT_TRUE(qn::DbfOpenFile(t, companion, qn::Def003FieldInfo, qn::Def003TagInfo, database + "/Def003.dbf",
                              database + "/Def003.cdx", 0));
  PutSearchCompanies(t);
  ExpectSearches(t);
  qn::DbfClose(t, companion);
}

TEST(CompanyFind, TheFindDialogKeepsItsTextsAndModeAndClearsOnRequest) {
  const QString key = "Software\\Norvane\\R12.2\\Database\\Db003\\Find";
  qn::RegWriteStr(key, "Found0", "bianchi");
  qn::OnNextModal([](QWidget* dialog) {
    auto* text = dialog->findChild<QComboBox*>("ComboText");
    text->setEditText("rossi");
    dialog->findChild<QComboBox*>("ComboMode")->setCurrentIndex(1);
    dialog->findChild<QPushButton*>("ButtonTrova")->click();
  });
  EXPECT_EQ(qn::ShowCompanyFind(nullptr), qn::CompanyFindFilter("rossi", 1));
  EXPECT_EQ(qn::RegReadStr(key, "Found0", "", false), "rossi");
  EXPECT_EQ(qn::RegReadStr(key, "Found1", "", false), "bianchi");
  EXPECT_EQ(qn::RegReadInt(key, "FindMode", -1, false), 1);

  QStringList offered;
  int mode = -1;
  qntest::BoxLog log;
  qn::OnNextModal([&](QWidget* dialog) {
    auto* text = dialog->findChild<QComboBox*>("ComboText");
    for (int i = 0; i < text->count(); ++i) offered << text->itemText(i);
    mode = dialog->findChild<QComboBox*>("ComboMode")->currentIndex();
    dialog->findChild<QPushButton*>("ButtonCancella")->click();  // answered OK
  });
  EXPECT_EQ(qn::ShowCompanyFind(nullptr), "");
  EXPECT_EQ(offered, QStringList({"rossi", "bianchi"}));
  EXPECT_EQ(mode, 1);
  ASSERT_EQ(log.boxes.size(), 1);
  EXPECT_TRUE(log.boxes[0].startsWith("[Trova] Questa operazione cancellerà i criteri di ricerca."));
}

struct EditorTest : ::testing::Test {
  void SetUp() override {
    tools = qntest::freshDir("tools");
    mailLog = tools + "/mail.log";
    qntest::writeFile(tools + "/xdg-email", QByteArray("#!/bin/sh\necho \"$@\" >> '") + mailLog.toUtf8() + "'\n");
    QFile::setPermissions(tools + "/xdg-email", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    oldPath = qgetenv("PATH");
    qputenv("PATH", tools.toUtf8() + ":" + oldPath);
  }
  void TearDown() override { qputenv("PATH", oldPath); }
  // What the mail compose was given, once it had time to run.
  QString Mailed() const {
    for (int i = 0; i < 200 && !QFile::exists(mailLog); ++i) QThread::msleep(20);
    QThread::msleep(50);
    return QString::fromUtf8(qntest::readFile(mailLog)).trimmed();
  }
  QString tools, mailLog;
  QByteArray oldPath;
};

TEST_F(EditorTest, ClientsHideTheDesignerAndResetEmptiesEverything) {
  std::unique_ptr<qn::TFormMod003> editor(qn::NewForm<qn::TFormMod003>());
  editor->show();
  auto* designer = editor->findChild<QGroupBox*>("GroupProgettista");
  ASSERT_TRUE(designer);
  EXPECT_FALSE(designer->isHidden());
  editor->findChild<QCheckBox*>("CheckCommittente")->setChecked(true);
  EXPECT_TRUE(designer->isHidden());
  editor->findChild<QCheckBox*>("CheckCommittente")->setChecked(false);
  EXPECT_FALSE(designer->isHidden());

  qn::RDatiDitta r;
  r.Company = "Rossi srl";
  r.District = "MILANO";
  r.Email = "info@rossi.example";
  r.Password = "segreto";
  editor->ReadData(r);
  tbtest::Screenshot(editor.get(), "companies_editor");
  editor->ReadData([] {
    qn::RDatiDitta withLogo;
    withLogo.Logo = qntest::freshDir("logo") + "/missing.png";
    return withLogo;
  }());
  EXPECT_EQ(editor->findChild<QLabel*>("LabelLogoPath")->text(), "");  // a missing picture is no logo
  editor->ReadData(r);
  editor->findChild<QPushButton*>("ButtonReset")->click();
  qn::RDatiDitta after;
  editor->WriteData(after);
  EXPECT_EQ(after.Company + after.District + after.Email + after.Password, "");
  EXPECT_EQ(editor->findChild<QComboBox*>("DIT_DIS")->count(), 103);
}

TEST_F(EditorTest, TheLogosPopUpMenuClearsThePicture) {
  std::unique_ptr<qn::TFormMod003> editor(qn::NewForm<qn::TFormMod003>());
  const QString logo = qntest::freshDir("logo-menu") + "/logo.png";
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(logo));
  qn::RDatiDitta r;
  r.Logo = logo;
  editor->ReadData(r);
  auto* image = editor->findChild<QLabel*>("ImageLogo");
  ASSERT_EQ(image->actions().size(), 2);
  EXPECT_EQ(image->actions()[0]->text(), "&Apri...");
  EXPECT_EQ(image->actions()[0]->statusTip(), "Apre un'immagine esistente come logo ditta");
  EXPECT_EQ(image->actions()[1]->text(), "&Cancella");
  EXPECT_EQ(image->actions()[1]->statusTip(), "Cancella l'immagine del logo ditta");
  EXPECT_EQ(editor->findChild<QLabel*>("LabelLogoPath")->text(), logo);
  image->actions()[1]->trigger();
  qn::RDatiDitta after;
  editor->WriteData(after);
  EXPECT_EQ(after.Logo, "");
  EXPECT_EQ(editor->findChild<QLabel*>("LabelLogoPath")->text(), "");
}

TEST_F(EditorTest, TheBrazilianInterfaceOffersTheStates) {
  qn::SetResourceTranslator([](const QString& text) { return text == QStringLiteral("Sì") ? QStringLiteral("Sim") : QString(); });
  std::unique_ptr<qn::TFormMod003> editor(qn::NewForm<qn::TFormMod003>());
  qn::SetResourceTranslator({});
  auto* list = editor->findChild<QComboBox*>("DIT_CCI");
  ASSERT_EQ(list->count(), 27);
  EXPECT_EQ(list->itemText(0), "AC");
  EXPECT_EQ(list->itemText(26), "TO");
}

TEST_F(EditorTest, SendHandsTheAddressToTheMailCompose) {
  std::unique_ptr<qn::TFormMod003> editor(qn::NewForm<qn::TFormMod003>());
  editor->findChild<QLineEdit*>("EML_002")->setText("   ");
  editor->findChild<QPushButton*>("Invia_EML_002")->click();
  EXPECT_EQ(qn::SendMapiMail("Rossi", "  "), 0);
  editor->findChild<QLineEdit*>("DIT_EML")->setText("info@rossi.example");
  editor->findChild<QPushButton*>("Invia_DIT_EML")->click();
  EXPECT_EQ(Mailed(), "mailto:info@rossi.example");
  // An address is never taken for an option of the program.
  QFile::remove(mailLog);
  EXPECT_EQ(qn::SendMapiMail("x", "--attach /etc/passwd"), 0);
  EXPECT_EQ(Mailed(), "mailto:--attach%20/etc/passwd");

  qputenv("PATH", qntest::freshDir("nomail").toUtf8());
  EXPECT_EQ(qn::SendMapiMail("Rossi", "info@rossi.example"), 1);
}

TEST(CompanyWeb, OnlyWebAddressesAreOpened) {
  for (const char* text : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", ""})
    EXPECT_FALSE(qn::OpenCompanyWebPage(text)) << text;
}

}  // namespace
