// The profile on the device and through the login side (a fake in memory):
// the cache under the owner's keys and "local", a corrupt cache value that
// is kept and not shown, loading and saving for a logged-in owner and
// without one, private and public writes, the switch of privacy, a broken
// Pod document that leaves the shown profile alone, and the crop: its
// geometry and the 512 × 512 PNG with transparent corners.

#include <gtest/gtest.h>

#include <glibmm/init.h>
#include <gdkmm/wrap_init.h>

#include <algorithm>
#include <string>

#include "frame/services/login/solid_login_status_notifier.h"
#include "frame/services/profile/profile_crop.h"
#include "frame/services/profile/solid_profile_cache.h"
#include "frame/services/profile/solid_profile_notifier.h"
#include "frame/services/profile/solid_profile_service.h"
#include "tests/support/fake_login_backend.h"
#include "tests/support/fake_services.h"
#include "tests/support/main_loop.h"

namespace nightdial {
namespace {

// Drives the shared profile service with a fake login backend, then compares three places: the
// preferences, the backend's documents and the notifier that holds the shown profile. Service and
// notifier are singletons, so the fixture empties them around each test. Operations end in a
// callback, and the helpers pump the main loop until it has come. The owner's WebID below doubles
// as the suffix of that owner's preference keys. The crop tests use no fixture and check numbers
// and pixels directly.
const std::string alice = "http://localhost:3000/alice/profile/card#me";

class ProfileTest : public ::testing::Test {
 protected:
  // The members are built before SetUp runs, so the clearing already works on the fake
  // preferences. The owner is unset first, then the service and the shown profile are emptied.
  void SetUp() override {
    SolidLoginStatusNotifier::instance().setWebId(std::nullopt);
    SolidProfileService::instance().clearCache();
    notifier().clear();
  }
  void TearDown() override {
    // The next test starts with nobody cached.
    SolidLoginStatusNotifier::instance().setWebId(std::nullopt);
    SolidProfileService::instance().clearCache();
  }

  static SolidProfileNotifier& notifier() { return solidProfileNotifier(); }
  static SolidProfileService& service() { return SolidProfileService::instance(); }

  // The WebID goes to both sides, the device's preferences and the backend's session. Nothing is
  // read yet; a test still has to call load() or start an operation.
  void logInAlice() {
    fakes.prefs->setString("hearthkit_last_webid", alice);
    login.backend->update([](test::FakeLoginBackend::State& s) {
      s.storedWebId = alice;
      s.valid = true;
    });
  }

  /// Runs an operation of the service and waits for its end; answers its
  /// failure text, empty on success.
  std::string run(const std::function<void(SolidProfileService::Done)>& operation) {
    // The callback writes to these locals by reference, so run() has to stay on the stack until it
    // has fired.
    bool finished = false;
    std::string failure;
    operation([&](std::exception_ptr error) {
      if (error) failure = describeError(error);
      finished = true;
    });
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a string cannot do. load() below returns void and can use ASSERT.
    EXPECT_TRUE(test::pumpUntil([&] { return finished; }));
    return failure;
  }

  // With false the profile is read in any case; with true a load for the owner already loaded
  // reads nothing.
  void load(bool ifOwnerChanged = false) {
    bool finished = false;
    service().loadProfile(ifOwnerChanged, [&] { finished = true; });
    ASSERT_TRUE(test::pumpUntil([&] { return finished; }));
  }

  test::InstalledFakes fakes;
  test::ScopedFakeLoginBackend login;
};

TEST_F(ProfileTest, TheCacheKeepsEachOwnersProfileUnderItsOwnKeys) {
  auto& cache = SolidProfileCache::instance();
  // The length is given because the bytes hold a NUL, where a plain C string would end. Six bytes
  // are two groups of three, so the Base64 text below has eight characters and no padding.
  const std::string png("\x89PNG\0\xff", 6);
  cache.writeDisplayName("Alice", alice);
  cache.writeAvatar(png, alice);
  cache.writeDisplayName("Device", std::nullopt);
  EXPECT_EQ(fakes.prefs->getString("hearthkit_profile_name_" + alice), "Alice");
  EXPECT_EQ(fakes.prefs->getString("hearthkit_profile_avatar_" + alice), "iVBORwD/");
  EXPECT_EQ(fakes.prefs->getString("hearthkit_profile_name_local"), "Device");

  // A notifier of its own, so what it shows can only have come from the cache through prime().
  SolidProfileNotifier fresh;
  cache.prime(fresh, alice);
  EXPECT_EQ(fresh.displayName(), "Alice");
  EXPECT_EQ(fresh.avatar(), png);

  // Blank names and empty pictures remove the keys.
  cache.writeDisplayName("   ", alice);
  cache.writeAvatar(std::string(), alice);
  EXPECT_FALSE(fakes.prefs->contains("hearthkit_profile_name_" + alice));
  EXPECT_FALSE(fakes.prefs->contains("hearthkit_profile_avatar_" + alice));

  cache.writeDisplayName("Alice", alice);
  // Clearing takes the owner's entry away but leaves the one under "local".
  cache.clear();
  EXPECT_FALSE(fakes.prefs->contains("hearthkit_profile_name_" + alice));
  EXPECT_EQ(fakes.prefs->getString("hearthkit_profile_name_local"), "Device");
}

TEST_F(ProfileTest, ACorruptCachedAvatarIsNotShownAndNotThrownAway) {
  // In turn: characters outside the alphabet, a length that is no multiple of four, padding in the
  // middle, padding alone, and valid text spoiled by a trailing newline.
  for (const std::string bad : {"not base64!", "abc", "ab=c", "====", "YWJj\n"}) {
    SCOPED_TRACE(bad);
    fakes.prefs->setString("hearthkit_profile_avatar_local", bad);
    SolidProfileNotifier fresh;
    SolidProfileCache::instance().prime(fresh, std::nullopt);
    EXPECT_FALSE(fresh.hasAvatar());
    EXPECT_EQ(fakes.prefs->getString("hearthkit_profile_avatar_local"), bad);
  }
  EXPECT_EQ(decodeBase64("YWJj"), "abc");
  EXPECT_EQ(decodeBase64("YQ=="), "a");
  EXPECT_EQ(decodeBase64(""), "");
}

TEST_F(ProfileTest, WithoutALoginTheProfileStaysOnTheDevice) {
  EXPECT_EQ(run([](auto done) { service().saveDisplayName("Night Owl", done); }), "");
  EXPECT_EQ(notifier().displayName(), "Night Owl");
  EXPECT_EQ(fakes.prefs->getString("hearthkit_profile_name_local"), "Night Owl");
  EXPECT_EQ(login.loadCount(), 0) << "the login side is not loaded for a device profile";

  // Empty the shown profile, so the name seen after loading must come from the device's store.
  notifier().clear();
  load();
  EXPECT_EQ(notifier().displayName(), "Night Owl");
  EXPECT_EQ(service().loadedOwner(), "");
}

TEST_F(ProfileTest, ALoggedInOwnersProfileIsWrittenInItsPrivacyAndLoadedBack) {
  logInAlice();
  load();
  EXPECT_TRUE(service().folderReady());
  EXPECT_EQ(login.backend->snapshot().profileAclPublic, false) << "a new folder is private";

  const std::string png("picture", 7);
  // No privacy was chosen, so both saves follow the private default and their documents are
  // encrypted.
  EXPECT_EQ(run([](auto done) { service().saveDisplayName("Alice", done); }), "");
  EXPECT_EQ(run([&](auto done) { service().saveAvatar(png, done); }), "");
  auto state = login.backend->snapshot();
  // Both documents are optional and are dereferenced next, so a missing one has to end the test
  // here.
  ASSERT_TRUE(state.profileName && state.profileAvatar);
  EXPECT_TRUE(state.profileName->encrypted);
  EXPECT_TRUE(state.profileAvatar->encrypted);
  EXPECT_EQ(fakes.prefs->getString("hearthkit_profile_name_" + alice), "Alice");

  // Public: both documents rewritten as plain Turtle, the folder opened.
  EXPECT_EQ(run([](auto done) { service().setPrivacy(SolidProfilePrivacy::public_, done); }), "");
  // The snapshot is a copy and does not follow the backend; take a new one after each change.
  state = login.backend->snapshot();
  EXPECT_FALSE(state.profileName->encrypted);
  EXPECT_FALSE(state.profileAvatar->encrypted);
  EXPECT_EQ(state.profileAclPublic, true);
  EXPECT_EQ(fakes.prefs->getString("hearthkit_profile_privacy_" + alice), "public");

  // A second device: nothing cached, everything read from the Pod.
  service().clearCache();
  // The stored choice is removed separately, so the public privacy expected after the load can
  // only be derived from the Pod.
  fakes.prefs->remove("hearthkit_profile_privacy_" + alice);
  EXPECT_FALSE(fakes.prefs->contains("hearthkit_profile_name_" + alice));
  load();
  EXPECT_EQ(notifier().displayName(), "Alice");
  EXPECT_EQ(notifier().avatar(), png);
  EXPECT_EQ(notifier().privacy(), SolidProfilePrivacy::public_);
  EXPECT_FALSE(notifier().isLoading());

  // Deleting has to reach all three places: the Pod's document, the shown picture and the cached
  // key.
  EXPECT_EQ(run([](auto done) { service().deleteAvatar(done); }), "");
  EXPECT_FALSE(login.backend->snapshot().profileAvatar);
  EXPECT_FALSE(notifier().hasAvatar());
  EXPECT_FALSE(fakes.prefs->contains("hearthkit_profile_avatar_" + alice));
}

TEST_F(ProfileTest, ThePodDecidesThePrivacyWhenItHoldsAProfile) {
  logInAlice();
  fakes.prefs->setString("hearthkit_profile_privacy_" + alice, "public");
  load();
  EXPECT_EQ(notifier().privacy(), SolidProfilePrivacy::public_) << "no documents: the stored choice stays";

  service().clearCache();
  // One encrypted document is enough to overrule the stored "public", and the preference is
  // rewritten to match.
  login.backend->update([](auto& s) { s.profileName = test::FakeLoginBackend::State::ProfileDocument{"Al", true}; });
  load();
  EXPECT_EQ(notifier().privacy(), SolidProfilePrivacy::private_);
  EXPECT_EQ(fakes.prefs->getString("hearthkit_profile_privacy_" + alice), "private");

  // Loading again for the same owner reads nothing when asked only on change.
  const auto reads = [&] {
    // Copied once, so that begin and end belong to the same container.
    const auto calls = login.backend->snapshot().calls;
    return std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.starts_with("readProfile"); });
  };
  const auto before = reads();
  load(/*ifOwnerChanged=*/true);
  EXPECT_EQ(reads(), before);
  load();
  // Without the flag the same owner is read again, which adds two readProfile calls.
  EXPECT_EQ(reads(), before + 2);
}

TEST_F(ProfileTest, APrivacyThePodDidNotTakeIsNeitherShownNorKept) {
  logInAlice();
  load();
  ASSERT_EQ(notifier().privacy(), SolidProfilePrivacy::private_);
  // As the Pod side refuses to publish a profile it cannot decrypt.
  const std::string refusal = "Your profile is stored encrypted and cannot be made public without your security key.";
  login.backend->update([&](auto& s) { s.profileError = refusal; });
  EXPECT_EQ(run([](auto done) { service().setPrivacy(SolidProfilePrivacy::public_, done); }), refusal);
  EXPECT_EQ(notifier().privacy(), SolidProfilePrivacy::private_);
  EXPECT_EQ(fakes.prefs->getString("hearthkit_profile_privacy_" + alice), "private");
}

TEST_F(ProfileTest, APodThatFailsLeavesTheCachedProfileShownAndReportsSaves) {
  logInAlice();
  fakes.prefs->setString("hearthkit_profile_name_" + alice, "Cached Alice");
  fakes.prefs->setString("hearthkit_profile_avatar_" + alice, "YWJj");
  // The one error text makes reads and writes of the profile fail alike.
  login.backend->update([](auto& s) { s.profileError = "TurtleParseError: line 1: bad string"; });
  // The load callback carries no error: a failed load still finishes, and only the unchanged
  // profile shows the outcome. A save hands its error text to the caller.
  load();
  EXPECT_EQ(notifier().displayName(), "Cached Alice");
  EXPECT_EQ(notifier().avatar(), "abc");
  EXPECT_EQ(fakes.prefs->getString("hearthkit_profile_avatar_" + alice), "YWJj");
  EXPECT_FALSE(notifier().isLoading());

  EXPECT_EQ(run([](auto done) { service().saveDisplayName("New", done); }), "TurtleParseError: line 1: bad string");
  EXPECT_EQ(notifier().displayName(), "Cached Alice") << "a failed save changes nothing shown";
}

TEST(ProfileCrop, ZoomStaysInItsRangeAndPanStopsAtThePicturesEdges) {
  // The larger ratio wins: 300/600 is 0.5 and 300/400 is 0.75, so the scale is 0.75. The extra
  // width of 150 is split evenly, which puts x at -75.
  ProfileCropView view(300, 600, 400);  // covers the square: 450 × 300
  auto rect = view.imageRect();
  EXPECT_DOUBLE_EQ(rect.width, 450);
  EXPECT_DOUBLE_EQ(rect.height, 300);
  EXPECT_DOUBLE_EQ(rect.x, -75);

  // Half the overhang is the limit: (450 - 300) / 2 = 75 across, and 0 down because the height
  // fits exactly.
  view.panBy(1000, 1000);
  EXPECT_DOUBLE_EQ(view.panX(), 75);
  EXPECT_DOUBLE_EQ(view.panY(), 0);
  EXPECT_DOUBLE_EQ(view.imageRect().x, 0);

  // The factor multiplies the zoom and the result is clamped: 1 × 100 stops at 4, then 4 × 0.001
  // stops at 0.5. There the picture is 225 × 150, so the earlier pan has no room left and returns
  // to 0.
  view.zoomBy(100);
  EXPECT_DOUBLE_EQ(view.zoom(), 4);
  view.zoomBy(0.001);
  EXPECT_DOUBLE_EQ(view.zoom(), 0.5);
  EXPECT_DOUBLE_EQ(view.panX(), 0) << "a picture smaller than the square stays centred";
}

TEST(ProfileCrop, TheResultIsA512PngWithTransparentCornersAndAnOpaqueCentre) {
  // The gdkmm wrappers must be registered before a Pixbuf is created, and this test has no
  // application object to do it.
  Glib::init();
  Gdk::wrap_init();
  // The source has no alpha channel, so transparency in the result comes from the rendering.
  auto red = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 640, 480);
  red->fill(0xff0000ff);
  // Both ends of the range and the start value. At 0.5 the picture measures 200 × 150 in the 300
  // square, so its top edge lies at 75, which is row 128 of 512; row 4 is therefore empty.
  for (double zoom : {0.5, 1.0, 4.0}) {
    SCOPED_TRACE(zoom);
    ProfileCropView view(300, 640, 480);
    view.setZoom(zoom);
    const std::string png = renderCroppedProfilePicture(red, view);
    // The PNG signature starts with a byte that is no letter, so the name begins at index 1.
    ASSERT_EQ(png.substr(1, 3), "PNG");
    auto decoded = decodeProfilePicture(png);
    ASSERT_EQ(decoded->get_width(), 512);
    ASSERT_EQ(decoded->get_height(), 512);
    ASSERT_TRUE(decoded->get_has_alpha());
    const auto alphaAt = [&](int x, int y) {
      // Rows may be padded, so the row offset uses the rowstride and not width times channels.
      // Alpha is the fourth byte of a pixel.
      return decoded->get_pixels()[y * decoded->get_rowstride() + x * decoded->get_n_channels() + 3];
    };
    // The point (40, 40) is no corner, but it lies about 305 pixels from the centre and so outside
    // the circle of radius 256.
    for (auto [x, y] : {std::pair{0, 0}, {511, 0}, {0, 511}, {511, 511}, {40, 40}}) EXPECT_EQ(alphaAt(x, y), 0);
    EXPECT_EQ(alphaAt(256, 256), 255);
    // Zoomed out, the picture no longer fills the circle.
    EXPECT_EQ(alphaAt(256, 4), zoom >= 1 ? 255 : 0);
  }
  EXPECT_ANY_THROW(decodeProfilePicture("not a picture"));
}

}  // namespace
}  // namespace nightdial
