#include "shell/login_module_loader.h"

#include <dlfcn.h>
#include <gmodule.h>

#include <stdexcept>
#include <string>

#include "platform/login_settings.h"

namespace nightdial {

std::filesystem::path appLibraryFolder() {
  // The app's libraries are found through the program's RPATH; the one that
  // holds the settings tells where that folder is, also when the program is
  // a test runner elsewhere in the build tree.
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&settings::browserCommand), &info) == 0 || info.dli_fname == nullptr)
    throw std::runtime_error("the folder of the app's libraries is unknown");
  return std::filesystem::weakly_canonical(info.dli_fname).parent_path();
}

std::shared_ptr<LoginBackend> loadLoginModule(const std::filesystem::path& path,
                                              const LoginBackendServices& services) {
  // Local binding: the module's libraries stay out of the program's symbol
  // lookups.
  GModule* module = g_module_open(path.c_str(), G_MODULE_BIND_LOCAL);
  if (module == nullptr)
    throw std::runtime_error(std::string("The login module could not be opened: ") + g_module_error());
  gpointer symbol = nullptr;
  if (!g_module_symbol(module, kCreateLoginBackendSymbol, &symbol) || symbol == nullptr) {
    const std::string reason = g_module_error();
    g_module_close(module);
    throw std::runtime_error("The login module has no " + std::string(kCreateLoginBackendSymbol) + ": " + reason);
  }
  // The login side's code lives in the module, and threads of it may still
  // run at exit: it is never unloaded.
  g_module_make_resident(module);
  const auto create = reinterpret_cast<CreateLoginBackendFn>(symbol);
  // The module may keep the services it is handed: they live to the end.
  const auto* kept = new LoginBackendServices(services);
  LoginBackend* backend = create(kept);
  if (backend == nullptr) throw std::runtime_error("The login module made no login side.");
  return std::shared_ptr<LoginBackend>(backend);
}

}  // namespace nightdial
