// DPoP proofs (RS256) for the test's own requests to the Solid server.
import { createHash, createPublicKey, randomUUID, sign } from "node:crypto";

const b64 = (value) => Buffer.from(JSON.stringify(value)).toString("base64url");

export function dpopProof(privateKey, method, url, accessToken) {
  const { kty, n, e } = createPublicKey(privateKey).export({ format: "jwk" });
  const header = { alg: "RS256", typ: "dpop+jwt", jwk: { kty, n, e, alg: "RS256" } };
  const payload = { htu: url.split(/[?#]/)[0], htm: method, jti: randomUUID(), iat: Math.floor(Date.now() / 1000) };
  if (accessToken) payload.ath = createHash("sha256").update(accessToken).digest("base64url");
  const input = `${b64(header)}.${b64(payload)}`;
  return `${input}.${sign("RSA-SHA256", Buffer.from(input), privateKey).toString("base64url")}`;
}
