// A scroll-bar step of the cell list with the same cells in view, over 1,000 and over
// 1,000,000 indexes: the step works on the cells in view only, so both cost the same. The
// large list reports its time over the small one's (target: 1.5 at most).
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>

#include <chrono>

#include "bench_widgets_main.h"
#include "controls/qn_cell_list.h"

using namespace qn;

namespace benchcells {

// The cell of the tests' form: an edit box and a combo box.
class EditCell : public TCellForm {
  Q_OBJECT
 public:
  explicit EditCell(TQnCellList* owner) : TCellForm(owner) {
    resize(300, 30);
    (new QLineEdit(this))->setGeometry(40, 5, 120, 20);
    auto* combo = new QComboBox(this);
    combo->addItems({QStringLiteral("uno"), QStringLiteral("due")});
    combo->setGeometry(180, 5, 80, 20);
  }
  void DoCommand(int) override {}
};

}  // namespace benchcells

namespace {

double g_smallStep = 0;  // seconds per step over 1,000 indexes

double Steps(benchmark::State& state, int count) {
  QWidget form;
  form.resize(400, 300);
  auto* list = new TQnCellList(&form);
  list->setGeometry(form.rect());
  list->OnCellListData = [](int, QObject*&, TCellFormClass& cls) { cls = CellFormClass<benchcells::EditCell>(); };
  form.show();
  list->SetCount(count);
  list->SetStartItem(500);
  int position = 500;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    position = position == 500 ? 501 : 500;  // one cell in and out, the rest stay
    list->ScrollBar()->setValue(position);
    list->ScrollBarTimer();  // what the scroll-bar timer runs 25 ms after the move
    benchmark::DoNotOptimize(list->StartItem());
  }
  const double step = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
  state.counters["forms"] = static_cast<double>(list->FormList().size());
  return step;
}

void BM_ScrollStep_1000(benchmark::State& state) { g_smallStep = Steps(state, 1000); }

void BM_ScrollStep_1000000(benchmark::State& state) {
  const double step = Steps(state, 1000000);
  if (g_smallStep > 0) state.counters["over_1000"] = step / g_smallStep;
}

BENCHMARK(BM_ScrollStep_1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollStep_1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

QN_BENCHMARK_MAIN_WITH_WIDGETS()

#include "bench_cell_list.moc"
