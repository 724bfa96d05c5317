#pragma once

#include <memory>

namespace nightdial {

/// A browser login that began on this device and is not yet known to have
/// left either the whole login or nothing of it in the keyring (the keyring
/// may have died part way, or the program with it). The mark lives in the
/// preferences, so that the next start, which otherwise never loads the
/// login side on a device without a login, takes the remnants away.
/// UI thread only.
namespace unfinishedLogin {

/// The preference that holds the mark.
inline constexpr const char* kMarkKey = "nightdial_unfinished_login";

/// Marks that a browser login is about to write to the keyring.
void markBegun();
/// The login stored all of itself: nothing is unfinished.
void markSettled();
/// Whether the mark is set.
bool pending();
/// When the mark is set, has the login side remove what an unfinished
/// login left in the keyring, and clears the mark once nothing is left
/// (a login in progress or a keyring that fails keeps it for the next try).
void discardRemnants();

}  // namespace unfinishedLogin
}  // namespace nightdial
