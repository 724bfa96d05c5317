# Sourced by the tests that run the real program's login. Needs wait_for and
# fail (tests/support/x11.sh) and the array pids of the caller's cleanup.

# A free TCP port on loopback.
free_port() { node -e "const s=require('node:net').createServer().listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})"; }

# Serves the shipped Client ID document, its own address and its redirect
# URIs moved to this test's ports, with a README beside it, on localhost, as
# the server demands of a document over plain HTTP. Sets docs_port,
# listener_port and client_id.
#   serve_client_id_document <python> <work folder>
serve_client_id_document() {
  local python=$1 work=$2
  local shipped
  shipped="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/data/client-profile.jsonld"
  docs_port=$(free_port)
  listener_port=$(free_port)
  client_id="http://localhost:$docs_port/nightdial/client-profile.jsonld"
  mkdir -p "$work/docs/nightdial"
  "$python" - "$shipped" "$work/docs/nightdial/client-profile.jsonld" "$client_id" "$listener_port" <<'PY'
import json, sys
source, target, client_id, port = sys.argv[1:]
doc = json.load(open(source))
doc["client_id"] = client_id
move = lambda uris: [u.replace("http://localhost:4400/", "http://localhost:%s/" % port) for u in uris]
doc["redirect_uris"] = move(doc["redirect_uris"])
doc["post_logout_redirect_uris"] = move(doc["post_logout_redirect_uris"])
json.dump(doc, open(target, "w"))
PY
  printf '# Nightdial\n' >"$work/docs/nightdial/README.md"
  "$python" -m http.server "$docs_port" --bind 127.0.0.1 --directory "$work/docs" >"$work/docs.log" 2>&1 &
  pids+=($!)
  wait_for 30 node -e "fetch(process.argv[1]).then((r) => process.exit(r.ok ? 0 : 1), () => process.exit(1))" \
    "$client_id" || fail "the Client ID document is not served"
}

# Points the app's login addresses at this test's Client ID document and the
# Solid server, and its other addresses at the documents' server.
#   export_loopback_addresses <Solid server URL>
export_loopback_addresses() {
  export NIGHTDIAL_CLIENT_ID_URL=$client_id
  export NIGHTDIAL_REDIRECT_URIS="com.fenwright.nightdial://redirect,http://localhost:$listener_port/redirect.html"
  export NIGHTDIAL_DEFAULT_SERVER=$1 NIGHTDIAL_KNOWN_SERVERS=$1
  export NIGHTDIAL_README_URL="http://localhost:$docs_port/nightdial/README.md"
  export NIGHTDIAL_PROVIDERS_URL="http://localhost:$docs_port/providers.html"
  export NIGHTDIAL_CHANGELOG_URL="http://localhost:$docs_port/CHANGELOG.md"
  export NIGHTDIAL_AUTHOR_URL="http://localhost:$docs_port/" NIGHTDIAL_SOURCE_URL="http://localhost:$docs_port/"
}
