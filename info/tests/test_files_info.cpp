// The installed-files information over a fixture installation: the folder scan, the module
// rows, the updates of the machine hive, the copy's text against a golden file and its
// failures, and that finding a module never loads it.
#include "info/files_info.h"
#include "info/form_info.h"
#include "info/product_files.h"
#include "info/report_info.h"
#include "reports/engine/quick_report.h"
#include "reports/headers/custom_band.h"

#include "common/forms/modal_script.h"
#include "common/messages/resource_text.h"
#include "common/modules/module_loader.h"
#include "common/paths/install_root.h"
#include "common/paths/path_table.h"
#include "common/startup/language_module.h"
#include "common/text/format_settings.h"
#include "platform/win/atom_table.h"
#include "platform/win/registry.h"
#include "testsupport/qn_box_log.h"
#include "testsupport/qn_test_env.h"
#include "testsupport/qn_test_print.h"

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using qn::info::TFileRow;

// A fixture installation published as the host's root, removed again at the end.
class FilesInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    root = qntest::freshDir("install");
    // The root is published as a pair of atoms: the bare name, and the name with the path after an
    // equals sign. Both are kept so that they can be taken back; left behind, they would still
    // name this folder in the next test.
    markers = {win::AddAtom("QNSelvanto"), win::AddAtom("QNSelvanto=" + root)};
    // Dates and sizes are formatted with these process-wide settings, so they are fixed here to
    // make texts such as "1.234.567" independent of the machine.
    qn::TFormatSettings& settings = qn::FormatSettings();
    settings.ShortDateFormat = "dd/mm/yyyy";
    settings.DateSeparator = '/';
    settings.LongTimeFormat = "hh:mm";
    settings.ThousandSeparator = '.';
    settings.DecimalSeparator = ',';
  }
  void TearDown() override {
    for (win::ATOM atom : markers) win::DeleteAtom(atom);
  }
  // Writes a file of the given size under the root and makes its parent folders first, so a
  // relative path with subfolders works too.
  void file(const QString& relative, qsizetype size) {
    QDir().mkpath(QFileInfo(root + "/" + relative).absolutePath());
    qntest::writeFile(root + "/" + relative, QByteArray(size, 'x'));
  }
  QStringList names(const std::vector<TFileRow>& rows) {
    QStringList out;
    for (const TFileRow& row : rows) out << row.Caption;
    return out;
  }
  QString root;
  // Holds the atoms that are published at the moment. A test that moves the root must delete these
  // and store the new ones, so that TearDown removes the right pair.
  std::vector<win::ATOM> markers;
};

TEST_F(FilesInfo, ScannedFoldersTakeEveryNameWithExeAndNoSubfolder) {
  file("Setup.exe", 1234567);
  file("PLOT.EXE.BAK", 10);
  file("readme.txt", 5);
  file("Shared/qnzlib.dll", 3);
  file("Shared/Old/inside.exe", 3);
  file("Korvessa/Korvessa.EXE", 7);
  file("Other/elsewhere.exe", 7);
  std::vector<TFileRow> rows;
  qn::info::ScanFolder(root, 0, rows);
  for (const QString& folder : qn::info::ScanFolders()) qn::info::ScanFolder(root + "/" + folder, 0, rows);
  QStringList found = names(rows);
  // Sorted because the order in which a folder lists its files is not part of the rule. The sort
  // minds case, so qnzlib.dll comes after the names with a capital.
  found.sort();
  EXPECT_EQ(found, QStringList({"Korvessa.EXE", "PLOT.EXE.BAK", "Setup.exe", "qnzlib.dll"}));
  const auto setup = std::find_if(rows.begin(), rows.end(), [](const TFileRow& r) { return r.Caption == "Setup.exe"; });
  EXPECT_EQ(setup->Size, "1.234.567");
  EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$").match(setup->Date).hasMatch()) << setup->Date.toStdString();
  EXPECT_EQ(setup->Folder, root + "/");
  // A file that exists but carries no version gives an empty text; "n/a" is kept for modules that
  // are not found.
  EXPECT_EQ(setup->Version, "");
}

TEST_F(FilesInfo, ModuleRowsAndMissingModules) {
  QFile::copy(QN_INFO_FIXTURES "/Stamped122.so", root + "/Partkit122.so");
  const std::vector<TFileRow> rows = qn::info::CollectFilesInfo();
  // There is one row for every known module name, found or not, so the count does not depend on
  // what is installed.
  ASSERT_EQ(rows.size(), size_t(qn::info::ModuleNames().size()));
  // Looks a row up by its caption and returns a copy. The name has to be among the rows, since the
  // result of the search is dereferenced directly. A found module is listed under its file's name,
  // with .so, and a missing one under the .dll name asked for.
  const auto row = [&](const QString& name) {
    return *std::find_if(rows.begin(), rows.end(), [&](const TFileRow& r) { return r.Caption == name; });
  };
  const TFileRow partkit = row("Partkit122.so");
  EXPECT_EQ(partkit.Version, "12.2.0.15");
  EXPECT_EQ(partkit.Folder, root + "/");
  EXPECT_NE(partkit.Size, "0");
  const TFileRow missing = row("Drawcore122.dll");
  EXPECT_EQ(missing.Size, "0");
  EXPECT_EQ(missing.Date, "n/a");
  EXPECT_EQ(missing.Version, "n/a");
  EXPECT_EQ(missing.Folder, "n/a");
}

TEST_F(FilesInfo, FindingAModuleNeverLoadsIt) {
  QFile::copy(QN_INFO_FIXTURES "/Linkbase122.so", root + "/Linkbase122.so");
  // The path of the mark goes into the environment before the first lookup and is taken out after
  // the last, so it is in place for both ways of finding a module. The file must still be absent
  // after them.
  const QString mark = root + "/loaded.mark";
  qputenv("QN_FIXTURE_MARK", mark.toLocal8Bit());
  EXPECT_EQ(qn::info::ResolveModulePath("Linkbase122.dll"), root + "/Linkbase122.so");
  // A module that is not found comes back under the name it was asked for, with no folder and no
  // change of extension.
  EXPECT_EQ(qn::info::ResolveModulePath("Absent122.dll"), "Absent122.dll");
  const std::vector<TFileRow> rows = qn::info::CollectFilesInfo();
  EXPECT_FALSE(QFileInfo::exists(mark));
  qunsetenv("QN_FIXTURE_MARK");
}

TEST_F(FilesInfo, UnreadableFileGivesSizeZero) {
  file("locked.exe", 100);
  ASSERT_EQ(::chmod(QFile::encodeName(root + "/locked.exe").constData(), 0), 0);
  // Permissions do not stop a privileged user from reading, so the test first tries to open the
  // file itself and skips when that works. Otherwise the size must be "0" although the file has
  // 100 bytes.
  if (QFile(root + "/locked.exe").open(QIODevice::ReadOnly)) GTEST_SKIP() << "running with rights that read any file";
  EXPECT_EQ(qn::info::FillFileInfoItem(root + "/locked.exe").Size, "0");
}

TEST_F(FilesInfo, UpdatesComeSortedFromTheMachineHive) {
  EXPECT_TRUE(qn::info::LoadPatches().empty());
  win::TRegistry registry;
  registry.SetRootKey(win::RegRoot::LocalMachine);
  // The second argument asks for the key to be made when it is missing. The list is empty in both
  // states: before the key is opened here, and with a key that has no values yet.
  ASSERT_TRUE(registry.OpenKey("Software\\Norvane\\R12.2\\Patches", true));
  EXPECT_TRUE(qn::info::LoadPatches().empty());
  registry.WriteString("Zeta 12.2.3", "Terzo aggiornamento");
  registry.WriteString("alfa 12.2.1", "Primo aggiornamento");
  // A value that is not text still gets its row, with an empty description. The order of writing
  // differs from the expected one, and the sort ignores case: minding it would put alfa after Beta
  // and Zeta.
  registry.WriteInteger("Beta 12.2.2", 5);
  const auto patches = qn::info::LoadPatches();
  ASSERT_EQ(patches.size(), 3u);
  EXPECT_EQ(patches[0].Name, "alfa 12.2.1");
  EXPECT_EQ(patches[0].Description, "Primo aggiornamento");
  EXPECT_EQ(patches[1].Name, "Beta 12.2.2");
  EXPECT_EQ(patches[1].Description, "");
  EXPECT_EQ(patches[2].Name, "Zeta 12.2.3");
}

TEST_F(FilesInfo, AFailureReadingTheUpdatesIsAnInternalErrorAndAnEmptyList) {
  qntest::BoxLog log;
  // The reader is passed in as a function, so a failure can be produced without harming the
  // registry. The exception must not come out of the call: it turns into one box and an empty
  // list.
  const auto rows = qn::info::LoadPatchesOrWarn([]() -> std::vector<qn::info::TPatchRow> {
    throw std::runtime_error("hive unreadable");
  });
  EXPECT_TRUE(rows.empty());
  ASSERT_EQ(log.boxes.size(), 1);
  EXPECT_TRUE(log.boxes[0].contains("Internal Error n.18 - " + qn::OwnModuleFileName())) << log.boxes[0].toStdString();
  // A reader that works has its rows passed through, and the count of boxes stays at 1, so no
  // further message was shown.
  EXPECT_EQ(qn::info::LoadPatchesOrWarn([] { return std::vector<qn::info::TPatchRow>{{"a", "b"}}; }).size(), 1u);
  EXPECT_EQ(log.boxes.size(), 1);
}

TEST_F(FilesInfo, CompanyDataWithoutTheUtilitiesLibrarySaysSo) {
  qntest::BoxLog log;
  // Nothing was copied into this root, so the library cannot be found: the answer is 0 and one box
  // names the missing file.
  EXPECT_EQ(qn::info::CallDatiDitta(0, QString()), 0);
  ASSERT_EQ(log.boxes.size(), 1);
  EXPECT_TRUE(log.boxes[0].contains("Toolbench122.dll: file non trovato.")) << log.boxes[0].toStdString();
}

TEST_F(FilesInfo, CompanyDataAndPageSetupCallTheUtilitiesLibrary) {
  struct Case {
    const char* variant;
    int answer;
    const char* calls;
  } cases[] = {{"with", 7, "QnDatiDitta(4321);QnPageSetup(0);"}, {"without", 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    const QString folder = qntest::freshDir(QString("install_") + c.variant);
    ASSERT_TRUE(QFile::copy(QString(QN_INFO_FIXTURES "/toolbench_%1/Toolbench122.so").arg(c.variant), folder + "/Toolbench122.so"));
    // The old pair is deleted before the new one is added, so that one root at a time is
    // published. Storing the new pair in `markers` hands it to TearDown.
    for (win::ATOM atom : markers) win::DeleteAtom(atom);
    markers = {win::AddAtom("QNSelvanto"), win::AddAtom("QNSelvanto=" + folder)};
    const QString log = folder + "/calls.log";
    // Set before the first call into the library. Each variant logs into its own folder, so the
    // calls of one cannot show up in the other.
    qputenv("QN_STUB_LOG", log.toLocal8Bit());
    qntest::BoxLog boxes;
    EXPECT_EQ(qn::info::CallDatiDitta(4321, QString()), c.answer);
    qn::info::TFormInfo form(nullptr);
    form.ActionImpostaPaginaExecute();
    EXPECT_EQ(qntest::readFile(log), QByteArray(c.calls));
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.join("|").toStdString();
    qunsetenv("QN_STUB_LOG");
    qn::FreeLoadedModules();  // the next installation's library is loaded anew
  }
}

TEST(FilesInfoText, MatchesTheGoldenFileAndIsWrittenIn1252) {
  const std::vector<qn::info::TPatchRow> patches = {{"Aggiornamento 12.2.1", "Correzioni della stampa"}};
  // The rows cover an ordinary file, a long name of a module that was not found, and an accented
  // name with no version, so the golden file fixes how the columns treat each of them.
  const std::vector<TFileRow> files = {
      {"Korvessa.exe", "12.345.678", "01/02/2026 09:05", "12.2.0.15", "/opt/Norvane/Korvessa/"},
      {"UnNomeMoltoLungoDavvero.dll", "0", "n/a", "n/a", "n/a"},
      {"Perché.txt", "1", "31/12/2025 23:59", "", "/opt/Norvane/"},
  };
  const QString text = qn::info::FilesInfoText(patches, files);
  const QString target = qntest::freshDir("copy") + "/Aboutbox.txt";
  QString reason;
  ASSERT_TRUE(qn::info::SaveFilesInfoText(target, text, &reason)) << reason.toStdString();
  // Compared byte for byte, so line ends, padding and encoding count as well as the words. In
  // Windows-1252 the é is the single byte E9, while UTF-8 would write two.
  EXPECT_EQ(qntest::readFile(target), qntest::readFile(qntest::sourceDir() + "/info/tests/Aboutbox.golden.txt"));
  // An outside reader sees the accented letter as Windows-1252.
  QProcess iconv;
  iconv.start("iconv", {"-f", "WINDOWS-1252", "-t", "UTF-8", target});
  ASSERT_TRUE(iconv.waitForFinished());
  EXPECT_TRUE(QString::fromUtf8(iconv.readAllStandardOutput()).contains("Perché.txt"));
}

TEST(FilesInfoText, AFailedWriteSaysWhyAndLeavesWhatWasThere) {
  const QString folder = qntest::freshDir("blocked");
  // A folder in the file's place: the rename over it fails, whatever the rights.
  QDir().mkpath(folder + "/Aboutbox.txt");
  qntest::writeFile(folder + "/notafolder", "x");
  struct Case {
    const char* name;
    QString target;
  } cases[] = {{"folder in the way", folder + "/Aboutbox.txt"},
               {"parent is a file", folder + "/notafolder/Aboutbox.txt"},
               {"missing folder", folder + "/missing/Aboutbox.txt"}};
  for (const Case& c : cases) {
    // Declared inside the loop, so a reason left by the case before cannot pass for this one.
    QString reason;
    EXPECT_FALSE(qn::info::SaveFilesInfoText(c.target, "nuovo", &reason)) << c.name;
    EXPECT_FALSE(reason.isEmpty()) << c.name;
  }
  EXPECT_TRUE(QFileInfo(folder + "/Aboutbox.txt").isDir());
  // Only plain files are listed, so the folder called Aboutbox.txt does not appear and any
  // temporary file left by the failed writes would.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"notafolder"}));  // no temporary left
}

TEST(InfoReport, FoldersOver45CharactersAreShortenedInTheMiddle) {
  const QString exact(45, 'a');
  EXPECT_EQ(qn::info::ShortFolder(exact), exact);
  // 13 + 40 + 10 = 63 characters. Cut to 45 with three dots, 42 of them remain: the start and the
  // end that are checked below take 23, so the loss falls on the run of b.
  const QString longer = "/opt/Norvane/" + QString(40, 'b') + "/Korvessa/";
  const QString shown = qn::info::ShortFolder(longer);
  EXPECT_EQ(shown.size(), 45);
  EXPECT_TRUE(shown.startsWith("/opt/Norvane/"));
  EXPECT_TRUE(shown.endsWith("/Korvessa/"));
  EXPECT_TRUE(shown.contains("..."));
}

// The profile's frame colour counts only when colour is on; otherwise the bands get 0, black. The
// thickness applies in both cases, as it is or doubled, which gives 2 or 4.
TEST(InfoReport, WithColourOffEveryFrameIsBlack) {
  for (bool color : {true, false}) {
    qn::RSetupPagina profile;
    profile.Color = color;
    profile.FFrameColor = 0x3366CC;
    profile.Thickness = 2;
    qn::info::TFormReport form({}, &profile);
    for (const qn::reports::TQRBand* band : form.Report().QuickRep()->Bands()) {
      EXPECT_EQ(band->FrameColor, color ? 0x3366CC : 0) << color;
      EXPECT_TRUE(band->FrameWidth == 2 || band->FrameWidth == 4) << color;
    }
  }
}

TEST(InfoReport, TitlesStandAtTop7InTheLanguageAndARowTakesItsFolderLabelAndFiveMore) {
  // An empty answer from the translator means no translation, so four titles stay in Italian and
  // one becomes "Path". The translator is shared by the process and is reset right after the form
  // is built, which shows that titles take their language at construction.
  qn::SetResourceTranslator([](const QString& text) { return text == "Percorso" ? QStringLiteral("Path") : QString(); });
  qn::info::TFormReport form({});
  qn::SetResourceTranslator({});
  QStringList titles;
  const qn::reports::TQRBand* rowBand = nullptr;
  for (const qn::reports::TQRBand* band : form.Report().QuickRep()->Bands()) {
    // The titles and the rows both sit in child bands, told apart by the kind of their parent:
    // page header for the titles, detail for the rows. Bands without a parent are passed over.
    if (band->Kind != qn::reports::TQRBandKind::rbChild || !band->ParentBand) continue;
    if (band->ParentBand->Kind == qn::reports::TQRBandKind::rbDetail) rowBand = band;
    if (band->ParentBand->Kind == qn::reports::TQRBandKind::rbPageHeader) {
      for (const auto& title : band->Items()) {
        EXPECT_EQ(title->Top, 7);
        if (auto* label = dynamic_cast<const qn::reports::TQRLabel*>(title.get())) titles << label->Caption;
      }
    }
  }
  EXPECT_EQ(titles, (QStringList{"Nome del file", "Dimensione", "Data", "Versione", "Path"}));
  ASSERT_NE(rowBand, nullptr);
  ASSERT_EQ(rowBand->Items().size(), 5u);
  const auto& folder = *rowBand->Items().back();
  EXPECT_GT(folder.Height, 2);
  // The folder label is the last of the five and sets the height of the row: where it starts, plus
  // its own height, plus 5. A taller label therefore makes a taller row.
  EXPECT_DOUBLE_EQ(rowBand->Height, folder.Top + folder.Height + 5);
}

// A fresh common folder whose page setup names a band template for the header and the footer,
// each one label of the given text.
void UseHeaderTemplates(const QString& headerText, const QString& footerText) {
  // Every call makes a new folder and points the process-wide paths at it; they stay that way
  // after the test. Call it before building a report form, which reads its page setup from there.
  // The ASSERT inside leaves this helper only, and the calling test goes on.
  const QString folder = qntest::freshDir("reportsetup");
  qn::TPathTable paths;
  paths.CommonDir = folder;
  paths.LocalCommonDir = folder + "/Local";
  paths.MainIniFile = folder + "/Dalvoro.ini";
  qn::SetPaths(paths);
  QDir().mkpath(folder + "/Template/Hdr");
  // The file name without its extension is what the ini file refers to: Header=Testa stands for
  // Testa.header and Footer=Piede for Piede.footer. "Nessuno" means none.
  for (const auto& [name, text] : {std::pair{"Testa.header", headerText}, std::pair{"Piede.footer", footerText}}) {
    qn::TCustomBand band;
    band.SetHeight(12);
    auto* label = band.New<qn::TCBLabel>();
    label->Text = text;
    label->Top = 2;
    label->Left = 2;
    label->Width = 150;
    label->Font.Name = "DejaVu Sans";
    label->Font.Size = 10;
    ASSERT_TRUE(band.SaveToFile(folder + "/Template/Hdr/" + name));
  }
  qntest::writeFile(paths.MainIniFile, "[Page Setup]\r\nHeader=Testa\r\nFooter=Piede\r\nFrontespizio=Nessuno\r\n"
                                       "Title.FontName=DejaVu Serif\r\nTitle.FontSize=13\r\nHeader.FontName=DejaVu Sans Mono\r\n"
                                       "Header.FontSize=9\r\n");
}

QString PdfText(const QString& pdf) {
  // The -layout option keeps the columns side by side and "-" sends the text to standard output.
  // If the tool does not start the result is empty, so a check that some text is absent needs one
  // beside it that other text is present.
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  text.waitForFinished();
  return QString::fromUtf8(text.readAllStandardOutput());
}

TEST(InfoReport, PdfShowsTheTemplatesColumnsRowsAndPage) {
  // The codes are filled in when printing: from the texts expected below, $01$ gives the title,
  // $06$ today's date and $10$ the page number.
  UseHeaderTemplates("$01$ del $06$", "$10$");
  const std::vector<TFileRow> files = {
      {"Korvessa.exe", "12.345", "01/02/2026 09:05", "12.2.0.15", "/opt/Norvane/Korvessa/"},
      {"Partkit122.so", "2.048", "01/02/2026 09:06", "12.2.0.0", "/opt/Norvane/"},
  };
  const QString today = qn::FormatShortDate(qn::NowTDateTime(), qn::FormatSettings());
  struct Case {
    const char* name;
    std::vector<TFileRow> rows;
  } cases[] = {{"two rows", files}, {"empty list", {}}};
  // A report with no rows must still print its page with header, column titles and footer, and
  // neither case may run on to a second page.
  for (const Case& c : cases) {
    qn::info::TFormReport form(c.rows);
    const QString pdf = qntest::freshDir("report") + "/info.pdf";
    ASSERT_TRUE(form.Report().RenderPdf(pdf)) << c.name;
    const QString out = PdfText(pdf);
    for (const QString& expected : {"Informazioni sui prodotti Norvane del " + today, QString("Nome del file"),
                                    QString("Dimensione"), QString("Data"), QString("Versione"), QString("Percorso"),
                                    QString("Pagina 1")})
      EXPECT_TRUE(out.contains(expected)) << c.name << ": " << expected.toStdString() << "\n" << out.toStdString();
    for (const TFileRow& row : c.rows) EXPECT_TRUE(out.contains(row.Caption)) << c.name << "\n" << out.toStdString();
    EXPECT_FALSE(out.contains("Pagina 2")) << c.name;
  }
}

TEST(InfoReport, ThePreviewShowsTheFirstPage) {
  UseHeaderTemplates("$01$", "$10$");
  qn::info::TFormReport form({{"Korvessa.exe", "12.345", "01/02/2026 09:05", "12.2.0.15", "/opt/Norvane/Korvessa/"}});
  const QString shot = qntest::freshDir("screens") + "/preview.png";
  QStringList labels;
  // Registered before Render, which does not return while the preview is open. The labels are read
  // and the picture taken inside the callback, and accept() must close the dialog there, or the
  // test would hang.
  qn::OnNextModal([&](QWidget* preview) {
    for (QLabel* label : preview->findChildren<QLabel*>()) labels << label->text();
    preview->grab().save(shot);
    static_cast<QDialog*>(preview)->accept();
  });
  form.Report().Render(true);
  EXPECT_TRUE(labels.join("|").contains("Pagina 1 di 1")) << labels.join("|").toStdString();
  // Reads the picture back from disk, so a grab that failed to save shows up as a width of 0.
  EXPECT_TRUE(QImage(shot).width() > 0);
}

TEST(InfoReport, FontsComeFromTheProfileAndColumnsPrintWithoutTemplates) {
  UseHeaderTemplates("TESTA", "PIEDE");
  {
    qn::info::TFormReport form({});
    const auto* rep = form.Report().QuickRep();
    const auto* header = rep->Band(qn::reports::TQRBandKind::rbPageHeader);
    ASSERT_NE(header->ChildBand, nullptr);
    // The template's own label is set in DejaVu Sans 10, so finding Mono 9 here shows that the
    // column titles take the header font of the page setup and not that of the template.
    const auto* title = dynamic_cast<const qn::reports::TQRLabel*>(header->ChildBand->Items().front().get());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Font.family(), "DejaVu Sans Mono");
    EXPECT_EQ(title->Font.pointSize(), 9);
    EXPECT_FALSE(rep->Band(qn::reports::TQRBandKind::rbTitle)->Enabled);  // no frontispiece
  }
  // The template files stay in their folder and only the page setup stops naming them, so their
  // texts must vanish from the new form while the column titles and the row still print.
  qntest::writeFile(qn::Paths().MainIniFile, "[Page Setup]\r\nHeader=Nessuno\r\nFooter=Nessuno\r\nFrontespizio=Nessuno\r\n");
  qn::info::TFormReport form({{"Korvessa.exe", "1", "", "", "/opt/"}});
  const QString pdf = qntest::freshDir("report") + "/info.pdf";
  ASSERT_TRUE(form.Report().RenderPdf(pdf));
  const QString out = PdfText(pdf);
  EXPECT_TRUE(out.contains("Dimensione") && out.contains("Percorso")) << out.toStdString();
  EXPECT_TRUE(out.contains("Korvessa.exe")) << out.toStdString();
  EXPECT_FALSE(out.contains("TESTA") || out.contains("PIEDE") || out.contains("Pagina")) << out.toStdString();
}

}  // namespace
