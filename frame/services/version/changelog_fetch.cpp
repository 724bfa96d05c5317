/*
 * Downloads the changelog on a detached thread and hands the outcome to postToMain(): onDone with
 * the text on HTTP 200, onError with a message for other statuses and for exceptions thrown on the
 * way.
 */
#include "frame/services/version/changelog_fetch.h"

#include <glib.h>

#include <thread>

#include "frame/services/version/plain_http_get.h"
#include "platform/async.h"

namespace nightdial {

void fetchChangelogOverHttp(const std::string& address, std::function<void(std::string changelog)> onDone,
                            std::function<void(std::string error)> onError, std::weak_ptr<void> alive,
                            std::shared_ptr<HttpGetCancel> cancel) {
  // A thread of its own rather than the worker pool: a slow server may hold
  // it for the whole time limit.
  std::thread([address, onDone = std::move(onDone), onError = std::move(onError), alive = std::move(alive),
               cancel = std::move(cancel)]() mutable {
    std::function<void()> deliver;
    try {
      // The captured shared_ptr keeps the cancel object alive for the whole request, though only
      // its raw pointer is passed.
      HttpAnswer answer = plainHttpGet(address, plainHttpGetLimitsFromSettings(), cancel.get());
      if (answer.status != 200) throw std::runtime_error("Failed to load changelog: HTTP " + std::to_string(answer.status));
      // Replaces invalid UTF-8 bytes with U+FFFD in a new buffer that g_free() has to release.
      gchar* valid = g_utf8_make_valid(answer.body.data(), static_cast<gssize>(answer.body.size()));
      std::string text(valid);
      g_free(valid);
      deliver = [onDone = std::move(onDone), text = std::move(text)]() mutable { onDone(std::move(text)); };
    } catch (const std::exception& e) {
      deliver = [onError = std::move(onError), error = std::string(e.what())] { onError(error); };
    }
    postToMain(std::move(deliver), alive);
  }).detach();
}

}  // namespace nightdial
