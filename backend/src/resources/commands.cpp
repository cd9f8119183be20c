/*
 * Host commands that encrypt or decrypt project resources, plus one that reads a single container
 * file. Both passes go through RunPass. It takes the open project, expands each requested rel into
 * target files, runs the pass on them and merges the per-rel reports. It then updates the
 * project's encrypted-resource list from the listed and unlisted rels and saves the project when
 * that list changed. ReadKelCommand returns the container's name, MIME type, base64 bytes and
 * validity flag.
 */
#include "kelo/resources/commands.hpp"

#include "kelo/codegen/kel_container.hpp"
#include "kelo/common/base64.hpp"
#include "kelo/files/safe_path.hpp"
#include "kelo/platform/files.hpp"
#include "kelo/projects/commands.hpp"
#include "kelo/resources/resource_crypt.hpp"

namespace kelo::resources {
namespace {

enum class Direction { Encrypt, Decrypt };

// Copies the shared pointer under the project mutex, so the pass keeps a live project even if
// another command replaces the open one.
std::shared_ptr<projects::OpenProject> Current(host::CommandContext& ctx) {
  std::lock_guard lock(ctx.state.project.mutex);
  return ctx.state.project.value;
}

Result<Json> RunPass(host::CommandContext& ctx, const Json& args, Direction direction) {
  auto open = Current(ctx);
  if (!open || !open->store) return Error("没有打开的工程");
  project::ProjectStore& store = *open->store;
  const std::filesystem::path base = files::PathFromUtf8(store.dir());
  CryptReport report;
  // A rel whose targets cannot be listed becomes one failure entry, and the remaining rels still
  // run.
  for (const Json& item : args["rels"]) {
    const std::string rel = item.get<std::string>();
    auto targets = direction == Direction::Encrypt ? EncryptTargets(base, rel) : DecryptTargets(base, rel);
    if (!targets) {
      report.failures.push_back({rel, targets.error()});
      continue;
    }
    CryptReport part = direction == Direction::Encrypt ? EncryptFiles(base, *targets) : DecryptFiles(base, *targets);
    report.done += part.done;
    report.listed.insert(report.listed.end(), part.listed.begin(), part.listed.end());
    report.unlisted.insert(report.unlisted.end(), part.unlisted.begin(), part.unlisted.end());
    report.failures.insert(report.failures.end(), part.failures.begin(), part.failures.end());
  }
  Json out = Json::object();
  out["count"] = report.done;
  Json failures = Json::array();
  for (const auto& f : report.failures) failures.push_back(Json{{"rel", f.rel}, {"error", f.error}});
  out["failures"] = std::move(failures);
  // The list follows the disk; the project is saved whenever it changed.
  if (store.UpdateEncryptedRes(report.listed, report.unlisted)) {
    auto saved = store.Save();
    if (!saved) out["saveError"] = saved.error();
  }
  Json listed = Json::array();
  // The list is read back from the store after the update, so the client gets the whole encrypted
  // list, not only this pass's changes.
  for (const auto& rel : store.EncryptedRes()) listed.push_back(rel);
  out["encryptedRes"] = std::move(listed);
  out["revision"] = store.revision();
  return out;
}

}  // namespace

Result<Json> EncryptResourcesCommand(host::CommandContext& ctx, const Json& args) {
  return RunPass(ctx, args, Direction::Encrypt);
}

Result<Json> DecryptResourcesCommand(host::CommandContext& ctx, const Json& args) {
  return RunPass(ctx, args, Direction::Decrypt);
}

Result<Json> ReadKelCommand(host::CommandContext&, const Json& args) {
  // Reads the whole file into memory; a read or parse error becomes the command's error.
  auto data = platform::ReadFile(files::PathFromUtf8(args["path"].get<std::string>()));
  if (!data) return Error(data.error());
  auto read = codegen::ReadKel(*data);
  if (!read) return Error(read.error());
  return Json{{"name", read->name},
              {"mime", codegen::KelMimeType(read->name)},
              {"base64", Base64Encode(read->bytes)},
              {"valid", read->valid}};
}

}  // namespace kelo::resources
