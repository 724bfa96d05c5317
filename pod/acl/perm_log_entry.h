#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace nightdial {

/// One line of a permissions log.
struct LogEntry {
  /// Unique among the entries of a log; the entry's subject is the logId
  /// namespace followed by it.
  std::string id;
  /// The local time the entry was made, "yyyyMMddTHHmmssSSS".
  std::string time;
  /// "yyyyMMddTHHmmss;resource;owner;revoke;granter;recipient;modes" with
  /// the local time and the lower-cased mode names joined by ",".
  std::string line;
};

/// The entry recording that `granter` revoked `modes` ("Read", …) on
/// `resourceUrl` of `owner` from `recipient`, at `now`.
LogEntry createPermLogEntry(const std::string& owner, const std::string& granter,
                            const std::vector<std::string>& modes, const std::string& recipient,
                            const std::string& resourceUrl,
                            std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

/// The SPARQL update that adds the entry's triple to a log: subject the
/// logId IRI of its id, predicate data "log", object "<" + line + ">" as a
/// string literal. Throws SparqlUpdateError for an id that is no safe IRI.
std::string permLogLineUpdate(const LogEntry& entry);

/// Appends the entry to the log at `logUrl` (a SPARQL update).
void addPermLogLine(const LogEntry& entry, const std::string& logUrl);

}  // namespace nightdial
