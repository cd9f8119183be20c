// The store's undo history on a large project: 100 property edits and 100 drags (moveWidgets)
// on a project of 4 forms × 500 widgets. Prints the time per edit and the bytes the history
// holds after the run (snapshots are whole-document texts).

#include <benchmark/benchmark.h>

#include <string>

#include "kelo/common/clock.hpp"
#include "kelo/common/memory_fs.hpp"
#include "kelo/common/random.hpp"
#include "kelo/project/document.hpp"
#include "kelo/project/project_store.hpp"

namespace {

using kelo::Json;
using kelo::project::ProjectStore;

// Builds the raw project. Each form f gets widgets with ids "w<f>_<i>", alternating Label (even i)
// and Button (odd i), placed 20 per row, 70 px apart across and 30 px apart down. For example,
// i=45 gives x=10+5*70=360 and y=10+2*30=70. Names add f*1000+i, so they stay distinct across
// forms while widgets_per_form is below 1000.
Json BigProject(int forms, int widgets_per_form) {
  Json list = Json::array();
  for (int f = 0; f < forms; ++f) {
    Json widgets = Json::array();
    for (int i = 0; i < widgets_per_form; ++i) {
      const std::string id = "w" + std::to_string(f) + "_" + std::to_string(i);
      widgets.push_back(Json{{"id", id},
                             {"type", i % 2 ? "Button" : "Label"},
                             {"name", (i % 2 ? "Button" : "Label") + std::to_string(f * 1000 + i)},
                             {"x", 10 + (i % 20) * 70},
                             {"y", 10 + (i / 20) * 30},
                             {"w", 64},
                             {"h", 26},
                             {"parentId", nullptr},
                             {"props", Json{{"text", "文字 " + std::to_string(i)}}},
                             {"events", Json::object()},
                             {"vars", Json::array()}});
    }
    list.push_back(Json{{"id", "f" + std::to_string(f)}, {"name", "Form" + std::to_string(f + 1)},
                        {"width", 1500}, {"height", 800}, {"widgets", widgets}});
  }
  return Json{{"name", "Bench"}, {"title", "Bench"}, {"forms", list}};
}

template <typename Edit>
void RunEdits(benchmark::State& state, Edit edit) {
  // The project is normalized once, outside the timed loop. Each iteration then builds a new store
  // from it, so no history carries over from one iteration to the next.
  auto project = kelo::project::Normalize(BigProject(4, 500));
  // When normalizing fails, the benchmark is marked as skipped with the error text, and no
  // iteration runs.
  if (!project) {
    state.SkipWithError(project.error().c_str());
    return;
  }
  size_t history_bytes = 0;
  for (auto _ : state) {
    // Building the store on an in-memory file system, a fixed clock and seeded randomness stays
    // outside the timing, so only the 100 edits are measured.
    state.PauseTiming();
    kelo::MemoryFs fs;
    kelo::FixedClock clock(1'700'000'000'000);
    kelo::SeededRandom random(1);
    ProjectStore store(*project, "/bench", {&fs, &clock, &random});
    state.ResumeTiming();
    for (int i = 0; i < 100; ++i) {
      clock.Advance(1000);  // past the merge window: every edit is its own step
      edit(store, i);
    }
    state.PauseTiming();
    // Estimated as the number of history entries times the length of the current snapshot text.
    // For example, 100 steps of a 2 MiB snapshot give about 200 MiB. It is left untimed, and only
    // the last iteration's value is kept.
    history_bytes = store.HistorySize() * store.Snapshot().size();
    state.ResumeTiming();
  }
  // Reports the history size of the last iteration only. In the next counter, kIsRate divides by
  // elapsed time and kInvert turns that rate into time per edit.
  state.counters["history_MiB"] = static_cast<double>(history_bytes) / (1024.0 * 1024.0);
  // Seconds per edit (the run's time over its edits).
  state.counters["s_per_edit"] = benchmark::Counter(static_cast<double>(state.iterations()) * 100,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HundredPropertyEdits(benchmark::State& state) {
  RunEdits(state, [](ProjectStore& store, int i) {
    // Edit i changes the text of w0_i, so the 100 edits touch w0_0 through w0_99, a different
    // widget each time.
    store.SetProp("w0_" + std::to_string(i), "text", "改 " + std::to_string(i));
  });
}
BENCHMARK(BM_HundredPropertyEdits)->Unit(benchmark::kMillisecond);

void BM_HundredDrags(benchmark::State& state) {
  RunEdits(state, [](ProjectStore& store, int i) {
    ProjectStore::WidgetMove move;
    // Each call moves a single widget, w0_i, to x=300+i, y=200, so every drag changes a different
    // widget's position.
    move.id = "w0_" + std::to_string(i);
    move.x = 300 + i;
    move.y = 200;
    store.MoveWidgets({move});
  });
}
BENCHMARK(BM_HundredDrags)->Unit(benchmark::kMillisecond);

}  // namespace
