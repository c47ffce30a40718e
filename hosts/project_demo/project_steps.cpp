#include "hosts/project_demo/project_steps.h"

#include "common/forms/modal_script.h"
#include "common/settings/registry_routines.h"
#include "hosts/project_demo/macro_steps.h"
#include "hosts/project_demo/project_database.h"
#include "hosts/project_demo/starter_drawing.h"
#include "hosts/project_demo/step_support.h"
#include "hosts/project_demo/wire_steps.h"
#include "platform/win/library_loader.h"
#include "tables/project/articles/symbol_library.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

#include "drawcore.h"
#include "linkbase.h"
#include "pagepress.h"
#include "partkit.h"
#include "tablekit.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace project_demo {

namespace {


struct TProject {
  QString Output, Drawing, JobIni, Common;
  int Copies = 1;
  std::vector<TWireLink> Wires;  // the wire list the connector's analysis gave
};

// Presses a button of a dialog by its caption, as its user would; false when it has none.
bool Click(QWidget* dialog, const QString& caption) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->text().remove(QLatin1Char('&')) == caption) {
      button->click();
      return true;
    }
  return false;
}
// Presses the OK button of a dialog, or closes a dialog that has none.
void ClickOk(QWidget* dialog) {
  if (!Click(dialog, QStringLiteral("OK"))) dialog->close();
}

// ---- the steps ----

// The installation's shared folder and the symbol library the numbering takes its IEC letters
// from, written through the table library.
void MakeInstallation(TProject& p) {
  p.Common = p.Output + QStringLiteral("/common");
  for (const QString& folder : {p.Common + QStringLiteral("/Lib"), p.Common + QStringLiteral("/Library/Lib")}) {
    Require(QDir().mkpath(folder), QStringLiteral("cannot make %1").arg(folder));
  }
  qn::RegWriteStr(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("CommonDir"), p.Common);
  for (const QString& folder : {p.Common + QStringLiteral("/Lib"), p.Common + QStringLiteral("/Library/Lib")}) {
    DBDATA table = nullptr;
    void* companion = nullptr;
    Require(qn::OpenLib001(table, companion, DB_OPEN_CREATE, folder), QStringLiteral("the symbol library cannot be made in %1").arg(folder));
    for (const TSymbolKind& kind : SymbolKinds()) {
      qn::DbfAppendBlank(table);
      qn::DbfSetStr(table, QStringLiteral("FUNZIONE"), QString::fromLatin1(kind.Block));
      qn::DbfSetStr(table, QStringLiteral("MESSAGGIO"), QString::fromLatin1(kind.Description));
      qn::DbfSetDouble(table, QStringLiteral("TIP_SIM"), kind.Kind);
      // A contact is no main symbol: it takes the mark of the coil it belongs to.
      qn::DbfSetStr(table, QStringLiteral("TIP_BLO"), QString::fromLatin1(kind.BlockType));
      for (const char* column : {"LETTERA", "LET_346", "L81_346", "LIEC346"})
        qn::DbfSetStr(table, QString::fromLatin1(column), QString::fromLatin1(kind.Letter));
      d4append(table);
    }
    d4flush(table);
    qn::DbfClose(table, companion);
  }
}

// The marking settings, as the user sets them in the connector's marking dialog: terminals
// and connectors are numbered too.
void MarkTerminalsToo(TProject&) {
  auto showMarkDialog = Bind<decltype(&DbcShowMarkDialog)>(kLinkbase, "DbcShowMarkDialog");
  // The options dialog is the one that offers the choice; a step that finds none fails.
  const auto terminals = [](QWidget* dialog) -> QCheckBox* {
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
      if (box->text().remove(QLatin1Char('&')) == QLatin1String("Sigla morsetti e connettori")) return box;
    return nullptr;
  };
  auto checked = std::make_shared<bool>(false);  // the scripts may outlive a failed step
  qn::OnNextModal([checked, terminals](QWidget* markDialog) {
    qn::OnNextModal(
        [checked, terminals](QWidget* options) {
          terminals(options)->setChecked(true);
          *checked = true;
          ClickOk(options);
        },
        [terminals](QWidget* dialog) { return terminals(dialog) != nullptr; });
    Click(markDialog, QStringLiteral("Opzioni avanzate"));
    ClickOk(markDialog);
  });
  Require(showMarkDialog(nullptr, nullptr, 1) == 1, QStringLiteral("the marking dialog was not confirmed"));
  Require(*checked, QStringLiteral("the marking options offer no \"Sigla morsetti e connettori\""));
}

// The job and company data the title blocks show: the job file beside the drawing, as the
// project manager writes it, which the connector must then name for the drawing.
void WriteJob(TProject& p) {
  const QString jobIni = QFileInfo(p.Drawing).absolutePath() + QStringLiteral("/Commessa.ini");
  QFile file(jobIni);
  Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), QStringLiteral("cannot write %1").arg(jobIni));
  QTextStream out(&file);
  out << "[Commessa]\r\nCommessa=C-2026-017\r\nTitolo=Avviamento diretto pompa P1\r\nCliente=Acquedotto Valsecca\r\n"
         "Luogo=Centrale di sollevamento\r\nOperatore=M. Ferri\r\nData=29/12/2026\r\nDitta=Elettrotecnica Norvane\r\n"
         "[Firm]\r\nValid=1\r\nCompany=Elettrotecnica Norvane s.r.l.\r\nCountry=Bergamo, Italia\r\n";
  out.flush();
  Require(out.status() == QTextStream::Ok && file.flush(), QStringLiteral("cannot write %1").arg(jobIni));
  file.close();
  auto getJobIni = Bind<decltype(&QNGetCommessaIni)>(kLinkbase, "QNGetCommessaIni");
  char16_t buffer[256] = {};
  const std::u16string drawing = p.Drawing.toStdU16String();
  std::copy_n(drawing.c_str(), std::min<size_t>(drawing.size(), 255), buffer);
  getJobIni(buffer);
  p.JobIni = QString::fromUtf16(buffer);
  Require(QFileInfo(p.JobIni) == QFileInfo(jobIni), QStringLiteral("the connector names the job file \"%1\" for %2").arg(p.JobIni, p.Drawing));
}

// The engine opens the drawing without a view and sets its project up, runs `code` with
// `text` on it, saves the drawing in place and lets it go.
void RunOnDrawing(TProject& p, int32_t code, const QString& text) {
  auto create = Bind<decltype(&DrxCreateDb)>(kDrawcore, "DrxCreateDb");
  auto operation = Bind<decltype(&DrxOperation)>(kDrawcore, "DrxOperation");
  std::u16string path = p.Drawing.toStdU16String(), argument = text.toStdU16String();
  void* db = create(nullptr, path.c_str());
  Require(db != nullptr, QStringLiteral("the engine cannot open %1").arg(p.Drawing));
  operation(db, drxSetUp, nullptr);
  operation(db, code, argument.data());
  operation(db, drxSave, path.data());
  operation(db, drxRelease, nullptr);
}

// The sheets the host lists, each with its title block filled from the job.
void MakeSheets(TProject& p) {
  QString list;  // no supply/load file, then location, title and sheet of each sheet
  for (const TSheetSpec& sheet : StarterSheets(p.Copies))
    list += kSeparator + sheet.Location + kSeparator + sheet.Title + kSeparator + sheet.Number;
  RunOnDrawing(p, drxSyncSheets, list);
}

// The engine's sheet-reference pass: the connector numbers the components, the engine writes
// the marks and the cross references back.
void Renumber(TProject& p) { RunOnDrawing(p, drxUpdateSheetRefs, QString()); }

// The viewer publishes every sheet into one PDF. It runs unattended (offscreen): its export
// options are confirmed as given.
void PublishSheets(TProject& p) {
  const QString viewer = win::ProgramFolder() + QStringLiteral("/plotview");
  Require(QFileInfo(viewer).isExecutable(), QStringLiteral("no viewer %1").arg(viewer));
  const QString pdf = p.Output + QStringLiteral("/sheets.pdf");
  QFile::remove(pdf);
  QProcess run;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // Nothing of the run shows on the user's desktop (the export may offer to open its PDF).
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  run.setProcessEnvironment(environment);
  run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  run.start(viewer, {p.Drawing, QStringLiteral("/PDF"), pdf});
  Require(run.waitForFinished(120000), QStringLiteral("the viewer did not end within 120 s"));
  Require(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
          QStringLiteral("the viewer ended with %1").arg(run.exitCode()));
  Require(QFileInfo(pdf).size() > 0, QStringLiteral("the viewer wrote no %1").arg(pdf));
}

// Each page of the sheets' PDF gets its sheet's bookmark, the titles the host gave the sheets.
void BookmarkSheets(TProject& p) {
  auto addBookmarks = Bind<decltype(&QnAddBookmarks)>(kPagepress, "QnAddBookmarks");
  QStringList titles;
  for (const TSheetSpec& sheet : StarterSheets(p.Copies)) titles << sheet.Title;
  const std::u16string pdf = (p.Output + QStringLiteral("/sheets.pdf")).toStdU16String();
  const std::u16string spec = titles.join(QLatin1Char(';')).toStdU16String();
  Require(addBookmarks(0, pdf.c_str(), spec.c_str()) != 0, QStringLiteral("no bookmarks were added"));
}

// The table rows of the bill of materials as the host hands a table to the components
// library: the column titles first, every cell ended by the separator.
class CTableRows {
 public:
  void Add(const QStringList& cells) {
    QString data;
    for (const QString& cell : cells) data += cell + kSeparator;
    texts_.push_back(data.toStdU16String());
  }
  RTableRow* Chain() {
    rows_.assign(texts_.size(), RTableRow{});
    for (size_t i = 0; i < texts_.size(); ++i) {
      rows_[i].Enabled = 1;
      rows_[i].RowData = texts_[i].c_str();
      rows_[i].Next = i + 1 < texts_.size() ? &rows_[i + 1] : nullptr;
    }
    return rows_.empty() ? nullptr : rows_.data();
  }

 private:
  std::vector<std::u16string> texts_;
  std::vector<RTableRow> rows_;
};

// The bill of materials of the numbered drawing: its column titles and one row per mark.
const QStringList& MaterialsTitles() {
  static const QStringList titles{QStringLiteral("Sigla"), QStringLiteral("Codice"), QStringLiteral("Descrizione"),
                                  QStringLiteral("Quantita"), QStringLiteral("Fogli")};
  return titles;
}
std::vector<TComponent> Materials(const TProject& p) {
  std::vector<TComponent> components;
  QString error;
  Require(ReadComponents(p.Drawing, components, error), error);
  Require(!components.empty(), QStringLiteral("the drawing has no marked component"));
  return components;
}

// As the add-in draws the tables the components library set up: the bill of materials and,
// below it, the wire list on each starter's third sheet, so that both are printed with the
// sheets. Each starter's tables hold the rows of its own two sheets.
void DrawTables(TProject& p) {
  const std::vector<TComponent> components = Materials(p);
  const auto ownSheets = [](int copy) { return QStringList{QString::number(copy * 3 + 1), QString::number(copy * 3 + 2)}; };
  TDrawnTable materials{MaterialsTitles(), {30, 60, 110, 250, 290}, 400, 260, 7, [&](int copy) {
                          const QStringList own = ownSheets(copy);
                          std::vector<QStringList> rows;
                          for (const TComponent& c : components)
                            if (std::any_of(c.Sheets.begin(), c.Sheets.end(), [&](const QString& s) { return own.contains(s); }))
                              rows.push_back(MaterialsRow(c));
                          return rows;
                        }};
  TDrawnTable wires{WireListTitles(), {30, 50, 90, 130}, 150, 0, 5, [&](int copy) {
                      const QStringList own = ownSheets(copy);
                      std::vector<QStringList> rows;
                      for (const TWireLink& link : p.Wires)
                        if (own.contains(link.Sheet)) rows.push_back(WireListRow(link));
                      return rows;
                    }};
  // The wire list starts two rows below the longest bill of materials of any starter.
  size_t longest = 0;
  for (int c = 0; c < p.Copies; ++c) longest = std::max(longest, materials.Rows(c).size());
  wires.Top = materials.Top - materials.Row * double(longest + 2);
  QString error;
  Require(DrawSheetTables(p.Drawing, p.Copies, {materials, wires}, error), error);
}

// Answers a file dialog with `path`, as its user would type it. `selectFile` leaves the name
// box alone once the box has the focus, so the name is typed into the box itself; while the
// dialog stays up, it is answered again. The dialog lives only while its caller waits on it:
// one still there but hidden took its answer before its loop ran, and that loop is ended.
void AnswerFileDialog(QFileDialog* files, const QString& path) {
  const QFileInfo file(path);
  files->setDirectory(file.absolutePath());
  files->selectFile(path);
  if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(file.fileName());
  QMetaObject::invokeMethod(files, "accept");
  QTimer::singleShot(500, files, [files, path] {
    if (files->isVisible())
      AnswerFileDialog(files, path);
    else
      static_cast<QDialog*>(files)->done(files->result());
  });
}

// A table goes to a workbook through the components library's table export: the column
// titles, then one row each. The choices a user makes in its two dialogs (the spreadsheet file
// back end, the file name) are scripted here, where the user would make them.
void ExportTable(const QString& workbook, const QStringList& titles, const std::vector<QStringList>& cells) {
  CTableRows rows;
  rows.Add(titles);
  for (const QStringList& row : cells) rows.Add(row);
  auto exportTable = Bind<decltype(&QnEsportaTabellaInXls)>(kPartkit, "QnEsportaTabellaInXls");
  QFile::remove(workbook);
  // The file back end, as the user picks it in the mode dialog (which shows the stored one).
  qn::RegWriteInt(QStringLiteral("Software\\Norvane\\R12.2\\Plc"), QStringLiteral("ImportMode"), 2);
  // The file dialog's answer waits for the file dialog itself: the mode dialog may still be
  // the active modal window for a moment after its OK.
  const auto isFileDialog = [](QWidget* dialog) { return qobject_cast<QFileDialog*>(dialog) != nullptr; };
  qn::OnNextModal(
      [workbook, isFileDialog](QWidget* modeDialog) {
        qn::OnNextModal(
            [workbook](QWidget* fileDialog) { AnswerFileDialog(static_cast<QFileDialog*>(fileDialog), workbook); },
            isFileDialog);
        ClickOk(modeDialog);
      },
      [isFileDialog](QWidget* dialog) { return !isFileDialog(dialog); });
  auto options = std::make_unique<RTableOptions>();
  std::memset(options.get(), 0, sizeof(RTableOptions));
  options->ExportEnabled = 1;
  options->ExportTo = 2;
  options->Rows = rows.Chain();
  exportTable(0, options.get());
  Require(QFileInfo(workbook).size() > 0, QStringLiteral("no workbook %1 was written").arg(workbook));
}

void ExportMaterials(TProject& p) {
  std::vector<QStringList> rows;
  for (const TComponent& c : Materials(p)) rows.push_back(MaterialsRow(c));
  ExportTable(p.Output + QStringLiteral("/materials.xlsx"), MaterialsTitles(), rows);
}

// ---- the wires ----

// The connector numbers the wires and the terminals on their way; the add-in writes the
// numbers into the drawing.
void NumberTheWires(TProject& p) {
  const TWireResults results = NumberWires(p.Drawing);
  Require(!results.Links.empty(), QStringLiteral("the wire analysis found no wire between two pins"));
  Require(results.NumberedLines > 0, QStringLiteral("no wire line was given its number"));
  Require(results.Terminals == 6 * p.Copies,
          QStringLiteral("%1 terminal pins took a wire number, %2 are wired").arg(results.Terminals).arg(6 * p.Copies));
  p.Wires = results.Links;
}

void ExportWires(TProject& p) {
  std::vector<QStringList> rows;
  for (const TWireLink& link : p.Wires) rows.push_back(WireListRow(link));
  ExportTable(p.Output + QStringLiteral("/wires.xlsx"), WireListTitles(), rows);
}

struct TStep {
  const char* What;
  const char* Library;
  std::function<void(TProject&)> Run;
};

}  // namespace

void UsePrivateSettings(const QString& output) {
  const QString settings = output + QStringLiteral("/settings");
  for (const char* sub : {"registry", "home", "tmp", "local"}) QDir().mkpath(settings + QLatin1Char('/') + QLatin1String(sub));
  ::setenv("QN_REGISTRY_DIR", QFile::encodeName(settings + QStringLiteral("/registry")).constData(), 1);
  ::setenv("HOME", QFile::encodeName(settings + QStringLiteral("/home")).constData(), 1);
  ::setenv("XDG_CONFIG_HOME", QFile::encodeName(settings + QStringLiteral("/home/.config")).constData(), 1);
  ::setenv("TMPDIR", QFile::encodeName(settings + QStringLiteral("/tmp")).constData(), 1);
  // The machine's local common folder holds the hand-off file between the components
  // library and the engine: without a folder of its own the run would share the machine's,
  // and two runs at once would read each other's macro insertions.
  qn::RegWriteMachineStr(QStringLiteral("Software\\Norvane\\R12.2"), QStringLiteral("LocalCommonDir"), settings + QStringLiteral("/local"),
                         false);
}

bool MakeProject(const QString& output, int copies) {
  TProject p;
  p.Output = output;
  p.Copies = copies;
  p.Drawing = output + QStringLiteral("/starter.dwg");
  QDir().mkpath(output);
  QFile::remove(p.Drawing);
  const std::vector<TStep> steps = {
      {"installation and symbol library", "Tablekit", MakeInstallation},
      {"marking settings: terminals numbered too", "Linkbase", MarkTerminalsToo},
      {"symbol macros in the macro library", "Tablekit, CAD",
       [](TProject& q) {
         MakeSymbolMacros(q.Common + QStringLiteral("/Database"), q.Common + QStringLiteral("/Library/LibMacro"));
       }},
      {"job and company data", "Linkbase", WriteJob},
      {"base drawing", "CAD",
       [](TProject& q) {
         QString error;
         Require(WriteBaseDrawing(q.Drawing, error), error);
       }},
      {"sheets and title blocks", "Drawcore", MakeSheets},
      {"symbols placed as library macros", "CAD, Drawcore, Partkit",
       [](TProject& q) {
         QString error;
         const TMacroInstance instances = EngineMacroInstances(q.Output + QStringLiteral("/settings/tmp/macro_instance.dwg"));
         Require(PlaceStarter(q.Drawing, q.Copies, instances, error), error);
       }},
      {"numbering and cross references", "Drawcore, Linkbase", Renumber},
      {"contacts follow their coil", "CAD add-in",
       [](TProject& q) {
         QString error;
         const int contacts = FollowCoils(q.Drawing, error);
         Require(contacts >= 0, error);
         Require(contacts == 4 * q.Copies, QStringLiteral("%1 contacts linked to a coil, %2 drawn").arg(contacts).arg(4 * q.Copies));
       }},
      {"contacts numbered with their coil", "Drawcore, Linkbase", Renumber},
      {"wires and terminals numbered", "Linkbase", NumberTheWires},
      {"the components in the project database", "Toolbench, Tablekit", [](TProject& q) { WriteProjectComponents(q.Drawing); }},
      {"bill of materials and wire list drawn on their sheet", "CAD add-in", DrawTables},
      {"sheets published", "plotview, Drawcore, Partkit", PublishSheets},
      {"a bookmark per sheet", "Pagepress", BookmarkSheets},
      {"bill of materials to a workbook", "Partkit, Gridport", ExportMaterials},
      {"wire list to a workbook", "Partkit, Gridport", ExportWires},
  };
  int n = 0;
  for (const TStep& step : steps) {
    ++n;
    try {
      step.Run(p);
      std::printf("step %d %s (%s): done\n", n, step.What, step.Library);
      std::fflush(stdout);
    } catch (const TStepError& e) {
      std::fprintf(stderr, "FAILED step %d %s (%s): %s\n", n, step.What, step.Library, qPrintable(e.Why));
      return false;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "FAILED step %d %s (%s): %s\n", n, step.What, step.Library, e.what());
      return false;
    }
  }
  return true;
}

}  // namespace project_demo
