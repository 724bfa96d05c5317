#pragma once

#include <filesystem>
#include <memory>

#include "auth/session/login_backend.h"

namespace nightdial {

/// The file name of the login side's module.
inline constexpr const char* kLoginModuleFileName = "libnightdial-login-side.so";

/// The folder of the app's shared libraries, where the module sits beside
/// them: the program's lib/ folder, in the build tree and the installed tree
/// alike.
std::filesystem::path appLibraryFolder();

/// Opens the module at `path` with GModule, keeps it loaded for the rest of
/// the run, and makes the login side with `services`. Blocking; any thread.
/// Throws std::runtime_error, saying what went wrong, when the module cannot
/// be opened, lacks its function or makes nothing.
std::shared_ptr<LoginBackend> loadLoginModule(const std::filesystem::path& path, const LoginBackendServices& services);

}  // namespace nightdial
