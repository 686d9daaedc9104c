// The frame's end of the host protocol (the embedder's end is the embed
// module). The application calls serveHost(handler) once its engine is
// ready; from then on the embedding page's requests are answered by the
// handler's async operations:
//   loadFile(bytes, name, {skipUnsavedGuard}) → {pageCount}
//   pageCount() → n        getPageSvg(i) → SVG text
//   exportHwpx() → bytes   exportHwp() → bytes
//   getDocumentState() → {dirty, pageCount, ...}
//   notifySaved(name?)
// Only the parent window, and only when it is of this frame's own origin,
// may connect: the document and its bytes never go to anyone else.

export const OPERATIONS = ['loadFile', 'pageCount', 'getPageSvg', 'exportHwpx', 'exportHwp', 'getDocumentState', 'notifySaved'];

const parentOf = () => (window.parent && window.parent !== window ? window.parent : null);

function reply(port, msg, value) {
  // Bytes go back transferred; a view into a larger buffer is cut out first
  // so only the file's own bytes cross.
  if (value instanceof ArrayBuffer) value = new Uint8Array(value);
  if (value instanceof Uint8Array) {
    const own = value.byteOffset === 0 && value.byteLength === value.buffer.byteLength ? value : value.slice();
    port.postMessage({ ...msg, value: own }, [own.buffer]);
    return;
  }
  port.postMessage({ ...msg, value });
}

async function answer(port, handler, d) {
  const id = d.id;
  try {
    if (!OPERATIONS.includes(d.op) || typeof handler[d.op] !== 'function') throw new Error('unknown operation: ' + String(d.op));
    const args = Array.isArray(d.args) ? d.args : [];
    const value = await handler[d.op](...args);
    reply(port, { id, ok: true }, value === undefined ? null : value);
  } catch (e) {
    port.postMessage({ id, ok: false, error: String((e && e.message) || e || 'failed') });
  }
}

let served = false;

// Starts answering the embedding page. Returns false when the application
// is not inside a frame (opened on its own) or already serves.
export function serveHost(handler) {
  const parent = parentOf();
  if (!parent || served) return false;
  served = true;
  let port = null;
  window.addEventListener('message', (e) => {
    if (port || e.source !== parent || e.origin !== location.origin) return;
    const d = e.data;
    if (!d || d.type !== 'rhwp:connect' || !e.ports || !e.ports[0]) return;
    port = e.ports[0];
    port.onmessage = (m) => {
      const req = m.data;
      if (req && typeof req === 'object' && Number.isFinite(req.id)) answer(port, handler, req);
    };
    port.postMessage({ type: 'ready' });
  });
  parent.postMessage({ type: 'rhwp:hello', protocol: 1 }, location.origin);
  return true;
}

// Tells the embedding page that the editor cannot start, so it need not
// wait for the handshake to time out.
export function failHost(message) {
  const parent = parentOf();
  if (parent) parent.postMessage({ type: 'rhwp:failed', message: String(message || '') }, location.origin);
}
