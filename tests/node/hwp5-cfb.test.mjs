// Compound files: what the writer produces is read by olefile and keeps the
// format's invariants; damaged files stop with an error quickly; the raw
// deflate pair round-trips through zlib.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import zlib from 'node:zlib';
import { createHash } from 'node:crypto';
import { readCfb, writeCfb, CfbError } from '../../rhwp/engine/shared/cfb.js';
import { inflateRaw, InflateError } from '../../rhwp/engine/hwp5/inflate.js';
import { deflateRaw } from '../../rhwp/engine/hwp5/deflate.js';

const PY = '/usr/bin/python3';
const tmp = mkdtempSync(join(tmpdir(), 'hwp5-cfb-'));
const filled = (n, seed) => Uint8Array.from({ length: n }, (_, i) => (i * 31 + seed) & 0xff);

// Stream sizes around the mini-stream cutoff and sector sizes, in nested storages.
const STREAMS = [
  ['Empty', 0], ['One', 1], ['Mini63', 63], ['Mini64', 64], ['A/B/BelowCutoff', 4095],
  ['A/AtCutoff', 4096], ['A/Big', 100000], ['Z', 513],
].map(([path, n], k) => ({ path, bytes: filled(n, k) }));

function fatOf(bytes) {
  const dv = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const fatSectors = [];
  for (let i = 0; i < 109; i++) { const s = dv.getUint32(76 + i * 4, true); if (s < 0xfffffffa) fatSectors.push(s); }
  let d = dv.getUint32(68, true);
  while (d < 0xfffffffa) {
    for (let i = 0; i < 127; i++) { const s = dv.getUint32(512 + d * 512 + i * 4, true); if (s < 0xfffffffa) fatSectors.push(s); }
    d = dv.getUint32(512 + d * 512 + 508, true);
  }
  const fat = [];
  for (const s of fatSectors) for (let i = 0; i < 128; i++) fat.push(dv.getUint32(512 + s * 512 + i * 4, true));
  return { fat, dv, sectors: (bytes.length - 512) / 512 };
}

test('written compound files are read back by olefile with every stream intact', () => {
  const file = join(tmp, 'sizes.cfb');
  writeFileSync(file, writeCfb(STREAMS));
  const out = execFileSync(PY, ['-c', `
import olefile, sys, hashlib, json
o = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
print(json.dumps({'/'.join(e): hashlib.sha256(o.openstream(e).read()).hexdigest() for e in o.listdir()}))`, file]).toString();
  const seen = JSON.parse(out);
  for (const s of STREAMS) assert.equal(seen[s.path], createHash('sha256').update(s.bytes).digest('hex'), s.path);
  assert.equal(Object.keys(seen).length, STREAMS.length);
});

test('sectors past the end of every chain are FREESECT, and each storage is a valid red-black tree', () => {
  const bytes = writeCfb(STREAMS);
  const { fat, sectors } = fatOf(bytes);
  // Every sector in the file is either in use or its FAT entry marks it free;
  // entries beyond the file are free (never end-of-chain).
  for (let s = sectors; s < fat.length; s++) assert.equal(fat[s], 0xffffffff, 'FAT entry ' + s);
  const cfb = readCfb(bytes);
  const byId = cfb.entries;
  const cmp = (a, b) => a.name.length - b.name.length || (a.name.toUpperCase() < b.name.toUpperCase() ? -1 : a.name.toUpperCase() > b.name.toUpperCase() ? 1 : 0);
  const check = (id, lo, hi) => {
    if (id === 0xffffffff) return 1;
    const e = byId[id];
    if (lo) assert.ok(cmp(lo, e) < 0, 'ordered');
    if (hi) assert.ok(cmp(e, hi) < 0, 'ordered');
    if (e.color === 0) for (const c of [e.left, e.right]) if (c !== 0xffffffff) assert.equal(byId[c].color, 1, 'no red child of a red node');
    const l = check(e.left, lo, e);
    const r = check(e.right, e, hi);
    assert.equal(l, r, 'equal black height');
    return l + e.color;
  };
  for (const e of byId) if (e.type === 1 || e.type === 5) { if (e.child !== 0xffffffff) assert.equal(byId[e.child].color, 1, 'black root'); check(e.child, null, null); }
});

test('a file with more than 109 FAT sectors gets DIFAT sectors olefile follows', () => {
  const big = { path: 'Huge', bytes: filled(8 * 1024 * 1024, 7) };
  const bytes = writeCfb([big, { path: 'Small', bytes: filled(10, 1) }]);
  assert.ok(new DataView(bytes.buffer).getUint32(72, true) >= 1, 'DIFAT sector count');
  assert.deepEqual(readCfb(bytes).get('Huge'), big.bytes);
  const file = join(tmp, 'difat.cfb');
  writeFileSync(file, bytes);
  const n = execFileSync(PY, ['-c', `
import olefile, sys
o = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
print(len(o.openstream('Huge').read()))`, file]).toString().trim();
  assert.equal(Number(n), big.bytes.length);
});

test('damaged compound files stop with an error naming the damage, within a second', () => {
  const good = writeCfb(STREAMS);
  const dirStart = new DataView(good.buffer).getUint32(48, true);
  const bigStart = readCfb(good).entry('A/Big').start;
  const patchFat = (sector, value) => {
    const b = good.slice();
    const { dv } = fatOf(b);
    const fat0 = dv.getUint32(76, true);
    dv.setUint32(512 + fat0 * 512 + sector * 4, value, true);
    return b;
  };
  const cases = [
    ['directory chain pointing at itself', patchFat(dirStart, dirStart), (c) => c, /loops/],
    ['stream chain pointing at itself', patchFat(bigStart, bigStart), (c) => c.get('A/Big'), /loops|shorter/],
    ['two-sector loop', patchFat(bigStart + 1, bigStart), (c) => c.get('A/Big'), /loops/],
    ['truncated to half', good.slice(0, good.length >> 1), (c) => c.get('A/Big'), /truncated|beyond|past the end|shorter/],
    ['cut inside the header', good.slice(0, 300), (c) => c, /header/],
    ['not a compound file', new Uint8Array(600), (c) => c, /not an OLE compound file/],
  ];
  for (const [what, bytes, use, message] of cases) {
    const t0 = performance.now();
    assert.throws(() => use(readCfb(bytes)), (e) => e instanceof CfbError && message.test(e.message), what);
    assert.ok(performance.now() - t0 < 1000, what + ' took too long');
  }
  // Lenient reading salvages what it can instead.
  assert.doesNotThrow(() => readCfb(patchFat(bigStart, bigStart), { lenient: true }).get('A/Big'));
});

test('raw deflate output inflates with zlib, and zlib output inflates here, for text and incompressible data', () => {
  const text = new TextEncoder().encode('가나다라 HWP 문단 '.repeat(5000));
  const noise = Uint8Array.from({ length: 70000 }, (_, i) => (Math.sin(i * 12.9898) * 43758.5453 * 256) & 0xff);
  for (const [what, data] of [['text', text], ['noise', noise], ['empty', new Uint8Array(0)], ['one byte', Uint8Array.of(42)]]) {
    assert.deepEqual(new Uint8Array(zlib.inflateRawSync(deflateRaw(data))), data, what + ': ours -> zlib');
    for (const level of [0, 1, 9]) {
      assert.deepEqual(inflateRaw(zlib.deflateRawSync(data, { level }), data.length), data, what + ': zlib level ' + level + ' -> ours');
    }
  }
  assert.ok(deflateRaw(text).length < text.length / 10, 'repetitive text compresses');
});

test('inflating refuses output beyond its bound and damaged data', () => {
  const data = zlib.deflateRawSync(new Uint8Array(100000));
  assert.throws(() => inflateRaw(data, 99999), (e) => e instanceof InflateError && /larger than/.test(e.message));
  assert.throws(() => inflateRaw(data.subarray(0, data.length >> 1), 1e6), InflateError);
  assert.throws(() => inflateRaw(Uint8Array.of(0xff, 0xff, 0xff), 1e6), InflateError);
});
