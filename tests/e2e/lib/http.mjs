// Plain HTTP to the shell's page server with any headers (fetch would not
// let a test choose Host or Origin).
import { request } from 'node:http';

export function rawRequest({ port, method = 'GET', path = '/', headers = {}, body }) {
  return new Promise((ok, fail) => {
    const req = request({ host: '127.0.0.1', port, method, path, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', fail);
    if (body !== undefined) req.write(body);
    req.end();
  });
}
