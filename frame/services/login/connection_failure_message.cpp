/*
 * Explains a failed connection to the user: the network status selects the sentence, and the host
 * taken from the address is filled in where the sentence names one. The status is taken as given;
 * nothing is probed here.
 */
#include "frame/services/login/connection_failure_message.h"

#include "platform/trim.h"
#include "platform/url.h"

namespace nightdial {
namespace {

std::string hostOf(const std::string& address) {
  const std::string text = trimmed(address);
  if (auto url = Url::parse(text)) return url->host();
  // A second try for an address that did not parse as it stands. If this fails too, the address is
  // shown as it came, untrimmed.
  if (auto url = Url::parse("https://" + text)) return url->host();
  return address;
}

}  // namespace

std::string connectionFailureMessage(const std::string& prefix, const std::string& address, NetworkStatus status) {
  const std::string host = hostOf(address);
  std::string sentence;
  // There is no default case: a status added to the enum without a case here would leave only the
  // prefix and a space.
  switch (status) {
    case NetworkStatus::offline:
      sentence = "This device is not connected to the internet — check your Wi-Fi or cable and try again.";
      break;
    case NetworkStatus::unknownHost:
      sentence = "The internet is reachable but the server name " + host +
                 " cannot be found — check that the address is correct.";
      break;
    case NetworkStatus::unreachable:
      sentence = host + " is not responding — the server may be down, or blocked by a firewall.";
      break;
    case NetworkStatus::reachable:
      sentence = host +
                 " is reachable, so the connection is fine. The sign-in did not complete — the login window may "
                 "have been closed, or the server refused the request. Please try again.";
      break;
    case NetworkStatus::unknown:
      sentence = "The server may be inaccessible or down.";
      break;
  }
  return prefix + " " + sentence;
}

}  // namespace nightdial
