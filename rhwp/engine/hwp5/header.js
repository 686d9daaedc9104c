// The FileHeader stream: signature, version and the property flags that
// decide whether the document can be read at all.

export const SIGNATURE = 'HWP Document File';

export const FLAGS = Object.freeze({
  compressed: 1 << 0,
  password: 1 << 1,
  distribution: 1 << 2,
  script: 1 << 3,
  drm: 1 << 4,
  xmlTemplate: 1 << 5,
  history: 1 << 6,
  signature: 1 << 7,
  certEncrypted: 1 << 8,
  certDrm: 1 << 10,
  trackChanges: 1 << 14,
});

/** A document this reader cannot open; `code` tells the host which kind. */
export class Hwp5Error extends Error {
  constructor(message, code) { super(message); this.name = 'Hwp5Error'; this.code = code; }
}

/**
 * @param {Uint8Array|null} bytes the FileHeader stream
 * @returns {{version: string, versionNumber: number, flags: number, compressed: boolean}}
 */
export function parseFileHeader(bytes) {
  if (!bytes || bytes.length < 40) throw new Hwp5Error('not an HWP document: the FileHeader stream is missing or too short', 'damaged');
  const sig = String.fromCharCode(...bytes.subarray(0, SIGNATURE.length));
  if (sig !== SIGNATURE) throw new Hwp5Error('not an HWP document: bad signature', 'damaged');
  const dv = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const v = dv.getUint32(32, true);
  const flags = dv.getUint32(36, true);
  const version = [v >>> 24, (v >>> 16) & 0xff, (v >>> 8) & 0xff, v & 0xff].join('.');
  if (v >>> 24 !== 5) throw new Hwp5Error('HWP format version ' + version + ' is not supported (only 5.x)', 'version');
  if (flags & FLAGS.distribution) {
    throw new Hwp5Error('This HWP document is a distribution document (배포용 문서): its text is encrypted for viewing in Hangul only, so it cannot be opened here.', 'distribution');
  }
  if (flags & (FLAGS.password | FLAGS.certEncrypted)) {
    throw new Hwp5Error('This HWP document is password-protected (encrypted). Open it in Hangul, remove the password, save it and open that copy.', 'encrypted');
  }
  if (flags & (FLAGS.drm | FLAGS.certDrm)) {
    throw new Hwp5Error('This HWP document is protected by DRM and cannot be opened here.', 'drm');
  }
  return { version, versionNumber: v, flags, compressed: !!(flags & FLAGS.compressed) };
}
