// Help text and the machine-readable schema, both made from the command table.
#include <string>

#include "kelo/commands/command_table.hpp"

namespace kelo::commands {
namespace {

// Pads with spaces up to `width`; text already at or past `width` still gets one space so columns
// never run together. For example, "new" at width 16 becomes 3 letters and 13 spaces, and a
// 20-letter name becomes 21 characters.
std::string Pad(std::string_view text, size_t width) {
  std::string out(text);
  out.append(out.size() < width ? width - out.size() : 1, ' ');
  return out;
}

// The group is the part of the name before the first dot, so "widget.set" is in group "widget";
// every name without a dot falls into one fixed default group.
std::string GroupOf(std::string_view name) {
  const size_t dot = name.find('.');
  return dot == std::string_view::npos ? "工程" : std::string(name.substr(0, dot));
}

// Lists, in table order, each command whose group equals `group`, one indented line per command
// with its name padded to 16 columns before the summary.
std::string CommandLines(std::string_view group) {
  std::string out;
  for (const ProjectCommand& row : CommandTable()) {
    if (GroupOf(row.name) == group) out += "  " + Pad(row.name, 16) + std::string(row.summary) + "\n";
  }
  return out;
}

}  // namespace

Json CommandJson(const ProjectCommand& command) {
  Json row = Json::object();
  row["name"] = command.name;
  row["usage"] = command.usage;
  row["summary"] = command.summary;
  Json args = Json::array();
  for (const FlagSpec& flag : command.args) {
    args.push_back(Json{{"flag", flag.flag}, {"type", flag.type}, {"desc", flag.desc}, {"required", flag.required}});
  }
  row["args"] = std::move(args);
  row["returns"] = command.returns;
  if (!command.example.empty()) row["example"] = command.example;
  row["mutates"] = command.mutates;
  return row;
}

// A null `only` gives every command. Otherwise a row is kept only if its address equals `only`, so
// `only` must point at a row of the table itself, and a copy of a row matches nothing. Common
// flags carry no `required` field, unlike per-command args.
Json Schema(const ProjectCommand* only) {
  Json common = Json::array();
  for (const FlagSpec& flag : CommonFlags()) {
    common.push_back(Json{{"flag", flag.flag}, {"type", flag.type}, {"desc", flag.desc}});
  }
  Json commands = Json::array();
  for (const ProjectCommand& row : CommandTable()) {
    if (!only || &row == only) commands.push_back(CommandJson(row));
  }
  return Json{{"version", 1}, {"common", std::move(common)}, {"commands", std::move(commands)}};
}

// The lookup order is: an empty name gives the full overview, then an exact command, then a group
// name, and anything else gives the not-found text.
std::string HelpText(std::string_view name) {
  if (name.empty()) {
    std::string text = "kelo —— Kelo 工程的命令行接口（脚本 / AI 调用）\n\n";
    std::vector<std::string> groups;
    for (const ProjectCommand& row : CommandTable()) {
      const std::string group = GroupOf(row.name);
      // Keeps the groups in the order they first appear in the table, each group once.
      if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
    }
    for (const std::string& group : groups) text += group + ":\n" + CommandLines(group) + "\n";
    text += "公共参数： --dir <工程目录>  --no-save  --lang zh|en\n";
    text += "机器可读清单： kelo schema\n";
    text += "事件代码里的运行时函数（Fun）： kelo help fun";
    return text;
  }
  if (const ProjectCommand* row = FindCommand(name)) {
    std::string text = std::string(row->name) + " — " + std::string(row->summary) + "\n\n";
    text += "用法： " + std::string(row->usage);
    if (!row->args.empty()) {
      text += "\n\n参数：";
      for (const FlagSpec& flag : row->args) {
        text += "\n  " + Pad(flag.flag, 14) + std::string(flag.desc) + (flag.required ? "（必填）" : "");
      }
    }
    if (!row->returns.empty()) text += "\n\n返回： " + std::string(row->returns);
    if (!row->example.empty()) text += "\n\n例子： " + std::string(row->example);
    return text;
  }
  // A group name lists its members and points at the first member as an example of single-command
  // help.
  const std::vector<std::string> members = GroupMembers(name);
  if (!members.empty()) {
    return std::string(name) + " 这组命令：\n\n" + CommandLines(name) + "\n看单个命令： kelo help " + members.front();
  }
  return "没有这个命令：" + std::string(name) + "\n用 kelo help 看全部命令";
}

}  // namespace kelo::commands
