#include "pod/acl/revoke_shared_keys.h"

#include "pod/base/paths.h"
#include "pod/http/rest_client.h"
#include "pod/rdf/sparql_update.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"

namespace nightdial {

std::string sharedKeyFileUrlOf(const std::string& memberWebId) {
  static const std::string card = "profile/card#me";
  const auto at = memberWebId.find(card);
  if (at == std::string::npos) return getFileUrl(getSharedKeyFilePath(), memberWebId);
  std::string url = memberWebId;
  url.replace(at, card.size(), getSharedKeyFilePath());
  return url;
}

std::string sharedKeyRemovalUpdate(const std::string& id, const std::string& path, const std::string& accessList,
                                   const std::string& sharedKey) {
  const SparqlTerm subject = SparqlTerm::iri(vocab::resourceId()(id));
  const auto& data = vocab::data();
  return sparqlDeleteData({
      {subject, SparqlTerm::iri(data(vocab::dataTerm::path)), SparqlTerm::literal(path)},
      {subject, SparqlTerm::iri(data(vocab::dataTerm::accessList)), SparqlTerm::literal(accessList)},
      {subject, SparqlTerm::iri(data(vocab::dataTerm::sharedKey)), SparqlTerm::literal(sharedKey)},
  });
}

std::string classKeyRemovalUpdate(const std::string& resourceUrl) {
  return sparqlDeleteWhere({{SparqlTerm::iri(resourceUrl),
                             SparqlTerm::iri(getPredicateUrl(vocab::term::encryptionKey)),
                             SparqlTerm::variable("key")}});
}

void removeSharedKey(const std::string& memberWebId, const std::string& id) {
  const std::string fileUrl = sharedKeyFileUrlOf(memberWebId);
  if (podRestClient().checkResourceStatus(fileUrl) != ResourceStatus::exist) return;
  const HttpBody body = podRestClient().getResource(fileUrl);
  const auto content = getEncFileContent(std::string(body.begin(), body.end()));
  const auto* record = content.find(id);
  if (!record) return;
  const auto value = [record](std::string_view name) {
    const std::string* found = record->find(std::string(name));
    return found ? *found : std::string();
  };
  podRestClient().updateFileByQuery(fileUrl, sharedKeyRemovalUpdate(id, value(vocab::dataTerm::path),
                                                                    value(vocab::dataTerm::accessList),
                                                                    value(vocab::dataTerm::sharedKey)));
}

void removeSharedKeyUserClass(const std::string& resourceUrl, RecipientType type) {
  std::string path;
  if (type == RecipientType::public_)
    path = getPubIndKeyPath();
  else if (type == RecipientType::authUser)
    path = getAuthUserIndKeyPath();
  else
    throw AclError("Class-wide keys exist only for everyone and for the authenticated users");
  const std::string fileUrl = getFileUrl(path);
  if (podRestClient().checkResourceStatus(fileUrl) != ResourceStatus::exist) return;
  podRestClient().updateFileByQuery(fileUrl, classKeyRemovalUpdate(resourceUrl));
}

}  // namespace nightdial
