#include "pod/base/error_type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "pod/base/pod_exceptions.h"

namespace nightdial {

std::string errorTypeName(const std::exception& error) {
  if (const auto* pod = dynamic_cast<const PodException*>(&error)) return pod->typeName();
  const char* mangled = typeid(error).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  if (const auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

std::string currentErrorTypeName() {
  try {
    throw;
  } catch (const std::exception& error) {
    return errorTypeName(error);
  } catch (...) {
    return "unknown";
  }
}

}  // namespace nightdial
