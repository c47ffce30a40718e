// The memory a drawing takes once open: sheet sets of 100 and 1,600 sheets made the same way
// (bench_sheet_drawing.h) are written as DXF, then each is opened by the engine's drawing
// reader and, in the same run, by python3-ezdxf. Reported per entity (model-space entities
// and their attributes) as the heap the open drawing holds: malloc's bytes in use for the
// engine, tracemalloc's for ezdxf. The engine's figure should not grow with the drawing
// (over_smallest at most 1) and stay at or below ezdxf's (over_ezdxf at most 1).
#include <benchmark/benchmark.h>

#include <QProcess>

#include <malloc.h>

#include <algorithm>
#include <memory>

#include "bench_qt_main.h"
#include "bench_sheet_drawing.h"
#include "bench_support.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_host_services.h"

namespace {

double gSmallestPerEntity = 0;  // the engine's bytes per entity on the smallest drawing, for the ratio

QString DxfOf(int sheets) {
  const QString path = QString::fromStdString(qn::bench::workPath("bench_drawing_memory", std::to_string(sheets) + ".dxf"));
  dk::writeDxfFile(*qn::bench::MakeSheetSetDrawing(sheets), path, dk::DkDxfVersion::kAC1027);
  return path;
}

size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

size_t EntitiesOf(const dk::DkDatabase& db) {
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(db.peek(db.modelSpaceId().handle));
  size_t count = 0;
  for (dk::DkHandle handle : space ? space->entities() : std::vector<dk::DkHandle>()) {
    ++count;
    if (const auto* reference = dynamic_cast<const dk::DkBlockReference*>(db.peek(handle)))
      count += reference->attributes().size();
  }
  return count;
}

// ezdxf's held bytes and its count of the same entities, or false when it cannot be run.
bool EzdxfHeld(const QString& path, double& bytes, double& entities) {
  static const char* const kScript = R"py(
import gc, sys, tracemalloc
import ezdxf
tracemalloc.start()
doc = ezdxf.readfile(sys.argv[1])
gc.collect()
held = tracemalloc.get_traced_memory()[0]
count = sum(1 + len(getattr(e, "attribs", ())) for e in doc.modelspace())
print(held, count)
)py";
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kScript), path});
  if (!python.waitForFinished(-1) || python.exitCode() != 0) return false;
  const QStringList figures = QString::fromLatin1(python.readAllStandardOutput()).split(QLatin1Char(' '));
  if (figures.size() != 2) return false;
  bytes = figures[0].toDouble();
  entities = figures[1].toDouble();
  return entities > 0;
}

void BM_OpenDrawingMemory(benchmark::State& state) {
  const int sheets = static_cast<int>(state.range(0));
  const QString path = DxfOf(sheets);
  size_t held = 0, entities = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const size_t before = HeapInUse();
    std::unique_ptr<dk::DkDatabase> db = dk::hostServices().readFile(path);
    const size_t after = HeapInUse();
    entities = EntitiesOf(*db);
    held = held == 0 ? after - before : std::min(held, after - before);
  }
  if (entities == 0) {
    state.SkipWithError("the drawing holds no entity");
    return;
  }
  const double perEntity = double(held) / double(entities);
  if (gSmallestPerEntity == 0) gSmallestPerEntity = perEntity;
  state.counters["entities"] = double(entities);
  state.counters["bytes_per_entity"] = perEntity;
  state.counters["over_smallest"] = perEntity / gSmallestPerEntity;
  double ezdxfBytes = 0, ezdxfEntities = 0;
  if (!EzdxfHeld(path, ezdxfBytes, ezdxfEntities)) {
    state.SkipWithError("python3 with ezdxf did not read the drawing");
    return;
  }
  state.counters["ezdxf_entities"] = ezdxfEntities;
  state.counters["ezdxf_bytes_per_entity"] = ezdxfBytes / ezdxfEntities;
  state.counters["over_ezdxf"] = perEntity / (ezdxfBytes / ezdxfEntities);
}
BENCHMARK(BM_OpenDrawingMemory)->ArgName("sheets")->Arg(100)->Arg(1600)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

QN_BENCHMARK_MAIN_WITH_QT()
