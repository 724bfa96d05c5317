// Asks a Solid server's token endpoint for new tokens with a refresh token,
// proving possession of the login's DPoP key as the app does, and prints
// the HTTP status. A revoked refresh token gets 400.
//   node refresh_once.mjs <token endpoint> <client id> <refresh token file> <private key PEM file>
import { createPrivateKey, createPublicKey, randomUUID, sign } from "node:crypto";
import { readFileSync } from "node:fs";

const [endpoint, clientId, tokenFile, keyFile] = process.argv.slice(2);
const refreshToken = readFileSync(tokenFile, "utf8").trim();
const privateKey = createPrivateKey(readFileSync(keyFile, "utf8"));
const { kty, n, e } = createPublicKey(privateKey).export({ format: "jwk" });

const b64 = (value) => Buffer.from(JSON.stringify(value)).toString("base64url");
const header = { alg: "RS256", typ: "dpop+jwt", jwk: { kty, n, e, alg: "RS256" } };
const payload = { htu: endpoint, htm: "POST", jti: randomUUID(), iat: Math.floor(Date.now() / 1000) };
const input = `${b64(header)}.${b64(payload)}`;
const proof = `${input}.${sign("RSA-SHA256", Buffer.from(input), privateKey).toString("base64url")}`;

const response = await fetch(endpoint, {
  method: "POST",
  headers: { "Content-Type": "application/x-www-form-urlencoded", DPoP: proof },
  body: new URLSearchParams({ grant_type: "refresh_token", refresh_token: refreshToken, client_id: clientId }),
});
const body = await response.text();
console.log(response.status);
if (response.status !== 200) console.error(body);
