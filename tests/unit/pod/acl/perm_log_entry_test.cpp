// Permission log entries: the two time formats, the line, and the update
// that appends them.

#include "pod/acl/perm_log_entry.h"

#include <gtest/gtest.h>

#include <ctime>

#include "pod/rdf/sparql_update.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"

namespace nightdial {
namespace {

std::chrono::system_clock::time_point localTime(int year, int month, int day, int hour, int minute, int second,
                                                int millis) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(millis);
}

TEST(PermLogEntry, TimesAndLine) {
  const LogEntry entry =
      createPermLogEntry("https://pod.example/alice/profile/card#me", "https://pod.example/carol/profile/card#me",
                         {"Read", "Write", "CONTROL"}, "https://pod.example/bob/profile/card#me",
                         "https://pod.example/alice/nightdial/data/note.ttl", localTime(2026, 3, 4, 5, 6, 7, 89));
  EXPECT_EQ(entry.time, "20260304T050607089");
  EXPECT_EQ(entry.line,
            "20260304T050607;https://pod.example/alice/nightdial/data/note.ttl;"
            "https://pod.example/alice/profile/card#me;revoke;https://pod.example/carol/profile/card#me;"
            "https://pod.example/bob/profile/card#me;read,write,control");
  EXPECT_FALSE(entry.id.empty());
  const LogEntry again = createPermLogEntry("o", "g", {}, "r", "u", localTime(2026, 12, 31, 23, 59, 59, 999));
  EXPECT_NE(again.id, entry.id);
  EXPECT_EQ(again.time, "20261231T235959999");
  EXPECT_EQ(again.line, "20261231T235959;u;o;revoke;g;r;");
}

TEST(PermLogEntry, UpdateAddsOneTripleWithTheLineInAngleBrackets) {
  // A recipient text with a quotation mark and a line break stays inside the literal.
  LogEntry entry = createPermLogEntry("o", "g", {"Read"}, "a\"b\n} .", "http://e.org/x");
  const std::string update = permLogLineUpdate(entry);
  ASSERT_TRUE(update.starts_with("INSERT DATA {"));
  const auto map = parseTTLMap(update.substr(update.find('{') + 1, update.rfind('}') - update.find('{') - 1));
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.begin()->first, vocab::logId()(entry.id));
  const auto& objects = map.begin()->second.at(vocab::data()("log"));
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(*objects.begin(), "<" + entry.line + ">");

  entry.id = "x> <http://evil/p> \"y\" . <http://evil/s";
  EXPECT_THROW(permLogLineUpdate(entry), SparqlUpdateError);
}

}  // namespace
}  // namespace nightdial
