// Sets up the app's folder in a user's Pod as a finished set-up leaves it:
// every default folder and file, each access list giving the owner full
// control, so that a login goes straight to the app. Uses a client
// credentials token of the user's account, not the app's login.
//   node seed_app_folder.mjs <server> <email> <password> <WebID> <app folder name>
import { generateKeyPairSync } from "node:crypto";
import { dpopProof } from "./dpop.mjs";

const [server, email, password, webId, app] = process.argv.slice(2);

async function call(url, { method = "GET", headers = {}, body } = {}) {
  const response = await fetch(url, { method, headers, body });
  const text = await response.text();
  if (!response.ok) throw new Error(`${method} ${url} answered ${response.status}: ${text}`);
  return text;
}
const json = async (url, options) => JSON.parse(await call(url, options));

const login = await json(new URL(".account/login/password/", server), {
  method: "POST",
  headers: { "Content-Type": "application/json" },
  body: JSON.stringify({ email, password }),
});
const account = { Authorization: `CSS-Account-Token ${login.authorization}` };
const index = await json(new URL(".account/", server), { headers: account });
const credentials = await json(index.controls.account.clientCredentials, {
  method: "POST",
  headers: { ...account, "Content-Type": "application/json" },
  body: JSON.stringify({ name: "nightdial-real-login-seed", webId }),
});
const { privateKey } = generateKeyPairSync("rsa", { modulusLength: 2048 });
const tokenEndpoint = new URL(".oidc/token", server).href;
const basic = Buffer.from(`${encodeURIComponent(credentials.id)}:${encodeURIComponent(credentials.secret)}`).toString("base64");
const token = await json(tokenEndpoint, {
  method: "POST",
  headers: {
    "Content-Type": "application/x-www-form-urlencoded",
    Authorization: `Basic ${basic}`,
    DPoP: dpopProof(privateKey, "POST", tokenEndpoint),
  },
  body: "grant_type=client_credentials&scope=webid",
});

const podRoot = webId.replace(/^(https?:\/\/[^/]+\/[^/]+\/).*$/, "$1");
const put = (url, type, body) =>
  call(url, {
    method: "PUT",
    headers: {
      Authorization: `DPoP ${token.access_token}`,
      DPoP: dpopProof(privateKey, "PUT", url, token.access_token),
      "Content-Type": type,
    },
    body,
  });
const ownerAcl = (target, folder) =>
  `@prefix acl: <http://www.w3.org/ns/auth/acl#>.\n<#owner> a acl:Authorization; acl:agent <${webId}>;\n` +
  `  acl:accessTo <${target}>;${folder ? ` acl:default <${target}>;` : ""}\n` +
  "  acl:mode acl:Read, acl:Write, acl:Control.\n";

const folders = ["", "sharing", "shared", "data", "encryption", "logs", "notifications", "profile"];
for (const folder of folders) await put(`${podRoot}${app}/${folder ? folder + "/" : ""}`, "text/turtle", "");
const files = {
  sharing: ["public-key.ttl", "public-key.ttl.acl"],
  logs: ["permissions-log.ttl", "permissions-log.ttl.acl"],
  shared: [".acl"],
  encryption: ["enc-keys.ttl", "ind-keys.ttl"],
  notifications: [".acl"],
  profile: [".acl"],
};
for (const [folder, names] of Object.entries(files)) {
  for (const name of names) {
    const url = `${podRoot}${app}/${folder}/${name}`;
    const body = name === ".acl" ? ownerAcl("./", true) : name.endsWith(".acl") ? ownerAcl(name.slice(0, -4), false) : "";
    await put(url, "text/turtle", body);
  }
}
console.log(`${podRoot}${app}/`);
