// The one table of project commands. It drives dispatch, `help`, `schema` and the "did you
// mean" answers; handlers live in the cmd_*.cpp files.
#include "kelo/commands/command_table.hpp"

#include "handlers.hpp"

namespace kelo::commands {
namespace {

namespace h = handlers;

// Type tags that each FlagSpec carries as its second member, here and in CommonFlags. They are
// spelled as JSON type names, so the flag's expected kind sits in the same row that help and
// schema are built from.
constexpr std::string_view S = "string";
constexpr std::string_view N = "number";
constexpr std::string_view B = "boolean";

// Builds a whole row for a drama-project command. It has no flags, a note that the command is for
// drama projects only in the slot other rows use for output keys, an empty example, true for the
// boolean and AvgCommand as handler. Every avg.* row therefore goes to that one handler.
#define KELO_AVG(name, usage, summary) \
  {name, usage, summary, {}, "（短剧工程专用）", "", true, &h::AvgCommand}
// The same pattern as KELO_AVG for web-service commands: no flags, a web-service-only note in the
// output-keys slot, an empty example, true, and ApiCommand as the shared handler of every api.*
// row.
#define KELO_API(name, usage, summary) \
  {name, usage, summary, {}, "（Web 服务工程专用）", "", true, &h::ApiCommand}

// Each row holds, in order: the dotted name, a usage line, a summary, the flags, the output keys
// joined with " / ", an example (which may be empty), a boolean, and the handler. In a flag, the
// fourth member is set on flags such as --widget and --id. The fifth is set only on --prop, which
// the descriptions call repeatable. The sixth lists allowed values split by "|".
const std::vector<ProjectCommand>& Rows() {
  // A function-local static is built once, on first use, and the language makes that
  // initialization thread-safe. The vector then lives until exit, so the span from CommandTable
  // and the pointers from FindCommand stay valid.
  static const std::vector<ProjectCommand> rows = {
      // ---- project
      {"version", "kelo version", "显示命令集版本", {}, "version / name / node", "kelo version", false, &h::Version},
      {"schema", "kelo schema [--cmd widget.add]", "输出机器可读的命令清单（给脚本和 AI 用）",
       {{"--cmd", S, "只看这一条命令"}}, "version / common / commands", "kelo schema --cmd widget.add", false,
       &h::SchemaCmd},
      {"help", "kelo help [命令或分组 | fun [函数名或控件类型]] [--text]", "显示帮助；kelo help fun 看运行时函数",
       {{"--cmd", S, "命令名或分组名"}, {"--text", B, "输出纯文本（在终端里默认如此）"}}, "text", "kelo help fun set_text",
       false, &h::Help},
      {"new", "kelo new --path D:/work/Demo [--template login] [--runtime tk] [--name 演示] [--title 标题]",
       "按模板新建一个工程并生成代码",
       {{"--path", S, "工程目录（也可以直接写在 new 后面）", true},
        {"--name", S, "工程名（缺省：目录名）"},
        {"--template", S, "模板 id（kelo template list 查看），缺省 blank"},
        {"--runtime", S, "tk（默认）/ console / avg / fastapi", false, false, "tk|console|avg|fastapi"},
        {"--title", S, "程序标题"}},
       "dir / name / title / runtime / entry / forms / variables / theme", "kelo new Demo --template login", true,
       &h::New},
      {"info", "kelo info", "工程概况：窗体、变量、皮肤和文件", {},
       "dir / name / title / runtime / entry / console / forms / variables / theme / files", "kelo info", false,
       &h::Info},
      {"get", "kelo get", "输出整个工程文档（内存中的，默认值已补齐）", {}, "dir / project", "kelo get", false, &h::Get},
      {"save", "kelo save [--target tk|web|console]", "重新生成代码并保存",
       {{"--target", S, "生成哪套代码：tk / web / console", false, false, "tk|web|console"}}, "dir / target / files", "kelo save", false, &h::Save},
      {"build", "kelo build [--out D:/out] [--target tk|web|console]", "生成代码；给 --out 时写到那个目录（不含工程文件）",
       {{"--out", S, "输出目录"}, {"--target", S, "生成哪套代码：tk / web / console", false, false, "tk|web|console"}}, "dir / out / target / files",
       "kelo build --out ./dist_src", false, &h::Build},
      {"run", "kelo run [--timeout 20] [--entry main.py] [--python python3] [--stdin 文本]",
       "保存后用 Python 运行工程，收集输出（只在命令行可用）",
       {{"--python", S, "解释器路径（缺省：$KELO_PYTHON 或系统 Python）"},
        {"--timeout", N, "最多运行多少秒，默认 20"},
        {"--entry", S, "入口文件，默认 main.py"},
        {"--stdin", S, "写给程序标准输入的文本"}},
       "python / entry / exit / stdout / stderr / ms / timeout", "kelo run --timeout 5", false, &h::Run},
      {"check", "kelo check [--style] [--python python3]", "静态检查：重名、父控件、函数名、语法错误、引用了不存在的控件",
       {{"--style", B, "也提示不符合默认命名（前缀 + 序号）的控件名"},
        {"--python", S, "检查语法用的解释器（缺省：$KELO_PYTHON 或系统 Python）"}},
       "ok / errors / warnings", "kelo check", false, &h::Check},
      {"batch", "kelo batch --file ops.json | --json '[...]' [--stop-on-error]",
       "一次执行多条命令，全部成功才保存（只在命令行可用）",
       {{"--file", S, "JSON 文件（命令数组）"},
        {"--json", S, "JSON 文本，或 - 读标准输入"},
        {"--stop-on-error", B, "遇到第一个失败就停"}},
       "ok / failed / total / results", R"(kelo batch --json '[{"cmd":"form.add","name":"Form2"}]')", false,
       &h::Batch},

      // ---- forms
      {"form.list", "kelo form list", "列出窗体", {}, "entry / forms", "kelo form list", false, &h::FormList},
      {"form.get", "kelo form get [--form Form1]", "查看一个窗体", {{"--form", S, "窗体名或 id（缺省：当前窗体）"}},
       "form 记录", "kelo form get --form Form1", false, &h::FormGet},
      {"form.add", "kelo form add [--name Login] [--title 登录] [--width 400 --height 300] [--bg #ffffff]",
       "新建窗体",
       {{"--name", S, "窗体名（缺省 Form1、Form2…）"},
        {"--title", S, "标题"},
        {"--width", N, "宽，至少 200"},
        {"--height", N, "高，至少 150"},
        {"--bg", S, "背景色"}},
       "form 记录", "kelo form add --name Login --title 登录", true, &h::FormAdd},
      {"form.set", "kelo form set [--form Form1] [--name 新名] [--title 标题] [--width 800] [--height 600] ...",
       "修改窗体属性（一次修改算一步撤销）",
       {{"--form", S, "窗体名或 id"},
        {"--name", S, "新名字"},
        {"--title", S, "标题"},
        {"--width", N, "宽，至少 200"},
        {"--height", N, "高，至少 150"},
        {"--bg", S, "背景色"},
        {"--resizable", B, "可调整大小"},
        {"--topmost", B, "窗口置顶"},
        {"--esc-close", B, "按 Esc 关闭"},
        {"--locked", B, "设计器里锁定"},
        {"--menu", S, "菜单 JSON（@文件 或 - 读标准输入）"}},
       "form 记录 / warnings", "kelo form set --form Form1 --title 主窗口 --width 800", true, &h::FormSet},
      {"form.delete", "kelo form delete --form Form2", "删除窗体（至少留一个）", {{"--form", S, "窗体名或 id"}},
       "deleted / forms / warnings", "kelo form delete --form Form2", true, &h::FormDelete},
      {"form.entry", "kelo form entry --form Login", "设为启动窗体", {{"--form", S, "窗体名或 id"}}, "entry",
       "kelo form entry --form Login", true, &h::FormEntry},

      // ---- widgets
      {"widget.types", "kelo widget types [--type Button]", "控件类型目录", {{"--type", S, "只看这一种"}}, "types",
       "kelo widget types --type Button", false, &h::WidgetTypes},
      {"widget.list", "kelo widget list [--form Form1] [--props] [--events]", "列出控件",
       {{"--form", S, "只看这个窗体"}, {"--props", B, "带上属性"}, {"--events", B, "带上事件"}}, "widgets",
       "kelo widget list --form Form1 --props", false, &h::WidgetList},
      {"widget.get", "kelo widget get --widget Button1 [--form Form1]", "查看一个控件（含属性表和可绑定事件）",
       {{"--widget", S, "控件名或 id"}, {"--form", S, "窗体名或 id"}}, "widget 记录 / propSchema / events / eventKeys",
       "kelo widget get --widget Button1", false, &h::WidgetGet},
      {"widget.add",
       "kelo widget add --type Label [--form Form1] [--text 你好] [--x 20 --y 20 --w 200 --h 30]",
       "添加控件",
       {{"--type", S, "控件类型（也可以直接写在 add 后面）", true},
        {"--form", S, "窗体名或 id"},
        {"--name", S, "控件名"},
        {"--x", N, "x"},
        {"--y", N, "y"},
        {"--w", N, "宽"},
        {"--h", N, "高"},
        {"--parent", S, "放进哪个容器"},
        {"--text", S, "文字（等于 --prop text=…）"},
        {"--prop", S, "属性 键=值，可重复", false, true}},
       "widget 记录 / warnings", "kelo widget add --type Button --text 确定 --x 20 --y 60", true, &h::WidgetAdd},
      {"widget.set", "kelo widget set --widget Button1 [--x 10] [--text 新文字] [--prop fontSize=14]",
       "修改控件位置、大小、父容器、名字和属性",
       {{"--widget", S, "控件名或 id", true},
        {"--form", S, "窗体名或 id"},
        {"--name", S, "新名字"},
        {"--x", N, "x"},
        {"--y", N, "y"},
        {"--w", N, "宽"},
        {"--h", N, "高"},
        {"--parent", S, "容器名（空值表示移到窗体顶层）"},
        {"--text", S, "文字"},
        {"--prop", S, "属性 键=值，可重复", false, true}},
       "widget 记录", "kelo widget set --widget Label1 --text 你好 --prop fontSize=14", true, &h::WidgetSet},
      {"widget.delete", "kelo widget delete --widget Frame1", "删除控件（连同里面的控件）",
       {{"--widget", S, "控件名或 id", true}, {"--form", S, "窗体名或 id"}}, "deleted / remaining",
       "kelo widget delete --widget Button2", true, &h::WidgetDelete},
      {"widget.dup", "kelo widget dup --widget Button1 [--dx 14 --dy 14] [--name 新名]", "复制控件（不带事件绑定）",
       {{"--widget", S, "控件名或 id", true},
        {"--form", S, "窗体名或 id"},
        {"--dx", N, "向右偏移，默认 14"},
        {"--dy", N, "向下偏移，默认 14"},
        {"--name", S, "副本的名字"}},
       "widget 记录", "kelo widget dup --widget Button1", true, &h::WidgetDup},
      {"widget.reorder", "kelo widget reorder --widget Label1 --mode front|back|up|down", "调整叠放次序",
       {{"--widget", S, "控件名或 id", true}, {"--form", S, "窗体名或 id"}, {"--mode", S, "front / back / up / down", true, false, "front|back|up|down"}},
       "order", "kelo widget reorder --widget Label1 --mode front", true, &h::WidgetReorder},
      {"widget.var.list", "kelo widget var list --widget Label1", "列出控件的元素变量",
       {{"--widget", S, "控件名或 id", true}}, "name / vars", "kelo widget var list --widget Label1", false,
       &h::WidgetVarList},
      {"widget.var.add", "kelo widget var add --widget Label1 [--name score] [--type int] [--value 0] [--map]",
       "给控件加一个元素变量",
       {{"--widget", S, "控件名或 id", true},
        {"--name", S, "变量名"},
        {"--type", S, "int / float / str / bool", false, false, "int|float|str|bool"},
        {"--value", S, "初始值"},
        {"--map", B, "赋值时同步显示到控件文字"}},
       "name / vars", "kelo widget var add --widget Label1 --name score --map", true, &h::WidgetVarAdd},
      {"widget.var.set", "kelo widget var set --widget Label1 --id <变量id> [--name n] [--type t] [--value v] [--map]",
       "修改元素变量",
       {{"--widget", S, "控件名或 id", true},
        {"--id", S, "变量 id（见 widget var list）", true},
        {"--name", S, "变量名"},
        {"--type", S, "int / float / str / bool", false, false, "int|float|str|bool"},
        {"--value", S, "初始值"},
        {"--map", B, "同步显示到控件文字"}},
       "name / vars", "", true, &h::WidgetVarSet},
      {"widget.var.delete", "kelo widget var delete --widget Label1 --id <变量id>", "删除元素变量",
       {{"--widget", S, "控件名或 id", true}, {"--id", S, "变量 id", true}}, "name / vars", "", true,
       &h::WidgetVarDelete},

      // ---- events
      {"event.list", "kelo event list [--form Form1] [--widget Button1] [--keys]", "列出事件绑定",
       {{"--form", S, "窗体名或 id"}, {"--widget", S, "控件名或 id"}, {"--keys", B, "带上每种控件可绑定的事件键"}},
       "events / formEvents", "kelo event list --keys", false, &h::EventList},
      {"event.bind", "kelo event bind --widget Button1 --key click [--fn on_ok]",
       "绑定事件（保存时自动补函数骨架）",
       {{"--widget", S, "控件名或 id", true}, {"--key", S, "事件键，如 click", true}, {"--fn", S, "函数名（缺省：控件名_事件键）"}},
       "widget / key / fn / events / warnings", "kelo event bind --widget Button1 --key click", true,
       &h::EventBind},
      {"event.unbind", "kelo event unbind --widget Button1 --key click", "解除绑定（函数代码留在文件里）",
       {{"--widget", S, "控件名或 id", true}, {"--key", S, "事件键", true}}, "widget / events",
       "kelo event unbind --widget Button1 --key click", true, &h::EventUnbind},
      {"event.set", "kelo event set --widget Button1 --key click --fn on_ok", "把事件改绑到指定函数名",
       {{"--widget", S, "控件名或 id", true}, {"--key", S, "事件键", true}, {"--fn", S, "函数名", true}},
       "widget / events", "kelo event set --widget Button1 --key click --fn on_ok", true, &h::EventSet},

      // ---- variables
      {"var.list", "kelo var list", "列出工程变量", {}, "vars", "kelo var list", false, &h::VarList},
      {"var.add", "kelo var add [--name score] [--type int|float|str|bool|list] [--value 0] [--comment 说明]",
       "添加工程变量",
       {{"--name", S, "变量名"}, {"--type", S, "int / float / str / bool / list", false, false, "int|float|str|bool|list"}, {"--value", S, "初始值"}, {"--comment", S, "注释"}},
       "vars", "kelo var add --name score --type int --value 0", true, &h::VarAdd},
      {"var.set", "kelo var set --name score [--new-name total] [--type int] [--value 10] [--comment 说明]",
       "修改工程变量",
       {{"--name", S, "变量名或 id", true},
        {"--new-name", S, "新名字"},
        {"--type", S, "int / float / str / bool / list", false, false, "int|float|str|bool|list"},
        {"--value", S, "初始值"},
        {"--comment", S, "注释"}},
       "vars", "kelo var set --name score --value 10", true, &h::VarSet},
      {"var.delete", "kelo var delete --name score", "删除工程变量", {{"--name", S, "变量名或 id", true}}, "vars",
       "kelo var delete --name score", true, &h::VarDelete},

      // ---- theme
      {"theme.get", "kelo theme get", "查看工程皮肤", {}, "theme", "kelo theme get", false, &h::ThemeGet},
      {"theme.set", "kelo theme set [--skin ocean] [--primary #1f6fd0] [--bg ...] [--recolor]", "换皮肤或改配色",
       {{"--skin", S, "内置皮肤 id（kelo theme skins）"},
        {"--primary", S, "主色"},
        {"--bg", S, "窗体背景"},
        {"--fg", S, "文字颜色"},
        {"--surface", S, "控件底色"},
        {"--font", S, "字体"},
        {"--font-size", N, "字号"},
        {"--recolor", B, "同时重刷现有控件（你改过的颜色会保留）"}},
       "theme", "kelo theme set --skin ocean --recolor", true, &h::ThemeSet},
      {"theme.skins", "kelo theme skins", "内置皮肤列表", {}, "skins", "kelo theme skins", false, &h::ThemeSkins},

      // ---- files
      {"file.list", "kelo file list [--rel Resources]", "列出工程目录里的文件", {{"--rel", S, "子目录（相对路径）"}},
       "rel / entries", "kelo file list --rel Resources", false, &h::FileList},
      {"file.read", "kelo file read --rel Form1_cmd.py", "读一个文本文件", {{"--rel", S, "相对路径", true}},
       "rel / bytes / content", "kelo file read --rel main.py", false, &h::FileRead},
      {"file.write", "kelo file write --rel notes.txt (--content 文本 | --from 本地文件 | 管道输入) [--append]",
       "写一个文本文件",
       {{"--rel", S, "相对路径", true},
        {"--content", S, "内容"},
        {"--from", S, "从本地文件读内容（- 读标准输入）"},
        {"--append", B, "追加到末尾"}},
       "rel / bytes", "kelo file write --rel notes.txt --content 你好", false, &h::FileWrite},
      {"file.delete", "kelo file delete --rel old.txt", "删除文件或空目录", {{"--rel", S, "相对路径", true}},
       "rel / deleted", "kelo file delete --rel old.txt", false, &h::FileDelete},

      // ---- templates
      {"template.list", "kelo template list", "工程模板列表", {}, "templates", "kelo template list", false,
       &h::TemplateList},
      {"template.show", "kelo template show --id login", "预览模板会建出什么（不写盘）", {{"--id", S, "模板 id", true}},
       "id / name / desc / runtime / forms / events / variables", "kelo template show --id calc", false,
       &h::TemplateShow},

      // ---- web-service projects
      KELO_API("api.list", "kelo api list", "列出接口"),
      KELO_API("api.add", "kelo api add ...", "添加接口"),
      KELO_API("api.set", "kelo api set ...", "修改接口"),
      KELO_API("api.delete", "kelo api delete ...", "删除接口"),

      // ---- drama projects
      KELO_AVG("avg.info", "kelo avg info", "短剧概况"),
      KELO_AVG("avg.chapter.list", "kelo avg chapter list", "列出章节"),
      KELO_AVG("avg.chapter.add", "kelo avg chapter add ...", "添加章节"),
      KELO_AVG("avg.chapter.rename", "kelo avg chapter rename ...", "章节改名"),
      KELO_AVG("avg.chapter.delete", "kelo avg chapter delete ...", "删除章节"),
      KELO_AVG("avg.chapter.use", "kelo avg chapter use ...", "切换当前章节"),
      KELO_AVG("avg.chapter.start", "kelo avg chapter start ...", "设为开始章节"),
      KELO_AVG("avg.clip.list", "kelo avg clip list", "列出片段"),
      KELO_AVG("avg.clip.add", "kelo avg clip add ...", "添加片段"),
      KELO_AVG("avg.clip.set", "kelo avg clip set ...", "修改片段"),
      KELO_AVG("avg.clip.delete", "kelo avg clip delete ...", "删除片段"),
      KELO_AVG("avg.clip.link", "kelo avg clip link ...", "连接片段"),
      KELO_AVG("avg.clip.unlink", "kelo avg clip unlink ...", "断开片段"),
      KELO_AVG("avg.clip.first", "kelo avg clip first ...", "设为章节开头"),
      KELO_AVG("avg.clip.layout", "kelo avg clip layout", "整理片段布局"),
      KELO_AVG("avg.choice.list", "kelo avg choice list ...", "列出选项"),
      KELO_AVG("avg.choice.add", "kelo avg choice add ...", "添加选项"),
      KELO_AVG("avg.choice.clear", "kelo avg choice clear ...", "清空选项"),
      KELO_AVG("avg.var.list", "kelo avg var list", "列出剧情变量"),
      KELO_AVG("avg.var.add", "kelo avg var add ...", "添加剧情变量"),
      KELO_AVG("avg.var.delete", "kelo avg var delete ...", "删除剧情变量"),
      KELO_AVG("avg.dialog.list", "kelo avg dialog list", "列出对话框样式"),
      KELO_AVG("avg.dialog.set", "kelo avg dialog set ...", "修改对话框样式"),
      KELO_AVG("avg.story.write", "kelo avg story write ...", "按剧本写入片段"),
  };
  // The same vector is returned on every call. Table order is the order callers iterate in.
  return rows;
}

#undef KELO_AVG
#undef KELO_API

}  // namespace

// A read-only view of the whole table in the order written. It stays valid for the life of the
// program.
std::span<const ProjectCommand> CommandTable() { return Rows(); }

// Does a linear, exact and case-sensitive match on the dotted name. For example, "form.add" is
// found, while "form add" or "Form.add" gives nullptr, which the caller must handle. If two rows
// ever shared a name, the first would win.
const ProjectCommand* FindCommand(std::string_view name) {
  for (const ProjectCommand& row : Rows()) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// Returns the full names of the rows under a top-level group in table order. For example, "var"
// gives var.list, var.add, var.set and var.delete, and "avg" gives every avg.* row.
std::vector<std::string> GroupMembers(std::string_view group) {
  std::vector<std::string> members;
  // An empty or dotted group gives an empty list. So "widget.var" finds nothing, even though
  // widget.var.* rows exist.
  if (group.empty() || group.find('.') != std::string_view::npos) return members;
  // The trailing dot keeps "var" from matching a name like "variant.x". Matching from the start
  // keeps it off "widget.var.list".
  const std::string prefix = std::string(group) + ".";
  for (const ProjectCommand& row : Rows()) {
    // A nested name counts too: "widget" also collects widget.var.list and the other widget.var.*
    // rows.
    if (row.name.starts_with(prefix)) members.emplace_back(row.name);
  }
  return members;
}

// Flags shared by every command, kept apart from the per-row lists. --lang only accepts zh or en,
// by its allowed-values member.
std::span<const FlagSpec> CommonFlags() {
  // A static array, so the returned span never dangles.
  static const FlagSpec flags[] = {
      {"--dir", S, "工程目录（缺省：$KELO_PROJECT 或当前目录）"},
      {"--no-save", B, "只改内存不写盘（预览用）"},
      {"--lang", S, "生成代码的语言：zh / en（缺省：用户设置里的界面语言，没有设置时 zh）", false, false, "zh|en"},
  };
  return flags;
}

}  // namespace kelo::commands
