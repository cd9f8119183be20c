/*
 * Builds text ids from random base-36 characters and the clock's milliseconds. ToBase36 writes the
 * most significant digit first and gives 0 as "0", so 100 becomes 2s. NewId yields id_ plus eight
 * random characters plus the last four time digits.
 */
#include "kelo/project/ids.hpp"

namespace kelo::project {
namespace {

constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

}  // namespace

std::string ToBase36(uint64_t value) {
  std::string out;
  do {
    out.insert(out.begin(), kDigits[value % 36]);
    value /= 36;
  } while (value > 0);
  return out;
}

std::string NewId(const Clock& clock, Random& random) {
  std::string id = "id_";
  for (int i = 0; i < 8; ++i) id += kDigits[random.Below(36)];
  const int64_t now = clock.NowMs();
  std::string time = ToBase36(now > 0 ? static_cast<uint64_t>(now) : 0);
  // Times before 1970-01-01T00:00:46Z have fewer than 4 digits; pad so the id keeps its length.
  if (time.size() < 4) time.insert(0, 4 - time.size(), '0');
  return id + time.substr(time.size() - 4);
}

// The counter, not the clock, keeps two ids made in the same millisecond apart.
std::string TemplateIdMaker::Next() {
  const int64_t now = clock_.NowMs();
  return "tpl_" + ToBase36(now > 0 ? static_cast<uint64_t>(now) : 0) + "_" + std::to_string(counter_++);
}

}  // namespace kelo::project
