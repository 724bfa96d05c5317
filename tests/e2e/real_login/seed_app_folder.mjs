// Sets up the app's folder in a user's Pod as a finished set-up leaves it:
// every default folder and file, each access list giving the owner full
// control, and key files made from <security key>, so that a login asks for
// that key and then goes to the app. The key file is of the legacy scheme
// (its derivation needs no Argon2id, which Node lacks); the app migrates it
// when the key is first given. Uses a client credentials token of the
// user's account, not the app's login.
//   node seed_app_folder.mjs <server> <email> <password> <WebID> <app folder name> <security key>
import { createCipheriv, createHash, generateKeyPairSync, randomBytes } from "node:crypto";
import { dpopProof } from "./dpop.mjs";

const [server, email, password, webId, app, securityKey] = process.argv.slice(2);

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
const vocabulary = process.env.NIGHTDIAL_VOCAB_BASE ?? "https://vocab.fenwright.com";
const prefixes = `@prefix solidTerms: <${vocabulary}/predicates/terms#>.\n@prefix terms: <http://purl.org/dc/terms/>.\n`;
const hex = (algorithm) => createHash(algorithm).update(securityKey, "utf8").digest("hex").slice(0, 32);
const userKeys = generateKeyPairSync("rsa", { modulusLength: 2048 });
const iv = randomBytes(16);
const cipher = createCipheriv("aes-256-cbc", Buffer.from(hex("sha256"), "ascii"), iv);
const privatePem = userKeys.privateKey.export({ type: "pkcs8", format: "pem" });
const encryptedPrivateKey = Buffer.concat([cipher.update(privatePem, "utf8"), cipher.final()]).toString("base64");
const publicBody = userKeys.publicKey
  .export({ type: "spki", format: "pem" })
  .split("\n")
  .filter((line) => line && !line.startsWith("-----"))
  .join("");
const keyFiles = {
  "enc-keys.ttl": (url) =>
    `${prefixes}<${url}> terms:title "Encryption keys"; solidTerms:encKey "${hex("sha224")}";\n` +
    `  solidTerms:iv "${iv.toString("base64")}"; solidTerms:prvKey "${encryptedPrivateKey}".\n`,
  "ind-keys.ttl": (url) => `${prefixes}<${url}> terms:title "Individual Encryption Keys".\n`,
  "public-key.ttl": (url) => `${prefixes}<${url}> terms:title "Public key"; solidTerms:pubKey "${publicBody}".\n`,
};
for (const [folder, names] of Object.entries(files)) {
  for (const name of names) {
    const url = `${podRoot}${app}/${folder}/${name}`;
    const body =
      name === ".acl" ? ownerAcl("./", true)
      : name.endsWith(".acl") ? ownerAcl(name.slice(0, -4), false)
      : keyFiles[name] ? keyFiles[name](url)
      : "";
    await put(url, "text/turtle", body);
  }
}
console.log(`${podRoot}${app}/`);
