#pragma once

#include <memory>

namespace nightdial {

/// Frees a C library's object with the function that library names for it.
template <class T, void (*Free)(T*)>
struct FreeWith {
  void operator()(T* p) const {
    if (p) Free(p);
  }
};

/// Owns a C library's object: `Owned<GUri, g_uri_unref>`,
/// `Owned<EVP_MD_CTX, EVP_MD_CTX_free>`.
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, FreeWith<T, Free>>;

}  // namespace nightdial
