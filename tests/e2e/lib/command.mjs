// Calls a shell command as a tab's bridge would, from the test process.
import { rawRequest } from './http.mjs';

export function commandCaller({ port, origin }, secret) {
  const base = { host: `orvel.localhost:${port}`, origin, 'x-orvel-secret': secret };
  return async (name, body = {}, headers = {}) => {
    const bytes = Buffer.isBuffer(body) || body instanceof Uint8Array;
    const r = await rawRequest({
      port, method: 'POST', path: `/__invoke/${name}`,
      body: bytes ? body : JSON.stringify(body),
      headers: { ...base, 'content-type': bytes ? 'application/octet-stream' : 'application/json', ...headers },
    });
    const type = r.headers['content-type'] || '';
    const value = r.status !== 200 ? r.body.toString()
      : type.startsWith('application/json') ? JSON.parse(r.body.toString()) : r.body;
    return { status: r.status, value };
  };
}
