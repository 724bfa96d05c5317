#include "frame/services/settings/solid_app_bar_arrangement.h"

#include <algorithm>
#include <charconv>

#include "frame/base/solid_app_bar_button_ids.h"

namespace nightdial {
namespace {

constexpr long long actionBase = 100;
constexpr long long unknownOrder = 500;
constexpr long long aboutOrder = 900;

void numberByPosition(std::vector<SolidAppBarActionItem>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) items[i].order = static_cast<long long>(i);
}

}  // namespace

long long solidDefaultOrderForAction(const std::string& id) {
  if (id == SolidAppBarButtonIds::themeToggle) return 0;
  if (id == SolidAppBarButtonIds::about) return aboutOrder;
  const std::string prefix = SolidAppBarButtonIds::actionPrefix;
  // Searching backwards from position 0 can match only at the start, so this tests for the prefix.
  if (id.rfind(prefix, 0) != 0) return unknownOrder;
  // Only plain digits count: no sign, no spaces, nothing after them, and a
  // number small enough that adding the base cannot overflow.
  const char* first = id.data() + prefix.size();
  const char* last = id.data() + id.size();
  // The digit test is needed because from_chars alone would accept a minus sign. "action_7" gives
  // 107, while "action_" and "action_-1" give 100.
  if (first == last || !std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; })) return actionBase;
  long long n = 0;
  const auto [end, error] = std::from_chars(first, last, n);
  if (error != std::errc() || end != last || n > 1'000'000'000'000LL) return actionBase;
  return n + actionBase;
}

std::vector<SolidAppBarActionItem> solidDefaultAppBarActions(const std::vector<SolidAppBarActionItem>& items) {
  std::vector<SolidAppBarActionItem> list;
  list.reserve(items.size());
  for (const auto& item : items) list.push_back(item.copyWith(false, true, solidDefaultOrderForAction(item.id)));
  std::stable_sort(list.begin(), list.end(),
                   [](const SolidAppBarActionItem& a, const SolidAppBarActionItem& b) { return a.order < b.order; });
  numberByPosition(list);
  return list;
}

bool moveAppBarAction(std::vector<SolidAppBarActionItem>& items, std::size_t from, std::size_t to) {
  if (from >= items.size() || to >= items.size()) return false;
  auto moved = std::move(items[from]);
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
  // `to` counts in the list after the removal: moving 0 to 2 in A, B, C, D leaves B, C, D and then
  // gives B, C, A, D. The last index inserts at the end.
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
  numberByPosition(items);
  return true;
}

}  // namespace nightdial
