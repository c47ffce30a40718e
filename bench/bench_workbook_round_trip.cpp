// A user's workbook opened and saved again: 100,000 cells (numbers, texts, dates and
// formulas over ten columns, with fonts, fills and number formats) written by openpyxl,
// opened and saved through Gridport's exports beside openpyxl's own load and save of the same
// file in the same run. The ratio openpyxl / Gridport is a counter of the openpyxl run; the
// memory Gridport needed at its peak is given beside the file's unpacked size.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>

#include <fstream>
#include <string>

#include <zip.h>

#include "bench_support.h"
#include "gridport.h"

namespace {

constexpr int kRows = 10000, kCols = 10;
double gGridportSeconds = 0;  // the best Gridport open-and-save, for the ratio

QString RunPython(const QString& script, const QStringList& arguments) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
  if (!p.waitForFinished(-1) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

const QString& WorkbookPath() {
  static const QString path = [] {
    const QString p = QString::fromStdString(qn::bench::workPath("bench_workbook_round_trip", "book.xlsx"));
    RunPython(QStringLiteral(
                  "import sys, datetime, openpyxl\n"
                  "from openpyxl.styles import Font, PatternFill\n"
                  "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Dati'\n"
                  "bold = Font(bold=True, color='FF1F4E79'); fill = PatternFill('solid', fgColor='FFFFF2CC')\n"
                  "for r in range(1, %1 + 1):\n"
                  "    ws.append([r * 1.25, 'Articolo %d' % r, datetime.datetime(2024, 1, 1) + datetime.timedelta(days=r % 365),\n"
                  "               '=A%d*2' % r, '=SUM(A%d:A%d)' % (max(1, r - 9), r), r % 7, 'Nota %d' % (r % 100), r % 2 == 0,\n"
                  "               '=IF(F%d>3,\"alto\",\"basso\")' % r, r * 0.001])\n"
                  "    ws.cell(r, 3).number_format = 'dd/mm/yyyy'\n"
                  "    ws.cell(r, 10).number_format = '0.000%'\n"
                  "    if r % 10 == 0:\n"
                  "        ws.cell(r, 2).font = bold; ws.cell(r, 2).fill = fill\n"
                  "wb.save(sys.argv[1])\n")
                  .arg(kRows),
              {p});
    return p;
  }();
  return path;
}

// The sum of the package's parts as they are unpacked.
qint64 UnpackedSize(const QString& file) {
  int error = 0;
  zip_t* zip = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &error);
  if (!zip) return 0;
  qint64 total = 0;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t st;
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) == 0) total += static_cast<qint64>(st.size);
  }
  zip_discard(zip);
  return total;
}

// The process's resident set now and at its peak since the last reset, in bytes.
qint64 StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(line.find(':') + 1)) * 1024;
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_GridportOpenSave(benchmark::State& state) {
  const QString in = WorkbookPath();
  const QString out = in + QStringLiteral(".gridport.xlsx");
  const std::u16string inName = in.toStdU16String(), outName = out.toStdU16String();
  double peak = 0;
  for (auto _ : state) {
    ResetPeak();
    const qint64 before = StatusKb("VmRSS");
    QElapsedTimer t;
    t.start();
    XlsHandle book = XlsCreate(1);
    XlsOpen(book, inName.c_str());
    XlsSave(book, outName.c_str());
    const int32_t error = XlsLastError(book);
    XlsDestroy(book);
    const double s = double(t.nsecsElapsed()) / 1e9;
    if (error != XLS_OK) {
      state.SkipWithError("Gridport could not open or save the workbook");
      return;
    }
    peak = std::max(peak, double(StatusKb("VmHWM") - before));
    if (gGridportSeconds == 0 || s < gGridportSeconds) gGridportSeconds = s;
  }
  const double unpacked = double(UnpackedSize(in));
  state.counters["unpacked_MB"] = unpacked / 1e6;
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["memory_ratio"] = peak / unpacked;
  state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_GridportOpenSave)->Unit(benchmark::kMillisecond)->Iterations(3);

// openpyxl times itself (load_workbook and save only, not Python's start-up) and prints seconds.
void BM_OpenpyxlLoadSave(benchmark::State& state) {
  const QString in = WorkbookPath();
  const QString script = QStringLiteral(
      "import sys, time, openpyxl\n"
      "t = time.perf_counter()\n"
      "wb = openpyxl.load_workbook(sys.argv[1])\n"
      "wb.save(sys.argv[1] + '.openpyxl.xlsx')\n"
      "print(time.perf_counter() - t)\n");
  double best = 0;
  for (auto _ : state) {
    const QString seconds = RunPython(script, {in});
    if (seconds.isEmpty()) {
      state.SkipWithError("python3-openpyxl did not run (scripts/setup installs it)");
      return;
    }
    const double s = seconds.toDouble();
    state.SetIterationTime(s);
    if (best == 0 || s < best) best = s;
  }
  if (gGridportSeconds > 0) state.counters["ratio"] = best / gGridportSeconds;
  state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_OpenpyxlLoadSave)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
