#include "pod/keys/shared_key_file.h"

#include "pod/base/paths.h"
#include "pod/http/rest_client.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"

namespace nightdial {
namespace {

std::string firstValue(const OrderedMap<std::string, std::vector<std::string>>& predicates,
                       const std::string& predicate) {
  const auto* values = predicates.find(predicate);
  return values && !values->empty() ? values->front() : std::string();
}

}  // namespace

SharedKeyTable readSharedIndKey() {
  const std::string url = getFileUrl(getSharedKeyFilePath());
  SharedKeyTable table;
  if (podRestClient().checkResourceStatus(url) != ResourceStatus::exist) return table;

  const HttpBody body = podRestClient().getResource(url);
  const auto& data = vocab::data();
  const std::string sharedKeyIri = data(vocab::dataTerm::sharedKey);
  for (const auto& [subject, predicates] : turtleToTripleMap(asText(body), url)) {
    if (!predicates.contains(sharedKeyIri)) continue;
    SharedIndKeyRecord record;
    record.encPath = firstValue(predicates, data(vocab::dataTerm::path));
    record.encAccessList = firstValue(predicates, data(vocab::dataTerm::accessList));
    record.encSharedKey = firstValue(predicates, sharedKeyIri);
    table.insertOrAssign(subject, std::move(record));
  }
  return table;
}

}  // namespace nightdial
