// The page's only door to the desktop shell (window.orvel). In a plain
// browser there is no shell: every call here then does nothing or answers
// with nothing, and the page works on its own.
const bridge = () => (typeof window !== 'undefined' ? window.orvel : undefined);

export function inShell() {
  const b = bridge();
  return !!(b && b.shell);
}

function has(name) {
  const b = bridge();
  return !!b && typeof b[name] === 'function';
}

// Bytes from the shell may arrive as an ArrayBuffer, a typed array or (from
// a JSON channel) a plain list of numbers.
export function toBytes(data) {
  if (data instanceof Uint8Array) return data;
  if (data instanceof ArrayBuffer) return new Uint8Array(data);
  if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
  if (Array.isArray(data)) return Uint8Array.from(data);
  return null;
}

function openFileRecords(list) {
  if (!Array.isArray(list)) return [];
  const out = [];
  for (const f of list) {
    const data = f && toBytes(f.data);
    if (!data) continue;
    out.push({ name: String(f.name || 'document.pdf'), data, dir: String(f.dir || '') });
  }
  return out;
}

// Files the shell was asked to open in this tab. A shell that cannot hand
// them over yet counts as no files.
export async function takeOpenFiles() {
  if (!has('takeOpenFiles')) return [];
  try {
    return openFileRecords(await bridge().takeOpenFiles());
  } catch {
    return [];
  }
}

export function onOpenFiles(cb) {
  if (has('onOpenFiles')) bridge().onOpenFiles((list) => cb(openFileRecords(list)));
}

export function docState(st) {
  if (!has('docState')) return false;
  try {
    const r = bridge().docState(st);
    if (r && typeof r.catch === 'function') r.catch(() => {});
  } catch { /* the shell keeps its last state */ }
  return true;
}

export function info() {
  if (!has('info')) return Promise.resolve(null);
  try { return Promise.resolve(bridge().info()).catch(() => null); } catch { return Promise.resolve(null); }
}
