// Compound file (OLE2 structured storage) reader and writer. DOM-free.
//
// Reading walks every sector chain with a visited map, so a chain that points
// back into itself or past the end of the file stops with an Error instead of
// looping or reading garbage; `lenient: true` ends such chains quietly (for
// readers that prefer what can be salvaged). Streams are read on demand.
//
// Writing produces version 3 files (512-byte sectors, 64-byte mini sectors,
// mini stream cutoff 4096): free FAT entries are FREESECT (0xFFFFFFFF), FAT
// sectors FATSECT, DIFAT sectors DIFSECT, and each storage's children form a
// valid red-black tree ordered by name length, then upper-cased name.

const SIGNATURE = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];
const MAXREGSECT = 0xfffffffa;
const DIFSECT = 0xfffffffc;
const FATSECT = 0xfffffffd;
const ENDOFCHAIN = 0xfffffffe;
const FREESECT = 0xffffffff;
const NOSTREAM = 0xffffffff;
const TYPE_STORAGE = 1;
const TYPE_STREAM = 2;
const TYPE_ROOT = 5;

export class CfbError extends Error {
  constructor(message) { super(message); this.name = 'CfbError'; }
}

export function isCfb(bytes) {
  return !!bytes && bytes.length >= 8 && SIGNATURE.every((b, i) => bytes[i] === b);
}

function damaged(what) { return new CfbError('damaged compound file: ' + what); }

/**
 * Reads the structure of a compound file.
 * @param {Uint8Array} bytes
 * @param {{lenient?: boolean}} [opts]
 * @returns {{entries: object[], paths: string[], get(path: string): Uint8Array|null, has(path: string): boolean,
 *   entry(path: string): object|null}}
 */
export function readCfb(bytes, opts = {}) {
  const lenient = !!opts.lenient;
  if (!isCfb(bytes)) throw new CfbError('not an OLE compound file');
  if (bytes.length < 512) throw damaged('the file ends inside its header (truncated)');
  const dv = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const u16 = (o) => dv.getUint16(o, true);
  const u32 = (o) => dv.getUint32(o, true);
  const shift = u16(30);
  const miniShift = u16(32);
  if (shift !== 9 && shift !== 12) throw damaged('unknown sector size 2^' + shift);
  if (miniShift !== 6) throw damaged('unknown mini sector size 2^' + miniShift);
  const ssz = 1 << shift;
  const msz = 1 << miniShift;
  const headerSize = ssz; // version 4 pads the header to one 4096-byte sector
  const sectorCount = Math.ceil(Math.max(0, bytes.length - headerSize) / ssz);
  const cutoff = u32(56) || 4096;

  const fail = (msg) => { if (!lenient) throw damaged(msg); };
  const sectorOffset = (s) => headerSize + s * ssz;

  // FAT sector list from the header's 109 DIFAT slots, then the DIFAT chain.
  const fatSectors = [];
  for (let i = 0; i < 109; i++) {
    const s = u32(76 + i * 4);
    if (s < MAXREGSECT) fatSectors.push(s);
  }
  let difat = u32(68);
  const difatCount = u32(72);
  const seenDifat = new Set();
  for (let n = 0; difat < MAXREGSECT; n++) {
    if (n > difatCount || seenDifat.has(difat)) { fail('the DIFAT chain loops'); break; }
    seenDifat.add(difat);
    if (difat >= sectorCount || sectorOffset(difat) + ssz > bytes.length) { fail('the DIFAT points past the end of the file (truncated)'); break; }
    const base = sectorOffset(difat);
    for (let i = 0; i < ssz / 4 - 1; i++) {
      const s = u32(base + i * 4);
      if (s < MAXREGSECT) fatSectors.push(s);
    }
    difat = u32(base + ssz - 4);
  }
  if (fatSectors.length > sectorCount + 1) fail('more FAT sectors than the file holds');

  const perSector = ssz / 4;
  const fat = new Uint32Array(fatSectors.length * perSector).fill(FREESECT);
  fatSectors.forEach((s, k) => {
    const base = sectorOffset(s);
    if (base + ssz > bytes.length) { fail('a FAT sector lies past the end of the file (truncated)'); return; }
    for (let i = 0; i < perSector; i++) fat[k * perSector + i] = u32(base + i * 4);
  });

  // A chain from `start` as a list of sector numbers; `limit` bounds it.
  function chain(table, start, limit, what) {
    const out = [];
    const seen = new Uint8Array(table.length + 1);
    let s = start;
    while (s < MAXREGSECT) {
      if (s >= table.length) { fail(what + ' points at sector ' + s + ', beyond the sector table (truncated file?)'); break; }
      if (seen[s]) { fail(what + ' has a sector chain that loops'); break; }
      if (out.length >= limit) { fail(what + ' is longer than its size says'); break; }
      seen[s] = 1;
      out.push(s);
      s = table[s];
    }
    return out;
  }

  function readBig(start, size, what) {
    const need = size == null ? null : Math.ceil(size / ssz);
    const sectors = chain(fat, start, need == null ? sectorCount : need, what);
    const total = size == null ? sectors.length * ssz : size;
    if (sectors.length * ssz < total) fail(what + ' is shorter than its size says');
    const out = new Uint8Array(Math.min(total, sectors.length * ssz));
    let pos = 0;
    for (const s of sectors) {
      if (pos >= out.length) break;
      const off = sectorOffset(s);
      const n = Math.min(ssz, out.length - pos);
      if (off + n > bytes.length) {
        fail(what + ' runs past the end of the file (truncated)');
        const have = Math.max(0, Math.min(n, bytes.length - off));
        out.set(bytes.subarray(off, off + have), pos);
        pos += n;
        continue;
      }
      out.set(bytes.subarray(off, off + n), pos);
      pos += n;
    }
    return out;
  }

  // Directory.
  const dirBytes = readBig(u32(48), null, 'the directory');
  const entries = [];
  for (let off = 0; off + 128 <= dirBytes.length; off += 128) {
    const e = dirBytes.subarray(off, off + 128);
    const edv = new DataView(e.buffer, e.byteOffset, 128);
    const nameLen = Math.min(64, edv.getUint16(64, true));
    let name = '';
    for (let i = 0; i + 1 < nameLen - 1; i += 2) name += String.fromCharCode(edv.getUint16(i, true));
    entries.push({
      id: entries.length, name, type: e[66], color: e[67],
      left: edv.getUint32(68, true), right: edv.getUint32(72, true), child: edv.getUint32(76, true),
      clsid: e.slice(80, 96), start: edv.getUint32(116, true),
      // Version 3 files may leave garbage in the size's high half.
      size: shift === 9 ? edv.getUint32(120, true) : edv.getUint32(120, true) + edv.getUint32(124, true) * 2 ** 32,
    });
  }
  if (!entries.length || entries[0].type !== TYPE_ROOT) throw damaged('no root entry');
  const root = entries[0];

  // Paths: walk each storage's tree in order, bounded in depth and by a visited set.
  const byPath = new Map();
  const visited = new Uint8Array(entries.length);
  function walkTree(id, prefix, depth) {
    const stack = [];
    let cur = id;
    let steps = 0;
    while (cur !== NOSTREAM || stack.length) {
      if (++steps > entries.length * 2 + 2) { fail('the directory tree loops'); return; }
      while (cur !== NOSTREAM) {
        if (cur >= entries.length || visited[cur]) { if (cur < entries.length) fail('the directory tree loops'); cur = NOSTREAM; break; }
        visited[cur] = 1;
        stack.push(cur);
        cur = entries[cur].left;
      }
      if (!stack.length) break;
      const e = entries[stack.pop()];
      const path = prefix + e.name;
      if (e.type === TYPE_STREAM || e.type === TYPE_STORAGE) {
        e.path = path;
        byPath.set(path, e);
        if (e.type === TYPE_STORAGE) {
          if (depth >= 64) fail('storages nested too deep');
          else walkTree(e.child, path + '/', depth + 1);
        }
      }
      cur = e.right;
    }
  }
  visited[0] = 1;
  walkTree(root.child, '', 0);

  // Mini stream and mini FAT, read on first need.
  let mini = null;
  function miniParts() {
    if (mini) return mini;
    const stream = root.start < MAXREGSECT ? readBig(root.start, root.size, 'the mini stream') : new Uint8Array(0);
    const mfStart = u32(60);
    const mfBytes = mfStart < MAXREGSECT ? readBig(mfStart, null, 'the mini FAT') : new Uint8Array(0);
    const table = new Uint32Array(Math.floor(mfBytes.length / 4));
    const mdv = new DataView(mfBytes.buffer, mfBytes.byteOffset, mfBytes.byteLength);
    for (let i = 0; i < table.length; i++) table[i] = mdv.getUint32(i * 4, true);
    mini = { stream, table };
    return mini;
  }

  function readMini(start, size, what) {
    const { stream, table } = miniParts();
    const sectors = chain(table, start, Math.ceil(size / msz), what);
    if (sectors.length * msz < size) fail(what + ' is shorter than its size says');
    const out = new Uint8Array(Math.min(size, sectors.length * msz));
    let pos = 0;
    for (const s of sectors) {
      const n = Math.min(msz, out.length - pos);
      if (s * msz + n > stream.length) { fail(what + ' lies past the end of the mini stream'); break; }
      out.set(stream.subarray(s * msz, s * msz + n), pos);
      pos += n;
    }
    return out;
  }

  const cache = new Map();
  function get(path) {
    const e = byPath.get(path);
    if (!e || e.type !== TYPE_STREAM) return null;
    if (cache.has(path)) return cache.get(path);
    const what = 'stream "' + path + '"';
    if (e.size > bytes.length * 64 + 4096) throw damaged(what + ' claims a size larger than the file can hold');
    const data = e.size === 0 ? new Uint8Array(0)
      : e.size < cutoff ? readMini(e.start, e.size, what) : readBig(e.start, e.size, what);
    cache.set(path, data);
    return data;
  }

  return {
    entries,
    root,
    paths: [...byPath.keys()],
    streams: () => [...byPath.values()].filter((e) => e.type === TYPE_STREAM).map((e) => e.path),
    has: (path) => byPath.has(path),
    entry: (path) => byPath.get(path) || null,
    get,
  };
}

// ---- writing ---------------------------------------------------------------

function nameCompare(a, b) {
  if (a.length !== b.length) return a.length - b.length;
  const A = a.toUpperCase();
  const B = b.toUpperCase();
  return A < B ? -1 : A > B ? 1 : 0;
}

// Balanced tree from a sorted list: every null link lies at depth k or k+1,
// so colouring the deepest nodes red (root always black) keeps every path's
// black count equal and no red node has a red child.
function buildTree(nodes) {
  let maxDepth = 0;
  function build(lo, hi, depth) {
    if (lo > hi) return NOSTREAM;
    const mid = (lo + hi) >> 1;
    const n = nodes[mid];
    n.depth = depth;
    if (depth > maxDepth) maxDepth = depth;
    n.left = build(lo, mid - 1, depth + 1);
    n.right = build(mid + 1, hi, depth + 1);
    return n.id;
  }
  const rootId = build(0, nodes.length - 1, 0);
  for (const n of nodes) n.color = n.depth === maxDepth && n.depth > 0 ? 0 : 1;
  return rootId;
}

/**
 * Writes a compound file.
 * @param {{path: string, bytes: Uint8Array}[]} streams  "/"-separated paths; storages are implied
 * @param {{rootClsid?: Uint8Array, clsids?: Map<string, Uint8Array>}} [opts]
 * @returns {Uint8Array}
 */
export function writeCfb(streams, opts = {}) {
  const SS = 512;
  const MS = 64;
  const CUTOFF = 4096;
  // Directory entries: root, then storages and streams in the order met.
  const dir = [{ id: 0, name: 'Root Entry', type: TYPE_ROOT, children: [], clsid: opts.rootClsid }];
  const storages = new Map([['', dir[0]]]);
  function storage(path) {
    if (storages.has(path)) return storages.get(path);
    const cut = path.lastIndexOf('/');
    const parent = storage(cut < 0 ? '' : path.slice(0, cut));
    const e = { id: dir.length, name: path.slice(cut + 1), type: TYPE_STORAGE, children: [], clsid: opts.clsids && opts.clsids.get(path) };
    dir.push(e);
    parent.children.push(e);
    storages.set(path, e);
    return e;
  }
  for (const s of streams) {
    const cut = s.path.lastIndexOf('/');
    const parent = storage(cut < 0 ? '' : s.path.slice(0, cut));
    const name = s.path.slice(cut + 1);
    if (!name || name.length > 31) throw new CfbError('bad stream name "' + s.path + '"');
    if (parent.children.some((c) => c.name.toUpperCase() === name.toUpperCase())) throw new CfbError('duplicate stream "' + s.path + '"');
    const e = { id: dir.length, name, type: TYPE_STREAM, data: s.bytes, children: [] };
    dir.push(e);
    parent.children.push(e);
  }
  for (const e of dir) {
    e.left = e.right = NOSTREAM;
    e.color = 1;
  }
  for (const e of dir) {
    const kids = e.children.slice().sort((a, b) => nameCompare(a.name, b.name));
    e.child = kids.length ? buildTree(kids) : NOSTREAM;
  }

  // Mini stream and big streams.
  let miniSize = 0;
  const miniFat = [];
  let bigSectors = 0;
  for (const e of dir) {
    if (e.type !== TYPE_STREAM) continue;
    const n = e.data.length;
    if (n === 0) { e.start = ENDOFCHAIN; continue; }
    if (n < CUTOFF) {
      const count = Math.ceil(n / MS);
      e.start = miniSize / MS;
      for (let i = 0; i < count; i++) miniFat.push(i === count - 1 ? ENDOFCHAIN : e.start + i + 1);
      e.mini = true;
      miniSize += count * MS;
    } else {
      e.bigCount = Math.ceil(n / SS);
      bigSectors += e.bigCount;
    }
  }
  const dirSectors = Math.ceil(dir.length * 128 / SS);
  const miniFatSectors = Math.ceil(miniFat.length * 4 / SS);
  const miniStreamSectors = Math.ceil(miniSize / SS);
  const dataSectors = dirSectors + miniFatSectors + miniStreamSectors + bigSectors;
  let fatCount = 1;
  let difatCount = 0;
  for (;;) {
    const total = dataSectors + fatCount + difatCount;
    const f = Math.ceil(total / (SS / 4));
    const d = f > 109 ? Math.ceil((f - 109) / (SS / 4 - 1)) : 0;
    if (f === fatCount && d === difatCount) break;
    fatCount = f;
    difatCount = d;
  }
  const total = fatCount + difatCount + dataSectors;
  const fat = new Uint32Array(fatCount * (SS / 4)).fill(FREESECT);
  let next = 0;
  const fatStart = next; next += fatCount;
  for (let i = 0; i < fatCount; i++) fat[fatStart + i] = FATSECT;
  const difatStart = next; next += difatCount;
  for (let i = 0; i < difatCount; i++) fat[difatStart + i] = DIFSECT;
  function allocChain(count) {
    if (!count) return ENDOFCHAIN;
    const start = next;
    for (let i = 0; i < count; i++) fat[start + i] = i === count - 1 ? ENDOFCHAIN : start + i + 1;
    next += count;
    return start;
  }
  const dirStart = allocChain(dirSectors);
  const miniFatStart = allocChain(miniFatSectors);
  const miniStreamStart = allocChain(miniStreamSectors);
  for (const e of dir) if (e.bigCount) e.start = allocChain(e.bigCount);
  if (next !== total) throw new CfbError('internal: sector count mismatch');

  const out = new Uint8Array(SS + total * SS);
  const dv = new DataView(out.buffer);
  out.set(SIGNATURE, 0);
  dv.setUint16(24, 0x3e, true);
  dv.setUint16(26, 3, true);
  dv.setUint16(28, 0xfffe, true);
  dv.setUint16(30, 9, true);
  dv.setUint16(32, 6, true);
  dv.setUint32(44, fatCount, true);
  dv.setUint32(48, dirStart, true);
  dv.setUint32(56, CUTOFF, true);
  dv.setUint32(60, miniFatSectors ? miniFatStart : ENDOFCHAIN, true);
  dv.setUint32(64, miniFatSectors, true);
  dv.setUint32(68, difatCount ? difatStart : ENDOFCHAIN, true);
  dv.setUint32(72, difatCount, true);
  const sec = (s) => SS + s * SS;
  const fatList = Array.from({ length: fatCount }, (_, i) => fatStart + i);
  for (let i = 0; i < 109; i++) dv.setUint32(76 + i * 4, i < fatList.length ? fatList[i] : FREESECT, true);
  for (let k = 0; k < difatCount; k++) {
    const base = sec(difatStart + k);
    for (let i = 0; i < SS / 4 - 1; i++) {
      const idx = 109 + k * (SS / 4 - 1) + i;
      dv.setUint32(base + i * 4, idx < fatList.length ? fatList[idx] : FREESECT, true);
    }
    dv.setUint32(base + SS - 4, k === difatCount - 1 ? ENDOFCHAIN : difatStart + k + 1, true);
  }
  for (let i = 0; i < fat.length; i++) dv.setUint32(sec(fatStart) + i * 4, fat[i], true);

  // Directory entries; unused slots are empty entries with NOSTREAM links.
  const dirBase = sec(dirStart);
  for (let i = 0; i < dirSectors * (SS / 128); i++) {
    const o = dirBase + i * 128;
    const e = dir[i];
    if (!e) {
      dv.setUint32(o + 68, NOSTREAM, true); dv.setUint32(o + 72, NOSTREAM, true); dv.setUint32(o + 76, NOSTREAM, true);
      continue;
    }
    for (let c = 0; c < e.name.length; c++) dv.setUint16(o + c * 2, e.name.charCodeAt(c), true);
    dv.setUint16(o + 64, (e.name.length + 1) * 2, true);
    out[o + 66] = e.type;
    out[o + 67] = e.color;
    dv.setUint32(o + 68, e.left, true);
    dv.setUint32(o + 72, e.right, true);
    dv.setUint32(o + 76, e.type === TYPE_STREAM ? NOSTREAM : e.child, true);
    if (e.clsid && e.type !== TYPE_STREAM) out.set(e.clsid.subarray(0, 16), o + 80);
    if (e.type === TYPE_ROOT) {
      dv.setUint32(o + 116, miniSize ? miniStreamStart : ENDOFCHAIN, true);
      dv.setUint32(o + 120, miniSize, true);
    } else if (e.type === TYPE_STREAM) {
      dv.setUint32(o + 116, e.start, true);
      dv.setUint32(o + 120, e.data.length, true);
    }
  }
  for (let i = 0; i < miniFat.length; i++) dv.setUint32(sec(miniFatStart) + i * 4, miniFat[i], true);
  for (let i = miniFat.length; i < miniFatSectors * (SS / 4); i++) dv.setUint32(sec(miniFatStart) + i * 4, FREESECT, true);
  for (const e of dir) {
    if (e.type !== TYPE_STREAM || !e.data.length) continue;
    if (e.mini) out.set(e.data, sec(miniStreamStart) + e.start * MS);
    else out.set(e.data, sec(e.start));
  }
  return out;
}
