// Generating a large project in the core: 20 forms of 100 widgets each, every widget with an
// event handler, handler files already holding code (the merge path of every save).
//
//   codegen_bench                         the Google Benchmark run
//   codegen_bench --write-project=DIR     writes a one-form, 100-widget project (generated files
//                                         and project.kelo.json) for bench/form_startup.py

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "kelo/codegen/generator.hpp"
#include "kelo/project/document.hpp"

namespace {

using kelo::Json;

// The everyday widgets a learner's form is made of, in turn.
const char* const kTypes[] = {"Label",    "Button",   "Entry",   "Text",        "CheckBox",
                              "RadioButton", "ComboBox", "ListBox", "ProgressBar", "Slider",
                              "SpinBox",  "TreeView", "Frame",   "Canvas",      "ToggleSwitch",
                              "DatePicker"};

// Builds a raw project JSON with form_count forms of widget_count widgets each. Ids take the form
// w<form>_<index> and names <Type><form>_<index>, so widget 6 of form 3 is "ComboBox3_6" with id
// "w3_6".
Json BenchProject(int form_count, int widget_count) {
  Json forms = Json::array();
  for (int f = 0; f < form_count; ++f) {
    Json widgets = Json::array();
    for (int i = 0; i < widget_count; ++i) {
      std::string type = kTypes[i % std::size(kTypes)];
      std::string name = type + std::to_string(f) + "_" + std::to_string(i);
      Json props = Json::object();
      if (type == "Label" || type == "Button" || type == "CheckBox" || type == "RadioButton") {
        // The text mixes non-ASCII characters and double quotes; widget 5, for example, gets 文字
        // "5".
        props["text"] = "文字 \"" + std::to_string(i) + "\"";
      }
      // Radio buttons are spread over three groups, g0 to g2, by index: widgets 5, 21 and 37 land
      // in g2, g0 and g1.
      if (type == "RadioButton") props["group"] = "g" + std::to_string(i % 3);
      // Lays widgets out in a grid of 10 columns with 150x70 cells starting at (10,10). Widget 23
      // sits at column 3, row 2, that is x 460 and y 150; 100 widgets fill 10 rows.
      int col = i % 10;
      int row = i / 10;
      // Every widget gets exactly one handler, named <name>_event: click for buttons, dblclick for
      // everything else. Text, ListBox and TreeView widgets are 60 high, the rest 30.
      widgets.push_back(Json{{"id", "w" + std::to_string(f) + "_" + std::to_string(i)},
                             {"type", type},
                             {"name", name},
                             {"x", 10 + col * 150},
                             {"y", 10 + row * 70},
                             {"w", 140},
                             {"h", type == "Text" || type == "ListBox" || type == "TreeView" ? 60 : 30},
                             {"parentId", nullptr},
                             {"props", props},
                             {"events", Json{{type == "Button" ? "click" : "dblclick", name + "_event"}}},
                             {"vars", Json::array()}});
    }
    // A 1520x720 form holds the 10x10 grid: the last column ends at x 1500 and the lowest widget
    // at y 700.
    forms.push_back(Json{{"id", "f" + std::to_string(f)},
                         {"name", "Form" + std::to_string(f + 1)},
                         {"title", "窗体 " + std::to_string(f + 1)},
                         {"width", 1520},
                         {"height", 720},
                         {"widgets", widgets}});
  }
  Json root = {{"name", "Bench"}, {"title", "Bench"}, {"forms", forms}};
  return root;
}

// Normalizes the raw JSON into a Project; any error ends the process with status 2, since the
// bench can't run on a broken project.
kelo::project::Project Load(Json root) {
  auto project = kelo::project::Normalize(std::move(root));
  if (!project) {
    std::cerr << project.error() << "\n";
    std::exit(2);
  }
  return *project;
}

void BM_GenerateProject(benchmark::State& state) {
  auto project = Load(BenchProject(20, 100));
  kelo::codegen::GenerateOptions options;
  // Second and later saves: every handler file exists with the user's code.
  auto first = kelo::codegen::GenerateProject(project, options);
  // Only files that are not readonly go into existing_events, keyed by their relative path.
  for (const auto& f : *first) {
    if (!f.readonly) options.existing_events[f.rel] = f.content;
  }
  size_t bytes = 0;
  for (auto _ : state) {
    auto files = kelo::codegen::GenerateProject(project, options);
    // Reset on each iteration so that MB_out reports the size of one generation rather than a
    // running total.
    bytes = 0;
    for (const auto& f : *files) bytes += f.content.size();
    benchmark::DoNotOptimize(files);
  }
  // The file count comes from the untimed first run; the bytes come from the last timed run.
  state.counters["files"] = static_cast<double>(first->size());
  state.counters["MB_out"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_GenerateProject)->Unit(benchmark::kMillisecond);

// Writes the generated files and the serialized project into dir, both in binary mode so the bytes
// are kept exactly; returns 2 if generation fails.
int WriteProject(const std::string& dir) {
  auto project = Load(BenchProject(1, 100));
  auto files = kelo::codegen::GenerateProject(project, kelo::codegen::GenerateOptions{});
  if (!files) {
    std::cerr << files.error() << "\n";
    return 2;
  }
  std::filesystem::create_directories(dir);
  for (const auto& f : *files) std::ofstream(std::filesystem::path(dir) / f.rel, std::ios::binary) << f.content;
  std::ofstream(std::filesystem::path(dir) / "project.kelo.json", std::ios::binary) << kelo::project::Serialize(project);
  return 0;
}

}  // namespace

// Looks for --write-project= before handing argv to Google Benchmark; the first match writes the
// project and returns without benchmarking.
int main(int argc, char** argv) {
  const std::string flag = "--write-project=";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind(flag, 0) == 0) return WriteProject(arg.substr(flag.size()));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
