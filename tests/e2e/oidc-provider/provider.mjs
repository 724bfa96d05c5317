// A second Solid-OIDC provider for the end-to-end tests: oidc-provider on
// 127.0.0.1, configured as a Solid-OIDC issuer that differs from the
// Community Solid Server where a provider may: DPoP-bound JWT access tokens
// with a webid claim, the webid claim in the ID token, clients known only by
// their Client ID documents (fetched from the client_id URL, on loopback
// only), authorization requests accepted only when pushed (RFC 9126),
// refreshed ID tokens without a nonce, refresh tokens rotated at every use.
// It also serves the WebID profile of its one user, naming it as issuer.
//   node provider.mjs PORT ACCOUNT_EMAIL ACCOUNT_PASSWORD [WEBID]
// With WEBID the account is that WebID (one a Solid server holds, whose
// profile names this provider); without, the provider's own.
// Prints "ready <issuer> <webid>" once it listens. GET /test/events answers
// what its token endpoint did (grant types, whether a refreshed ID token
// carried a nonce, whether the refresh token was rotated); GET
// /test/refresh-tokens answers how many of the refresh tokens it handed out
// could still be used (neither spent, revoked nor expired); with
// NIGHTDIAL_E2E_SECRETS_FILE set, the tokens it hands out are appended to it.
import { createHash } from 'node:crypto';
import { appendFileSync } from 'node:fs';
import { createServer } from 'node:http';

import { SignJWT, decodeJwt, exportJWK, generateKeyPair } from 'jose';
import Provider from 'oidc-provider';

const [port, email, password, givenWebId] = process.argv.slice(2);
const issuer = `http://localhost:${port}/`;
const webId = givenWebId || `${issuer}alice/profile/card#me`;
const accountId = 'alice';

// The provider ends with the script that started it.
const parent = process.ppid;
setInterval(() => {
  if (process.ppid !== parent) process.exit(0);
}, 1000).unref();

// Models in memory, except clients: a client is its Client ID document.
const stores = new Map();
const store = (name) => {
  if (!stores.has(name)) stores.set(name, new Map());
  return stores.get(name);
};
const loopbackDocument = /^http:\/\/(localhost|127\.0\.0\.1):\d+\//;

async function clientFromDocument(id) {
  if (!loopbackDocument.test(id)) return undefined;
  const response = await fetch(id, { headers: { accept: 'application/ld+json, application/json' }, redirect: 'error' });
  if (response.status !== 200) return undefined;
  const text = await response.text();
  if (text.length > 64 * 1024) return undefined;
  const document = JSON.parse(text);
  if (document === null || typeof document !== 'object' || document.client_id !== id) return undefined;
  // The loopback redirects only: a custom scheme is not this provider's.
  const http = (uris) => (Array.isArray(uris) ? uris.filter((u) => typeof u === 'string' && u.startsWith('http')) : []);
  return {
    client_id: id,
    client_name: document.client_name,
    redirect_uris: http(document.redirect_uris),
    post_logout_redirect_uris: http(document.post_logout_redirect_uris),
    grant_types: document.grant_types,
    response_types: document.response_types,
    scope: document.scope,
    token_endpoint_auth_method: 'none',
    application_type: 'web',
    dpop_bound_access_tokens: true,
    id_token_signed_response_alg: 'ES256',
  };
}

class Adapter {
  constructor(name) {
    this.name = name;
  }
  async upsert(id, payload) {
    store(this.name).set(id, payload);
  }
  async find(id) {
    if (this.name === 'Client') return clientFromDocument(id);
    return store(this.name).get(id);
  }
  async findByUid(uid) {
    for (const payload of store(this.name).values()) if (payload.uid === uid) return payload;
    return undefined;
  }
  async findByUserCode() {
    return undefined;
  }
  async consume(id) {
    const payload = store(this.name).get(id);
    if (payload) payload.consumed = Math.floor(Date.now() / 1000);
  }
  async destroy(id) {
    store(this.name).delete(id);
  }
  async revokeByGrantId(grantId) {
    for (const [id, payload] of store(this.name)) if (payload.grantId === grantId) store(this.name).delete(id);
  }
}

const { privateKey } = await generateKeyPair('ES256', { extractable: true });
const signingKey = { ...(await exportJWK(privateKey)), kid: 'second-provider-1', alg: 'ES256', use: 'sig' };

const provider = new Provider(issuer, {
  adapter: Adapter,
  jwks: { keys: [signingKey] },
  cookies: { keys: [createHash('sha256').update(`${port}${password}`).digest('base64url')] },
  routes: {
    authorization: '/.oidc/auth',
    token: '/.oidc/token',
    jwks: '/.oidc/jwks',
    pushed_authorization_request: '/.oidc/request',
    end_session: '/.oidc/session/end',
    revocation: '/.oidc/token/revocation',
    userinfo: '/.oidc/me',
  },
  scopes: ['openid', 'profile', 'offline_access', 'webid'],
  claims: { openid: ['sub'], webid: ['webid'] },
  // The webid claim goes into the ID token itself, as Solid-OIDC has it.
  conformIdTokenClaims: false,
  findAccount: async (ctx, id) =>
    id === accountId ? { accountId: id, claims: async () => ({ sub: webId, webid: webId }) } : undefined,
  pkce: { required: () => true },
  // The app signs its DPoP proofs with RS256.
  enabledJWA: { dPoPSigningAlgValues: ['RS256', 'ES256'] },
  features: {
    devInteractions: { enabled: false },
    dPoP: { enabled: true },
    pushedAuthorizationRequests: { enabled: true, requirePushedAuthorizationRequests: true },
    revocation: { enabled: true },
    rpInitiatedLogout: {
      enabled: true,
      logoutSource: async (ctx, form) => {
        ctx.body = `<!DOCTYPE html><html><body>${form}<button form="op.logoutForm" name="logout" value="yes">Sign out</button></body></html>`;
      },
    },
    resourceIndicators: {
      enabled: true,
      defaultResource: () => 'urn:nightdial:solid',
      useGrantedResource: () => true,
      getResourceServerInfo: () => ({
        scope: 'webid',
        audience: 'solid',
        accessTokenFormat: 'jwt',
        accessTokenTTL: 90,
        jwt: { sign: { alg: 'ES256' } },
      }),
    },
  },
  extraTokenClaims: async () => ({ webid: webId }),
  // Inside the app's two-minute margin: every use of the login refreshes.
  ttl: { AccessToken: 90, IdToken: 3600, RefreshToken: 86400, Grant: 86400, Session: 3600, Interaction: 600 },
  rotateRefreshToken: true,
  issueRefreshToken: async (ctx, client, code) =>
    client.grantTypeAllowed('refresh_token') && code.scopes.has('offline_access'),
  interactions: { url: (ctx, interaction) => `/interaction/${interaction.uid}` },
  // The loopback listener of the app is http; the app's own checks stand.
  clientBasedCORS: () => true,
});
provider.proxy = false;

// What the token endpoint did, for the test; refreshed ID tokens lose
// their nonce here, signed again with the provider's own key.
const events = [];
const digest = (text) => (text ? createHash('sha256').update(text).digest('base64url') : null);
provider.use(async (ctx, next) => {
  await next();
  if (ctx.path !== '/.oidc/token' || ctx.method !== 'POST' || ctx.status !== 200 || !ctx.body) return;
  const grant = ctx.oidc?.params?.grant_type;
  const event = { grant, dpop: Boolean(ctx.get('DPoP')), tokenType: ctx.body.token_type };
  if (grant === 'refresh_token') {
    event.rotated = Boolean(ctx.body.refresh_token) && digest(ctx.body.refresh_token) !== digest(ctx.oidc.params.refresh_token);
    if (ctx.body.id_token) {
      const { nonce, ...claims } = decodeJwt(ctx.body.id_token);
      ctx.body.id_token = await new SignJWT(claims)
        .setProtectedHeader({ alg: 'ES256', kid: signingKey.kid })
        .sign(privateKey);
      event.idTokenNonce = nonce !== undefined && decodeJwt(ctx.body.id_token).nonce !== undefined;
    }
  }
  if (ctx.body.access_token) event.accessTokenWebId = decodeJwt(ctx.body.access_token).webid ?? null;
  events.push(event);
  // The tokens it handed out, for the check that no log holds them.
  if (process.env.NIGHTDIAL_E2E_SECRETS_FILE) {
    const tokens = [ctx.body.access_token, ctx.body.refresh_token, ctx.body.id_token].filter(Boolean);
    appendFileSync(process.env.NIGHTDIAL_E2E_SECRETS_FILE, tokens.map((t) => `${t}\n`).join(''));
  }
});

const form = (req) =>
  new Promise((resolve, reject) => {
    let body = '';
    req.on('data', (chunk) => {
      body += chunk;
      if (body.length > 8192) reject(new Error('too large'));
    });
    req.on('end', () => resolve(new URLSearchParams(body)));
    req.on('error', reject);
  });

const page = (res, status, html) => {
  res.writeHead(status, { 'content-type': 'text/html; charset=utf-8', 'cache-control': 'no-store' });
  res.end(`<!DOCTYPE html><html><body>${html}</body></html>`);
};

// The interaction pages: a password form, then a consent form.
async function interaction(req, res) {
  const url = new URL(req.url, issuer);
  const details = await provider.interactionDetails(req, res);
  const { uid, prompt, params, session } = details;
  if (req.method === 'GET') {
    if (prompt.name === 'login')
      return page(res, 200, `<form method="post" action="/interaction/${uid}/login"><input name="email"><input name="password" type="password"></form>`);
    return page(res, 200, `<form method="post" action="/interaction/${uid}/confirm"><button>Allow</button></form>`);
  }
  if (url.pathname.endsWith('/login')) {
    const fields = await form(req);
    if (fields.get('email') !== email || fields.get('password') !== password) return page(res, 403, 'Wrong email or password');
    return provider.interactionFinished(req, res, { login: { accountId } }, { mergeWithLastSubmission: false });
  }
  if (url.pathname.endsWith('/confirm')) {
    const grant = details.grantId
      ? await provider.Grant.find(details.grantId)
      : new provider.Grant({ accountId: session.accountId, clientId: params.client_id });
    if (prompt.details.missingOIDCScope) grant.addOIDCScope(prompt.details.missingOIDCScope.join(' '));
    if (prompt.details.missingOIDCClaims) grant.addOIDCClaims(prompt.details.missingOIDCClaims);
    for (const [indicator, scopes] of Object.entries(prompt.details.missingResourceScopes ?? {}))
      grant.addResourceScope(indicator, scopes.join(' '));
    const grantId = await grant.save();
    return provider.interactionFinished(req, res, { consent: { grantId } }, { mergeWithLastSubmission: true });
  }
  return page(res, 404, 'Not found');
}

const profile = `@prefix solid: <http://www.w3.org/ns/solid/terms#>.
@prefix foaf: <http://xmlns.com/foaf/0.1/>.
<#me> a foaf:Person; foaf:name "Alice"; solid:oidcIssuer <${issuer}>.
`;

const callback = provider.callback();
const server = createServer(async (req, res) => {
  try {
    const path = new URL(req.url, issuer).pathname;
    if (path.startsWith('/interaction/')) return await interaction(req, res);
    if (path === '/alice/profile/card' && (req.method === 'GET' || req.method === 'HEAD')) {
      res.writeHead(200, { 'content-type': 'text/turtle' });
      return res.end(req.method === 'HEAD' ? undefined : profile);
    }
    if (path === '/test/events') {
      res.writeHead(200, { 'content-type': 'application/json' });
      return res.end(JSON.stringify(events));
    }
    if (path === '/test/refresh-tokens') {
      const now = Math.floor(Date.now() / 1000);
      let live = 0;
      for (const token of store('RefreshToken').values()) if (!token.consumed && token.exp > now) ++live;
      res.writeHead(200, { 'content-type': 'application/json' });
      return res.end(JSON.stringify({ live }));
    }
    return callback(req, res);
  } catch (error) {
    console.error(error);
    if (!res.headersSent) page(res, 500, 'Server error');
  }
});
server.listen(Number(port), '127.0.0.1', () => console.log(`ready ${issuer} ${webId}`));
