#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace nightdial::settings {

// The addresses and commands of the login, each with its default here and an
// environment override (see the README's settings table). Read anew at
// every call, so a test can change the environment between two logins.

/// NIGHTDIAL_DEFAULT_SERVER: the Solid server used when the server field is
/// empty; else the first known server.
std::string defaultServer();

/// NIGHTDIAL_KNOWN_SERVERS: the servers offered by the server field, comma
/// separated and in this order; else a fixed list of twelve public servers.
/// Blank entries are dropped.
std::vector<std::string> knownServers();

/// NIGHTDIAL_CLIENT_ID_URL: the published address of the app's Solid-OIDC
/// Client ID document, sent as the OAuth client_id.
std::string clientIdUrl();

/// NIGHTDIAL_REDIRECT_URIS: the OAuth redirect URIs, comma separated; else
/// "com.fenwright.nightdial://redirect" and
/// "http://localhost:4400/redirect.html".
std::vector<std::string> redirectUris();

/// NIGHTDIAL_README_URL: the app's README.
std::string readmeUrl();

/// NIGHTDIAL_PROVIDERS_URL: the Solid project's list of Pod providers.
std::string providersUrl();

/// NIGHTDIAL_RESOLVERS: the two public resolver addresses (host or
/// host:port, comma separated) whose port 443 tells whether the internet is
/// reachable.
std::vector<std::string> resolvers();

/// NIGHTDIAL_BROWSER: a command that is run with the URL as its one
/// argument instead of the desktop's handler; empty when unset.
std::string browserCommand();

/// NIGHTDIAL_KEYRING_TIMEOUT: how long, in whole seconds, the app waits for
/// the keyring when it asks for a stored login; else 10. A keyring that does
/// not answer in time counts as holding no login.
std::chrono::seconds keyringTimeout();

/// Splits a comma-separated setting, trimming blanks and dropping empty
/// entries.
std::vector<std::string> splitList(const std::string& text);

}  // namespace nightdial::settings
