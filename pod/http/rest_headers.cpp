#include "pod/http/rest_headers.h"

namespace nightdial {

void addAuthorization(HttpHeaders& headers, const RequestTokens& tokens) {
  headers.set("Authorization", "DPoP " + tokens.accessToken);
  headers.set("DPoP", tokens.dpopProof);
}

HttpHeaders commonHeaders(const RequestTokens& tokens) {
  HttpHeaders headers;
  addAuthorization(headers, tokens);
  headers.set("Accept", "*/*");
  headers.set("Connection", "keep-alive");
  return headers;
}

void addNoCache(HttpHeaders& headers) {
  headers.set("Cache-Control", "no-cache");
  headers.set("Pragma", "no-cache");
}

}  // namespace nightdial
