/*
 * Keeps each owner's name and avatar in the preferences store and fills a notifier's gaps from
 * there. A key is a prefix plus the owner, and the avatar goes through the Base64 pair because it
 * is stored as a string. Priming and writing remember the owner, which lets clear() find the keys
 * when it is given no WebID. Standard exceptions are logged here and not passed on, so callers do
 * not learn that a write failed.
 */
#include "frame/services/profile/solid_profile_cache.h"

#include <glib.h>

#include <exception>

#include "frame/services/profile/solid_profile_notifier.h"
#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/services.h"
#include "platform/trim.h"

namespace nightdial {

namespace {

std::string ownerSuffix(const std::optional<std::string>& owner) {
  return owner && !owner->empty() ? *owner : SolidProfileCache::localOwner;
}

void logFailure(const std::string& operation, const std::exception& error) {
  debugLog("SolidProfileCache", "SolidProfileCache." + operation + ": " + error.what());
}

}  // namespace

std::string encodeBase64(const std::string& bytes) {
  gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string result(text);
  g_free(text);
  return result;
}

std::optional<std::string> decodeBase64(const std::string& text) {
  // An empty text passes this test and decodes to empty bytes.
  if (text.size() % 4 != 0) return std::nullopt;
  // Only one or two closing '=' count as padding; any other '=' fails the loop below. "QQ==" has
  // padding 2, so just "QQ" is checked, and it decodes to the single byte 'A'.
  const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    const char c = text[i];
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (!ok) return std::nullopt;
  }
  gsize length = 0;
  guchar* bytes = g_base64_decode(text.c_str(), &length);
  // The length is passed on because picture bytes may contain zeros, which would otherwise end the
  // string early.
  std::string result(reinterpret_cast<const char*>(bytes), length);
  g_free(bytes);
  return result;
}

SolidProfileCache& SolidProfileCache::instance() {
  static auto* cache = new SolidProfileCache();
  return *cache;
}

std::string SolidProfileCache::nameKey(const std::optional<std::string>& owner) {
  return nameKeyPrefix + ownerSuffix(owner);
}

std::string SolidProfileCache::avatarKey(const std::optional<std::string>& owner) {
  return avatarKeyPrefix + ownerSuffix(owner);
}

void SolidProfileCache::remember(const std::optional<std::string>& owner) {
  // Working under the local key keeps the owner remembered before, so clear() without a WebID
  // still aims at that owner's entries and leaves the local ones.
  if (owner && !owner->empty()) _owner = owner;
}

void SolidProfileCache::prime(SolidProfileNotifier& notifier, const std::optional<std::string>& owner) {
  try {
    remember(owner);
    auto& store = prefsStore();
    // A value the notifier already has wins over the stored one, for the avatar and the name
    // separately.
    if (!notifier.hasAvatar()) {
      const auto stored = store.getString(avatarKey(owner));
      if (stored && !stored->empty()) {
        if (auto bytes = decodeBase64(*stored)) {
          notifier.setAvatar(std::move(*bytes));
        } else {
          debugLog("SolidProfileCache", "SolidProfileCache.prime: the stored avatar of " + ownerSuffix(owner) +
                                            " is not Base64; it is left as it is");
        }
      }
    }
    if (!notifier.hasDisplayName()) {
      const auto stored = store.getString(nameKey(owner));
      // Trimming only tests for a blank name; the name is handed over with its outer spaces.
      if (stored && !trimmed(*stored).empty()) notifier.setDisplayName(*stored);
    }
  } catch (const std::exception& e) {
    logFailure("prime", e);
  }
}

void SolidProfileCache::writeDisplayName(const std::optional<std::string>& name,
                                         const std::optional<std::string>& owner) {
  try {
    remember(owner);
    if (name && !trimmed(*name).empty()) {
      prefsStore().setString(nameKey(owner), *name);
    } else {
      prefsStore().remove(nameKey(owner));
    }
  } catch (const std::exception& e) {
    logFailure("writeDisplayName", e);
  }
}

void SolidProfileCache::writeAvatar(const std::optional<std::string>& bytes,
                                    const std::optional<std::string>& owner) {
  try {
    remember(owner);
    if (bytes && !bytes->empty()) {
      prefsStore().setString(avatarKey(owner), encodeBase64(*bytes));
    } else {
      prefsStore().remove(avatarKey(owner));
    }
  } catch (const std::exception& e) {
    logFailure("writeAvatar", e);
  }
}

void SolidProfileCache::clear(const std::optional<std::string>& webId) {
  try {
    const auto owner = webId && !webId->empty() ? webId : _owner;
    // Nobody was named or remembered, and going on would remove the local entries, since a missing
    // owner maps to them.
    if (!owner) return;
    prefsStore().remove(avatarKey(owner));
    prefsStore().remove(nameKey(owner));
    // Forgotten last, so a removal that throws leaves the owner remembered for another try.
    _owner.reset();
  } catch (const std::exception& e) {
    logFailure("clear", e);
  }
}

}  // namespace nightdial
