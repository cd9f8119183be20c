#include "kelo/project/disk_guard.hpp"

#include "kelo/common/fingerprint.hpp"
#include "kelo/project/document.hpp"

namespace kelo::project {

// Eight bytes per step: a save hashes the project file (megabytes on a large project) more than
// once, and a byte-at-a-time hash cost milliseconds each time.
uint64_t ContentHash(std::string_view bytes) { return FingerprintOf(bytes); }

DiskReport JudgeDisk(const DiskObservation& seen) {
  DiskReport report;
  if (!seen.folder_exists) {
    report.folder_gone = true;
    return report;
  }
  if (seen.known_project && (!seen.project_now || ContentHash(*seen.project_now) != *seen.known_project)) {
    report.changed.emplace_back(kProjectFile);
  }
  for (const EditOnDisk& edit : seen.edits) {
    const bool differs = edit.now && *edit.now != edit.base && (!edit.shown_now || *edit.shown_now != edit.base);
    if (edit.unreadable || differs) report.changed.push_back(edit.rel);
  }
  return report;
}

}  // namespace kelo::project
