// The store's list of encrypted resources.
#include <algorithm>
#include <set>

#include "kelo/project/project_store.hpp"

namespace kelo::project {

std::vector<std::string> ProjectStore::EncryptedRes() const {
  std::vector<std::string> out;
  const Json& root = project_.json();
  auto it = root.find("encryptedRes");
  if (it == root.end() || !it->is_array()) return out;
  for (const Json& item : *it) {
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

bool ProjectStore::UpdateEncryptedRes(const std::vector<std::string>& add, const std::vector<std::string>& remove) {
  const std::vector<std::string> before = EncryptedRes();
  std::set<std::string> names(before.begin(), before.end());
  for (const auto& name : remove) names.erase(name);
  for (const auto& name : add) names.insert(name);
  std::vector<std::string> after(names.begin(), names.end());
  const Json& root = project_.json();
  auto it = root.find("encryptedRes");
  // A list already sorted and unique is left alone; anything else (unsorted, repeats, not a
  // list) is rewritten.
  if (after == before && it != root.end() && it->is_array() && it->size() == before.size()) return false;
  Json list = Json::array();
  for (const auto& name : after) list.push_back(name);
  project_.json()["encryptedRes"] = std::move(list);
  MarkDirty();
  return true;
}

}  // namespace kelo::project
