#pragma once

// The build record: which inputs each generated form module was made from, so that a save by the
// same build can take an unchanged form's module from disk instead of generating it again. The
// record is only a shortcut: a module is taken from disk only when the build, the form's inputs
// and the file's text are all as recorded; anything else (no record, a damaged one, another
// build, a file changed by hand) means the module is generated as usual.

#include <set>
#include <string>
#include <vector>

#include "kelo/codegen/generator.hpp"
#include "kelo/project/project_store.hpp"

namespace kelo::project {

struct ProjectStore::ModuleReuse {
  //! Form modules whose text on disk is the text this generation has for them.
  std::set<std::string> on_disk;
  //! The record to write after the generation, and the one that was read (equal: no write).
  std::string record;
  std::string old_record;

  //! Reads the record and, for each form whose inputs are as recorded, its module file; a file
  //! still holding the recorded text goes into `options.reused_modules`.
  void Prepare(const Project& project, Fs& fs, std::string_view dir, std::string_view stamp,
               codegen::GenerateOptions& options);
  //! Builds `record` for the files just generated.
  void Finish(std::string_view stamp, const std::vector<codegen::GeneratedFile>& files);

 private:
  std::vector<std::string> rels_;       // the form modules' files, in form order
  std::vector<std::string> inputs_;     // their input fingerprints (hex)
  std::vector<std::string> text_hash_;  // text fingerprints of the modules taken from disk
};

}  // namespace kelo::project
