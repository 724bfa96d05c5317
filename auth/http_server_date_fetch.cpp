/*
 * Adapts an HTTP client to the server clock's fetch function: the returned closure shares
 * ownership of the client, sends one HEAD request per call and answers the "date" header whatever
 * the status.
 */
#include "auth/http_server_date_fetch.h"

namespace nightdial {

ServerDateFetch httpServerDateFetch(std::shared_ptr<HttpClient> client) {
  return [client = std::move(client)](const std::string& uri,
                                      std::chrono::milliseconds timeout) -> std::optional<std::string> {
    HttpRequest request;
    request.method = "HEAD";
    request.url = uri;
    request.persistentConnection = false;
    request.timeout = timeout;
    const HttpResponse response = client->send(request);
    return response.headers.get("date");
  };
}

}  // namespace nightdial
