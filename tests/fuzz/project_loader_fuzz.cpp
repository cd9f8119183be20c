// libFuzzer target for the project file loader: any text must load or fail with a message,
// never crash; what loads must save, and what it saves must load again and save the same bytes
// (so that opening and saving a project a second time never changes it). Geometry and effective
// properties are resolved for every widget on the way, as the design surface would. The JSON
// reader must agree with the library's parser on every text it does not refuse as too deep.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kelo/common/json_text.hpp"
#include "kelo/project/document.hpp"
#include "kelo/project/editor_memo.hpp"
#include "kelo/project/geometry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)kelo::project::ParseEditorMemo(text);

  kelo::JsonRead read = kelo::ReadJsonText(text, 200);
  if (!read.too_deep) {
    try {
      kelo::Json expected = kelo::Json::parse(text);
      if (!read.ok() || read.value.dump() != expected.dump()) __builtin_trap();
    } catch (const kelo::Json::exception& e) {
      if (read.ok() || read.error != e.what()) __builtin_trap();
    }
  }

  auto loaded = kelo::project::Load(text);
  if (!loaded) {
    if (loaded.error().empty()) __builtin_trap();
    return 0;
  }
  for (const kelo::Json& form : loaded->forms()) {
    for (const kelo::Json& widget : form["widgets"]) {
      kelo::project::Rect rect = kelo::project::ResolveGeometry(form, widget);
      kelo::project::Point at = kelo::project::AbsolutePosition(form, widget);
      (void)rect;
      (void)at;
      (void)kelo::project::EffectiveProps(widget);
      kelo::Json copy = widget;
      kelo::project::SetStoredGeometry(form, copy, rect);
    }
  }
  const std::string saved = kelo::project::Serialize(*loaded);
  auto again = kelo::project::Load(saved);
  if (!again) __builtin_trap();
  if (kelo::project::Serialize(*again) != saved) __builtin_trap();
  return 0;
}
