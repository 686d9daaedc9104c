// The embed module of the rhwp editor: puts the editor application into a
// same-origin frame and drives it over a private MessageChannel.
//
// Handshake: the frame's application, once its engine is ready, posts
// {type: "rhwp:hello"} to its parent (target origin: its own). The embedder
// accepts it only from its own frame's window and its own origin, then hands
// the frame one port of a new MessageChannel with {type: "rhwp:connect"};
// the frame answers {type: "ready"} on that port. A frame whose engine could
// not start posts {type: "rhwp:failed", message} instead.
//
// Requests on the port: {id, op, args}; answers: {id, ok: true, value} or
// {id, ok: false, error}. Byte buffers cross the channel transferred, not
// copied twice.

export const PROTOCOL = 1;

const DEFAULT_HANDSHAKE_MS = 30000;
const DEFAULT_REQUEST_MS = 120000;

const positive = (v, dflt) => (Number.isFinite(v) && v > 0 ? v : dflt);

function sameOrigin(url) {
  return new URL(url, location.href).origin === location.origin;
}

// Bytes as a Uint8Array of their own, so the buffer can be transferred
// without detaching anything the caller still holds.
function ownCopy(bytes) {
  if (bytes instanceof ArrayBuffer) return new Uint8Array(bytes.slice(0));
  if (ArrayBuffer.isView(bytes)) return new Uint8Array(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));
  throw new TypeError('loadFile: bytes must be an ArrayBuffer or a typed array');
}

// container: the element that receives the frame. options: studioUrl (the
// editor application, same origin as this page), handshakeTimeoutMs,
// requestTimeoutMs. Resolves to the editor object once the engine is ready;
// rejects (with the frame removed) when it does not become ready in time.
export function createEditor(container, options = {}) {
  const studioUrl = options.studioUrl;
  const handshakeMs = positive(options.handshakeTimeoutMs, DEFAULT_HANDSHAKE_MS);
  const requestMs = positive(options.requestTimeoutMs, DEFAULT_REQUEST_MS);
  if (!container || typeof container.appendChild !== 'function') return Promise.reject(new TypeError('createEditor: no container'));
  if (!studioUrl) return Promise.reject(new TypeError('createEditor: no studioUrl'));
  let absolute;
  try {
    absolute = new URL(studioUrl, location.href).href;
  } catch {
    return Promise.reject(new TypeError('createEditor: bad studioUrl'));
  }
  if (!sameOrigin(absolute)) return Promise.reject(new Error('createEditor: the editor must be served from this page\'s origin'));

  const frame = document.createElement('iframe');
  frame.className = 'rhwp-frame';
  frame.title = 'HWP editor';
  frame.setAttribute('allow', 'clipboard-read; clipboard-write');
  frame.style.cssText = 'display:block;width:100%;height:100%;border:0;background:#fff';

  return new Promise((resolve, reject) => {
    let settled = false;
    let channel = null;
    const finish = (err, value) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      window.removeEventListener('message', onWindowMessage);
      if (err) {
        if (channel) channel.port1.close();
        frame.remove();
        reject(err);
      } else {
        resolve(value);
      }
    };
    const timer = setTimeout(() => finish(new Error('The HWP editor did not start within ' + Math.round(handshakeMs / 1000) + ' s')), handshakeMs);

    function onWindowMessage(e) {
      if (e.source !== frame.contentWindow || e.origin !== location.origin) return;
      const d = e.data;
      if (!d || typeof d !== 'object') return;
      if (d.type === 'rhwp:failed') {
        finish(new Error(String(d.message || 'The HWP editor could not start')));
      } else if (d.type === 'rhwp:hello' && !channel) {
        channel = new MessageChannel();
        channel.port1.onmessage = (m) => {
          if (m.data && m.data.type === 'ready') finish(null, makeEditor(frame, channel.port1, requestMs));
        };
        frame.contentWindow.postMessage({ type: 'rhwp:connect', protocol: PROTOCOL }, location.origin, [channel.port2]);
      }
    }

    window.addEventListener('message', onWindowMessage);
    frame.src = absolute;
    container.appendChild(frame);
  });
}

function makeEditor(frame, port, requestMs) {
  const pending = new Map(); // id → {op, resolve, reject, timer}
  let nextId = 1;
  let destroyed = false;

  port.onmessage = (e) => {
    const d = e.data;
    if (!d || typeof d !== 'object' || !pending.has(d.id)) return;
    const p = pending.get(d.id);
    pending.delete(d.id);
    clearTimeout(p.timer);
    if (d.ok) p.resolve(d.value);
    else p.reject(new Error(String(d.error || p.op + ' failed')));
  };

  function request(op, args = [], transfer = []) {
    if (destroyed) return Promise.reject(new Error('The HWP editor was closed (' + op + ')'));
    const id = nextId++;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        pending.delete(id);
        reject(new Error('The HWP editor did not answer ' + op + ' within ' + Math.round(requestMs / 1000) + ' s'));
      }, requestMs);
      pending.set(id, { op, resolve, reject, timer });
      try {
        port.postMessage({ id, op, args }, transfer);
      } catch (err) {
        clearTimeout(timer);
        pending.delete(id);
        reject(err);
      }
    });
  }

  const bytesOf = (v) => {
    if (v instanceof Uint8Array) return v;
    if (v instanceof ArrayBuffer) return new Uint8Array(v);
    throw new Error('The HWP editor sent no file bytes');
  };

  return {
    element: frame,
    loadFile(bytes, name, opts = {}) {
      let data;
      try { data = ownCopy(bytes); } catch (e) { return Promise.reject(e); }
      return request('loadFile', [data, String(name || ''), { skipUnsavedGuard: !!opts.skipUnsavedGuard }], [data.buffer])
        .then((r) => (r && typeof r === 'object' ? r : {}));
    },
    pageCount: () => request('pageCount').then((n) => (Number.isFinite(n) ? n : 0)),
    getPageSvg: (i) => request('getPageSvg', [i | 0]).then(String),
    exportHwpx: () => request('exportHwpx').then(bytesOf),
    exportHwp: () => request('exportHwp').then(bytesOf),
    getDocumentState: () => request('getDocumentState').then((s) => (s && typeof s === 'object' ? s : {})),
    notifySaved: (fileName) => request('notifySaved', fileName == null ? [] : [String(fileName)]).then(() => undefined),
    destroy() {
      if (destroyed) return;
      destroyed = true;
      for (const [id, p] of pending) {
        clearTimeout(p.timer);
        p.reject(new Error('The HWP editor was closed (' + p.op + ')'));
        pending.delete(id);
      }
      port.onmessage = null;
      port.close();
      frame.remove();
    },
  };
}
