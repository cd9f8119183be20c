#pragma once

// The editing session over one open project and the only writer of its document. Every change,
// from the design surface, the panels, the assistant or a project command, is one operation
// here: it records undo history, marks the document dirty, notifies change listeners and reports
// an activity record for lessons. Saving generates the project's files and writes them, with the
// project file last, in one `Fs::WriteProject` call.
//
// The store reaches files only through `Fs` and time only through `Clock`, so it runs the same
// in the host, in the command line and in tests (over `MemoryFs` and a `FixedClock`). It has no
// locks: all access happens on one thread.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/clock.hpp"
#include "kelo/common/fs.hpp"
#include "kelo/common/json.hpp"
#include "kelo/common/random.hpp"
#include "kelo/common/result.hpp"
#include "kelo/common/text.hpp"
#include "kelo/project/disk_guard.hpp"
#include "kelo/project/document.hpp"
#include "kelo/project/editor_memo.hpp"

namespace kelo::project {

//! Undo history limits: at most this many snapshots, and edits under one key closer together
//! than the merge window join one step.
inline constexpr size_t kHistoryLimit = 100;
inline constexpr int64_t kMergeWindowMs = 800;

//! Failure codes of opening and creating (the launcher turns them into messages).
inline constexpr std::string_view kNotProject = "NOT_PROJECT";
inline constexpr std::string_view kBadName = "BAD_NAME";
inline constexpr std::string_view kExists = "EXISTS";
inline constexpr std::string_view kLegacySameDir = "LEGACY_SAME_DIR";
//! `rebuild` refuses a folder that holds files but is not a Kelo project.
inline constexpr std::string_view kNotEmpty = "NOT_EMPTY";

//! The id, name and title of the pseudo-form of console projects (no forms).
inline constexpr std::string_view kConsoleFormId = "__console__";

//! What is selected: the active form itself, or one widget of it (the primary selection).
struct Selection {
  enum class Kind { Form, Widget };
  Kind kind = Kind::Form;
  std::string id;  //!< widget id for Kind::Widget

  static Selection Form() { return {}; }
  static Selection Widget(std::string widget_id) { return {Kind::Widget, std::move(widget_id)}; }
  bool operator==(const Selection&) const = default;
};

//! Stacking moves among siblings.
enum class ReorderMode { Front, Back, Up, Down };
std::optional<ReorderMode> ParseReorderMode(std::string_view text);
std::string_view ReorderModeName(ReorderMode mode);

//! What the store reaches outside itself. All three must outlive the store.
struct StoreContext {
  Fs* fs = nullptr;
  const Clock* clock = nullptr;
  Random* random = nullptr;
  //! Language of generated header comments and handler docstrings.
  text::Lang lang = text::Lang::Zh;
  //! False for a store that lives for one command (the command line): it keeps no undo history,
  //! which nobody could use, and saves the snapshot each edit would cost.
  bool record_history = true;
  //! Names the build of the program that generates code. When set, a save records which inputs
  //! each form module was generated from (`kBuildRecordFile`), and a later save by the same
  //! build takes a form module whose inputs and file are unchanged from disk instead of
  //! generating it again. Empty: no record is read or written.
  std::string generator_stamp{};
};

class ProjectStore {
 public:
  using Listener = std::function<void()>;
  //! Receives one activity record (`k` plus fields by kind, values as text; `copy` of an "add"
  //! record is an object). Lessons and recorded guides consume these.
  using ActListener = std::function<void(const Json& act)>;
  using Unsubscribe = std::function<void()>;

  //! A store over a document already in memory (drama import, tests). The entry form is active
  //! and selected; history is empty; the document is clean.
  ProjectStore(Project project, std::string dir, StoreContext context);
  ProjectStore(const ProjectStore&) = delete;
  ProjectStore& operator=(const ProjectStore&) = delete;

  // ---- construction --------------------------------------------------------------------------

  //! Opens the project in `dir`: "NOT_PROJECT" when it has no readable project file, the load
  //! error when the file is not a project. The editor memo is read too.
  static Result<std::unique_ptr<ProjectStore>> Open(std::string_view dir, StoreContext context);
  //! Creates "<parent>/<cleaned name>" from a template and saves it ("BAD_NAME", "EXISTS").
  static Result<std::unique_ptr<ProjectStore>> Create(std::string_view name, std::string_view parent,
                                                      std::string_view template_id,
                                                      std::string_view runtime, StoreContext context);
  //! Creates the project in `folder` itself (the project folder; "EXISTS" when it exists),
  //! named `name` ("BAD_NAME" when nothing is left of it as a folder name).
  static Result<std::unique_ptr<ProjectStore>> CreateAt(std::string_view name, std::string_view folder,
                                                        std::string_view template_id,
                                                        std::string_view runtime, StoreContext context);
  //! Builds a template into an existing folder, which must be empty or a Kelo project
  //! ("NOT_EMPTY" otherwise): every top-level entry but BackUp is removed before the save.
  static Result<std::unique_ptr<ProjectStore>> Rebuild(std::string_view name, std::string_view folder,
                                                       std::string_view template_id,
                                                       std::string_view runtime, StoreContext context);
  //! The folder an old-generation project is converted into: beside `source`, the first free of
  //! "<name>_Kelo2", "<name>_Kelo2_2" … "<name>_Kelo2_49", else "<name>_Kelo2_<ms>".
  static std::string LegacyTargetDir(Fs& fs, const Clock& clock, std::string_view source);
  //! "<dir>/.kelo-ui.json".
  static std::string UiMemoPath(std::string_view dir);

  // ---- state ---------------------------------------------------------------------------------

  const Project& project() const { return project_; }
  const std::string& dir() const { return dir_; }
  bool dirty() const { return dirty_; }
  //! Counts every change notification; the UI asks for the state when its copy is older.
  uint64_t revision() const { return revision_; }
  const Selection& selection() const { return selection_; }
  const std::vector<std::string>& multi() const { return multi_; }
  const std::string& active_form_id() const { return active_form_id_; }
  const std::string& stale_main_module() const { return stale_main_module_; }
  const std::vector<std::string>& pending_form_drops() const { return pending_form_drops_; }
  const std::optional<EditorMemo>& editor_memo() const { return editor_memo_; }
  text::Lang lang() const { return context_.lang; }
  //! Set when a project was created but its code could not be generated yet (a runtime whose
  //! generator or runtime module is not part of this build): the reason; the project file and
  //! the template's files are written, and the document stays dirty.
  const std::string& creation_warning() const { return creation_warning_; }
  void set_lang(text::Lang lang) { context_.lang = lang; }
  Fs& fs() const { return *context_.fs; }
  const Clock& clock() const { return *context_.clock; }

  //! The active form, else the first, else the console pseudo-form.
  const Json& ActiveForm() const;
  bool IsConsole() const;
  bool IsWebService() const;
  std::string Runtime() const { return project_.Runtime(); }
  //! The widget of a widget selection on the active form, or null.
  const Json* SelectedWidget() const;
  //! Names of all widgets of all forms.
  std::vector<std::string> AllNames() const;
  //! Project variable names, then every widget variable name of every form.
  std::vector<std::string> AllDataNames() const;
  //! The primary widget id and the `multi` ids; empty for a form selection.
  std::vector<std::string> SelectedIds() const;
  Json Theme() const;
  int BreakpointCount() const;

  //! The widget with that id on any form, and the index of its form; null when there is none.
  const Json* FindWidgetAnywhere(std::string_view id, size_t* form_index = nullptr) const;

  // ---- notifications -------------------------------------------------------------------------

  Unsubscribe Subscribe(Listener listener);
  void Notify();
  Unsubscribe OnAct(ActListener listener);
  //! Calls each activity listener; exceptions they throw are ignored.
  void ReportAct(const Json& act);

  // ---- history -------------------------------------------------------------------------------

  //! Called before every undoable change. A non-empty key equal to the last one within the
  //! merge window joins the previous step; otherwise the document is pushed (at most 100 kept)
  //! and the redo stack is emptied.
  void BeginEdit(std::string_view key = {});
  size_t HistoryMark() const { return history_.size(); }
  //! Cuts history back to `mark`, pushes `snapshot` when given, empties redo and ends merging:
  //! a batch of edits undoes in one step.
  void HistorySquash(size_t mark, const std::optional<std::string>& snapshot);
  //! Starts a group: the edits until `EndGroup` record no steps of their own (one call of an
  //! outside tool undoes as a whole). Groups do not nest; a second start is ignored.
  void BeginGroup();
  //! Ends the group. With `keep`, a document that changed becomes one undo step (redo emptied);
  //! without, the document goes back to what it was at `BeginGroup`, clean again if it was, and
  //! history and redo stay as they were.
  void EndGroup(bool keep);
  bool InGroup() const { return group_before_.has_value(); }
  bool CanUndo() const { return !history_.empty(); }
  bool CanRedo() const { return !future_.empty(); }
  //! Undo and redo answer the ids of the forms whose content the step changed (forms it brought
  //! back included; forms it took away are simply gone from the form list).
  std::vector<std::string> Undo();
  std::vector<std::string> Redo();
  //! Replaces the document by a snapshot text as an undoable step; false (nothing changed) when
  //! the text does not load or has no forms.
  bool RestoreSnapshot(std::string_view text);
  //! The document as a history snapshot text.
  std::string Snapshot() const;
  void MarkDirty();
  size_t HistorySize() const { return history_.size(); }
  size_t FutureSize() const { return future_.size(); }

  // ---- selection -----------------------------------------------------------------------------

  void Select(const Selection& selection);
  void SelectForm();
  void SelectMany(const std::vector<std::string>& ids);
  bool IsSelected(std::string_view id) const;
  void SetActiveForm(std::string_view form_id);
  void FixSelection();

  // ---- widgets (on the active form) ----------------------------------------------------------

  //! A new widget of a catalog type at (x, y) under `parent_id`; null for an unknown type.
  const Json* AddWidget(std::string_view type, double x, double y,
                        const std::optional<std::string>& parent_id = std::nullopt);
  //! The active form becomes at least 200 × 150 and holds only the preset's widgets.
  void ApplyPreset(double width, double height, const Json& items);
  //! Copies the patch's fields onto the widget (history key "geom" by default).
  void UpdateWidget(std::string_view id, const Json& patch, std::string_view key = {});
  //! Sets the size without history; false when nothing changed.
  bool FitWidgetSize(std::string_view id, double w, double h);
  void SetProp(std::string_view id, std::string_view key, const Json& value);
  void RenameWidget(std::string_view id, std::string_view new_name);
  void DeleteWidget(std::string_view id);
  void DeleteSelected();
  const Json* DuplicateWidget(std::string_view id);
  //! Copies the widget and its descendants with fresh ids and names, offset by (dx, dy).
  const Json* DuplicateSubtree(std::string_view id, double dx = 0, double dy = 0,
                               std::string_view how = "menu");
  size_t CopyWidget(std::string_view id);
  size_t CutWidget(std::string_view id);
  bool HasClipboard() const { return !clipboard_.empty(); }
  const Json* PasteClipboard(const std::optional<std::string>& parent_id = std::nullopt);
  bool CanReorder(std::string_view id, ReorderMode mode) const;
  void ReorderWidget(std::string_view id, ReorderMode mode);
  void BringToFront(std::string_view id) { ReorderWidget(id, ReorderMode::Front); }
  //! One widget's place after a drag: pixels relative to `parent_id` (the current parent when
  //! absent; empty for the form). `w`/`h` absent keep the size.
  struct WidgetMove {
    std::string id;
    double x = 0;
    double y = 0;
    std::optional<double> w;
    std::optional<double> h;
    std::optional<std::string> parent_id;
  };
  //! Moves, resizes and re-parents widgets of the active form as one undo step (merged with the
  //! previous step under a non-empty `key`). Each axis keeps its mode (pixels or a fraction of
  //! the new parent); sizes are at least 8; positions at least 0. A re-parent into a widget that
  //! is not a container, is missing, or lies inside the moved widget is ignored (the widget only
  //! moves). Answers the number of widgets that changed.
  size_t MoveWidgets(const std::vector<WidgetMove>& moves, std::string_view key = {});
  //! Sets a property as the property panel does: then a text-fitting type whose size is in
  //! pixels grows to fit its text (a font change takes the fitted size exactly), in the same step.
  void ApplyProp(std::string_view id, std::string_view key, const Json& value);
  //! Keeps a top-level status bar along the bottom edge of its form, full width.
  static void PinStatusBar(Json& widget, const Json& form);

  // ---- variables -----------------------------------------------------------------------------

  const Json& AddVar();
  void UpdateVar(std::string_view id, const Json& patch, std::string_view key = {});
  void DeleteVar(std::string_view id);
  const Json* AddWidgetVar(std::string_view widget_id);
  void UpdateWidgetVar(std::string_view widget_id, std::string_view var_id, const Json& patch,
                       std::string_view key = {});
  void DeleteWidgetVar(std::string_view widget_id, std::string_view var_id);
  //! Replaces a widget's variables by `rows` ({id?, name, type, value, comment, mapToText}) as
  //! one step: rows with the id of an existing variable update it, others are added with fresh
  //! ids, variables without a row are deleted. Names are cleaned as `UpdateWidgetVar` cleans
  //! them. False for an unknown widget; no step when nothing changes.
  bool SetWidgetVars(std::string_view widget_id, const Json& rows);

  // ---- events --------------------------------------------------------------------------------

  //! Binds a widget event to its handler (the existing name or "<widget>_<key>"); the name, or
  //! empty for an unknown widget.
  std::string BindEvent(std::string_view widget_id, std::string_view key);
  void SetEvent(std::string_view widget_id, std::string_view key, std::string_view name);
  void UnbindEvent(std::string_view widget_id, std::string_view key);
  std::string BindFormEvent(std::string_view key);
  void UnbindFormEvent(std::string_view key);

  // ---- forms ---------------------------------------------------------------------------------

  const Json& AddForm(std::string_view name);
  //! Refused (false) for the last form. The form's generated files are removed at the next save;
  //! its handler file is kept.
  bool DeleteForm(std::string_view id);
  //! Copies the patch onto the active form (a null removes the field). A new name whose module file would collide
  //! (ignoring case) with another form's is refused and nothing changes.
  Result<void> UpdateForm(const Json& patch, std::string_view key = {});
  void SetEntryForm(std::string_view id);

  // ---- project-wide --------------------------------------------------------------------------

  void SetRuntime(std::string_view value);
  //! Sets the program title, and the entry form's title with it (undoable).
  void SetTitle(std::string_view title);
  //! Reskins the project; with `recolor` widgets that still wear the old theme's colours are
  //! repainted (colours the user chose stay). Form backgrounds always follow.
  void ApplyTheme(std::string_view skin_id, const Json& overrides = Json::object(), bool recolor = true);
  void PatchTheme(const Json& partial, bool recolor = false);
  std::vector<int> GetBreakpoints(std::string_view file) const;
  bool HasBreakpoint(std::string_view file, int line) const;
  void ToggleBreakpoint(std::string_view file, int line);
  void ClearBreakpoints();
  //! Stores lesson progress (with `at` = now), or removes it for null.
  void SetLesson(const Json& progress);
  void SetEditorMemo(const std::optional<EditorMemo>& memo) { editor_memo_ = memo; }
  std::optional<EditorMemo> ReadUiMemo() const;
  void WriteUiMemo(const std::optional<EditorMemo>& memo);

  // ---- files ---------------------------------------------------------------------------------

  //! Generates the files and writes them with the project file last, then removes files the new
  //! layout no longer uses. `runtime` overrides the project's for this save ("" keeps it).
  //! Nothing is written and the answer is "FOLDER_GONE" when the project folder has gone since
  //! it was read, "DISK_CHANGED" when another writer changed the project file (unless
  //! `overwrite`), "READ_ONLY" when the write failed because the folder takes no writes.
  Result<void> Save(std::string_view runtime = {}, bool overwrite = false);
  //! An unsaved edit of a user file from the code view: its new text, and the text the edit
  //! started from when known (then a change on disk since is caught).
  struct CodeWrite {
    std::string rel;
    std::string content;
    std::optional<std::string> base;
  };
  //! Writes the code view's edits, then saves: the same refusals as `Save`, with an edited file
  //! changed on disk since its edit began counting as "DISK_CHANGED" too. Nothing is written
  //! when refused.
  Result<void> SaveWithCode(const std::vector<CodeWrite>& code, bool overwrite = false);
  //! Saves the project into `folder` (missing or empty) and goes on there: the way out for
  //! work whose folder was deleted or takes no writes. The handler code still readable in the
  //! old folder goes along. "EXISTS" for a folder that holds files; on any failure the store
  //! stays where it was.
  Result<void> SaveAs(std::string_view folder);
  //! Compares the disk with what the store last read or wrote, and the code view's unsaved
  //! `edits` with the texts they started from.
  DiskReport CheckDisk(const std::vector<CodeEdit>& edits = {});
  //! The complete file list a save would write (project file last).
  struct OutputFile {
    std::string rel;
    std::string content;
    bool readonly = true;
  };
  Result<std::vector<OutputFile>> Generate(std::string_view runtime = {});
  //! Re-reads the project file: entry form active and selected, history emptied, clean.
  Result<void> Reload();
  //! The user-owned files' current texts (falling back to their stubs).
  std::map<std::string, std::string> CaptureUserCode();
  std::map<std::string, std::string> BlankUserCode();
  void RestoreUserCode(const std::map<std::string, std::string>& code);
  void EnsureResourceDir();
  //! Settings with this project first in `recentProjects` and `lastProjectDir` its parent.
  Json AddRecent(const Json& settings) const;

  //! The `encryptedRes` list (project-relative plain names of encrypted resources).
  std::vector<std::string> EncryptedRes() const;
  //! Adds and removes names of `encryptedRes`, which stays sorted without repeats. Not an undo
  //! step: the list follows files already changed on disk, which undo would not change back.
  //! False (and no change) when the list would stay as it is.
  bool UpdateEncryptedRes(const std::vector<std::string>& add, const std::vector<std::string>& remove);

  //! Widgets of the subtree rooted at `id` in form order (on the active form).
  std::vector<Json> CollectSubtree(std::string_view id) const;

 private:
  friend class StoreTestAccess;

  Json& ActiveFormMutable();
  Json* FindActiveWidget(std::string_view id);
  void ReplaceDocument(Project project);
  void SelectEntryForm();
  void PinAllStatusBars(Json& form);
  Json ThemedDefaults(std::string_view type) const;
  std::string FreshId();
  std::vector<Json> CopySubtree(const std::vector<Json>& source, const std::optional<std::string>& parent_id,
                                double dx, double dy, Json* parts);
  //! The user's handler texts for the next generation, and the main module name they were
  //! gathered for (the document is not changed).
  struct Gathered {
    std::map<std::string, std::string> texts;
    std::set<std::string> unreadable;
    std::string main_module;
    std::string stale_main_module;
  };
  Result<Gathered> GatherExistingTexts() const;
  //! The writing half of a save, over texts gathered when it began (`seq_at_start` is the edit
  //! count then: a later edit keeps the store dirty).
  // `project_file_as_known`: the project file on disk was just seen to be the one last read or
  // written, so its hash stands for its text.
  Result<void> SaveGathered(std::string_view runtime, uint64_t seq_at_start, Gathered gathered,
                            bool project_file_as_known);
  //! Form modules a save takes from disk, and the build record it writes (store_build_record.cpp).
  struct ModuleReuse;
  //! Generates with `fileModule` set to the current main module name (left set). With `reuse`,
  //! form modules unchanged since the recorded generation are taken from disk.
  Result<std::vector<OutputFile>> GenerateKeepingModule(std::string_view runtime, Gathered& gathered,
                                                       ModuleReuse* reuse = nullptr);
  void DropPendingForms();
  void RemoveOldLayout();
  void RemoveStaleFormFiles(const std::vector<OutputFile>& written);
  void QueueFormDrops(const std::string& module);
  static Result<std::unique_ptr<ProjectStore>> BuildFromTemplate(std::string_view name,
                                                                 std::string_view folder,
                                                                 std::string_view template_id,
                                                                 std::string_view runtime,
                                                                 StoreContext context);

  Project project_;
  std::string dir_;
  StoreContext context_;
  Selection selection_;
  std::vector<std::string> multi_;
  std::string active_form_id_;
  bool dirty_ = false;
  uint64_t revision_ = 0;
  //! Counts document changes; a save clears `dirty_` only when none arrived while it wrote.
  uint64_t edit_seq_ = 0;
  std::deque<std::string> history_;
  std::deque<std::string> future_;
  std::string last_key_;
  int64_t last_time_ = 0;
  //! The document at the start of an open group, and whether it was dirty then.
  std::optional<std::string> group_before_;
  bool group_was_dirty_ = false;
  std::string stale_main_module_;
  std::vector<Json> clipboard_;
  std::vector<std::string> pending_form_drops_;
  //! Form id → handler file it had at the last save, for forms renamed since.
  std::map<std::string, std::string> renamed_handlers_;
  std::optional<EditorMemo> editor_memo_;
  std::string creation_warning_;
  //! Content hash of the project file as last read or written; empty before either.
  std::optional<uint64_t> disk_hash_;
  //! Shared with the unsubscribe functions handed out, so that calling one after the store is
  //! gone does nothing.
  std::shared_ptr<std::map<uint64_t, Listener>> listeners_;
  std::shared_ptr<std::map<uint64_t, ActListener>> act_listeners_;
  uint64_t next_listener_id_ = 0;
};

}  // namespace kelo::project
