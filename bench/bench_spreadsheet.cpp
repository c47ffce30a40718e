// Spreadsheet files: a table of 10 text cells a row written through the native back end
// (Gridport) beside libxlsxwriter writing the same cells, and read back through the back
// end beside a bare libzip and XML pass over the same sheet.
#include "bench_support.h"
#include "office/spreadsheet/flex_xls_app.h"

#include <QFile>
#include <QXmlStreamReader>

#include <xlsxwriter.h>
#include <zip.h>

#include <string>

namespace {

// Compares a spreadsheet back end with a lower bound for the same job, once for writing and once
// for reading. Both writers take their cells from one text function, and both readers open one
// fixture file per size, so each pair handles the same content. Opening and closing the file is
// part of every timed iteration. Throughput is reported in cells, which makes the rates comparable
// across sizes.
constexpr int kCols = 10;

// Each cell gets a different text, such as R2C3 for row 2, column 3, so no string repeats within
// the sheet.
QString CellText(long row, int col) { return QStringLiteral("R%1C%2").arg(row).arg(col); }

void BM_WriteNativeBackEnd(benchmark::State& state) {
  const long rows = state.range(0);
  const QString file = QString::fromStdString(qn::bench::workPath("bench_spreadsheet", "native.xlsx"));
  for (auto _ : state) {
    qn::TFlexXlsApp app;
    app.SetWorkFileName(file);
    app.Connect();
    for (long r = 1; r <= rows; ++r)
      for (int c = 1; c <= kCols; ++c) app.SetCell(static_cast<int>(r), c, CellText(r, c));
    // Kept inside the loop so that finishing the file is timed too, as workbook_close is for the
    // other writer.
    app.Disconnect();
  }
  // Counts cells: 25,000 rows make 250,000 items per iteration.
  state.SetItemsProcessed(state.iterations() * rows * kCols);
}

void BM_WriteLibxlsxwriter(benchmark::State& state) {
  const long rows = state.range(0);
  const std::string file = qn::bench::workPath("bench_spreadsheet", "xlsxwriter.xlsx");
  for (auto _ : state) {
    lxw_workbook* book = workbook_new(file.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    // This library counts rows and columns from 0 and the back end from 1; adding 1 in CellText
    // keeps the texts the same in both files.
    for (long r = 0; r < rows; ++r)
      for (int c = 0; c < kCols; ++c)
        worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                               CellText(r + 1, c + 1).toUtf8().constData(), nullptr);
    // The library assembles and writes the file only here and also frees the workbook, so this
    // call carries much of the cost.
    workbook_close(book);
  }
  state.SetItemsProcessed(state.iterations() * rows * kCols);
}

// The file both readers read: written once per size.
QString ReadFixture(long rows) {
  const QString file = QString::fromStdString(qn::bench::workPath("bench_spreadsheet", "read" + std::to_string(rows) + ".xlsx"));
  // An existing file is used as it stands, so after a change to CellText or kCols the old fixtures
  // have to be deleted.
  if (!QFile::exists(file)) {
    qn::TFlexXlsApp app;
    app.SetWorkFileName(file);
    app.Connect();
    for (long r = 1; r <= rows; ++r)
      for (int c = 1; c <= kCols; ++c) app.SetCell(static_cast<int>(r), c, CellText(r, c));
  }
  return file;
}

void BM_ReadNativeBackEnd(benchmark::State& state) {
  const long rows = state.range(0);
  // Fetched before the loop, so writing the fixture is not timed.
  const QString file = ReadFixture(rows);
  for (auto _ : state) {
    qn::TFlexXlsApp app;
    app.OpenFile(file);
    qsizetype total = 0;
    for (long r = 1; r <= rows; ++r)
      for (int c = 1; c <= kCols; ++c) total += app.GetCell(static_cast<int>(r), c).size();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * rows * kCols);
}

// Inflates one entry of the archive in a single read. The size from zip_stat is the uncompressed
// one, so the buffer fits the whole part and need not be filled beforehand.
QByteArray Part(zip_t* zip, const char* name) {
  zip_stat_t st;
  zip_stat(zip, name, 0, &st);
  QByteArray bytes(static_cast<qsizetype>(st.size), Qt::Uninitialized);
  zip_file_t* f = zip_fopen(zip, name, 0);
  zip_fread(f, bytes.data(), st.size);
  zip_fclose(f);
  return bytes;
}

// The least any reader does: inflate the shared strings and the sheet, and walk their XML.
void BM_ReadBareZipAndXml(benchmark::State& state) {
  const long rows = state.range(0);
  const QString file = ReadFixture(rows);
  for (auto _ : state) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &error);
    qsizetype total = 0;
    for (const char* part : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
      QXmlStreamReader xml(Part(zip, part));
      // Adds up all character data, including the cell values of the sheet part, so the total
      // differs from the back end's; it only keeps the work from being optimised away.
      while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::Characters) total += xml.text().size();
    }
    // Closes the archive without writing anything back, which leaves the fixture intact for the
    // next iteration.
    zip_discard(zip);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * rows * kCols);
}

}  // namespace

// The four benches use the same row counts, so results can be compared size by size.
BENCHMARK(BM_WriteNativeBackEnd)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLibxlsxwriter)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNativeBackEnd)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBareZipAndXml)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
