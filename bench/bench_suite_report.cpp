// A 300-page suite report to PDF with a rich-text page header and footer, beside the same
// report with band templates of the same texts. The goal: the rich-text report within 2x of
// the band-template one ("ratio" counter of the rich-text run).
#include "bench_support.h"
#include "bench_widgets_main.h"
#include "common/paths/path_table.h"
#include "reports/engine/qn_report.h"
#include "reports/headers/custom_band.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace {

using namespace qn;
using namespace qn::reports;

constexpr int kPages = 300;
std::map<bool, double> gSeconds;  // best run, by rich-text templates

// One record a page: the detail band is taller than half the page room.
struct Pages : TReportData {
  using TReportData::TReportData;
  int Count = kPages, Left = 0;
  void Reset() override { Left = Count; }
  void Step(TQuickRep*, bool& more) override { more = Left-- > 0; }
};

void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

QByteArray Rtf(const char* text) {
  return QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20 ") + text + "\\par}";
}

void BandTemplate(const QString& file, const QString& text) {
  TCustomBand band;
  band.SetHeight(15);
  auto* label = band.New<TCBLabel>();
  label->Text = text;
  label->Top = 2;
  label->Left = 2;
  label->Width = 120;
  label->Font.Name = QStringLiteral("DejaVu Sans");
  label->Font.Size = 10;
  band.SaveToFile(file);
}

// An installation whose page setup names the header "Testata" and the footer "Piede", kept
// as band templates in one archive and as rich text in the other.
struct Installation {
  QString Folder, Project;
  explicit Installation(bool rich) {
    Folder = QString::fromStdString(qn::bench::workPath("bench_suite_report", rich ? "rich" : "bands"));
    const QString archive = Folder + QStringLiteral("/Template/Hdr/");
    QDir().mkpath(archive);
    if (rich) {
      WriteFile(archive + QStringLiteral("Testata_H.rtf"), Rtf("IMPIANTO ELETTRICO QG1 $10$"));
      WriteFile(archive + QStringLiteral("Piede_F.rtf"), Rtf("Norvane Srl - $01$"));
    } else {
      BandTemplate(archive + QStringLiteral("Testata.header"), QStringLiteral("IMPIANTO ELETTRICO QG1 $10$"));
      BandTemplate(archive + QStringLiteral("Piede.footer"), QStringLiteral("Norvane Srl - $01$"));
    }
    WriteFile(Folder + QStringLiteral("/Dalvoro.ini"),
              "[Page Setup]\r\nHeader=Testata\r\nFooter=Piede\r\nFrontespizio=Nessuno\r\nTitleHeader=0\r\n");
    QDir().mkpath(Folder + QStringLiteral("/Impianto"));
    Project = Folder + QStringLiteral("/Impianto/Impianto.dwg");
  }
  void Use() const {
    TPathTable t;
    t.CommonDir = Folder;
    t.LocalCommonDir = Folder + QStringLiteral("/Local");
    t.MainIniFile = Folder + QStringLiteral("/Dalvoro.ini");
    SetPaths(t);
  }
};

void BM_SuiteReport(benchmark::State& state) {
  // The registry of the run, not the user's.
  qputenv("QN_REGISTRY_DIR", QByteArray::fromStdString(qn::bench::workPath("bench_suite_report", "registry")));
  const bool rich = state.range(0) != 0;
  static const Installation bands(false), richText(true);
  const Installation& installation = rich ? richText : bands;
  installation.Use();
  const QString file = installation.Folder + QStringLiteral("/report.pdf");
  double best = 1e300;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TQnReport report(QStringLiteral("Elenco morsetti"), installation.Project, TPrinterOrientation::poPortrait);
    report.Pagina.PDFA = false;
    report.QRBandDetail->Height = 200;
    report.SetCurrentFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    report.AddLabel(5, 5, QStringLiteral("Morsettiera X1"), report.QRBandDetail);
    report.CreateReportData<Pages>();
    if (!report.RenderPdf(file)) state.SkipWithError("RenderPdf failed");
    if (int(report.QuickRep()->Pages().size()) != kPages) state.SkipWithError("unexpected page count");
    best = std::min(best, qn::bench::secondsSince(start));
  }
  gSeconds[rich] = best;
  state.SetItemsProcessed(state.iterations() * kPages);
  state.SetLabel(rich ? "rich-text header and footer" : "band-template header and footer");
  if (rich && gSeconds.count(false)) state.counters["ratio"] = best / gSeconds[false];
}

}  // namespace

// The band templates first, so that the rich-text run finds its baseline.
BENCHMARK(BM_SuiteReport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

QN_BENCHMARK_MAIN_WITH_WIDGETS()
