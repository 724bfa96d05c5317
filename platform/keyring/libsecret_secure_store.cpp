/*
 * Keeps named strings and secrets in the desktop keyring through libsecret's blocking calls.
 * `read`, `remove` and `containsKey` first `connect` to the Secret Service, then work on the item
 * list that `findItems` returns for the "key" attribute. `write`, `readSecret` and `writeSecret`
 * use libsecret's password functions instead. Both routes share one schema, so each finds what the
 * other stored. Keyring failures end in `fail`, which logs the reason and throws
 * `SecureStoreError`.
 */
#include "platform/keyring/libsecret_secure_store.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/log.h"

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
// GLib's empty list is a null pointer, so a null `ItemListPtr` means no match. Otherwise the nodes
// and the reference on each item are released together.
struct ItemListFree {
  void operator()(GList* l) const { g_list_free_full(l, g_object_unref); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;
using ServicePtr = std::unique_ptr<SecretService, GObjectUnref>;
using AttributesPtr = std::unique_ptr<GHashTable, HashTableUnref>;
using ItemListPtr = std::unique_ptr<GList, ItemListFree>;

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

[[noreturn]] void fail(std::string_view operation, const std::string& key, const GError* error) {
  // A null error is allowed and reads as "unknown error", not locked. It must be tested before
  // `isLockedError`, which reads the message.
  fail(operation, key, error ? error->message : "unknown error", error && isLockedError(error));
}

ServicePtr connect(std::string_view operation, const std::string& key) {
  GError* raw = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &raw);
  ErrorPtr error(raw);
  if (!service) fail(operation, key, error.get());
  return ServicePtr(service);
}

AttributesPtr attributesFor(const std::string& key) {
  // The table frees both key and value with g_free, so even the literal "key" has to be a heap
  // copy.
  GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  g_hash_table_insert(table, g_strdup("key"), g_strdup(key.c_str()));
  return AttributesPtr(table);
}

/// The items stored under `key`, unlocked where the service allows it (on a
/// desktop this shows the keyring's unlock prompt). Items that stay locked
/// are returned too, so that a locked keyring is reported as such instead
/// of looking like a missing entry.
ItemListPtr findItems(SecretService* service, std::string_view operation, const std::string& key, bool loadSecrets) {
  auto attributes = attributesFor(key);
  // Without SECRET_SEARCH_ALL only the first match would come back, and `remove` could leave
  // duplicates behind.
  int flags = SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK;
  if (loadSecrets) flags |= SECRET_SEARCH_LOAD_SECRETS;
  GError* raw = nullptr;
  GList* items = secret_service_search_sync(service, schema(), attributes.get(), static_cast<SecretSearchFlags>(flags),
                                            nullptr, &raw);
  ErrorPtr error(raw);
  if (error) fail(operation, key, error.get());
  ItemListPtr list(items);
  // One item still locked after the search fails the whole operation, even if others are open;
  // `list` frees them during unwinding.
  for (GList* it = list.get(); it; it = it->next) {
    if (secret_item_get_locked(SECRET_ITEM(it->data)))
      fail(operation, key, "the keyring holding the entry is locked (org.freedesktop.Secret.Error.IsLocked)", true);
  }
  return list;
}

}  // namespace

std::optional<std::string> LibsecretSecureStore::read(const std::string& key) {
  auto service = connect("read", key);
  auto items = findItems(service.get(), "read", key, true);
  if (!items) return std::nullopt;
  SecretValue* value = secret_item_get_secret(SECRET_ITEM(items->data));
  if (!value) fail("read", key, "the keyring returned no secret for the entry", false);
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  // Built with the explicit length, so embedded NUL bytes survive, and before the unref that may
  // free `bytes`.
  std::string result(bytes, length);
  secret_value_unref(value);
  return result;
}

void LibsecretSecureStore::write(const std::string& key, const std::string& value) {
  const std::string label = "Nightdial: " + key;
  GError* raw = nullptr;
  // Storing replaces an item with the same attributes, so a name never
  // holds two entries.
  const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
                                                 nullptr, &raw, "key", key.c_str(), nullptr);
  ErrorPtr error(raw);
  if (!ok) fail("write", key, error.get());
}

std::optional<SecureBuffer> LibsecretSecureStore::readSecret(const std::string& key) {
  GError* raw = nullptr;
  gchar* password = secret_password_lookup_sync(schema(), nullptr, &raw, "key", key.c_str(), nullptr);
  ErrorPtr error(raw);
  // A null password can mean a failure or no entry, so the error has to be ruled out first.
  if (error) fail("read", key, error.get());
  if (!password) return std::nullopt;
  SecureBuffer secret(asBytes(std::string_view(password)));
  secret_password_free(password);
  return secret;
}

void LibsecretSecureStore::writeSecret(const std::string& key, ByteView value) {
  const std::string label = "Nightdial: " + key;
  // One byte longer than the value, for the terminator: 32 bytes take a 33-byte buffer. The copy
  // fills only the first 32, so the last must be zero from construction.
  SecureBuffer terminated(value.size() + 1);
  std::copy(value.begin(), value.end(), terminated.begin());
  GError* raw = nullptr;
  const gboolean ok =
      secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                 reinterpret_cast<const gchar*>(terminated.data()), nullptr, &raw, "key", key.c_str(),
                                 nullptr);
  ErrorPtr error(raw);
  if (!ok) fail("write", key, error.get());
}

void LibsecretSecureStore::remove(const std::string& key) {
  auto service = connect("delete", key);
  auto items = findItems(service.get(), "delete", key, false);
  // Deletes each match; with no match the loop does not run. The first failed deletion throws and
  // leaves the later items in place.
  for (GList* it = items.get(); it; it = it->next) {
    GError* raw = nullptr;
    const gboolean ok = secret_item_delete_sync(SECRET_ITEM(it->data), nullptr, &raw);
    ErrorPtr error(raw);
    if (!ok) fail("delete", key, error.get());
  }
}

// Searches without loading secrets. A locked entry makes `findItems` throw, so false means nothing
// was found, not that the keyring was locked.
bool LibsecretSecureStore::containsKey(const std::string& key) {
  auto service = connect("read", key);
  return findItems(service.get(), "read", key, false) != nullptr;
}

}  // namespace nightdial
