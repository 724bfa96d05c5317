#include "pod/acl/perm_log_entry.h"

#include <ctime>

#include "platform/crypto/random.h"
#include "pod/http/rest_client.h"
#include "pod/rdf/sparql_update.h"
#include "pod/rdf/vocabulary.h"

namespace nightdial {
namespace {

/// The local time as "yyyyMMddTHHmmss", with the milliseconds after it
/// when `withMillis`.
std::string localStamp(std::chrono::system_clock::time_point at, bool withMillis) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(at);
  std::tm local{};
  localtime_r(&secs, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &local);
  std::string stamp = text;
  if (withMillis) {
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count() % 1000;
    if (millis < 0) millis += 1000;
    char ms[4];
    std::snprintf(ms, sizeof ms, "%03d", static_cast<int>(millis));
    stamp += ms;
  }
  return stamp;
}

std::string lowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

LogEntry createPermLogEntry(const std::string& owner, const std::string& granter,
                            const std::vector<std::string>& modes, const std::string& recipient,
                            const std::string& resourceUrl, std::chrono::system_clock::time_point now) {
  std::string modeList;
  for (const auto& mode : modes) {
    if (!modeList.empty()) modeList += ",";
    modeList += lowerCase(mode);
  }
  LogEntry entry;
  entry.id = randomUuidV4();
  entry.time = localStamp(now, true);
  entry.line = localStamp(now, false) + ";" + resourceUrl + ";" + owner + ";revoke;" + granter + ";" + recipient +
               ";" + modeList;
  return entry;
}

std::string permLogLineUpdate(const LogEntry& entry) {
  return sparqlInsertData({{SparqlTerm::iri(vocab::logId()(entry.id)),
                            SparqlTerm::iri(vocab::data()(vocab::dataTerm::log)),
                            SparqlTerm::literal("<" + entry.line + ">")}});
}

void addPermLogLine(const LogEntry& entry, const std::string& logUrl) {
  podRestClient().updateFileByQuery(logUrl, permLogLineUpdate(entry));
}

}  // namespace nightdial
