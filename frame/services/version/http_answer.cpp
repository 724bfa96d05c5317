#include "frame/services/version/http_answer.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "platform/trim.h"
#include "platform/utf8_case.h"

namespace nightdial {
namespace {

[[noreturn]] void fail(const std::string& why) { throw std::runtime_error("Invalid HTTP answer: " + why); }

std::string dechunk(std::string_view rest) {
  std::string body;
  for (;;) {
    const std::size_t lineEnd = rest.find("\r\n");
    if (lineEnd == std::string_view::npos) fail("a chunk size line does not end");
    std::string_view sizeText = rest.substr(0, lineEnd);
    // Chunk extensions are of no use here.
    sizeText = trimmedView(sizeText.substr(0, sizeText.find(';')), httpWhiteSpace);
    std::uint64_t size = 0;
    const auto [end, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
    if (sizeText.empty() || error != std::errc() || end != sizeText.data() + sizeText.size())
      fail("a chunk size is not a hexadecimal number");
    rest.remove_prefix(lineEnd + 2);
    if (size == 0) return body;  // trailers, if any, are of no use here
    if (size > rest.size() || rest.size() - size < 2) fail("the answer ended inside a chunk");
    body.append(rest.substr(0, size));
    if (rest.substr(size, 2) != "\r\n") fail("a chunk does not end with a line break");
    rest.remove_prefix(size + 2);
  }
}

}  // namespace

HttpAnswer parseHttpAnswer(std::string_view bytes) {
  const std::size_t headEnd = bytes.find("\r\n\r\n");
  if (headEnd == std::string_view::npos) fail("the header does not end");
  std::string_view head = bytes.substr(0, headEnd + 2);
  std::string_view rest = bytes.substr(headEnd + 4);

  // "HTTP/1.1 200 OK"
  const std::size_t statusEnd = head.find("\r\n");
  const std::string_view statusLine = head.substr(0, statusEnd);
  if (statusLine.size() < 12 || statusLine.substr(0, 7) != "HTTP/1." || statusLine[8] != ' ' ||
      (statusLine.size() > 12 && statusLine[12] != ' '))
    fail("no status line");
  HttpAnswer answer;
  const std::string_view code = statusLine.substr(9, 3);
  const auto [codeEnd, codeError] = std::from_chars(code.data(), code.data() + 3, answer.status);
  if (codeError != std::errc() || codeEnd != code.data() + 3 || answer.status < 100) fail("no status code");
  head.remove_prefix(statusEnd + 2);

  bool chunked = false;
  std::optional<std::uint64_t> length;
  while (!head.empty()) {
    const std::size_t lineEnd = head.find("\r\n");
    const std::string_view line = head.substr(0, lineEnd);
    head.remove_prefix(lineEnd + 2);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string name = asciiToLower(trimmedView(line.substr(0, colon), httpWhiteSpace));
    const std::string_view value = trimmedView(line.substr(colon + 1), httpWhiteSpace);
    if (name == "transfer-encoding") {
      chunked = asciiToLower(value).find("chunked") != std::string::npos;
    } else if (name == "content-length") {
      std::uint64_t n = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (value.empty() || error != std::errc() || end != value.data() + value.size())
        fail("the Content-Length is not a number");
      if (length && *length != n) fail("two different Content-Length values");
      length = n;
    }
  }

  if (chunked) {
    answer.body = dechunk(rest);
  } else if (length) {
    if (rest.size() < *length) fail("the body ended before its announced length");
    answer.body = std::string(rest.substr(0, *length));
  } else {
    answer.body = std::string(rest);
  }
  return answer;
}

}  // namespace nightdial
