#include "pod/http/rest_token_source.h"

#include <mutex>
#include <stdexcept>

namespace nightdial {
namespace {

std::mutex& sourceMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<PodTokenSource>& installed() {
  static std::shared_ptr<PodTokenSource> source;
  return source;
}

}  // namespace

void setPodTokenSource(std::shared_ptr<PodTokenSource> source) {
  std::lock_guard lock(sourceMutex());
  installed() = std::move(source);
}

std::shared_ptr<PodTokenSource> podTokenSource() {
  std::lock_guard lock(sourceMutex());
  if (!installed()) throw std::runtime_error("Authentication data not available. Please login first.");
  return installed();
}

}  // namespace nightdial
