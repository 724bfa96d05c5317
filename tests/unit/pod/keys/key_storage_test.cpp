// The security key in the secure store: the secret read and write, the
// retry of a duplicate item, the ignored entitlement refusal, and failures
// that read as "no key" or are swallowed.

#include <gtest/gtest.h>

#include "platform/fake/memory_secure_store.h"
#include "pod/keys/key_storage.h"

namespace nightdial {
namespace {

const std::string entry(securityKeyEntryName);

TEST(KeyStorage, WritesReadsAndDeletesTheKeyThroughTheSecretCalls) {
  auto store = std::make_shared<MemorySecureStore>();
  KeyStorage storage(store);
  EXPECT_EQ(storage.readSecurityKey(), std::nullopt);

  storage.writeSecurityKey(asBytes("my key "));
  EXPECT_EQ(store->read("_solid_security_key"), "my key ") << "kept exactly, trailing blank included";
  const auto read = storage.readSecurityKey();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->text(), "my key ");
  EXPECT_EQ(store->secretWrites(), 1);
  EXPECT_EQ(store->secretReads(), 2) << "the key is handed over in wiped memory both ways";

  storage.deleteSecurityKey();
  EXPECT_FALSE(store->containsKey(entry));
  EXPECT_NO_THROW(storage.deleteSecurityKey()) << "a missing entry is fine";
}

TEST(KeyStorage, FailuresReadAsNoKeyAndDeletionNeverThrows) {
  auto store = std::make_shared<MemorySecureStore>();
  KeyStorage storage(store);
  storage.writeSecurityKey(asBytes("k"));
  store->setLocked(true);
  EXPECT_EQ(storage.readSecurityKey(), std::nullopt);
  EXPECT_NO_THROW(storage.deleteSecurityKey());
  EXPECT_THROW(storage.writeSecurityKey(asBytes("k2")), SecureStoreError) << "the caller reports a failed write";
  store->setLocked(false);
  EXPECT_EQ(store->read(entry), "k") << "nothing was lost";

  KeyStorage none(nullptr);
  EXPECT_EQ(none.readSecurityKey(), std::nullopt);
  EXPECT_NO_THROW(none.deleteSecurityKey());
  EXPECT_THROW(none.writeSecurityKey(asBytes("k")), std::runtime_error);
}

TEST(WriteToSecureStorage, RetriesADuplicateItemOnceAndPassesOtherFailuresOn) {
  auto store = std::make_shared<MemorySecureStore>();
  store->write("name", "old");
  store->failNext("write", "keychain error -25299: duplicate item");
  writeToSecureStorage(*store, "name", asBytes("new"));
  EXPECT_EQ(store->read("name"), "new");

  store->failNext("write", "keychain error -25300");
  EXPECT_THROW(writeToSecureStorage(*store, "name", asBytes("newer")), SecureStoreError);
  EXPECT_EQ(store->read("name"), std::nullopt) << "the old entry is deleted first";
}

TEST(DeleteFromSecureStorage, IgnoresAMissingEntitlementOnly) {
  auto store = std::make_shared<MemorySecureStore>();
  store->write("name", "v");
  store->failNext("delete", "keychain error -34018: missing entitlement");
  EXPECT_NO_THROW(deleteFromSecureStorage(*store, "name"));
  store->failNext("delete", "the bus went away");
  EXPECT_THROW(deleteFromSecureStorage(*store, "name"), SecureStoreError);
  deleteFromSecureStorage(*store, "name");
  EXPECT_FALSE(store->containsKey("name"));
}

}  // namespace
}  // namespace nightdial
