// The store's state, notifications, history and selection.
#include "kelo/project/project_store.hpp"

#include <algorithm>
#include <unordered_map>

#include "kelo/common/json_text.hpp"
#include "kelo/project/ids.hpp"
#include "kelo/project/theme.hpp"
#include "store_util.hpp"

namespace kelo::project {

using store_util::Act;
using store_util::Str;

// This is the inverse of ReorderModeName; any other text, including a different case such as
// "Front", gives nullopt.
std::optional<ReorderMode> ParseReorderMode(std::string_view text) {
  if (text == "front") return ReorderMode::Front;
  if (text == "back") return ReorderMode::Back;
  if (text == "up") return ReorderMode::Up;
  if (text == "down") return ReorderMode::Down;
  return std::nullopt;
}

std::string_view ReorderModeName(ReorderMode mode) {
  switch (mode) {
    case ReorderMode::Front: return "front";
    case ReorderMode::Back: return "back";
    case ReorderMode::Up: return "up";
    case ReorderMode::Down: return "down";
  }
  // Reached only by a value outside the four enumerators.
  return "front";
}

// The listener maps sit behind shared_ptr so that each unsubscribe closure holds only a weak_ptr
// and does nothing once the map is gone.
ProjectStore::ProjectStore(Project project, std::string dir, StoreContext context)
    : project_(std::move(project)),
      dir_(store_util::NormalizeDir(dir)),
      context_(context),
      listeners_(std::make_shared<std::map<uint64_t, Listener>>()),
      act_listeners_(std::make_shared<std::map<uint64_t, ActListener>>()) {
  // A new store starts on the entry form, with the form itself selected.
  SelectEntryForm();
}

// ---- derived values ----------------------------------------------------------------------------

const Json& ProjectStore::ActiveForm() const {
  // Built once. It is returned only when the project has no forms, which gives console projects a
  // fixed 480×300 form to show.
  static const Json kConsoleForm = [] {
    Json form = Json::object();
    form["id"] = std::string(kConsoleFormId);
    form["name"] = "Console";
    form["title"] = "控制台";
    form["width"] = 480;
    form["height"] = 300;
    form["bgColor"] = "#141a24";
    form["resizable"] = true;
    form["widgets"] = Json::array();
    return form;
  }();
  // Lookup order is the form with the active id, then the first form, then the console form. A
  // stale or empty active id therefore still yields a form.
  if (const Json* form = project_.FindForm(active_form_id_)) return *form;
  const Json& forms = project_.forms();
  return forms.empty() ? kConsoleForm : forms.front();
}

Json& ProjectStore::ActiveFormMutable() {
  if (Json* form = project_.FindForm(active_form_id_)) return *form;
  Json& forms = project_.forms();
  // Callers check that a form exists before editing; a form-less project gets none here.
  return forms.front();
}

bool ProjectStore::IsConsole() const {
  const std::string runtime = Runtime();
  // An explicit runtime decides first: "fastapi" and "avg" are never console, and "console" always
  // is. Otherwise, a project is console only when it has no forms and no truthy "avg" entry.
  if (runtime == "fastapi" || runtime == "avg") return false;
  if (runtime == "console") return true;
  const bool has_avg = project_.json().contains("avg") && IsTruthy(project_.json()["avg"]);
  return project_.forms().empty() && !has_avg;
}

bool ProjectStore::IsWebService() const { return Runtime() == "fastapi"; }

const Json* ProjectStore::SelectedWidget() const {
  if (selection_.kind != Selection::Kind::Widget) return nullptr;
  return FindWidget(ActiveForm(), selection_.id);
}

// Collects widget names across all forms in form order, keeping duplicates.
std::vector<std::string> ProjectStore::AllNames() const {
  std::vector<std::string> names;
  for (const Json& form : project_.forms()) {
    for (const Json& widget : form["widgets"]) names.push_back(Str(widget, "name"));
  }
  return names;
}

// Collects project variables first, then each widget's "vars". Widgets without a "vars" array add
// nothing. New variable names are picked against this list.
std::vector<std::string> ProjectStore::AllDataNames() const {
  std::vector<std::string> names;
  for (const Json& var : project_.json()["variables"]) names.push_back(Str(var, "name"));
  for (const Json& form : project_.forms()) {
    for (const Json& widget : form["widgets"]) {
      auto vars = widget.find("vars");
      if (vars == widget.end() || !vars->is_array()) continue;
      for (const Json& var : *vars) names.push_back(Str(var, "name"));
    }
  }
  return names;
}

// The primary selection comes first, followed by the rest of multi_ with any copy of the primary
// left out. The result is empty unless a widget is selected.
std::vector<std::string> ProjectStore::SelectedIds() const {
  std::vector<std::string> ids;
  if (selection_.kind != Selection::Kind::Widget) return ids;
  ids.push_back(selection_.id);
  for (const std::string& id : multi_) {
    if (id != selection_.id) ids.push_back(id);
  }
  return ids;
}

Json ProjectStore::Theme() const {
  auto it = project_.json().find("theme");
  // A theme that is missing or not an object is replaced by DefaultTheme, so callers always get an
  // object.
  if (it != project_.json().end() && it->is_object()) return *it;
  return DefaultTheme();
}

int ProjectStore::BreakpointCount() const {
  int count = 0;
  auto it = project_.json().find("breakpoints");
  if (it == project_.json().end() || !it->is_object()) return 0;
  // Sums the line lists of every file. An entry that is not an array adds nothing; for example,
  // {"a.py":[3,9],"b.py":"x"} counts 2.
  for (const auto& [file, lines] : it->items()) {
    if (lines.is_array()) count += static_cast<int>(lines.size());
  }
  return count;
}

// Returns the first match in form order. form_index is written only when a widget is found.
const Json* ProjectStore::FindWidgetAnywhere(std::string_view id, size_t* form_index) const {
  const Json& forms = project_.forms();
  for (size_t i = 0; i < forms.size(); ++i) {
    if (const Json* widget = FindWidget(forms[i], id)) {
      if (form_index) *form_index = i;
      return widget;
    }
  }
  return nullptr;
}

Json* ProjectStore::FindActiveWidget(std::string_view id) {
  // This guard is needed because ActiveFormMutable falls back to forms.front().
  if (project_.forms().empty()) return nullptr;
  return FindWidget(ActiveFormMutable(), id);
}

std::string ProjectStore::FreshId() { return NewId(*context_.clock, *context_.random); }

// ---- notifications -----------------------------------------------------------------------------

ProjectStore::Unsubscribe ProjectStore::Subscribe(Listener listener) {
  // Subscribe and OnAct draw from one counter, so an id is never reused across the two maps.
  const uint64_t id = next_listener_id_++;
  (*listeners_)[id] = std::move(listener);
  std::weak_ptr<std::map<uint64_t, Listener>> weak = listeners_;
  return [weak, id] {
    if (auto map = weak.lock()) map->erase(id);
  };
}

void ProjectStore::Notify() {
  // revision_ is bumped before any listener runs, so a listener already sees the new revision.
  ++revision_;
  // A listener may unsubscribe (itself or others) while being called.
  auto copy = *listeners_;
  for (auto& [id, listener] : copy) {
    // Checked against the live map, so a listener removed earlier in this round is skipped even
    // though the copy still holds it.
    if (listeners_->count(id)) listener();
  }
}

ProjectStore::Unsubscribe ProjectStore::OnAct(ActListener listener) {
  const uint64_t id = next_listener_id_++;
  (*act_listeners_)[id] = std::move(listener);
  std::weak_ptr<std::map<uint64_t, ActListener>> weak = act_listeners_;
  return [weak, id] {
    if (auto map = weak.lock()) map->erase(id);
  };
}

void ProjectStore::ReportAct(const Json& act) {
  // Iterates over a copy for the same reason as Notify: listeners may subscribe or unsubscribe
  // while being called.
  auto copy = *act_listeners_;
  for (auto& [id, listener] : copy) {
    if (!act_listeners_->count(id)) continue;
    try {
      listener(act);
    } catch (...) {
      // A lesson's checker must never break an edit.
    }
  }
}

// ---- history -----------------------------------------------------------------------------------

std::string ProjectStore::Snapshot() const { return WriteJsJson(project_.json(), 0); }

// Pushes a snapshot of the document as it is before the coming change. Nothing is pushed when
// history is off or a group is open, because the group keeps its own snapshot. Calls with the same
// non-empty key less than kMergeWindowMs after the previous one only refresh the time. A steady
// run of keyed edits therefore stays one undo step, as long as each gap is under the window.
void ProjectStore::BeginEdit(std::string_view key) {
  if (!context_.record_history || group_before_) return;
  const int64_t now = context_.clock->NowMs();
  if (!key.empty() && key == last_key_ && now - last_time_ < kMergeWindowMs) {
    last_time_ = now;
    return;
  }
  last_key_ = std::string(key);
  last_time_ = now;
  history_.push_back(Snapshot());
  while (history_.size() > kHistoryLimit) history_.pop_front();
  // Any new undo step discards the redo stack.
  future_.clear();
}

// Cuts history back to `mark` entries (a size taken earlier) and optionally appends one snapshot,
// folding every step since the mark into one. For example, with mark 3 and size 7, entries 4–7 go
// and the snapshot makes size 4. A mark beyond the size is ignored.
void ProjectStore::HistorySquash(size_t mark, const std::optional<std::string>& snapshot) {
  if (mark > history_.size()) return;
  history_.resize(mark);
  if (snapshot) {
    history_.push_back(*snapshot);
    while (history_.size() > kHistoryLimit) history_.pop_front();
  }
  future_.clear();
  last_key_.clear();
}

// Nested calls keep the outermost snapshot. The dirty flag is saved so that a discarded group can
// restore it.
void ProjectStore::BeginGroup() {
  if (group_before_) return;
  group_before_ = Snapshot();
  group_was_dirty_ = dirty_;
}

// With keep, the group's starting snapshot becomes a single undo step. Without it, the document is
// reloaded from that snapshot and the changes are rolled back.
void ProjectStore::EndGroup(bool keep) {
  if (!group_before_) return;
  std::string before = std::move(*group_before_);
  group_before_.reset();
  // Every change stamps the document, so an equal text means nothing changed.
  if (Snapshot() == before) return;
  if (keep) {
    if (context_.record_history) {
      history_.push_back(std::move(before));
      while (history_.size() > kHistoryLimit) history_.pop_front();
      future_.clear();
    }
    // Clearing the key stops the next keyed edit from merging into the group's step.
    last_key_.clear();
    return;
  }
  auto loaded = Load(before);
  if (!loaded) return;  // written by Snapshot: always loads
  ReplaceDocument(std::move(*loaded));
  // The document is the one it was, stamp included: as clean as it was then.
  dirty_ = group_was_dirty_;
  // The sequence and listeners are updated directly rather than through MarkDirty, which would
  // restamp updatedAt and set dirty.
  ++edit_seq_;
  Notify();
}

void ProjectStore::ReplaceDocument(Project project) {
  // FixSelection runs after every swap, so the selection and active form always point into the new
  // document.
  project_ = std::move(project);
  FixSelection();
}

namespace {

// The ids of the forms of `next` that `prev` lacks or holds with other content.
std::vector<std::string> ChangedForms(const Project& prev, const Project& next) {
  // The map holds string_views into `prev`, which outlives it. Forms present only in `prev`
  // (deleted forms) are not reported.
  std::unordered_map<std::string_view, const Json*> before;
  for (const Json& form : prev.forms()) {
    const auto id = form.find("id");
    if (id != form.end() && id->is_string()) before.emplace(id->get_ref<const std::string&>(), &form);
  }
  std::vector<std::string> changed;
  for (const Json& form : next.forms()) {
    const std::string id = Str(form, "id");
    const auto held = before.find(id);
    if (held == before.end() || *held->second != form) changed.push_back(id);
  }
  return changed;
}

}  // namespace

// The last history entry is popped even when it fails to load; in that case nothing else changes.
// The current document moves to the redo stack. The return value lists the forms that differ after
// the swap.
std::vector<std::string> ProjectStore::Undo() {
  if (history_.empty()) return {};
  auto loaded = Load(history_.back());
  history_.pop_back();
  if (!loaded) return {};
  future_.push_back(Snapshot());
  // Undo ends the merge window: the next edit is a step of its own, even under the same key.
  last_key_.clear();
  std::vector<std::string> changed = ChangedForms(project_, *loaded);
  ReplaceDocument(std::move(*loaded));
  // The restored document is marked dirty and restamped, so it never compares equal to the one
  // that was undone.
  MarkDirty();
  ReportAct(Act("history", {{"op", "undo"}}));
  return changed;
}

std::vector<std::string> ProjectStore::Redo() {
  if (future_.empty()) return {};
  auto loaded = Load(future_.back());
  future_.pop_back();
  if (!loaded) return {};
  history_.push_back(Snapshot());
  while (history_.size() > kHistoryLimit) history_.pop_front();
  last_key_.clear();
  std::vector<std::string> changed = ChangedForms(project_, *loaded);
  ReplaceDocument(std::move(*loaded));
  MarkDirty();
  ReportAct(Act("history", {{"op", "redo"}}));
  return changed;
}

// This is refused when the text does not load or the loaded document has no forms. Otherwise, the
// current document is always pushed as an undo step; record_history is not consulted here.
bool ProjectStore::RestoreSnapshot(std::string_view text) {
  auto loaded = Load(text);
  if (!loaded || loaded->forms().empty()) return false;
  history_.push_back(Snapshot());
  while (history_.size() > kHistoryLimit) history_.pop_front();
  future_.clear();
  last_key_.clear();
  ReplaceDocument(std::move(*loaded));
  MarkDirty();
  return true;
}

// Every change restamps updatedAt from the clock. EndGroup relies on this when it treats an equal
// snapshot as "nothing changed".
void ProjectStore::MarkDirty() {
  dirty_ = true;
  ++edit_seq_;
  project_.json()["updatedAt"] = context_.clock->NowMs();
  Notify();
}

// ---- selection ---------------------------------------------------------------------------------

void ProjectStore::Select(const Selection& selection) {
  // Selecting anything drops the multi-selection. An act is reported only for widgets, with an
  // empty type when the id is not found in any form.
  multi_.clear();
  selection_ = selection;
  Notify();
  if (selection.kind == Selection::Kind::Widget) {
    const Json* widget = FindWidgetAnywhere(selection.id);
    ReportAct(Act("select", {{"type", widget ? Str(*widget, "type") : ""}}));
  }
}

void ProjectStore::SelectForm() {
  multi_.clear();
  selection_ = Selection::Form();
  Notify();
}

// The first id becomes the primary selection and the rest go to multi_. Unlike Select, this does
// not notify listeners or report an act. An empty list selects the form.
void ProjectStore::SelectMany(const std::vector<std::string>& ids) {
  multi_.clear();
  if (ids.empty()) {
    selection_ = Selection::Form();
    return;
  }
  selection_ = Selection::Widget(ids.front());
  multi_.assign(ids.begin() + 1, ids.end());
}

bool ProjectStore::IsSelected(std::string_view id) const {
  if (selection_.kind == Selection::Kind::Widget && selection_.id == id) return true;
  return std::find(multi_.begin(), multi_.end(), id) != multi_.end();
}

void ProjectStore::SetActiveForm(std::string_view form_id) {
  const Json* form = project_.FindForm(form_id);
  // An unknown id, or the form already active, changes nothing and notifies no one.
  if (!form || Str(ActiveForm(), "id") == form_id) return;
  active_form_id_ = std::string(form_id);
  multi_.clear();
  selection_ = Selection::Form();
  Notify();
  ReportAct(Act("form", {{"op", "switch"}, {"name", Str(*form, "name")}}));
}

// A selected widget found in another form pulls the active form there. A widget found nowhere
// resets the selection to the form.
void ProjectStore::FixSelection() {
  if (selection_.kind == Selection::Kind::Widget) {
    size_t index = 0;
    if (FindWidgetAnywhere(selection_.id, &index)) {
      active_form_id_ = Str(project_.forms()[index], "id");
    } else {
      selection_ = Selection::Form();
      multi_.clear();
    }
  }
  // An active id that no longer names a form falls back to the first form, or to empty when there
  // are none.
  if (!project_.FindForm(active_form_id_)) {
    const Json& forms = project_.forms();
    active_form_id_ = forms.empty() ? "" : Str(forms.front(), "id");
  }
}

void ProjectStore::SelectEntryForm() {
  const Json* entry = project_.EntryForm();
  // Without an entry form the id is empty, and ActiveForm then resolves to the first form or the
  // console form.
  active_form_id_ = entry ? Str(*entry, "id") : "";
  selection_ = Selection::Form();
  multi_.clear();
}

}  // namespace kelo::project
