// Waits until the Solid server answers, then creates the test users through
// its account API: for each, an account, a password login and a pod.
//   node seed.mjs <base URL> <name>:<email>:<password> ...
const [base, ...users] = process.argv.slice(2);

async function json(url, { token, body } = {}) {
  const headers = { Accept: 'application/json' };
  if (token) headers.Authorization = `CSS-Account-Token ${token}`;
  if (body !== undefined) headers['Content-Type'] = 'application/json';
  const res = await fetch(url, { method: body === undefined ? 'GET' : 'POST', headers, body: body === undefined ? undefined : JSON.stringify(body) });
  const text = await res.text();
  if (!res.ok) throw new Error(`${body === undefined ? 'GET' : 'POST'} ${url} answered ${res.status}: ${text}`);
  return JSON.parse(text);
}

const deadline = Date.now() + 90_000;
for (;;) {
  try {
    const res = await fetch(new URL('.well-known/openid-configuration', base));
    if (res.status === 200) break;
  } catch {
    // not listening yet
  }
  if (Date.now() > deadline) throw new Error(`the Solid server at ${base} did not answer within 90 s`);
  await new Promise((resolve) => setTimeout(resolve, 200));
}

for (const user of users) {
  const [name, email, password] = user.split(':');
  const index = await json(new URL('.account/', base));
  const { authorization: token } = await json(index.controls.account.create, { body: {} });
  const controls = (await json(new URL('.account/', base), { token })).controls;
  await json(controls.password.create, { token, body: { email, password } });
  const pod = await json(controls.account.pod, { token, body: { name } });
  console.log(`${name} ${pod.webId}`);
}
