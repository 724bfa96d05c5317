#include "frame/services/version/plain_http_get.h"

#include <gio/gio.h>

#include <stdexcept>

#include "platform/build_info.h"
#include "platform/log.h"
#include "platform/http_limits.h"
#include "platform/owned.h"

namespace nightdial {
namespace {

void unrefObject(GObject* o) { g_object_unref(o); }
using OwnedObject = Owned<GObject, unrefObject>;

// Its `e` is passed to GLib calls as the error slot, which must be null on entry. One holder
// serves several calls in a row because a failure throws before the next call.
struct OwnedError {
  GError* e = nullptr;
  ~OwnedError() {
    if (e) g_error_free(e);
  }
  [[noreturn]] void raise(const std::string& what) const {
    throw std::runtime_error(what + (e && e->message ? std::string(": ") + e->message : std::string()));
  }
};

// A GET whose request line or Host header could be split by a control
// character or a space is refused outright.
bool plainAddress(const std::string& url) {
  // Unsigned, so that bytes from 0x80 up do not compare as negative and get refused as control
  // characters.
  for (const unsigned char c : url) {
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

// GLib closes TLS connections whose peer left without a close_notify with
// an error; the answer's own framing (Content-Length or chunks, checked by
// parseHttpAnswer) tells a complete answer here.
void onClientEvent(GSocketClient*, GSocketClientEvent event, GSocketConnectable*, GIOStream* connection, gpointer) {
  if (event == G_SOCKET_CLIENT_TLS_HANDSHAKING && G_IS_TLS_CONNECTION(connection))
    g_tls_connection_set_require_close_notify(G_TLS_CONNECTION(connection), FALSE);
}

}  // namespace

HttpGetCancel::HttpGetCancel() : _cancellable(g_cancellable_new()) {}
HttpGetCancel::~HttpGetCancel() { g_object_unref(_cancellable); }
// Cancelling is lasting: a request started later with the same object fails as well.
void HttpGetCancel::cancel() { g_cancellable_cancel(G_CANCELLABLE(_cancellable)); }

PlainHttpGetLimits plainHttpGetLimitsFromSettings() {
  const HttpLimits shared = httpLimitsFromSettings();
  PlainHttpGetLimits limits;
  limits.timeout = shared.timeout;
  limits.maxBytes = static_cast<std::size_t>(shared.maxBodyBytes);
  return limits;
}

HttpAnswer plainHttpGet(const std::string& url, const PlainHttpGetLimits& limits, const HttpGetCancel* cancel) {
  const std::string invalid = "Not a usable http or https address: \"" + url + "\"";
  if (!plainAddress(url)) throw std::runtime_error(invalid);
  OwnedError error;
  GUri* parsed = g_uri_parse(url.c_str(), static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE),
                             &error.e);
  if (!parsed) throw std::runtime_error(invalid);
  Owned<GUri, g_uri_unref> uri{parsed};
  const std::string scheme = g_uri_get_scheme(parsed) ? g_uri_get_scheme(parsed) : "";
  const char* hostName = g_uri_get_host(parsed);
  if ((scheme != "http" && scheme != "https") || !hostName || !*hostName) throw std::runtime_error(invalid);
  const bool tls = scheme == "https";
  const std::string host = hostName;
  const int givenPort = g_uri_get_port(parsed);
  const int port = givenPort > 0 ? givenPort : (tls ? 443 : 80);
  std::string target = g_uri_get_path(parsed);
  if (target.empty()) target = "/";
  if (const char* query = g_uri_get_query(parsed)) target += std::string("?") + query;
  std::string hostHeader = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  if (givenPort > 0) hostHeader += ":" + std::to_string(givenPort);

  GCancellable* cancellable = cancel ? G_CANCELLABLE(cancel->handle()) : nullptr;
  OwnedObject client{G_OBJECT(g_socket_client_new())};
  auto* socketClient = G_SOCKET_CLIENT(client.get());
  g_socket_client_set_timeout(socketClient, static_cast<guint>(limits.timeout.count()));
  g_socket_client_set_tls(socketClient, tls);
  g_signal_connect(socketClient, "event", G_CALLBACK(onClientEvent), nullptr);
  OwnedObject address{G_OBJECT(g_network_address_new(host.c_str(), static_cast<guint16>(port)))};
  OwnedObject connection{G_OBJECT(
      g_socket_client_connect(socketClient, G_SOCKET_CONNECTABLE(address.get()), cancellable, &error.e))};
  if (!connection.get()) error.raise("Could not connect to " + hostHeader);
  auto* stream = G_IO_STREAM(connection.get());

  const std::string request = "GET " + target + " HTTP/1.1\r\nHost: " + hostHeader +
                              "\r\nUser-Agent: Nightdial/" + build::version +
                              "\r\nAccept: text/markdown, text/plain, */*\r\nAccept-Encoding: identity"
                              "\r\nConnection: close\r\n\r\n";
  if (!g_output_stream_write_all(g_io_stream_get_output_stream(stream), request.data(), request.size(), nullptr,
                                 cancellable, &error.e))
    error.raise("Could not send the request to " + hostHeader);

  // The header is small; the answer may hold it and the largest body.
  const std::size_t most = limits.maxBytes + 64 * 1024;
  std::string bytes;
  char buffer[16384];
  for (;;) {
    const gssize n =
        g_input_stream_read(g_io_stream_get_input_stream(stream), buffer, sizeof buffer, cancellable, &error.e);
    if (n < 0) error.raise("Could not read the answer of " + hostHeader);
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > most)
      throw std::runtime_error("The answer of " + hostHeader + " is larger than " + std::to_string(limits.maxBytes) +
                               " bytes");
  }
  g_io_stream_close(stream, nullptr, nullptr);
  return parseHttpAnswer(bytes);
}

}  // namespace nightdial
