#include "platform/keyring/libsecret_secure_store.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/keyring/cancel_after.h"
#include "platform/log.h"
#include "platform/login_settings.h"

namespace nightdial {
namespace {

const Logger& logger() {
  static const Logger log("nightdial.SecureStore");
  return log;
}

// Entries are stored and searched with this one schema, so changing its name or attribute would
// leave existing entries unfound.
const SecretSchema* schema() {
  static const SecretSchema s = {
      "com.fenwright.nightdial",
      SECRET_SCHEMA_NONE,
      {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &s;
}

struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
struct GObjectUnref {
  void operator()(gpointer o) const { g_object_unref(o); }
};
struct HashTableUnref {
  void operator()(GHashTable* t) const { g_hash_table_unref(t); }
};
struct ItemListFree {
  void operator()(GList* l) const { g_list_free_full(l, g_object_unref); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;
using ServicePtr = std::unique_ptr<SecretService, GObjectUnref>;
using AttributesPtr = std::unique_ptr<GHashTable, HashTableUnref>;
using ItemListPtr = std::unique_ptr<GList, ItemListFree>;
using CollectionPtr = std::unique_ptr<SecretCollection, GObjectUnref>;

/// Whether an error from the Secret Service means that the collection or
/// item is locked. gnome-keyring answers a write into a locked collection
/// with the D-Bus error org.freedesktop.Secret.Error.IsLocked, which
/// libsecret maps onto SECRET_ERROR_IS_LOCKED; older stacks only carry the
/// remote error name.
bool isLockedError(const GError* error) {
  if (g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED)) return true;
  if (g_dbus_error_is_remote_error(error)) {
    gchar* name = g_dbus_error_get_remote_error(error);
    const bool locked = name && std::string_view(name) == "org.freedesktop.Secret.Error.IsLocked";
    g_free(name);
    if (locked) return true;
  }
  // Last resort when neither the error code nor the remote name matches: a message such as "object
  // in a locked collection" still counts as locked.
  return std::string_view(error->message).find("locked collection") != std::string_view::npos;
}

// Prefix and exception flag both follow `locked`, so they cannot disagree. A locked write of
// "session" gives `KeyringLocked: secure store write of "session" failed: ` plus the reason. The
// same text is logged, so key names must not be secret.
[[noreturn]] void fail(std::string_view operation, const std::string& key, std::string_view reason, bool locked) {
  std::string text;
  if (locked) text = "KeyringLocked: ";
  text.append("secure store ").append(operation).append(" of \"").append(key).append("\" failed: ").append(reason);
  logger().warning(text);
  throw SecureStoreError(text, locked);
}

/// One call's time limit and its failure texts.
struct Call {
  std::string_view operation;
  const std::string& key;
  CancelAfter limit;

  Call(std::string_view op, const std::string& k, std::chrono::milliseconds ms) : operation(op), key(k), limit(ms) {}

  GCancellable* cancellable() const { return limit.get(); }

  [[noreturn]] void fail(std::string_view reason, bool locked) const {
    nightdial::fail(operation, key, reason, locked);
  }
  [[noreturn]] void fail(const GError* error) const {
    if (limit.expired() && error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
      const auto ms = limit.limit().count();
      const std::string seconds = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
      nightdial::fail(operation, key, "the keyring did not answer within " + seconds, false);
    }
    nightdial::fail(operation, key, error ? error->message : "unknown error", error && isLockedError(error));
  }
};

ServicePtr connect(const Call& call) {
  GError* raw = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, call.cancellable(), &raw);
  ErrorPtr error(raw);
  if (!service) call.fail(error.get());
  return ServicePtr(service);
}

AttributesPtr attributesFor(const std::string& key) {
  // The table frees both key and value with g_free, so even the literal "key" has to be a heap
  // copy.
  GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  g_hash_table_insert(table, g_strdup("key"), g_strdup(key.c_str()));
  return AttributesPtr(table);
}

constexpr std::string_view lockedReason =
    "the keyring holding the entry is locked (org.freedesktop.Secret.Error.IsLocked)";

CollectionPtr defaultCollection(SecretService* service, const Call& call);

/// The items stored under `key`. Nothing is unlocked: a locked item fails
/// the call as locked, so that a locked keyring is reported as such instead
/// of looking like a missing entry, and no prompt is shown. A keyring
/// loaded locked from disk does not even match the app's schema on its
/// items, so finding nothing in a locked default collection (where the
/// app's entries go) fails as locked too.
ItemListPtr findItems(SecretService* service, const Call& call, bool loadSecrets) {
  auto attributes = attributesFor(call.key);
  int flags = SECRET_SEARCH_ALL;
  if (loadSecrets) flags |= SECRET_SEARCH_LOAD_SECRETS;
  GError* raw = nullptr;
  GList* items = secret_service_search_sync(service, schema(), attributes.get(), static_cast<SecretSearchFlags>(flags),
                                            call.cancellable(), &raw);
  ErrorPtr error(raw);
  if (error) call.fail(error.get());
  ItemListPtr list(items);
  for (GList* it = list.get(); it; it = it->next) {
    if (secret_item_get_locked(SECRET_ITEM(it->data))) call.fail(lockedReason, true);
  }
  if (!list) {
    auto collection = defaultCollection(service, call);
    if (collection && secret_collection_get_locked(collection.get()))
      call.fail("the keyring's default collection is locked, so its entries cannot be looked at "
                "(org.freedesktop.Secret.Error.IsLocked)",
                true);
  }
  return list;
}

/// The default collection, where new entries go; nothing when the keyring
/// has none (libsecret then makes one as it stores).
CollectionPtr defaultCollection(SecretService* service, const Call& call) {
  GError* raw = nullptr;
  SecretCollection* collection = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                                  SECRET_COLLECTION_NONE, call.cancellable(), &raw);
  ErrorPtr error(raw);
  if (error) call.fail(error.get());
  return CollectionPtr(collection);
}

/// Fails as locked when new entries would go into a locked collection:
/// storing into it would show the unlock prompt.
void refuseLockedDefault(SecretService* service, const Call& call) {
  auto collection = defaultCollection(service, call);
  if (collection && secret_collection_get_locked(collection.get()))
    call.fail("the keyring's default collection is locked (org.freedesktop.Secret.Error.IsLocked)", true);
}

void store(const Call& call, const gchar* value) {
  const std::string label = "Nightdial: " + call.key;
  auto service = connect(call);
  refuseLockedDefault(service.get(), call);
  GError* raw = nullptr;
  // Storing replaces an item with the same attributes, so a name never
  // holds two entries.
  const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value,
                                                 call.cancellable(), &raw, "key", call.key.c_str(), nullptr);
  ErrorPtr error(raw);
  if (!ok) call.fail(error.get());
}

constexpr std::chrono::seconds defaultUnlockLimit{120};

}  // namespace

LibsecretSecureStore::LibsecretSecureStore()
    : LibsecretSecureStore(settings::keyringTimeout(), defaultUnlockLimit) {}

LibsecretSecureStore::LibsecretSecureStore(std::chrono::milliseconds callLimit, std::chrono::milliseconds unlockLimit)
    : _callLimit(callLimit), _unlockLimit(unlockLimit) {}

std::optional<std::string> LibsecretSecureStore::read(const std::string& key) {
  const Call call("read", key, _callLimit);
  auto service = connect(call);
  auto items = findItems(service.get(), call, true);
  if (!items) return std::nullopt;
  SecretValue* value = secret_item_get_secret(SECRET_ITEM(items->data));
  if (!value) call.fail("the keyring returned no secret for the entry", false);
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  std::string result(bytes, length);
  secret_value_unref(value);
  return result;
}

void LibsecretSecureStore::write(const std::string& key, const std::string& value) {
  store(Call("write", key, _callLimit), value.c_str());
}

std::optional<SecureBuffer> LibsecretSecureStore::readSecret(const std::string& key) {
  const Call call("read", key, _callLimit);
  // Looked at first without unlocking: the lookup itself would prompt for
  // a locked item.
  {
    auto service = connect(call);
    if (!findItems(service.get(), call, false)) return std::nullopt;
  }
  GError* raw = nullptr;
  gchar* password =
      secret_password_lookup_sync(schema(), call.cancellable(), &raw, "key", key.c_str(), nullptr);
  ErrorPtr error(raw);
  if (error) call.fail(error.get());
  if (!password) return std::nullopt;
  SecureBuffer secret(asBytes(std::string_view(password)));
  secret_password_free(password);
  return secret;
}

void LibsecretSecureStore::writeSecret(const std::string& key, ByteView value) {
  SecureBuffer terminated(value.size() + 1);
  std::copy(value.begin(), value.end(), terminated.begin());
  store(Call("write", key, _callLimit), reinterpret_cast<const gchar*>(terminated.data()));
}

void LibsecretSecureStore::remove(const std::string& key) {
  const Call call("delete", key, _callLimit);
  auto service = connect(call);
  auto items = findItems(service.get(), call, false);
  for (GList* it = items.get(); it; it = it->next) {
    GError* raw = nullptr;
    const gboolean ok = secret_item_delete_sync(SECRET_ITEM(it->data), call.cancellable(), &raw);
    ErrorPtr error(raw);
    if (!ok) call.fail(error.get());
  }
}

bool LibsecretSecureStore::containsKey(const std::string& key) {
  const Call call("read", key, _callLimit);
  auto service = connect(call);
  return findItems(service.get(), call, false) != nullptr;
}

void LibsecretSecureStore::unlock() {
  static const std::string name = "the default collection";
  const Call call("unlock", name, _unlockLimit);
  auto service = connect(call);
  auto collection = defaultCollection(service.get(), call);
  if (!collection || !secret_collection_get_locked(collection.get())) return;
  logger().info("Asking the keyring to unlock its default collection");
  GList objects{collection.get(), nullptr, nullptr};
  GList* unlocked = nullptr;
  GError* raw = nullptr;
  secret_service_unlock_sync(service.get(), &objects, call.cancellable(), &unlocked, &raw);
  ErrorPtr error(raw);
  const bool done = unlocked != nullptr;
  g_list_free_full(unlocked, g_object_unref);
  if (error) call.fail(error.get());
  if (!done) call.fail("the keyring stayed locked (the prompt was dismissed)", true);
}

}  // namespace nightdial
