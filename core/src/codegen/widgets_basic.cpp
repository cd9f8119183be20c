// Construction lines of the everyday widgets: labels, buttons, inputs, lists, pictures, canvas,
// status bar, switch, date picker, separator, progress bar, slider and spin box.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "kelo/common/ascii.hpp"
#include "kelo/catalog/values.hpp"
#include "kelo/codegen/form_writer.hpp"
#include "kelo/codegen/python_emit.hpp"
#include "kelo/common/names.hpp"
#include "kelo/project/geometry.hpp"

namespace kelo::codegen::form {
namespace {

using project::RoundHalfUp;

// Turns every backslash into '/', so "img\a.png" is written as "img/a.png".
std::string Slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// The image lines of a Label or Button (a missing file is skipped quietly).
void ImageLines(const WidgetView& w, WidgetCode& code) {
  std::string image = w.Raw("image");
  if (image.empty()) return;
  const std::string& n = w.n();
  std::string pos = w.Raw("imagePos");
  // An empty or unknown `imagePos` places the image on the left, anchored west.
  std::string compound = pos == "right"    ? "compound=tk.RIGHT, anchor=\"e\""
                         : pos == "top"    ? "compound=tk.TOP, anchor=\"n\""
                         : pos == "bottom" ? "compound=tk.BOTTOM, anchor=\"s\""
                         : pos == "center" ? "compound=tk.CENTER"
                         : pos == "none"   ? "compound=tk.NONE"
                                           : "compound=tk.LEFT, anchor=\"w\"";
  // The image size is the widget's rounded width and height, each at least 1 pixel, so a width of
  // 0.4 still gives 1.
  std::string size = Px(std::max(1.0, RoundHalfUp(w.W()))) + ", " + Px(std::max(1.0, RoundHalfUp(w.H())));
  code.after.push_back(Say(w.form().lang(), "# 显示图片（文件不存在时跳过，不报错）", "# show the image (skipped without an error when the file is missing)"));
  code.after.push_back("try:");
  code.after.push_back("    " + n + "_img = Fun.load_image(" + PyStr(Slashes(image)) + ", " + size + ")");
  // Assigning the image to an attribute of the widget keeps a reference, so the loaded image stays
  // alive after the local name goes away.
  code.after.push_back("    " + n + ".config(image=" + n + "_img, " + compound + "); " + n + ".image = " + n + "_img");
  code.after.push_back("except Exception:");
  code.after.push_back("    pass");
}

std::string Relief(const WidgetView& w, std::string_view def) { return PyStr(w.Text("relief", def)); }
std::string Border(const WidgetView& w, double def) { return PyNumber(w.Num("borderWidth", def)); }

void Label(const WidgetView& w, WidgetCode& code) {
  std::string align = w.Raw("align");
  std::string anchor = align == "center" ? "center" : align == "right" ? "e" : "w";
  // When wrapping is on, the wrap length is the width minus 6, rounded, with a minimum of 40
  // pixels. For example, width 30 gives 24, which is raised to 40.
  double wrap = w.Flag("wrap") ? std::max(40.0, RoundHalfUp(w.W() - 6)) : 0;
  // A transparent background applies when `bg` is "transparent" in any case, or when the form has
  // a background image and this widget takes its background from the form.
  bool transparent_bg = ascii::Lower(w.Raw("bg")) == "transparent" || (w.form().HasBgImage() && w.BgFromForm());
  // The transparent helper is only used when the label has no image, a flat relief and no border.
  // Any of these forces a plain `tk.Label`.
  bool plain = w.Raw("image").empty() && w.Text("relief", "flat") == "flat" && w.Num("borderWidth", 0) == 0;
  PyCall call;
  // The transparent helper always receives `wraplength`, possibly 0, whereas `tk.Label` only gets
  // it when wrapping is on.
  if (transparent_bg && plain) {
    call.callee = "Fun.KeloTransparentLabel";
    call.args = {{"", w.p()},
                 {"text", PyStr(w.Raw("text"))},
                 {"fg", PyStr(w.Text("fg", "#16202f"))},
                 {"font", w.Font()},
                 {"anchor", PyStr(anchor)},
                 {"wraplength", PyNumber(wrap)}};
  } else {
    call.callee = "tk.Label";
    call.args = {{"", w.p()},
                 {"text", PyStr(w.Raw("text"))},
                 {"bg", PyStr(w.Bgx())},
                 {"fg", PyStr(w.Text("fg", "#16202f"))},
                 {"font", w.Font()},
                 {"anchor", PyStr(anchor)},
                 {"relief", Relief(w, "flat")},
                 {"borderwidth", Border(w, 0)}};
    if (wrap > 0) call.args.push_back({"wraplength", PyNumber(wrap)});
  }
  code.call = call;
  ImageLines(w, code);
}

void Button(const WidgetView& w, WidgetCode& code) {
  std::string align = w.Raw("align");
  // Buttons default to centered text, unlike labels, which default to the west.
  std::string anchor = align == "right" ? "e" : align == "left" ? "w" : "center";
  PyCall call{"tk.Button",
              {{"", w.p()},
               {"text", PyStr(w.Raw("text"))},
               {"bg", PyStr(w.Text("bg", "#e9eef6"))},
               {"fg", PyStr(w.Text("fg", "#16202f"))},
               {"activebackground", PyStr(w.Text("activeBg", "#dbe6f5"))},
               {"activeforeground", PyStr(w.Text("activeFg", "#16202f"))},
               {"font", w.Font()},
               {"anchor", PyStr(anchor)},
               {"relief", Relief(w, "raised")},
               {"borderwidth", Border(w, 1)}}};
  std::string h = w.HandlerByBind("command");
  // The lambda calls the handler by name on `ev` at click time, not when the window is built.
  if (!h.empty()) call.args.push_back({"command", "lambda: ev." + h + "()"});
  code.call = call;
  ImageLines(w, code);
}

void Entry(const WidgetView& w, WidgetCode& code) {
  const std::string& n = w.n();
  std::string align = w.Raw("align");
  std::string justify = align == "center" ? "center" : align == "right" ? "right" : "left";
  bool readonly = w.Flag("readonly");
  std::string ro_bg = w.Raw("readonlyBg");
  // The password option adds `show` with the mask character, which defaults to "*".
  PyCall call{"ttk.Entry", {{"", w.p()}}, true, true};
  if (w.Flag("password")) call.args.push_back({"show", PyStr(w.Text("showChar", "*"))});
  // The style name built here must match the one configured below, otherwise the read-only colour
  // would not apply.
  if (readonly && !ro_bg.empty()) call.args.push_back({"style", PyStr("Ro_" + n + ".TEntry")});
  call.args.push_back({"font", w.Font()});
  call.args.push_back({"justify", PyStr(justify)});
  code.call = call;
  std::string text = w.Raw("text");
  if (!text.empty()) code.after.push_back(n + ".insert(0, " + PyStr(text) + ")");
  if (readonly) {
    if (!ro_bg.empty()) {
      std::string style = PyStr("Ro_" + n + ".TEntry");
      code.after.push_back(n + "_ro = ttk.Style()");
      // `configure` sets the field colour in general, and `map` sets it for the readonly state
      // specifically.
      code.after.push_back(n + "_ro.configure(" + style + ", fieldbackground=" + PyStr(ro_bg) + ")");
      code.after.push_back(n + "_ro.map(" + style + ", fieldbackground=[(\"readonly\", " + PyStr(ro_bg) + ")])");
    }
    // Made read-only only after the initial text is inserted, because a readonly ttk Entry ignores
    // `insert`.
    code.after.push_back(n + ".configure(state=\"readonly\")");
  }
}

void Text(const WidgetView& w, WidgetCode& code) {
  const std::string& n = w.n();
  bool en = w.form().lang() == text::Lang::En;
  code.call = PyCall{"tk.Text",
                     {{"", w.p()},
                      {"wrap", "\"word\""},
                      {"bg", PyStr(w.Text("bg", "#ffffff"))},
                      {"relief", Relief(w, "solid")},
                      {"borderwidth", Border(w, 1)},
                      {"font", w.Font()},
                      {"padx", "2"},
                      {"pady", "2"}}};
  // The value is always inserted, even when empty. Disabling comes afterwards, since a disabled
  // Text ignores `insert`.
  code.after.push_back(n + ".insert(\"1.0\", " + PyStr(w.Raw("value")) + ")");
  if (w.Flag("readonly")) code.after.push_back(n + ".configure(state=\"disabled\")");
  code.after.push_back(n + "_menu = tk.Menu(" + n + ", tearoff=0)");
  // The text is read from "1.0" to "end-1c", which leaves out the trailing newline Tk keeps at the
  // end of a Text.
  code.after.push_back(n + "_menu.add_command(label=" + PyStr(en ? "Copy all" : "复制全部") +
                       ", command=lambda: (" + n + ".clipboard_clear(), " + n + ".clipboard_append(" + n +
                       ".get(\"1.0\", \"end-1c\"))))");
  code.after.push_back(n + "_menu.add_command(label=" + PyStr(en ? "Select all" : "全选") +
                       ", command=lambda: " + n + ".tag_add(\"sel\", \"1.0\", \"end\"))");
  // The context menu opens on a right click, at the pointer's screen position.
  code.after.push_back(n + ".bind(\"<Button-3>\", lambda e: " + n + "_menu.tk_popup(e.x_root, e.y_root))");
  ScrolledPlacement(w, code, true);
}

void CheckBox(const WidgetView& w, WidgetCode& code) {
  const std::string& n = w.n();
  // The variable is created in the `before` lines so it exists when the widget call refers to it.
  code.before.push_back(n + "_var = tk.BooleanVar(value=" + std::string(PyBool(w.Flag("checked"))) + ")");
  PyCall call;
  // Only a literal "transparent" background uses the helper here; a form background image does not
  // count, unlike for `Label`.
  if (ascii::Lower(w.Raw("bg")) == "transparent") {
    call = {"Fun.KeloTransparentCheck",
            {{"", w.p()},
             {"text", PyStr(w.Raw("text"))},
             {"fg", PyStr(w.Text("fg", "#16202f"))},
             {"font", w.Font()},
             {"variable", n + "_var"}}};
  } else {
    std::string bgx = PyStr(w.Bgx());
    call = {"tk.Checkbutton",
            {{"", w.p()},
             {"text", PyStr(w.Raw("text"))},
             {"variable", n + "_var"},
             {"bg", bgx},
             {"fg", PyStr(w.Text("fg", "#16202f"))},
             {"font", w.Font()},
             {"activebackground", bgx},
             {"selectcolor", PyStr(w.Text("selectBg", "#ffffff"))},
             {"anchor", "\"w\""}}};
  }
  code.call = call;
  code.after.push_back("Fun.register_var(" + PyStr(w.name()) + ", " + n + "_var)");
}

void RadioButton(const WidgetView& w, WidgetCode& code) {
  const std::string& n = w.n();
  std::string group = names::TrimSpace(w.Raw("group"));
  std::string var;
  // Buttons that share a non-blank group use the form's variable for that group. An ungrouped
  // button gets its own variable starting at "", so it starts unselected.
  if (!group.empty()) {
    var = w.form().RadioGroupVar(group);
  } else {
    var = n + "_var";
    code.before.push_back(var + " = tk.StringVar(value=\"\")");
    code.before.push_back("Fun.register_var(" + PyStr(w.name() + "_var") + ", " + var + ")");
  }
  std::string value = names::TrimSpace(w.Raw("value"));
  // A blank value defaults to "1".
  if (value.empty()) value = "1";
  PyCall call;
  if (ascii::Lower(w.Raw("bg")) == "transparent") {
    call = {"Fun.KeloTransparentRadio",
            {{"", w.p()},
             {"text", PyStr(w.Raw("text"))},
             {"fg", PyStr(w.Text("fg", "#16202f"))},
             {"font", w.Font()},
             {"variable", var},
             {"value", PyStr(value)}}};
  } else {
    std::string bgx = PyStr(w.Bgx());
    call = {"tk.Radiobutton",
            {{"", w.p()},
             {"text", PyStr(w.Raw("text"))},
             {"variable", var},
             {"value", PyStr(value)},
             {"bg", bgx},
             {"fg", PyStr(w.Text("fg", "#16202f"))},
             {"font", w.Font()},
             {"activebackground", bgx},
             {"selectcolor", PyStr(w.Text("selectBg", "#ffffff"))},
             {"anchor", "\"w\""}}};
  }
  code.call = call;
  // When several buttons in one group are checked, the `set` line that runs last decides the
  // selection.
  if (w.Flag("checked")) code.after.push_back(var + ".set(" + PyStr(value) + ")");
}

std::string ListLiteral(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + PyStr(items[i]);
  return out + "]";
}

// An entry of `selected` as an index into `items`: a decimal index in range, else an item text.
std::optional<size_t> IndexOf(const std::vector<std::string>& items, const std::string& entry) {
  // Only a plain non-negative whole number under ten characters is tried as an index, which keeps
  // `stoul` in range. For example, with items ["7"] the entry "7" is out of range and is then
  // found by its text at index 0.
  if (auto number = PyDecimal(entry); number && number->find('.') == std::string::npos && (*number)[0] != '-') {
    if (number->size() < 10) {
      size_t index = std::stoul(*number);
      if (index < items.size()) return index;
    }
  }
  auto it = std::find(items.begin(), items.end(), entry);
  if (it != items.end()) return static_cast<size_t>(it - items.begin());
  return std::nullopt;
}

void ComboBox(const WidgetView& w, WidgetCode& code) {
  std::vector<std::string> items = catalog::SplitItems(w.Raw("items"));
  code.call = PyCall{"ttk.Combobox",
                     {{"", w.p()}, {"values", ListLiteral(items)}, {"state", "\"readonly\""}, {"font", w.Font()}},
                     true,
                     true};
  std::string selected = names::TrimSpace(w.Raw("selected"));
  std::string initial;
  auto number = PyDecimal(selected);
  // The same index rule as `IndexOf` applies. For example, with items [x, y], "1" selects y, "9"
  // is set as the literal text "9", and an empty selection falls back to x.
  if (number && number->find('.') == std::string::npos && (*number)[0] != '-' && number->size() < 10 &&
      std::stoul(*number) < items.size()) {
    initial = items[std::stoul(*number)];
  } else if (!selected.empty()) {
    initial = selected;
  } else if (!items.empty()) {
    initial = items[0];
  }
  if (!initial.empty()) code.after.push_back(w.n() + ".set(" + PyStr(initial) + ")");
}

void ListBox(const WidgetView& w, WidgetCode& code) {
  const std::string& n = w.n();
  code.call = PyCall{"tk.Listbox",
                     {{"", w.p()},
                      {"bg", PyStr(w.Text("bg", "#ffffff"))},
                      {"fg", PyStr(w.Text("fg", "#16202f"))},
                      {"relief", Relief(w, "solid")},
                      {"borderwidth", Border(w, 1)},
                      {"font", w.Font()},
                      {"selectmode", w.Flag("multiSelect") ? "\"extended\"" : "\"browse\""},
                      {"selectbackground", PyStr(w.Text("selectBg", "#dbe8ff"))},
                      {"selectforeground", PyStr(w.Text("selectFg", "#16202f"))}}};
  std::vector<std::string> items = catalog::SplitItems(w.Raw("items"));
  for (const auto& item : items) code.after.push_back(n + ".insert(\"end\", " + PyStr(item) + ")");
  std::vector<size_t> picked;
  // Entries that match nothing are dropped. Duplicates are kept once, in their first order, and
  // the first one is scrolled into view.
  for (const auto& entry : catalog::SplitItems(w.Raw("selected"))) {
    auto index = IndexOf(items, entry);
    if (index && std::find(picked.begin(), picked.end(), *index) == picked.end()) picked.push_back(*index);
  }
  if (!picked.empty()) {
    code.after.push_back(n + ".selection_clear(0, \"end\")");
    for (size_t i : picked) code.after.push_back(n + ".selection_set(" + std::to_string(i) + ")");
    code.after.push_back(n + ".see(" + std::to_string(picked[0]) + ")");
  }
  ScrolledPlacement(w, code, false);
}

void PictureBox(const WidgetView& w, WidgetCode& code) {
  code.call = PyCall{"tk.Label",
                     {{"", w.p()}, {"bg", PyStr(w.Text("bg", "#ffffff"))}, {"relief", "\"solid\""}, {"borderwidth", "1"}}};
  std::string image = w.Raw("image");
  if (image.empty()) return;
  std::string line = "Fun.set_image(" + PyStr(w.name()) + ", " + PyStr(Slashes(image));
  // When stretching, the resolved size is passed; otherwise only the widget name and path are.
  if (w.Flag("imageStretch")) {
    // The resolved size, so that a widget sized by fractions gets its real size in pixels.
    line += ", " + Px(std::max(1.0, RoundHalfUp(w.W()))) + ", " + Px(std::max(1.0, RoundHalfUp(w.H())));
  }
  code.deferred.push_back(line + Say(w.form().lang(), ")   # 图片只写文件名就行，会在 Resources 里找", ")   # a file name is enough: it is looked up under Resources"));
}

void Canvas(const WidgetView& w, WidgetCode& code) {
  // For an ellipse, the canvas background is a fixed colour, and the widget's `bg` (black by
  // default) becomes the oval's fill and outline.
  bool ellipse = w.Raw("shape") == "ellipse";
  code.call = PyCall{"tk.Canvas",
                     {{"", w.p()},
                      {"bg", PyStr(ellipse ? std::string("#cdb988") : w.Text("bg", "#ffffff"))},
                      {"highlightthickness", "0"},
                      {"relief", Relief(w, "flat")},
                      {"borderwidth", Border(w, 0)}}};
  if (!ellipse) return;
  std::string fill = PyStr(w.Text("bg", "#000000"));
  // The oval spans from 1 to the rounded size minus 1, with a minimum of 2. For example, a width
  // of 50 gives a right edge of 49.
  std::string w1 = Px(std::max(2.0, RoundHalfUp(w.W()) - 1));
  std::string h1 = Px(std::max(2.0, RoundHalfUp(w.H()) - 1));
  code.deferred.push_back(w.n() + ".create_oval(1, 1, " + w1 + ", " + h1 + ", fill=" + fill + ", outline=" + fill + ")");
}

void StatusBar(const WidgetView& w, WidgetCode& code) {
  std::string align = w.Raw("align");
  std::string anchor = align == "center" ? "center" : align == "right" ? "e" : "w";
  code.call = PyCall{"tk.Label",
                     {{"", w.p()},
                      {"text", PyStr(w.Raw("text"))},
                      {"bg", PyStr(w.Text("bg", "#f0f2f5"))},
                      {"fg", PyStr(w.Text("fg", "#16202f"))},
                      {"font", w.Font()},
                      {"anchor", PyStr(anchor)},
                      {"relief", "\"sunken\""},
                      {"borderwidth", "1"}}};
}

// A Checkbutton with its indicator turned off shows one image for off and another for on. The
// images are made in the `before` lines from the `bg` and `activeBg` colours, and the checked
// state is kept in a BooleanVar.
void ToggleSwitch(const WidgetView& w, WidgetCode& code) {
  const std::string& n = w.n();
  std::string name = PyStr(w.name());
  code.before.push_back(n + "_var = tk.BooleanVar(value=" + std::string(PyBool(w.Flag("checked"))) + ")");
  code.before.push_back("Fun.register_var(" + name + ", " + n + "_var)");
  code.before.push_back(n + "_sw0 = Fun._switch_img(" + PyStr(w.Text("bg", "#cfd8e6")) + ", False)");
  code.before.push_back(n + "_sw1 = Fun._switch_img(" + PyStr(w.Text("activeBg", "#2b6de3")) + ", True)");
  code.before.push_back("Fun._keep_switch_images(" + name + ", " + n + "_sw0, " + n + "_sw1)");
  std::string bgx = PyStr(w.Bgx());
  std::string fg = PyStr(w.Text("fg", "#16202f"));
  code.call = PyCall{"tk.Checkbutton",
                     {{"", w.p()},
                      {"text", PyStr(w.Raw("text"))},
                      {"variable", n + "_var"},
                      {"indicatoron", "False"},
                      {"onvalue", "True"},
                      {"offvalue", "False"},
                      {"image", n + "_sw0"},
                      {"selectimage", n + "_sw1"},
                      {"compound", "tk.LEFT"},
                      {"bg", bgx},
                      {"activebackground", bgx},
                      {"fg", fg},
                      {"activeforeground", fg},
                      {"font", w.Font()},
                      {"bd", "0"},
                      {"highlightthickness", "0"},
                      {"padx", "0"}}};
}

void DatePicker(const WidgetView& w, WidgetCode& code) {
  code.call = PyCall{"ttk.Entry", {{"", w.p()}, {"font", w.Font()}, {"justify", "\"center\""}}, true, true};
  std::string value = w.Raw("value");
  // With no stored value, the generated code fills in `Fun.today_str()` at run time instead of a
  // fixed date.
  code.after.push_back(w.n() + ".insert(0, " + (value.empty() ? std::string("Fun.today_str()") : PyStr(value)) + ")");
  if (!w.IsOff("withCalendar")) {
    // `add="+"` adds this binding alongside any existing Button-1 bindings instead of replacing
    // them.
    code.deferred.push_back(w.n() + ".bind(\"<Button-1>\", lambda e: Fun.pick_date(" + PyStr(w.name()) +
                            "), add=\"+\")");
  }
}

// Anything other than "vertical", including an empty value, means horizontal.
std::string Orient(const WidgetView& w) { return w.Raw("orient") == "vertical" ? "\"vertical\"" : "\"horizontal\""; }

void Separator(const WidgetView& w, WidgetCode& code) {
  code.call = PyCall{"ttk.Separator", {{"", w.p()}, {"orient", Orient(w)}}, true, true};
}

void ProgressBar(const WidgetView& w, WidgetCode& code) {
  code.call = PyCall{"ttk.Progressbar",
                     {{"", w.p()},
                      {"orient", Orient(w)},
                      {"maximum", PyNumber(w.Num("max", 100))},
                      {"value", PyNumber(w.Num("value", 0))},
                      {"mode", w.Raw("mode") == "indeterminate" ? "\"indeterminate\"" : "\"determinate\""}},
                     true,
                     true};
  code.ttk_state = true;
}

// The widget a scrollbar-style slider scrolls: one created before it that scrolls along that
// axis, else none (the bar is then left unconnected).
const Json* ScrollTarget(const WidgetView& w, bool vertical) {
  static const std::set<std::string> kBothAxes = {"Text", "ListBox", "TreeView", "TreeNode", "Canvas"};
  static const std::set<std::string> kHorizontal = {"Entry", "DatePicker"};
  std::string target = names::CleanWidgetName(w.Raw("scrollFor"));
  if (target.empty()) return nullptr;
  // Only widgets before this one are searched, because the loop stops at the slider itself. The
  // first name match decides, even when that widget cannot scroll along the requested axis.
  for (const Json* other : w.form().ordered()) {
    if (other == &w.json()) return nullptr;
    if (names::CleanWidgetName(other->value("name", "")) != target) continue;
    std::string type = other->value("type", "");
    // Entry and DatePicker widgets only scroll horizontally, so a vertical bar naming one of them
    // stays unconnected.
    bool scrolls = kBothAxes.count(type) || (!vertical && kHorizontal.count(type));
    return scrolls ? other : nullptr;
  }
  return nullptr;
}

void Slider(const WidgetView& w, WidgetCode& code) {
  const std::string& n = w.n();
  bool vertical = w.Raw("orient") == "vertical";
  if (w.Raw("style") == "scrollbar") {
    PyCall call{"ttk.Scrollbar", {{"", w.p()}, {"orient", Orient(w)}}, true, true};
    if (const Json* target = ScrollTarget(w, vertical)) {
      std::string t = w.form().VarOf(*target);
      // The link goes both ways: the bar moves the target's view, and the deferred line makes the
      // target report its position back through the bar's `set`.
      call.args.push_back({"command", t + (vertical ? ".yview" : ".xview")});
      code.deferred.push_back(t + ".configure(" + (vertical ? "yscrollcommand=" : "xscrollcommand=") + n + ".set)");
    }
    code.call = call;
    code.ttk_state = true;
    return;
  }
  // A non-scrollbar slider is a ttk Scale bound to a DoubleVar that starts at `value`, which
  // defaults to 0.
  code.before.push_back(n + "_var = tk.DoubleVar(value=" + PyNumber(w.Num("value", 0)) + ")");
  code.call = PyCall{"ttk.Scale",
                     {{"", w.p()},
                      {"from_", PyNumber(w.Num("min", 0))},
                      {"to", PyNumber(w.Num("max", 100))},
                      {"orient", Orient(w)},
                      {"variable", n + "_var"}},
                     true,
                     true};
}

void SpinBox(const WidgetView& w, WidgetCode& code) {
  const std::string& n = w.n();
  // The value is kept as text in a StringVar; it defaults to "0".
  code.before.push_back(n + "_var = tk.StringVar(value=" + PyStr(w.Text("value", "0")) + ")");
  code.call = PyCall{"ttk.Spinbox",
                     {{"", w.p()},
                      {"from_", PyNumber(w.Num("min", 0))},
                      {"to", PyNumber(w.Num("max", 100))},
                      {"increment", PyNumber(w.Num("step", 1))},
                      {"textvariable", n + "_var"}},
                     true,
                     true};
}

using Builder = void (*)(const WidgetView&, WidgetCode&);

const std::map<std::string, Builder, std::less<>>& Builders() {
  // Keyed by widget type name. The `std::less<>` comparator lets `find` take any string-like key
  // without building a `std::string`.
  static const std::map<std::string, Builder, std::less<>> builders = {
      {"Label", Label},           {"Button", Button},           {"Entry", Entry},
      {"Text", Text},             {"CheckBox", CheckBox},       {"RadioButton", RadioButton},
      {"ComboBox", ComboBox},     {"ListBox", ListBox},         {"PictureBox", PictureBox},
      {"Canvas", Canvas},         {"StatusBar", StatusBar},     {"ToggleSwitch", ToggleSwitch},
      {"DatePicker", DatePicker}, {"Separator", Separator},     {"ProgressBar", ProgressBar},
      {"Slider", Slider},         {"SpinBox", SpinBox}};
  return builders;
}

}  // namespace

// For any type not in the table, this returns false and leaves `code` untouched.
bool BasicWidget(const WidgetView& w, WidgetCode& code) {
  auto it = Builders().find(w.type());
  if (it == Builders().end()) return false;
  it->second(w, code);
  return true;
}

}  // namespace kelo::codegen::form
