// The schematic's spreadsheet project exported and imported with 500 and 2,000 steps in file
// mode, beside the spreadsheet exchange writing and reading the same cell texts in the same
// run without styles, drop-down lists or step work. Each project pass reports its time over
// the plain pass of the same size and direction (target: 3 at most); the two sizes show the
// growth. Files are named in the common file dialog, answered as soon as it shows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include <chrono>
#include <map>

#include "answer_file_dialog.h"
#include "bench_support.h"
#include "common/paths/path_table.h"
#include "components/macros/macro_xls_io.h"

using namespace qn::macrolib;

namespace {

constexpr int kMacros = 5;
constexpr int kVariables = 4;

QString WorkDir(const char* name) { return QString::fromStdString(qn::bench::workPath("bench_macro_xls", name)); }

// Five macros of two variants, four variables (the last profiled) and two profiles.
void MakeLibrary() {
  const QString dir = WorkDir("library");
  QDir().mkpath(dir);
  qn::TPathTable paths = qn::Paths();
  paths.DatabaseDir = dir;
  qn::SetPaths(paths);
  TMacroDatabase database;
  for (int m = 0; m < kMacros; ++m) {
    TMacro macro;
    macro.NOM_MAC = QStringLiteral("MACRO%1").arg(m);
    macro.TIP_MAC = 0;
    macro.AddData(mdtVariant, "A")->IND_VAR = 1;
    macro.AddData(mdtVariant, "B")->IND_VAR = 2;
    for (int v = 0; v < kVariables; ++v) {
      TMacroData* variable = macro.AddData(mdtVariable, QStringLiteral("V%1_%2").arg(m).arg(v));
      variable->DES_VAR = QStringLiteral("Variabile %1 di %2").arg(v).arg(m);
      variable->IND_VAR = v + 1;
      if (v == kVariables - 1) variable->SetProfiledVariable(true);
    }
    macro.AddData(mdtProfile, "P1")->DES_VAR = "Piccolo";
    macro.AddData(mdtProfile, "P2")->DES_VAR = "Grande";
    database.Save(&macro);
  }
}

// A sheet change every 25 steps; macro steps with a position, a profile and their values.
void FillSteps(TMacroStepList& list, long count) {
  list.Clear();
  for (long i = 0; i < count; ++i) {
    if (i % 25 == 0) {
      TMacroStep* sheet = list.AddSheetStep();
      sheet->Sigla = QString::number(i / 25 + 1);
      sheet->Title = QStringLiteral("Foglio %1").arg(i / 25 + 1);
      continue;
    }
    const int m = int(i % kMacros);
    TMacroStep* step = list.AddMacroStep(QStringLiteral("MACRO%1").arg(m), "B", QString(), false, true);
    step->SetDefaultValues();
    step->SetVarProfileByID("P1");
    for (int v = 0; v < kVariables - 1; ++v) step->SetVar(QStringLiteral("V%1_%2").arg(m).arg(v), QStringLiteral("valore %1").arg(i));
    step->Sigla = QString::number(i / 25 + 1);
    step->HasPosition = true;
    step->Pt.X = float(i % 25) * 10;
    step->Pt.Y = 100;
  }
}

QString ProjectFile(long count) { return WorkDir("files") + QStringLiteral("/progetto%1.xlsx").arg(count); }
QString PlainFile(long count) { return WorkDir("files") + QStringLiteral("/semplice%1.xlsx").arg(count); }

// The cell texts of the project as the exchange writes them: every column's title and tag,
// then every row's texts by field.
struct TPlainSheet {
  QStringList fields;
  std::vector<std::vector<QString>> rows;
};

// The texts of the project file just exported, read once outside the timing.
TPlainSheet ReadPlain(const QString& file, int steps) {
  TPlainSheet sheet;
  qn::TIOManager io;
  io.SetImport(true);
  if (!io.Connect(0, 2, "", file)) return sheet;
  for (int c = 1;; ++c) {
    const QString tag = io.IO()->GetCell(2, c);
    if (tag.isEmpty()) break;
    sheet.fields << tag;
  }
  for (int r = 1; r <= steps + 2; ++r) {
    std::vector<QString> cells;
    for (int c = 1; c <= sheet.fields.size(); ++c) cells.push_back(io.IO()->GetCell(r, c));
    sheet.rows.push_back(std::move(cells));
  }
  io.Disconnect();
  return sheet;
}

std::map<long, TPlainSheet> g_sheets;
std::map<long, double> g_plainExport, g_plainImport;

TMacroStepList& Steps(long count) {
  static std::map<long, std::unique_ptr<TMacroStepList>> lists;
  auto& list = lists[count];
  if (!list) {
    list = std::make_unique<TMacroStepList>();
    FillSteps(*list, count);
  }
  return *list;
}

void BM_PlainExport(benchmark::State& state) {
  const long count = state.range(0);
  if (!g_sheets.count(count)) {
    TMacroXlsIO io(&Steps(count), nullptr, nullptr);
    io.SetXlsMode(2);
    sptest::AnswerNextFileDialog(ProjectFile(count));
    io.Export();
    g_sheets[count] = ReadPlain(ProjectFile(count), int(count));
  }
  const TPlainSheet& sheet = g_sheets[count];
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    qn::TIOManager io;
    for (const QString& field : sheet.fields) io.AddCol(field, field, false, false, -1);
    io.SetImport(false);
    QFile::remove(PlainFile(count));  // a file of that name would be asked about
    sptest::AnswerNextFileDialog(PlainFile(count));
    if (!io.Connect(0, 2, "", "")) state.SkipWithError("no connection");
    for (int c = 0; c < io.ColCount(); ++c) io.Col(c)->ColId = c + 1;
    for (size_t r = 0; r < sheet.rows.size(); ++r)
      for (int c = 0; c < sheet.fields.size(); ++c)
        if (!sheet.rows[r][size_t(c)].isEmpty()) io.Write(int(r) + 1, sheet.fields[c], sheet.rows[r][size_t(c)]);
    io.Disconnect();
  }
  g_plainExport[count] = qn::bench::secondsSince(start) / double(state.iterations());
}

void BM_ProjectExport(benchmark::State& state) {
  const long count = state.range(0);
  TMacroXlsIO io(&Steps(count), nullptr, nullptr);
  io.SetXlsMode(2);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    QFile::remove(ProjectFile(count));
    sptest::AnswerNextFileDialog(ProjectFile(count));
    if (!io.Export()) state.SkipWithError("export failed");
  }
  state.counters["x_plain"] = qn::bench::secondsSince(start) / double(state.iterations()) / g_plainExport[count];
}

void BM_PlainImport(benchmark::State& state) {
  const long count = state.range(0);
  const TPlainSheet& sheet = g_sheets[count];
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    qn::TIOManager io;
    for (const QString& field : sheet.fields) io.AddCol(field, field, false, false, -1);
    io.SetImport(true);
    sptest::AnswerNextFileDialog(ProjectFile(count));
    if (!io.Connect(0, 2, "", "")) state.SkipWithError("no connection");
    io.ReadTitles(2, 1, nullptr);
    QString value;
    long cells = 0;
    for (int r = 3; r <= int(count) + 2; ++r)
      for (const QString& field : sheet.fields) cells += io.Read(r, field, value);
    benchmark::DoNotOptimize(cells);
    io.Disconnect();
  }
  g_plainImport[count] = qn::bench::secondsSince(start) / double(state.iterations());
}

void BM_ProjectImport(benchmark::State& state) {
  const long count = state.range(0);
  TMacroStepList list;
  TMacroXlsIO io(&list, nullptr, nullptr);
  io.SetXlsMode(2);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    sptest::AnswerNextFileDialog(ProjectFile(count));
    if (!io.Import(false) || list.Count() != count) state.SkipWithError("import lost steps");
  }
  state.counters["x_plain"] = qn::bench::secondsSince(start) / double(state.iterations()) / g_plainImport[count];
}

}  // namespace

BENCHMARK(BM_PlainExport)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProjectExport)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainImport)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProjectImport)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Settings in a hive of this run's own; the file opened after an export goes to a program
  // that does nothing.
  qputenv("QN_REGISTRY_DIR", QFile::encodeName(WorkDir("registry")));
  const QString bin = WorkDir("bin");
  QDir().mkpath(bin);
  QFile open(bin + "/xdg-open");
  if (open.open(QIODevice::WriteOnly)) open.write("#!/bin/sh\nexit 0\n");
  open.close();
  open.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("PATH", QFile::encodeName(bin) + ":" + qgetenv("PATH"));
  QDir().mkpath(WorkDir("files"));
  QApplication app(argc, argv);
  MakeLibrary();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
