// Work sets saved and restored in another folder: the archive's order, the ".bak" of the
// previous archive, the settings file rewritten with the new paths, drawings with full paths,
// the file types registered for the current user; a crafted archive extracts nothing
// outside the chosen folder.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/forms/modal_script.h"
#include "common/settings/registry_routines.h"
#include "office/qn_zip.h"
#include "project_helpers.h"
#include "qn_test_env.h"
#include "tables/project/db_open.h"
#include "utilities/correlated/correlated_forms.h"
#include "utilities/correlated/work_sets.h"

#include <QLineEdit>
#include <QPushButton>

using namespace qn;

namespace {

// A sheet table "<folder>/Impianto.sch" of (FOGLIO, FILE) rows, given as a Python list.
QString MakeSheetTable(const QString& folder, const QString& rows) {
  // The rows are pasted into the script as Python source, so they must be a list literal of
  // (FOGLIO, FILE) tuples, while the folder goes in as an argument. The table is written as ".dbf"
  // and renamed to ".sch" after it is closed.
  ptest::Python(QStringLiteral("import os, sys, dbf\n"
                               "t = dbf.Table(sys.argv[1] + '/Impianto.dbf', 'FOGLIO C(10); FILE C(20)', dbf_type='db3')\n"
                               "t.open(dbf.READ_WRITE)\n"
                               "for r in %1: t.append(r)\n"
                               "t.close()\n"
                               "os.rename(sys.argv[1] + '/Impianto.dbf', sys.argv[1] + '/Impianto.sch')\n")
                    .arg(rows),
                {folder});
  return folder + QStringLiteral("/Impianto.sch");
}

// A package whose sheet table lists D1 twice and D2.
QString MakePackage(const QString& folder) {
  // The sheet table is made in a folder of its own, so that in the package's folder it exists
  // solely inside the ".schx". D1 stands there twice to show that the drawing is archived once.
  const QString sch = MakeSheetTable(qntest::freshDir(QStringLiteral("ws_sch")), QStringLiteral("[('1','D1'),('2','D1'),('3','D2')]"));
  // A package is itself a zip. ListZipSheetFiles finds the table in it by the ".sch" extension of
  // the entry.
  ptest::Python(QStringLiteral("import sys, zipfile\n"
                               "z = zipfile.ZipFile(sys.argv[2], 'w')\n"
                               "z.write(sys.argv[1], 'Impianto.sch')\n"
                               "z.close()\n"),
                {sch, folder + QStringLiteral("/Impianto.schx")});
  // D1 and D2 are the names in the FILE field with ".dwg" added. Of the optional project files
  // just ".plc" and ".ini" are made, so the save must also pass over the missing ones without a
  // warning.
  qntest::writeFile(folder + QStringLiteral("/D1.dwg"), "one");
  qntest::writeFile(folder + QStringLiteral("/D2.dwg"), "two");
  qntest::writeFile(folder + QStringLiteral("/Impianto.plc"), "plc");
  qntest::writeFile(folder + QStringLiteral("/Impianto.ini"), "[a]\n");
  return folder + QStringLiteral("/Impianto.schx");
}

}  // namespace

// Runs one package through the whole cycle. The steps build on each other: the first save writes
// Impianto.workset, the cancelled dialog needs that file to exist, and the restore reads the
// archive of the first save.
TEST(WorkSets, SaveAndRestoreIntoAnotherFolder) {
  win::ScriptedMessagePresenter presenter;
  const QString source = qntest::freshDir(QStringLiteral("ws_source"));
  const QString package = MakePackage(source);
  const QString archive = source + QStringLiteral("/set.qnworkset");
  // Known content under the archive's name lets the test recognise it later in the ".bak".
  qntest::writeFile(archive, "old archive");
  // Flag 4 without a settings file: nothing asked, nothing made.
  QString none;
  EXPECT_FALSE(SaveWorkSet(package, WorkSetNeverAskNew, none));

  // The buffers are zeroed, so the copied names end with a terminator. Their 261 characters are
  // the size passed to the call below.
  char16_t buffer1[261] = {}, buffer2[261] = {};
  std::copy_n(package.utf16(), package.size(), buffer1);
  std::copy_n(archive.utf16(), archive.size(), buffer2);
  // Operation 1 saves. The archive's name is given in the second buffer, so no dialog is asked
  // for, and flag 1 drops the closing message.
  EXPECT_EQ(WorkSetOperationImpl(0, 1, buffer1, buffer2, WorkSetNoConfirmation, 261), 1);
  EXPECT_EQ(qntest::readFile(archive + QStringLiteral(".bak")), QByteArray("old archive"));
  // The order is the package, its settings file, the sorted drawings, then the optional files in
  // the order of the extension list in SaveWorkSet, where ".plc" comes before ".ini".
  EXPECT_EQ(ptest::Python(QStringLiteral("import sys, zipfile\nprint(' '.join(zipfile.ZipFile(sys.argv[1]).namelist()))\n"),
                          {archive}),
            QStringLiteral("Impianto.schx Impianto.workset D1.dwg D2.dwg Impianto.plc Impianto.ini\n"));
  EXPECT_TRUE(ptest::Texts(presenter).isEmpty());
  // WorkSetOperationImpl registers the types before it looks at the operation, so a save is enough
  // to find them here.
  EXPECT_FALSE(RegReadStr(QStringLiteral("Software\\Classes\\.qnworkset"), QString(), QString(), false).isEmpty());
  EXPECT_TRUE(RegReadMachineStr(QStringLiteral("Software\\Classes\\.qnworkset"), QString(), QString(), false).isEmpty());
  // With flag 2 the stored name is not taken: the save dialog is shown; cancelled, nothing
  // is written.
  QString asked;
  bool shown = false;
  // The handler is set before the save because the dialog runs inside SaveWorkSet, which does not
  // return until it is closed.
  OnNextModal([&](QWidget* w) {
    shown = true;
    if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
    else w->close();
  });
  // Taken before the cancelled save: the cancel must return before the settings are written and
  // before the archive is renamed to ".bak".
  const QByteArray saved = qntest::readFile(archive);
  EXPECT_FALSE(SaveWorkSet(package, WorkSetAlwaysAsk | WorkSetNoConfirmation, asked));
  EXPECT_TRUE(shown);
  EXPECT_EQ(qntest::readFile(archive), saved);

  const QString target = qntest::freshDir(QStringLiteral("ws_target"));
  QString newPackage;
  QStringList drawings;
  // The question receives the folder stored at the save and replaces it. The answer ends with "/",
  // as SelectWorkFolder gives it, so the paths checked below also show that no double slash
  // remains.
  ASSERT_TRUE(RestoreWorkSet(
      archive, [&](QString& folder) { EXPECT_EQ(folder, source); folder = target + u'/'; return true; }, newPackage,
      drawings));
  EXPECT_EQ(QDir::cleanPath(newPackage), target + QStringLiteral("/Impianto.schx"));
  EXPECT_EQ(drawings, (QStringList{target + QStringLiteral("/D1.dwg"), target + QStringLiteral("/D2.dwg")}));
  // The extracted settings file still names the source folder. Finding the target's package in it
  // proves that it was rewritten after the extraction.
  const QString settings = qntest::iniReadByPython(target + QStringLiteral("/Impianto.workset"), QStringLiteral("cp1252"));
  EXPECT_TRUE(settings.contains(target + QStringLiteral("/Impianto.schx"))) << settings.toStdString();
  EXPECT_TRUE(settings.contains(archive)) << settings.toStdString();
}

// One archive mixes two good entries with four that must be refused. The restore still succeeds,
// with the good ones extracted.
TEST(WorkSets, ACraftedArchiveExtractsNothingOutsideTheFolder) {
  win::ScriptedMessagePresenter presenter;
  const QString base = qntest::freshDir(QStringLiteral("ws_crafted"));
  const QString archive = base + QStringLiteral("/evil.qnworkset");
  // The settings entry with a Schx value is needed, since without it RestoreWorkSet stops before
  // extracting anything. The upper 16 bits of external_attr hold the Unix mode, which makes
  // link.dwg a symbolic link.
  ptest::Python(QStringLiteral("import sys, zipfile\n"
                               "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                               "z.writestr('Impianto.workset', '[General]\\nSchx=C:\\\\x\\\\Impianto.schx\\n')\n"
                               "z.writestr('Impianto.schx', 'pkg')\n"
                               "z.writestr('../outside.txt', 'x')\n"
                               "z.writestr('/tmp/absolute-qn.txt', 'x')\n"
                               "z.writestr('sub/../../up.txt', 'x')\n"
                               "i = zipfile.ZipInfo('link.dwg'); i.create_system = 3; i.external_attr = 0o120777 << 16\n"
                               "z.writestr(i, '/etc/passwd')\n"
                               "z.close()\n"),
                {archive});
  // The target lies one level below the test's folder, so "../outside.txt" and "sub/../../up.txt"
  // would both land in base, where the checks look for them.
  const QString target = base + QStringLiteral("/inside");
  QDir().mkpath(target);
  QString package;
  QStringList drawings;
  ASSERT_TRUE(RestoreWorkSet(archive, [&](QString& folder) { folder = target; return true; }, package, drawings));
  EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
            (QStringList{QStringLiteral("Impianto.schx"), QStringLiteral("Impianto.workset")}));
  EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/outside.txt")));
  EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/up.txt")));
  // link.dwg has a drawing's extension, but an entry joins the list after a successful extraction,
  // not before.
  EXPECT_TRUE(drawings.isEmpty());
  // The refused entries share one warning.
  ASSERT_EQ(ptest::Texts(presenter).size(), 1);
  EXPECT_TRUE(ptest::Texts(presenter).at(0).contains(QStringLiteral("../outside.txt")));
}

// The first OK is pressed with a folder that does not exist and must leave the form visible. The
// second has a real folder followed by three blanks, which must be accepted and come back trimmed,
// with "/" added.
TEST(WorkSets, TheWorkFolderDialogWaitsForAFolderThatExists) {
  const QString folder = qntest::freshDir(QStringLiteral("ws_folder"));
  bool stayedOpen = false;
  OnNextModal([&](QWidget* w) {
    auto* form = dynamic_cast<TFormSelectPath*>(w);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Selezionare il percorso di lavoro"));
    EXPECT_EQ(form->EditPath->text(), QStringLiteral("/nowhere/at/all"));
    form->ButtonOk->click();
    stayedOpen = form->isVisible();
    form->EditPath->setText(folder + QStringLiteral("   "));
    form->ButtonOk->click();
  });
  QString chosen = QStringLiteral("/nowhere/at/all");
  EXPECT_TRUE(SelectWorkFolder(chosen));
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(chosen, folder + u'/');
}

TEST(WorkSets, TheSheetTableGivesItsSheetsSelectedAndTheFilesOfAValue) {
  win::ScriptedMessagePresenter presenter;
  const QString folder = qntest::freshDir(QStringLiteral("ws_sheets"));
  // Record 2 has no file and D1 comes back in record 4, which tests the empty value and the
  // repeated one. No ".schx" is made: its name alone leads to the table beside it.
  MakeSheetTable(folder, QStringLiteral("[('1','D1'),('2',''),('3','D2'),('4','D1')]"));
  const QString package = folder + QStringLiteral("/Impianto.schx");

  TStringList sheets;
  sheets.Add(QStringLiteral("earlier"));
  ListSchemaSheets(package, QStringLiteral("FILE"), sheets);
  ASSERT_EQ(sheets.Count(), 3);  // cleared first; the record without a file is left out
  EXPECT_EQ(sheets.Strings(0), QStringLiteral("D1"));
  EXPECT_EQ(sheets.Strings(1), QStringLiteral("D2"));
  EXPECT_EQ(sheets.Strings(2), QStringLiteral("D1"));
  for (qsizetype i = 0; i < sheets.Count(); ++i) {
    ASSERT_NE(sheets.ObjectAs<TSelected>(i), nullptr);
    EXPECT_TRUE(sheets.ObjectAs<TSelected>(i)->FSelected);
  }
  // The list does not own its TSelected objects, so they are freed before the list is used again
  // below.
  sheets.FreeObjects();

  DBDATA table = nullptr;
  ASSERT_TRUE(OpenSchTable(package, table));
  QStringList files{QStringLiteral("earlier")};
  ListSheetFiles(table, QStringLiteral("FILE"), QStringLiteral("D1"), files);
  // Records 1 and 4 match D1 and follow the entry that was already there. Record 3 holds D2 and is
  // left out.
  EXPECT_EQ(files, QStringList({QStringLiteral("earlier"), QStringLiteral("1¦D1"), QStringLiteral("4¦D1")}));
  DbfClose(table);

  // A schema without its sheet table: nothing, and no message.
  EXPECT_FALSE(OpenSchTable(folder + QStringLiteral("/Altro.schx"), table));
  ListSchemaSheets(folder + QStringLiteral("/Altro.schx"), QStringLiteral("FILE"), sheets);
  EXPECT_EQ(sheets.Count(), 0);
  EXPECT_TRUE(ptest::Texts(presenter).isEmpty());
}
