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

// Open-file records as the shell sends them. A file the shell could not
// read comes back with `error` and no bytes; it is kept so the page can say
// which file failed and why. A file the shell does not open for its kind
// comes as its name with `refused` (the reason) and nothing else.
function openFileRecords(list) {
  if (!Array.isArray(list)) return [];
  const out = [];
  for (const f of list) {
    if (!f) continue;
    if (f.refused) {
      out.push({ name: String(f.name || 'document'), data: null, dir: '', refused: String(f.refused) });
      continue;
    }
    const data = toBytes(f.data);
    const rec = { name: String(f.name || 'document'), data, dir: String(f.dir || '') };
    if (!data) rec.error = String(f.error || 'no data');
    out.push(rec);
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

// Tabs are the shell's: a page in the shell may hand files to new tabs and
// close itself.
export function tabsOn() {
  return inShell() && has('tabClose');
}

export function hasSave() {
  return has('save');
}

// The native Save dialog and the write: {path} or {canceled: true}; rejects
// with the shell's error text.
export function save(filename, bytes, dir) {
  if (!has('save')) return Promise.reject(new Error('Saving is unavailable.'));
  return Promise.resolve(bridge().save(filename, bytes, dir || undefined));
}

// The native Open dialog; open-file records in the order chosen.
export async function pickFiles(opts = {}) {
  if (!has('pickFiles')) return [];
  return openFileRecords(await bridge().pickFiles({ images: !!opts.images }));
}

// Closes this tab; rejects when the shell cannot.
export function tabClose() {
  if (!has('tabClose')) return Promise.reject(new Error('no tabs'));
  return Promise.resolve(bridge().tabClose());
}

// The shell's tab list for this window, each time it changes; returns false
// when the shell has no tabs.
export function onTabs(cb) {
  if (!tabsOn() || !has('onTabs')) return false;
  bridge().onTabs((list) => cb(Array.isArray(list) ? list : []));
  return true;
}

// Calls that answer with a promise; without the shell they reject.
function call(name, ...args) {
  if (!has(name)) return Promise.reject(new Error('no tabs'));
  try { return Promise.resolve(bridge()[name](...args)); } catch (e) { return Promise.reject(e); }
}

export const tabNew = (files) => call('tabNew', files || []);
export const tabSelect = (id) => call('tabSelect', id);
export const tabCloseId = (id) => call('tabClose', id);
export const tabMove = (id, to) => call('tabMove', id, to);
export const tabDetach = (id) => call('tabDetach', id);
export const tabMoveToNew = (id) => call('tabMoveToNew', id);
export const dragGhost = (on, html, w, h) => call('dragGhost', on, html, w, h);
export const syncScroll = (msg) => call('syncScroll', msg);
export const winControl = (action) => call('winControl', action);

export function onSync(cb) {
  if (!has('onSync')) return false;
  bridge().onSync(cb);
  return true;
}

// Installed fonts: the web view's Local Font Access query, or the shell's
// replacement of the same name and result shape. Without either, null.
export function queryLocalFonts() {
  const q = typeof window !== 'undefined' ? window.queryLocalFonts : undefined;
  return typeof q === 'function' ? q.call(window) : null;
}

export const hasLocalFonts = () => typeof window !== 'undefined' && typeof window.queryLocalFonts === 'function';

// The native menu: the page sends its menu model and the items' states;
// the shell calls back with the id of the item chosen.
export const hasMenu = () => has('setMenu');

function quiet(r) {
  if (r && typeof r.catch === 'function') r.catch(() => {});
}

export function setMenu(model) {
  if (hasMenu()) { try { quiet(bridge().setMenu(model)); } catch { /* the shell keeps its last menu */ } }
}

export function setMenuState(st) {
  if (has('setMenuState')) { try { quiet(bridge().setMenuState(st)); } catch { /* the next sync sends it again */ } }
}

export function onMenu(cb) {
  if (has('onMenu')) bridge().onMenu(cb);
}

export const hasBridge = (name) => has(name);
export const newWindow = () => call('newWindow');

export function checkUpdates() {
  if (has('checkUpdates')) bridge().checkUpdates();
}
