// Saving a document read from HWPX: only the section parts holding changed
// paragraphs (and header.xml when shapes were added) are rewritten; every
// other entry keeps its bytes and its compression method. `mimetype` goes
// first and stored so that tools recognise the package by its first bytes;
// folder entries are left out.

import { getZip, HwpxError } from './zip.js';
import { writeHeader } from './header-write.js';
import { writeSection } from './section-write.js';
import { HWPX_MIMETYPE } from './read.js';

const BOM = [0xEF, 0xBB, 0xBF];

function encodeLike(text, original) {
  const body = new TextEncoder().encode(text);
  if (original && original.length >= 3 && BOM.every((b, i) => original[i] === b)) {
    const out = new Uint8Array(body.length + 3);
    out.set(BOM, 0);
    out.set(body, 3);
    return out;
  }
  return body;
}

/**
 * The new texts of the parts that change, by entry name.
 * @returns {Map<string, string>}
 */
export function changedParts(doc) {
  const src = doc.source;
  const out = new Map();
  const header = writeHeader(doc, src.header);
  if (header !== null) out.set(src.header.name, header);
  const sources = new Map(src.sections.map((part) => [part.root, part.src]));
  doc.sections.forEach((section, i) => {
    const part = src.sections[i];
    if (!part) return;
    const text = writeSection(section, part, sources);
    if (text !== null) out.set(part.name, text);
  });
  return out;
}

/**
 * HWPX bytes of the document with its changes.
 * @param {import('../model.js').Doc} doc  a document read by readHwpx
 * @param {{JSZip?:*}} [opts]
 * @returns {Promise<Uint8Array>}
 */
export async function exportHwpx(doc, opts = {}) {
  if (!doc || !doc.source || doc.source.kind !== 'hwpx') {
    throw new HwpxError('notHwpx', 'Only documents opened from HWPX can be saved as HWPX for now.');
  }
  if (doc.sections.length !== doc.source.sections.length) {
    throw new HwpxError('damaged', 'Adding or removing sections cannot be saved yet.');
  }
  const JSZip = getZip(opts.JSZip);
  const { pkg } = doc.source;
  const parts = changedParts(doc);
  const zip = new JSZip();
  const mimetype = pkg.has('mimetype') ? await pkg.bytes('mimetype') : new TextEncoder().encode(HWPX_MIMETYPE);
  zip.file('mimetype', mimetype, { compression: 'STORE', date: pkg.date('mimetype') || undefined, createFolders: false });
  for (const name of pkg.names) {
    if (name === 'mimetype') continue;
    const original = await pkg.bytes(name);
    const data = parts.has(name) ? encodeLike(parts.get(name), original) : original;
    zip.file(name, data, {
      compression: pkg.isStored(name) ? 'STORE' : 'DEFLATE',
      date: pkg.date(name) || undefined,
      createFolders: false,
    });
  }
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE', compressionOptions: { level: 6 } });
}
