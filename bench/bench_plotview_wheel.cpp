// A wheel step over the viewer's drawing frame on a drawing of 100,000 entities, from the wheel
// event to the repainted frame read back from the screen: offscreen, and in a real window on
// an X server (Xvfb) that the benchmark starts for a copy of itself. The counter "ratio" of the
// on-screen run is its median step over the offscreen one's.
#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench_drawing.h"
#include "bench_engine_host.h"
#include "bench_support.h"
#include "platform/drawkit/dwg/dk_dwg.h"
#include "viewer/frame/frm_dwg.h"

namespace {

constexpr int kEntities = 100000;
constexpr int kSteps = 20;
constexpr char kChildFlag[] = "--wheel-steps-of=";

double gOffscreenMedian = 0;

QString WheelDrawing() {
  static QString file;
  if (!file.isEmpty()) return file;
  file = QString::fromStdString(qn::bench::workPath("bench_plotview_wheel", "wheel.dwg"));
  dk::writeDwgFile(*qn::bench::MakeBenchDrawing(kEntities), file, dk::DkDwgVersion::kAC1018);
  return file;
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The frame with the drawing open, shown as the viewer shows it.
struct OpenFrame {
  explicit OpenFrame(const QString& drawing) {
    frame.resize(1024, 700);
    frame.show();
    frame.DoOpenFile(drawing);
    frame.Panel()->installEventFilter(&counter);
    Settle();
  }
  void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // One wheel step over the panel's centre, until the panel has painted again and the
  // screen holds the new frame (a pixel read back from it follows every drawing request).
  double Step(bool forward) {
    QWidget* panel = frame.Panel();
    const QPointF at(panel->width() / 2.0, panel->height() / 2.0);
    const int before = counter.paints;
    const auto start = std::chrono::steady_clock::now();
    QWheelEvent wheel(at, panel->mapToGlobal(at), QPoint(), QPoint(0, forward ? 120 : -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(panel, &wheel);
    while (counter.paints == before && qn::bench::secondsSince(start) < 30) QCoreApplication::processEvents();
    panel->screen()->grabWindow(frame.window()->winId(), 0, 0, 1, 1);
    return counter.paints == before ? -1 : qn::bench::secondsSince(start);
  }
  plotview::TFrmDwg frame;
  PaintCounter counter;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void BM_WheelStepOffscreen(benchmark::State& state) {
  OpenFrame open(WheelDrawing());
  std::vector<double> steps;
  for (auto _ : state) {
    const double s = open.Step(steps.size() % 2 == 0);
    if (s < 0) {
      state.SkipWithError("the panel did not paint again");
      return;
    }
    state.SetIterationTime(s);
    steps.push_back(s);
  }
  gOffscreenMedian = Median(steps);
}

// Xvfb on a display it picks, -1 when it does not start.
pid_t StartXServer(std::string& display) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp", nullptr);
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string number;
  pollfd wait{fds[0], POLLIN, 0};
  char c = 0;
  while (pid > 0 && ::poll(&wait, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (pid > 0 && number.empty()) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return -1;
  }
  display = ":" + number;
  return pid;
}

void BM_WheelStepOnScreen(benchmark::State& state) {
  const QString drawing = WheelDrawing();
  std::string display;
  const pid_t server = StartXServer(display);
  if (server < 0) {
    state.SkipWithError("the X server (Xvfb) did not start");
    return;
  }
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(),
              {QString::fromLatin1(kChildFlag) + QString::number(state.max_iterations), drawing});
  const bool done = child.waitForFinished(600000);
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
  std::vector<double> steps;
  for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
    if (!line.isEmpty()) steps.push_back(line.toDouble());
  if (!done || steps.size() < size_t(state.max_iterations)) {
    state.SkipWithError("the viewer on the X server did not report every step");
    return;
  }
  size_t i = 0;
  for (auto _ : state) state.SetIterationTime(steps[i++]);
  if (gOffscreenMedian > 0) state.counters["ratio"] = Median(steps) / gOffscreenMedian;
}

BENCHMARK(BM_WheelStepOffscreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kSteps);
BENCHMARK(BM_WheelStepOnScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kSteps);

// The copy on the X server: the steps' seconds, one a line.
int RunSteps(int argc, char** argv, int steps) {
  QApplication app(argc, argv);
  OpenFrame open(QString::fromLocal8Bit(argv[2]));
  for (int i = 0; i < steps; ++i) {
    const double s = open.Step(i % 2 == 0);
    if (s < 0) return 1;
    std::printf("%.6f\n", s);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string flag = argc == 3 ? argv[1] : "";
  if (flag.rfind(kChildFlag, 0) == 0) return RunSteps(argc, argv, std::stoi(flag.substr(sizeof kChildFlag - 1)));
  return qn::bench::RunEngineBenchmarks(argc, argv, "bench_plotview_wheel");
}
