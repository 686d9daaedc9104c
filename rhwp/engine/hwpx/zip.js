// The ZIP layer under the HWPX reader and writer: JSZip, injected (Node tests
// import it from node_modules, the frame loads web/vendor/jszip/jszip.min.js
// as a global), with every entry's decompressed size bounded while inflating
// so a small hostile file cannot expand without limit.

import { concatBytes } from '../shared/bytes.js';

let ZipImpl = typeof globalThis !== 'undefined' && globalThis.JSZip ? globalThis.JSZip : null;

/** Sets the JSZip constructor to use. */
export function setZip(JSZip) {
  ZipImpl = JSZip;
}

/** The JSZip constructor in use (throws when none was given or loaded). */
export function getZip(override) {
  const Z = override || ZipImpl || (typeof globalThis !== 'undefined' ? globalThis.JSZip : null);
  if (!Z) throw new HwpxError('nozip', 'The ZIP library (JSZip) is not loaded.');
  return Z;
}

/**
 * Refusals for input that cannot be used at all. `code` lets the
 * application choose its own wording; `message` is already fit for the user.
 * Codes: 'nozip', 'notzip', 'damaged', 'toolarge', 'notHwpx', 'encrypted'.
 */
export class HwpxError extends Error {
  constructor(code, message, cause) {
    super(message);
    this.name = 'HwpxError';
    this.code = code;
    if (cause) this.cause = cause;
  }
}

/** Bounds for one package. Measured corpus maximum is far below (largest part < 1 MiB). */
export const ZIP_LIMITS = Object.freeze({
  maxEntries: 10_000,
  maxEntryBytes: 256 * 1024 * 1024,
  maxTotalBytes: 512 * 1024 * 1024,
  maxRatio: 1000, // deflate cannot exceed ~1032:1; more than this is a bomb or a lie
});

/**
 * An opened package: its entries in stored order and a bounded reader.
 * @typedef {object} Package
 * @property {*} zip                       the JSZip instance
 * @property {string[]} names             file entry names (folders left out), in stored order
 * @property {(name:string) => boolean} has
 * @property {(name:string) => Promise<Uint8Array>} bytes
 * @property {(name:string) => Promise<string>} text   UTF-8 (a byte order mark is dropped)
 * @property {(name:string) => boolean} isStored       entry kept without compression
 * @property {(name:string) => Date|null} date
 */

/**
 * Opens ZIP bytes. Throws HwpxError('notzip' | 'damaged' | 'toolarge').
 * @param {Uint8Array|ArrayBuffer} data
 * @param {{JSZip?:*, limits?:Partial<typeof ZIP_LIMITS>}} [opts]
 * @returns {Promise<Package>}
 */
export async function openZip(data, opts = {}) {
  const limits = { ...ZIP_LIMITS, ...(opts.limits || {}) };
  const JSZip = getZip(opts.JSZip);
  const u8 = data instanceof Uint8Array ? data : new Uint8Array(data);
  if (u8.length < 22 || u8[0] !== 0x50 || u8[1] !== 0x4B) {
    throw new HwpxError('notzip', 'This file is not an HWPX document (it is not a ZIP package).');
  }
  let zip;
  try {
    zip = await JSZip.loadAsync(u8, { checkCRC32: false, createFolders: false });
  } catch (e) {
    throw new HwpxError('damaged', 'The HWPX file is damaged: its ZIP directory cannot be read.', e);
  }
  const all = Object.keys(zip.files);
  if (all.length > limits.maxEntries) {
    throw new HwpxError('toolarge', `The HWPX file has too many entries (${all.length}).`);
  }
  const names = all.filter((n) => !zip.files[n].dir);
  let declaredTotal = 0;
  for (const n of names) {
    const d = zip.files[n]._data; // sizes from the central directory, checked again while inflating
    // JSZip reads the 32-bit field as signed: sizes from 2 GiB up come out negative
    const size = d && Number.isFinite(d.uncompressedSize) ? d.uncompressedSize >>> 0 : 0;
    if (size > limits.maxEntryBytes) {
      throw new HwpxError('toolarge', `The HWPX file is too large to open: “${n}” would expand to ${size} bytes.`);
    }
    declaredTotal += size;
  }
  if (declaredTotal > limits.maxTotalBytes) {
    throw new HwpxError('toolarge', `The HWPX file is too large to open: its parts would expand to ${declaredTotal} bytes.`);
  }
  const cache = new Map();
  let inflated = 0;

  const readBounded = (name) => new Promise((resolve, reject) => {
    const zo = zip.files[name];
    const chunks = [];
    let size = 0;
    let done = false;
    const fail = (err) => {
      if (done) return;
      done = true;
      try { stream.pause(); } catch { /* already stopped */ }
      reject(err);
    };
    let stream;
    try {
      stream = zo.internalStream('uint8array');
    } catch (e) {
      reject(new HwpxError('damaged', `The HWPX file is damaged: “${name}” cannot be read.`, e));
      return;
    }
    stream.on('data', (chunk) => {
      if (done) return;
      size += chunk.length;
      inflated += chunk.length;
      if (size > limits.maxEntryBytes || inflated > limits.maxTotalBytes) {
        fail(new HwpxError('toolarge', `The HWPX file is too large to open: “${name}” expands beyond the limit.`));
        return;
      }
      chunks.push(chunk);
    });
    stream.on('error', (e) => fail(new HwpxError('damaged', `The HWPX file is damaged: “${name}” cannot be decompressed.`, e)));
    stream.on('end', () => {
      if (done) return;
      done = true;
      resolve(concatBytes(chunks));
    });
    stream.resume();
  });

  const bytes = async (name) => {
    if (!zip.files[name] || zip.files[name].dir) throw new HwpxError('damaged', `The HWPX file is missing “${name}”.`);
    if (!cache.has(name)) cache.set(name, readBounded(name));
    return cache.get(name);
  };
  const decoder = new TextDecoder('utf-8', { fatal: false, ignoreBOM: false });
  return {
    zip,
    names,
    has: (name) => !!zip.files[name] && !zip.files[name].dir,
    bytes,
    text: async (name) => decoder.decode(await bytes(name)),
    isStored: (name) => {
      const d = zip.files[name] && zip.files[name]._data;
      return !!(d && d.compression && d.compression.magic === '\x00\x00');
    },
    date: (name) => (zip.files[name] ? zip.files[name].date : null),
  };
}
