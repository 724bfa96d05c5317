#include <gtest/gtest.h>

#include <regex>

#include "frame/services/account/account_field_checks.h"
#include "frame/services/account/account_outcome_messages.h"

namespace nightdial {
namespace {

using Check = std::optional<std::string>;
// Means that no text is available, which is not the same as an empty string. The required email
// checks answer both with the "please enter" message, while the comparing checks take it as
// nothing to compare with and accept.
const CheckedText none = std::nullopt;

TEST(AccountFieldChecksTest, EachFieldSaysWhatIsWrong) {
  struct Case {
    const char* what;
    // Filled while the table is being built, so every check has already run before the loop
    // compares the first row.
    Check got;
    Check expected;
  };
  // The length limit is pinned from both sides: 7 characters are refused and 8 pass. It belongs to
  // account creation only, since a changed password of one character, "x" against "old", is
  // accepted. The "carol\n" row matters because a pattern whose end anchor tolerates a final
  // newline would let that name through.
  const std::vector<Case> cases = {
      {"create email missing", checkAccountEmail(none), "Please enter an email address."},
      {"create email empty", checkAccountEmail(""), "Please enter an email address."},
      {"create email without @", checkAccountEmail("carol.example.com"), "Please enter a valid email address."},
      {"create email", checkAccountEmail("carol@example.com"), std::nullopt},
      {"password empty", checkAccountPassword(""), "Please enter a password."},
      {"password of 7", checkAccountPassword("1234567"), "Password must be at least 8 characters."},
      {"password of 8", checkAccountPassword("12345678"), std::nullopt},
      {"repeat differs", checkAccountPasswordRepeat("12345678", "12345679"), "Passwords do not match."},
      {"repeat equal", checkAccountPasswordRepeat("12345678", "12345678"), std::nullopt},
      {"repeat without password", checkAccountPasswordRepeat("12345678", none), std::nullopt},
      {"Pod name empty", checkPodName(""), "Please enter a Pod name."},
      {"Pod name with slash", checkPodName("bad/name"),
       "Pod name may only contain letters, digits, hyphens, underscores, tildes, and dots."},
      {"Pod name with space", checkPodName("a b"),
       "Pod name may only contain letters, digits, hyphens, underscores, tildes, and dots."},
      {"Pod name with newline", checkPodName("carol\n"),
       "Pod name may only contain letters, digits, hyphens, underscores, tildes, and dots."},
      {"Pod name", checkPodName("Carol.pod_1~-x"), std::nullopt},
      {"change email empty", checkChangeEmail(none), "Please enter your account email address."},
      {"change email without @", checkChangeEmail("carol"), "Please enter a valid email address."},
      {"current empty", checkCurrentPassword(""), "Please enter the current password."},
      {"new empty", checkChangedPassword("", "old"), "Please enter the new password."},
      {"new equals current", checkChangedPassword("same", "same"), "New password is identical to current password."},
      {"new of one character", checkChangedPassword("x", "old"), std::nullopt},
      {"new without current", checkChangedPassword("x", none), std::nullopt},
      {"new repeat differs", checkChangedPasswordRepeat("x", "y"), "New passwords do not match."},
      {"new repeat equal", checkChangedPasswordRepeat("x", "x"), std::nullopt},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the row's description tells which one
  // failed.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

// The hand-written Pod-name check takes and refuses what the pattern
// ^[a-zA-Z0-9._~-]+$ did, on names short enough for std::regex, and checks
// a pasted name of any length in one pass (the pattern recursed once per
// character and overflowed the stack).
TEST(AccountFieldChecksTest, ThePodNameCheckAgreesWithItsPatternAndTakesNamesOfAnyLength) {
  const std::regex pattern("^[a-zA-Z0-9._~-]+$");
  const std::vector<std::string> names = {
      "carol", "Carol.pod_1~-x", "a", "-", "...", "~", "_x_", "UPPER", "0123456789", "a b", " carol", "carol ",
      "carol\n", "\ncarol", "carol\t", "bad/name", "bad\\name", "caf\xc3\xa9", "\xce\xb1", "a@b", "a+b", "a%20b",
      "a:b", "a?b", "a#b", "a*b", "[a]", "(a)", "a,b", "a;b", "a=b", std::string("a\0b", 3), "\x7f", "\xff",
      "z", "Z", "9", "aZ9._~-"};
  const std::string refused = "Pod name may only contain letters, digits, hyphens, underscores, tildes, and dots.";
  for (const auto& name : names) {
    const bool matches = std::regex_match(name, pattern);
    EXPECT_EQ(checkPodName(name), matches ? Check() : Check(refused)) << "\"" << name << "\"";
  }
  EXPECT_EQ(checkPodName(std::string(100000, 'a')), std::nullopt);
  EXPECT_EQ(checkPodName(std::string(100000, 'a') + "/"), refused);
  EXPECT_EQ(checkPodName(std::string(2000000, '.')), std::nullopt);
}

// Passwords count characters, not the bytes of their UTF-8 encoding.
TEST(AccountFieldChecksTest, ThePasswordLengthCountsCharacters) {
  const std::string tooShort = "Password must be at least 8 characters.";
  const std::vector<std::pair<std::string, Check>> cases = {
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", tooShort},            // five e-acute: 10 bytes
      {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", tooShort},                  // three CJK: 9 bytes
      {"\xf0\x9f\x94\x91\xf0\x9f\x94\x91" "abcde", tooShort},                 // two emoji and 5 letters: 7
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", std::nullopt},  // eight e-acute
      {"\xf0\x9f\x94\x91\xf0\x9f\x94\x91" "abcdef", std::nullopt},            // 8 characters
      {"abcdefg", tooShort},
      {"abcdefgh", std::nullopt},
  };
  for (const auto& [password, expected] : cases) EXPECT_EQ(checkAccountPassword(password), expected) << password;
}

TEST(AccountFieldChecksTest, TheFormsHaveTheirFieldsInOrderAndCompareThroughTheForm) {
  // Only these two keys have text. They are the values the comparing validators need; the keys
  // left out make the lookup return none.
  std::map<std::string, std::string> texts = {{"new_password", "abcdefgh"}, {"current_password", "old"}};
  // Captures the map by reference, so the map must outlive the lookup and the validators that use
  // it. A missing key gives none, whereas a key stored with an empty string would still give a
  // text.
  const FieldPeek peek = [&](const std::string& key) -> CheckedText {
    const auto found = texts.find(key);
    return found == texts.end() ? none : CheckedText(found->second);
  };
  const auto create = createAccountFields(peek);
  // ASSERT stops the test here on a wrong size, because the indexing below would otherwise read
  // past the end of a shorter list.
  ASSERT_EQ(create.size(), 4u);
  const std::vector<std::pair<std::string, std::string>> createNames = {
      {"account_email", "Email Address"},
      {"new_password", "Password"},
      {"new_password_repeat", "Repeat Password"},
      {"pod_name", "Pod Name"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(create[i].fieldKey, createNames[i].first);
    EXPECT_EQ(create[i].fieldLabel, createNames[i].second);
  }
  // The validator receives only the repeated text and gets "abcdefgh" from new_password through
  // the lookup. The next line differs in the last character alone, so a comparison of just the
  // length or the beginning would be caught.
  EXPECT_EQ(create[2].validateFunc("abcdefgh"), std::nullopt);
  EXPECT_EQ(create[2].validateFunc("abcdefgx"), "Passwords do not match.");
  // The password keys are absent from this list, and its order is part of the comparison.
  EXPECT_EQ(createAccountPlainFields(), (std::vector<std::string>{"account_email", "pod_name"}));

  const auto change = changePasswordFields(peek);
  ASSERT_EQ(change.size(), 4u);
  const std::vector<std::pair<std::string, std::string>> changeNames = {
      {"account_email", "Account Email Address"},
      {"current_password", "Current Password"},
      {"new_password", "New Password"},
      {"new_password_repeat", "Repeat New Password"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(change[i].fieldKey, changeNames[i].first);
    EXPECT_EQ(change[i].fieldLabel, changeNames[i].second);
  }
  // "old" equals the text under current_password, so this field compares with that key, while the
  // repeat field below compares with new_password.
  EXPECT_EQ(change[2].validateFunc("old"), "New password is identical to current password.");
  EXPECT_EQ(change[3].validateFunc("abcdefgx"), "New passwords do not match.");
  EXPECT_EQ(changePasswordPlainFields(), (std::vector<std::string>{"account_email"}));
}

TEST(AccountOutcomeMessagesTest, EachOutcomeHasItsMessageColourTimeAndDialogState) {
  using K = AccountOutcomeKind;
  struct Case {
    AccountOutcomeMessage got;
    std::string text;
    bool success;
    int seconds;
    bool closes;
  };
  const bool green = true, red = false;
  const std::vector<Case> cases = {
      {createAccountMessage({K::done, "http://localhost:3000/carol/", ""}),
       "Account and Pod created successfully!\nPod URL: http://localhost:3000/carol/", green, 6, true},
      {createAccountMessage({K::done, std::nullopt, ""}), "Account created successfully! You can now log in.", green,
       6, true},
      {createAccountMessage({K::emailAlreadyRegistered, std::nullopt, "x"}),
       "An account with that email already exists on this server.", red, 7, false},
      {createAccountMessage({K::apiNotSupported, std::nullopt, "x"}),
       "This Solid server does not support account creation from within an app.", red, 7, true},
      {createAccountMessage({K::failed, std::nullopt, "Account creation failed (HTTP 500): no"}),
       "Failed to create the account! Account creation failed (HTTP 500): no", red, 7, true},
      {changePasswordMessage({K::done, std::nullopt, ""}), "Successfully changed the account password!", green, 4,
       true},
      {changePasswordMessage({K::wrongCredentials, std::nullopt, "x"}), "Incorrect email or current password!", red,
       7, false},
      {changePasswordMessage({K::apiNotSupported, std::nullopt, "x"}),
       "This Solid server does not support changing the password from within an app.", red, 7, true},
      {changePasswordMessage({K::failed, std::nullopt, "No password login found"}),
       "Failed to change the account password! No password login found", red, 7, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.got.text, c.text);
    EXPECT_EQ(c.got.success, c.success);
    EXPECT_EQ(c.got.duration.count(), c.seconds);
    EXPECT_EQ(c.got.closesDialog, c.closes);
  }
}

}  // namespace
}  // namespace nightdial
