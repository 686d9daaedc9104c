// DevTools over the shell's remote-debugging port. Qt's web views are not a
// browser Playwright can attach to, so this speaks the protocol directly.
import CDP from 'chrome-remote-interface';
import { setTimeout as sleep } from 'node:timers/promises';

export async function listTargets(port) {
  const res = await fetch(`http://127.0.0.1:${port}/json/list`);
  return (await res.json()).filter((t) => t.type === 'page');
}

export async function waitFor(fn, { timeout = 15000, interval = 100, what = 'condition' } = {}) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    try {
      const v = await fn();
      if (v) return v;
    } catch (e) { last = e; }
    await sleep(interval);
  }
  throw new Error(`timed out waiting for ${what}${last ? ': ' + last.message : ''}`);
}

// A connected page: evaluate(expression or function source) answers the
// value, awaiting promises.
export async function attach(target) {
  const client = await CDP({ target: target.webSocketDebuggerUrl, local: true });
  await client.Runtime.enable();
  const evaluate = async (expr, ...args) => {
    const expression = typeof expr === 'function' ? `(${expr})(...${JSON.stringify(args)})` : expr;
    const r = await client.Runtime.evaluate({ expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) {
      const d = r.exceptionDetails;
      throw new Error((d.exception && (d.exception.description || d.exception.value)) || d.text);
    }
    return r.result.value;
  };
  return { client, target, evaluate, close: () => client.close() };
}
