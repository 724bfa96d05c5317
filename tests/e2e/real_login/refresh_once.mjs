// Asks a Solid server's token endpoint for new tokens with a refresh token,
// proving possession of the login's DPoP key as the app does, and prints
// the HTTP status. A revoked refresh token gets 400.
//   node refresh_once.mjs <token endpoint> <client id> <refresh token file> <private key PEM file>
import { createPrivateKey } from "node:crypto";
import { readFileSync } from "node:fs";
import { dpopProof } from "./dpop.mjs";

const [endpoint, clientId, tokenFile, keyFile] = process.argv.slice(2);
const refreshToken = readFileSync(tokenFile, "utf8").trim();
const privateKey = createPrivateKey(readFileSync(keyFile, "utf8"));
const response = await fetch(endpoint, {
  method: "POST",
  headers: { "Content-Type": "application/x-www-form-urlencoded", DPoP: dpopProof(privateKey, "POST", endpoint) },
  body: new URLSearchParams({ grant_type: "refresh_token", refresh_token: refreshToken, client_id: clientId }),
});
const body = await response.text();
console.log(response.status);
if (response.status !== 200) console.error(body);
