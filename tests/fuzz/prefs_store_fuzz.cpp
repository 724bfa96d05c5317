// Puts arbitrary bytes in the place of the preferences file and starts the
// store on it, as at a start of the app. The store must come up (empty when
// the file is unusable), and what it offered must survive a change and a
// write: a second store reading the new file offers the same values and the
// new one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json_prefs_store.h"

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
  static const fs::path path = [] {
    // On a memory file system when there is one: the store syncs every write.
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "nightdial-fuzz-prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    std::atexit([] { std::error_code ignored; fs::remove_all(folder(), ignored); });
    return fs::path(pattern);
  }();
  return path;
}

struct Offered {
  std::optional<bool> b;
  std::optional<long long> i;
  std::optional<double> d;
  std::optional<std::string> s;
  std::optional<std::vector<std::string>> list;
  bool contains = false;
  bool operator==(const Offered&) const = default;
};

Offered offered(const nightdial::JsonPrefsStore& store, const std::string& key) {
  return {store.getBool(key), store.getInt(key), store.getDouble(key), store.getString(key), store.getStringList(key),
          store.contains(key)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& dir = folder();
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  {
    std::ofstream file(dir / nightdial::JsonPrefsStore::fileName, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<std::string> keys = {"nightdial_showSeconds", "hearthkit_theme_mode", "hearthkit_appbar_actions"};
  const auto parsed = nlohmann::json::parse(data, data + size, nullptr, false);
  if (parsed.is_object())
    for (const auto& item : parsed.items()) keys.push_back(item.key());

  std::vector<Offered> before;
  {
    nightdial::JsonPrefsStore store(dir);
    store.load();
    for (const auto& key : keys) before.push_back(offered(store, key));
    store.setString("nightdial_fuzz_marker", "written");
    store.flush();
  }
  nightdial::JsonPrefsStore again(dir);
  again.load();
  if (again.getString("nightdial_fuzz_marker") != "written") std::abort();
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (keys[k] == "nightdial_fuzz_marker") continue;
    if (offered(again, keys[k]) != before[k]) std::abort();
  }
  return 0;
}
