#pragma once

#include <string_view>

namespace nightdial {

/// The HKDF info labels of the version 2 key scheme. The Argon2id output of
/// the security key is expanded twice with HKDF-SHA-256, once per label, so
/// that the verification key stored in the Pod says nothing about the master
/// key. Every reader and writer of the same Pods must use these exact bytes:
/// changing either label makes every existing Pod's key unverifiable.
inline constexpr std::string_view masterKeyInfoLabel = "nightdial master key v2";
inline constexpr std::string_view verificationKeyInfoLabel = "nightdial verification key v2";

/// The key scheme version that this app writes.
inline constexpr int currentKeyVersion = 2;

}  // namespace nightdial
