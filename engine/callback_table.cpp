#include "engine/callback_table.h"

#include <algorithm>

namespace engine {

void CallbackTable::insert(std::string name,
                           std::function<CallResult(std::string_view, Args)> invoke,
                           bool keepsArguments) {
  // A later registration under the same name replaces the earlier one, as a
  // script redefining a global function would.
  // Moved in: nothing is taken from the arguments when the name is there already.
  auto [it, inserted] = entries_.try_emplace(name, name, std::move(invoke), keepsArguments);
  if (!inserted) it->second = Callback(std::move(name), std::move(invoke), keepsArguments);
}

std::vector<std::string> CallbackTable::names() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [name, cb] : entries_) out.push_back(name);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine
