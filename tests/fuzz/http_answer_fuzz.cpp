// Reads bytes as the changelog fetch's HTTP answer. The first byte picks how:
//  * raw: the rest as the answer read from the connection. The only refusal
//    allowed is parseHttpAnswer's std::runtime_error; an accepted answer has
//    a three-digit status and a body no longer than the bytes read.
//  * built: the rest drives an answer made here (status, reason, headers,
//    body, framed by Content-Length, by chunks or by the end of the
//    connection). It must read back as that status and body; cut short, an
//    answer whose framing tells its end must be refused, and one whose
//    Content-Length promises more than it holds must be refused too.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "frame/services/version/http_answer.h"

namespace {

using nightdial::HttpAnswer;

enum class Framing { length, chunked, none };

bool refused(std::string_view bytes) {
  try {
    nightdial::parseHttpAnswer(bytes);
  } catch (const std::runtime_error&) {
    return true;
  }
  return false;
}

void checkRaw(std::string_view bytes) {
  HttpAnswer answer;
  try {
    answer = nightdial::parseHttpAnswer(bytes);
  } catch (const std::runtime_error&) {
    return;
  }
  if (answer.status < 100 || answer.status > 999) std::abort();
  if (answer.body.size() > bytes.size()) std::abort();
}

// Header text without line breaks, so that a built header stays one line.
std::string lineText(FuzzedDataProvider& in, std::size_t most) {
  std::string text = in.ConsumeRandomLengthString(most);
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
  return text;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

std::string hex(std::size_t n, bool upper, int zeros) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, upper ? "%zX" : "%zx", n);
  return std::string(static_cast<std::size_t>(zeros), '0') + buffer;
}

void checkBuilt(FuzzedDataProvider& in) {
  const int status = in.ConsumeIntegralInRange<int>(100, 999);
  const auto framing = in.PickValueInArray({Framing::length, Framing::chunked, Framing::none});
  const bool reason = in.ConsumeBool();
  std::string answer = "HTTP/1." + std::string(in.ConsumeBool() ? "1" : "0") + " " + std::to_string(status);
  if (reason) answer += " " + lineText(in, 40);
  answer += "\r\n";

  const int extraHeaders = in.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < extraHeaders; ++i) {
    const std::string line = lineText(in, 60);
    if (line.empty()) continue;  // an empty line ends the header
    // A header that would change the framing is not the answer built here.
    const std::string name = lower(line.substr(0, line.find(':')));
    if (name.find("content-length") != std::string::npos || name.find("transfer-encoding") != std::string::npos)
      continue;
    answer += line + "\r\n";
  }

  const std::size_t overstated =
      framing == Framing::length && in.ConsumeBool() ? in.ConsumeIntegralInRange<std::size_t>(1, 1u << 20) : 0;
  const std::size_t extra =
      framing == Framing::length && overstated == 0 ? in.ConsumeIntegralInRange<std::size_t>(0, 8) : 0;
  const std::string body = in.ConsumeRandomLengthString(4096);
  const std::size_t cut = in.ConsumeIntegral<std::size_t>();

  std::size_t endOfFraming = 0;  // where the answer is known to be complete
  switch (framing) {
    case Framing::length:
      answer += std::string(in.ConsumeBool() ? "Content-Length" : "content-LENGTH") + ": " +
                std::to_string(body.size() + overstated) + "\r\n\r\n" + body;
      endOfFraming = answer.size();
      answer += std::string(extra, 'x');  // bytes past the announced length are not the body
      break;
    case Framing::chunked: {
      answer += "Transfer-Encoding: chunked\r\n\r\n";
      std::size_t at = 0;
      while (at < body.size()) {
        const std::size_t n = std::min(body.size() - at, in.ConsumeIntegralInRange<std::size_t>(1, 512));
        answer += hex(n, in.ConsumeBool(), in.ConsumeIntegralInRange(0, 2));
        if (in.ConsumeBool()) answer += ";name=value";
        answer += "\r\n" + body.substr(at, n) + "\r\n";
        at += n;
      }
      answer += "0\r\n";
      endOfFraming = answer.size();
      answer += "\r\n";
      break;
    }
    case Framing::none:
      answer += "\r\n" + body;
      endOfFraming = answer.size();
      break;
  }

  if (overstated > 0) {
    if (!refused(answer)) std::abort();
    return;
  }
  const HttpAnswer read = nightdial::parseHttpAnswer(answer);
  if (read.status != status || read.body != body) std::abort();

  // The same answer cut short, as a connection closed early leaves it.
  const std::string shorter = answer.substr(0, cut % (answer.size() + 1));
  if (shorter.size() >= endOfFraming) {
    const HttpAnswer again = nightdial::parseHttpAnswer(shorter);
    if (again.status != status || again.body != body) std::abort();
  } else if (framing != Framing::none || shorter.size() < answer.size() - body.size()) {
    if (!refused(shorter)) std::abort();
  } else {
    // Without framing the connection's end is the body's end.
    const HttpAnswer again = nightdial::parseHttpAnswer(shorter);
    if (again.status != status || again.body != body.substr(0, body.size() - (answer.size() - shorter.size())))
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1) {
    checkRaw(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  } else {
    FuzzedDataProvider in(data + 1, size - 1);
    checkBuilt(in);
  }
  return 0;
}
