#include "frame/services/profile/solid_profile_service.h"

#include <memory>

#include "auth/session/login_backend.h"
#include "frame/services/login/current_web_id.h"
#include "frame/services/login/login_backend_access.h"
#include "frame/services/login/solid_login_status_notifier.h"
#include "frame/services/profile/solid_profile_cache.h"
#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/services.h"
#include "platform/trim.h"
#include "pod/key_status/security_key_notifier.h"

namespace nightdial {

namespace {

constexpr const char* logOwner = "SolidProfileService";

void logError(const std::string& operation, std::exception_ptr error) {
  debugLog(logOwner, "SolidProfileService." + operation + ": " + describeError(error));
}

// Callers may leave out the callback, and calling an empty std::function would throw, hence the
// test. A null error reports success.
void finish(const SolidProfileService::Done& done, std::exception_ptr error = nullptr) {
  if (done) done(error);
}

/// Runs `work` on the login side and then `onDone`, or `done` with the
/// failure, on the main loop.
template <class Result>
void onLoginSide(std::function<Result(LoginBackend&)> work, std::function<void(Result)> onDone,
                 std::function<void(std::exception_ptr)> onError, std::weak_ptr<void> alive) {
  withLoginBackend<Result>(std::move(work), std::move(onDone), std::move(onError), std::move(alive));
}

/// A countdown that runs `done` once every one of `count` parts reported.
std::function<void()> joinAll(int count, std::function<void()> done) {
  // The count lives on the heap because each read holds its own copy of the returned closure, and
  // all copies must count down together. With 3 parts the count goes 2, 1, 0 and `done` runs on
  // the third report. The count is not atomic, so the reports have to come from one thread.
  auto left = std::make_shared<int>(count);
  return [left, done = std::move(done)] {
    if (--*left == 0 && done) done();
  };
}

bool isPublic(SolidProfilePrivacy privacy) { return privacy == SolidProfilePrivacy::public_; }

}  // namespace

SolidProfileService& SolidProfileService::instance() {
  // Never deleted, so the `this` captured by pending callbacks stays valid until the program ends.
  static auto* service = new SolidProfileService();
  return *service;
}

SolidProfilePrivacy SolidProfileService::storedPrivacy(const std::string& webId) {
  const auto value = prefsStore().getString(privacyKeyPrefix + webId);
  // The comparison is exact, so a missing entry or any other spelling falls back to the encrypted
  // form.
  return value && *value == "public" ? SolidProfilePrivacy::public_ : SolidProfilePrivacy::private_;
}

// A preference that cannot be stored is logged and not passed on: the notifier keeps the new
// privacy for this run and the calling operation continues.
void SolidProfileService::persistPrivacy(const std::string& webId, SolidProfilePrivacy privacy) {
  try {
    prefsStore().setString(privacyKeyPrefix + webId, isPublic(privacy) ? "public" : "private");
  } catch (const std::exception& e) {
    debugLog(logOwner, std::string("SolidProfileService._persistPrivacyPreference: ") + e.what());
  }
}

void SolidProfileService::withOwner(std::function<void(std::optional<std::string>)> then) {
  // Both callbacks below need `then`, so they share one copy of it. A failed login check continues
  // with no owner, exactly like a logged-out device, so the waiting operation still gets its turn.
  auto shared = std::make_shared<std::function<void(std::optional<std::string>)>>(std::move(then));
  loadCurrentWebId(
      WebIdQuery::loggedIn, [shared](std::optional<std::string> webId) { (*shared)(std::move(webId)); },
      [shared](const std::string& error) {
        debugLog(logOwner, "SolidProfileService: login status check failed: " + error);
        (*shared)(std::nullopt);
      },
      _lifetime.token());
}

void SolidProfileService::followSecurityKey() {
  if (_keySubscription) return;
  auto& keys = SecurityKeyNotifier::instance();
  _keyHeld = keys.hasKey();
  _keySubscription = keys.listen([this] {
    const bool held = SecurityKeyNotifier::instance().hasKey();
    const bool arrived = held && !_keyHeld;
    _keyHeld = held;
    if (arrived && _loadedOwner && !_loadedOwner->empty()) loadProfile();
  });
}

void SolidProfileService::loadProfile(bool ifOwnerChanged, std::function<void()> done) {
  followSecurityKey();
  withOwner([this, ifOwnerChanged, done = std::move(done)](std::optional<std::string> owner) {
    const std::string key = owner.value_or("");
    if (ifOwnerChanged && _loadedOwner == key) {
      if (done) done();
      return;
    }
    auto& notifier = solidProfileNotifier();
    if (_loadedOwner != key) {
      notifier.clear();
      ++_generation;
      _folderReady = false;
    }
    _loadedOwner = key;
    if (!owner) {
      SolidProfileCache::instance().prime(notifier, std::nullopt);
      if (done) done();
      return;
    }
    const int generation = _generation;
    notifier.setLoading(true);
    SolidProfileCache::instance().prime(notifier, owner);
    const std::string webId = *owner;
    ensureFolderFor(webId, [this, webId, generation, done](std::exception_ptr error) {
      if (error) logError("loadProfile", error);
      // The three reads run at once and apply their results in whatever
      // order they answer.
      auto join = joinAll(3, [this, generation, done] {
        if (generation == _generation) solidProfileNotifier().setLoading(false);
        if (done) done();
      });
      syncPrivacyFromPod(webId, generation, join);
      loadAvatar(webId, generation, join);
      loadDisplayName(webId, generation, join);
    });
  });
}

void SolidProfileService::ensureProfileFolder(Done done) {
  withOwner([this, done = std::move(done)](std::optional<std::string> owner) {
    // Without a login there is no Pod folder to make, which counts as success.
    if (!owner) return finish(done);
    ensureFolderFor(*owner, done);
  });
}

void SolidProfileService::ensureFolderFor(const std::string& webId, Done done) {
  // Once the folder is ready the stored preference is not read again, so the privacy held by the
  // notifier stands.
  if (_folderReady) return finish(done);
  auto& notifier = solidProfileNotifier();
  try {
    // The stored privacy goes into the notifier before the request, because it decides whether the
    // folder is made with public read. If the preference cannot be read, the notifier's present
    // value is used.
    notifier.setPrivacy(storedPrivacy(webId));
  } catch (const std::exception& e) {
    debugLog(logOwner, std::string("SolidProfileService._loadPrivacyPreference: ") + e.what());
  }
  const bool publicRead = isPublic(notifier.privacy());
  const int generation = _generation;
  onLoginSide<bool>(
      [publicRead](LoginBackend& backend) {
        backend.ensureProfileFolder(publicRead);
        return true;
      },
      [this, generation, done](bool) {
        // If the owner changed while the folder was being made, the flag stays off, so the new
        // owner's folder still gets its own check. The caller is told of success either way.
        if (generation == _generation) _folderReady = true;
        finish(done);
      },
      [done](std::exception_ptr error) { finish(done, error); }, _lifetime.token());
}

void SolidProfileService::syncPrivacyFromPod(const std::string& webId, int generation, std::function<void()> done) {
  onLoginSide<ProfileStorage>(
      [](LoginBackend& backend) { return backend.detectProfileStorage(); },
      [this, webId, generation, done](ProfileStorage storage) {
        // The form found in the Pod wins over the stored preference and replaces it, so the next
        // ensureFolderFor starts from the right value. When the Pod holds neither form, the
        // current privacy stays.
        if (generation == _generation && storage != ProfileStorage::none) {
          const auto privacy =
              storage == ProfileStorage::encrypted ? SolidProfilePrivacy::private_ : SolidProfilePrivacy::public_;
          solidProfileNotifier().setPrivacy(privacy);
          persistPrivacy(webId, privacy);
        }
        done();
      },
      [done](std::exception_ptr error) {
        logError("_detectPrivacyFromPod", error);
        done();
      },
      _lifetime.token());
}

void SolidProfileService::loadDisplayName(const std::string& webId, int generation, std::function<void()> done) {
  onLoginSide<ProfileFileRead>(
      [](LoginBackend& backend) { return backend.readProfileDisplayName(); },
      [this, webId, generation, done](ProfileFileRead read) {
        if (generation == _generation) {
          // There are three outcomes: a missing document clears the name and its cache entry, a
          // document with a name replaces both, and a document without one leaves both as they
          // are.
          if (!read.exists) {
            solidProfileNotifier().setDisplayName(std::nullopt);
            SolidProfileCache::instance().writeDisplayName(std::nullopt, webId);
          } else if (read.value) {
            solidProfileNotifier().setDisplayName(read.value);
            SolidProfileCache::instance().writeDisplayName(read.value, webId);
          }
        }
        done();
      },
      [done](std::exception_ptr error) {
        // A document that cannot be read or parsed leaves the name shown
        // (from the device cache) as it was.
        logError("_loadDisplayName", error);
        done();
      },
      _lifetime.token());
}

void SolidProfileService::loadAvatar(const std::string& webId, int generation, std::function<void()> done) {
  onLoginSide<ProfileFileRead>(
      [](LoginBackend& backend) { return backend.readProfileAvatar(); },
      [this, webId, generation, done](ProfileFileRead read) {
        // An answer without a value removes the picture from the notifier and the cache. A failed
        // read goes to the error callback instead and touches neither.
        if (generation == _generation) {
          solidProfileNotifier().setAvatar(read.value);
          SolidProfileCache::instance().writeAvatar(read.value, webId);
        }
        done();
      },
      [done](std::exception_ptr error) {
        // As for the name: a broken document does not wipe the cached picture.
        logError("_loadAvatar", error);
        done();
      },
      _lifetime.token());
}

void SolidProfileService::saveDisplayName(std::string name, Done done) {
  withOwner([this, name = std::move(name), done = std::move(done)](std::optional<std::string> owner) {
    // Runs directly without a login, otherwise only after the Pod write succeeded, so a failed
    // save leaves the shown and cached name unchanged. The cache entry goes to the owner resolved
    // at the start of the save.
    auto apply = [name, owner, done] {
      solidProfileNotifier().setDisplayName(name);
      SolidProfileCache::instance().writeDisplayName(name, owner);
      finish(done);
    };
    if (!owner) return apply();
    ensureFolderFor(*owner, [this, name, apply, done](std::exception_ptr error) {
      if (error) return finish(done, error);
      // Read only now, because ensureFolderFor may have just replaced the notifier's privacy with
      // the stored one; an earlier copy could write the document in the wrong form.
      const bool encrypted = !isPublic(solidProfileNotifier().privacy());
      onLoginSide<bool>(
          [name, encrypted](LoginBackend& backend) {
            backend.writeProfileDisplayName(name, encrypted);
            return true;
          },
          [apply](bool) { apply(); }, [done](std::exception_ptr failure) { finish(done, failure); },
          _lifetime.token());
    });
  });
}

void SolidProfileService::saveAvatar(std::string bytes, Done done) {
  withOwner([this, bytes = std::move(bytes), done = std::move(done)](std::optional<std::string> owner) {
    // Holds its own copy of the bytes, since it runs after this call has returned and the login
    // side works on a separate copy. As with the name, it follows a successful Pod write.
    auto apply = [bytes, owner, done] {
      solidProfileNotifier().setAvatar(bytes);
      SolidProfileCache::instance().writeAvatar(bytes, owner);
      finish(done);
    };
    if (!owner) return apply();
    ensureFolderFor(*owner, [this, bytes, apply, done](std::exception_ptr error) {
      if (error) return finish(done, error);
      const bool encrypted = !isPublic(solidProfileNotifier().privacy());
      onLoginSide<bool>(
          [bytes, encrypted](LoginBackend& backend) {
            backend.writeProfileAvatar(bytes, encrypted);
            return true;
          },
          [apply](bool) { apply(); }, [done](std::exception_ptr failure) { finish(done, failure); },
          _lifetime.token());
    });
  });
}

// Does not go through ensureFolderFor, so deleting a picture never creates a profile folder. If
// the Pod refuses, the picture stays in the notifier and the cache.
void SolidProfileService::deleteAvatar(Done done) {
  withOwner([this, done = std::move(done)](std::optional<std::string> owner) {
    auto apply = [owner, done] {
      solidProfileNotifier().setAvatar(std::nullopt);
      SolidProfileCache::instance().writeAvatar(std::nullopt, owner);
      finish(done);
    };
    if (!owner) return apply();
    onLoginSide<bool>(
        [](LoginBackend& backend) {
          backend.deleteProfileAvatar();
          return true;
        },
        [apply](bool) { apply(); }, [done](std::exception_ptr error) { finish(done, error); }, _lifetime.token());
  });
}

void SolidProfileService::setPrivacy(SolidProfilePrivacy privacy, Done done) {
  withOwner([this, privacy, done = std::move(done)](std::optional<std::string> owner) {
    if (!owner || privacy == solidProfileNotifier().privacy()) return finish(done);
    const std::string webId = *owner;
    ensureFolderFor(webId, [this, webId, privacy, done](std::exception_ptr error) {
      if (error) return finish(done, error);
      auto& notifier = solidProfileNotifier();
      const auto avatar = notifier.hasAvatar() ? notifier.avatar() : std::nullopt;
      const auto name = notifier.hasDisplayName() ? notifier.displayName() : std::nullopt;
      const SolidProfilePrivacy before = notifier.privacy();
      notifier.setPrivacy(privacy);
      persistPrivacy(webId, privacy);
      const bool publicRead = isPublic(privacy);
      const int generation = _generation;
      onLoginSide<bool>(
          [avatar, name, publicRead](LoginBackend& backend) {
            if (avatar) backend.writeProfileAvatar(*avatar, !publicRead);
            if (name) backend.writeProfileDisplayName(*name, !publicRead);
            backend.writeProfileFolderAcl(publicRead);
            return true;
          },
          [done](bool) { finish(done); },
          [this, webId, before, generation, done](std::exception_ptr failure) {
            // The Pod did not take the new privacy (a profile that cannot be
            // made public without the key): the app must not claim it.
            if (generation == _generation) {
              solidProfileNotifier().setPrivacy(before);
              persistPrivacy(webId, before);
            }
            finish(done, failure);
          },
          _lifetime.token());
    });
  });
}

void SolidProfileService::clearCache() {
  // With the owner unset, the next loadProfile loads even when the same user logs in again and
  // ifOwnerChanged is given. The new generation drops reads still on their way, which could
  // otherwise refill the notifier and the cache after the clearing below.
  _folderReady = false;
  _loadedOwner.reset();
  ++_generation;
  solidProfileNotifier().clear();
  SolidProfileCache::instance().clear(SolidLoginStatusNotifier::instance().webId());
}

}  // namespace nightdial
