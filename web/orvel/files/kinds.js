// What a file is, from its name, its type and its first bytes. No DOM: the
// opener, the savers and the Node tests all use these.
//
// A "file" here is anything with a name and bytes: a File from a drop or a
// chooser, or a record the shell handed over (see desktopFiles).

const lower = (f) => String((f && f.name) || '').toLowerCase();
const typeOf = (f) => String((f && f.type) || '').toLowerCase();

export const IMAGE_EXTS = ['png', 'jpg', 'jpeg', 'gif', 'webp', 'bmp', 'heic', 'heif', 'avif', 'svg'];
// The zip-based formats first: isNewOffice takes these eleven.
export const OFFICE_EXTS = ['docx', 'docm', 'dotx', 'xlsx', 'xlsm', 'xltx', 'xltm', 'pptx', 'pptm', 'ppsx', 'potx',
  'doc', 'dot', 'xls', 'xlt', 'ppt', 'pps', 'pot'];
const NEW_OFFICE_EXTS = OFFICE_EXTS.slice(0, 11);

export function extOf(name) {
  const m = /\.([^./\\]+)$/.exec(String(name || ''));
  return m ? m[1].toLowerCase() : '';
}

export const isPdfFile = (f) => typeOf(f).endsWith('pdf') || lower(f).endsWith('.pdf');
export const isImageFile = (f) => typeOf(f).startsWith('image/') || IMAGE_EXTS.includes(extOf(lower(f)));
export const isSvgFile = (f) => typeOf(f).includes('svg') || lower(f).endsWith('.svg');
export const isHeifFile = (f) => /heic|heif/.test(typeOf(f)) || /\.(heic|heif)$/.test(lower(f));
export const isHwpFile = (f) => /\.(hwp|hwpx)$/.test(lower(f));
export const isOfficeFile = (f) => OFFICE_EXTS.includes(extOf(lower(f)));
export const isNewOffice = (f) => NEW_OFFICE_EXTS.includes(extOf(lower(f)));
export const isMipName = (f) => /\.(ppdf|pfile)$/.test(lower(f));

const startsWith = (bytes, sig) => bytes && bytes.length >= sig.length && sig.every((b, i) => bytes[i] === b);

export const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

// Files the shell hands over have no type, so a PNG is known by its
// signature too (a transparent one must stay PNG, not become a JPEG).
export const isPngFile = (f, bytes) => typeOf(f).endsWith('png') || startsWith(bytes, PNG_SIGNATURE);

// A picture type from the first bytes, for files that come without one
// (PDFs and documents go by their names).
export function sniffType(bytes) {
  if (startsWith(bytes, PNG_SIGNATURE)) return 'image/png';
  if (startsWith(bytes, [0xff, 0xd8, 0xff])) return 'image/jpeg';
  if (startsWith(bytes, [0x47, 0x49, 0x46, 0x38])) return 'image/gif';
  if (startsWith(bytes, [0x42, 0x4d])) return 'image/bmp';
  if (startsWith(bytes, [0x52, 0x49, 0x46, 0x46]) && bytes.length >= 12
    && String.fromCharCode(...bytes.subarray(8, 12)) === 'WEBP') return 'image/webp';
  if (bytes && bytes.length >= 12 && String.fromCharCode(...bytes.subarray(4, 8)) === 'ftyp') {
    const brand = String.fromCharCode(...bytes.subarray(8, 12));
    if (/^(avif|avis)$/.test(brand)) return 'image/avif';
    if (/^(heic|heix|heim|heis|hevc|hevx|mif1|msf1)$/.test(brand)) return 'image/heic';
  }
  return '';
}

// Width and height from a PNG's header, or null.
export function pngSize(bytes) {
  if (!startsWith(bytes, PNG_SIGNATURE) || bytes.length < 24) return null;
  const dv = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  return { w: dv.getUint32(16), h: dv.getUint32(20) };
}

const CFB = [0xd0, 0xcf, 0x11, 0xe0];

// Does UTF-16LE `text` occur in bytes at an even offset?
function hasUtf16(bytes, text) {
  const n = text.length * 2;
  const first = text.charCodeAt(0);
  outer: for (let i = 0; i + n <= bytes.length; i += 2) {
    if (bytes[i] !== first || bytes[i + 1] !== 0) continue;
    for (let k = 1; k < text.length; k++) {
      if (bytes[i + 2 * k] !== text.charCodeAt(k) || bytes[i + 2 * k + 1] !== 0) continue outer;
    }
    return true;
  }
  return false;
}

// What keeps a file from opening, from its first bytes (and, for a compound
// file with a zip-based Office name, from the stream names inside it).
// Returns null when nothing does, or {kind} with kind:
//   "drm"       company document security (whatever the name)
//   "oldHwp"    Hangul 2.x/3.x: not locked, shown by the Office viewer
//   "tooOldHwp" Hangul 1.x, with `version`
//   "earlyWord" Word for Windows 2.0 or older, Word for DOS or Mac
//   "aip"       Office file protected by Microsoft Purview
//   "officePassword" Office file with an open password
export function fileLock(bytes, name) {
  if (!bytes || !bytes.length) return null;
  const head = String.fromCharCode(...bytes.subarray(0, 32));
  if (head.startsWith('SCDSA')) return { kind: 'drm' };
  if (/^HWP Document File V[23]\./.test(head)) return { kind: 'oldHwp' };
  if (head.startsWith('HWP Document File V1.')) return { kind: 'tooOldHwp', version: head.slice(19, 23) };
  const [b0, b1, b2] = bytes;
  if ((b1 === 0xa5 && (b0 === 0x9b || b0 === 0xdb || (b0 === 0xdc && b2 < 101)))
    || startsWith(bytes, [0x31, 0xbe, 0x00]) || startsWith(bytes, [0xfe, 0x37, 0x00])) return { kind: 'earlyWord' };
  if (startsWith(bytes, CFB) && isNewOffice({ name })) {
    if (hasUtf16(bytes, 'DRMEncrypted') || hasUtf16(bytes, 'DRMTransform')) return { kind: 'aip' };
    if (['EncryptedPackage', 'StrongEncryption', 'EncryptionInfo'].some((s) => hasUtf16(bytes, s))) return { kind: 'officePassword' };
  }
  return null;
}
