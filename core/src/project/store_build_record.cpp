/*
 * Prepare and Finish bracket one code generation. Prepare fingerprints each form module's inputs
 * and reads the build record from the project folder. Where the generator stamp, the inputs and
 * the file's text fingerprint all match the record, it hands the module's text on disk to the
 * generator through options.reused_modules and lists it in on_disk. Finish then writes a fresh
 * record that combines the reused hashes with fingerprints of the generated files. rels_, inputs_
 * and text_hash_ are parallel lists indexed in form order.
 */
#include "store_build_record.hpp"

#include "kelo/codegen/module_names.hpp"
#include "kelo/common/fingerprint.hpp"
#include "kelo/common/json_text.hpp"

namespace kelo::project {
namespace {

// This is the depth limit passed to ReadJsonText when parsing the record.
constexpr int kRecordDepth = 8;

const std::string* TextMember(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

}  // namespace

void ProjectStore::ModuleReuse::Prepare(const Project& project, Fs& fs, std::string_view dir,
                                        std::string_view stamp, codegen::GenerateOptions& options) {
  const std::vector<uint64_t> inputs = codegen::FormModuleFingerprints(project, options);
  // With no fingerprints, rels_ stays empty and Finish leaves `record` empty.
  if (inputs.empty()) return;
  for (const codegen::FormNames& names : codegen::AllFormNames(project.json())) rels_.push_back(names.ui_rel);
  inputs_.reserve(inputs.size());
  for (uint64_t value : inputs) inputs_.push_back(FingerprintHex(value));
  // An empty hash marks a module that was not taken from disk.
  text_hash_.assign(rels_.size(), std::string());

  // A missing or unreadable file reads as no record (and a folder as no module file).
  auto text = fs.ReadFile(JoinPath(dir, kBuildRecordFile));
  if (!text) return;
  // The text is kept even if it turns out damaged, so the caller can compare it with the new
  // record.
  old_record = *text;
  JsonRead read = ReadJsonText(*text, kRecordDepth);
  const std::string* recorded_stamp = TextMember(read.value, "generator");
  // A parse error, a missing stamp or another generator's stamp discards the whole record.
  if (!read.error.empty() || !recorded_stamp || *recorded_stamp != stamp) return;
  const Json& modules = read.value["modules"];
  if (!modules.is_object()) return;
  for (size_t i = 0; i < rels_.size(); ++i) {
    auto entry = modules.find(rels_[i]);
    if (entry == modules.end()) continue;
    const std::string* recorded_inputs = TextMember(*entry, "inputs");
    const std::string* recorded_text = TextMember(*entry, "text");
    if (!recorded_inputs || !recorded_text || *recorded_inputs != inputs_[i]) continue;
    auto module = fs.ReadFile(JoinPath(dir, rels_[i]));
    // The text fingerprint check catches a module edited by hand since the record was written.
    if (!module || FingerprintHex(FingerprintOf(*module)) != *recorded_text) continue;
    text_hash_[i] = *recorded_text;
    on_disk.insert(rels_[i]);
    options.reused_modules[rels_[i]] = std::move(*module);
  }
}

void ProjectStore::ModuleReuse::Finish(std::string_view stamp, const std::vector<codegen::GeneratedFile>& files) {
  if (rels_.empty()) return;
  Json modules = Json::object();
  for (size_t i = 0; i < rels_.size(); ++i) {
    // A reused module keeps its recorded hash, while the others are hashed from the content just
    // generated. A module with neither is left out of the record.
    std::string text_hash = text_hash_[i];
    if (text_hash.empty()) {
      for (const codegen::GeneratedFile& file : files) {
        if (file.rel == rels_[i]) {
          text_hash = FingerprintHex(FingerprintOf(file.content));
          break;
        }
      }
    }
    if (text_hash.empty()) continue;
    modules[rels_[i]] = Json{{"inputs", inputs_[i]}, {"text", text_hash}};
  }
  Json out = Json::object();
  out["generator"] = std::string(stamp);
  out["modules"] = std::move(modules);
  // Written with two-space indentation and a trailing newline, so an unchanged record compares
  // equal to old_record.
  record = WriteJsJson(out, 2) + "\n";
}

}  // namespace kelo::project
