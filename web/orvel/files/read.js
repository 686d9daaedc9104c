// File objects on the page: Files from drops and choosers, and records the
// shell hands over. Both have a name, a type (possibly empty) and bytes.
import { toBytes } from '../host.js';
import { sniffType } from './kinds.js';

// The bytes of a file, read once and kept on it.
export async function readBytes(file) {
  if (file._bytes) return file._bytes;
  let bytes = toBytes(file.data);
  if (!bytes && typeof file.arrayBuffer === 'function') bytes = new Uint8Array(await file.arrayBuffer());
  if (!bytes) throw new Error('no data');
  try { file._bytes = bytes; } catch { /* a frozen record: read again next time */ }
  return bytes;
}

// Open-file records {name, data, dir} from the shell as page files; the
// folder stays on each as `_dir` (re-opened files keep it). Records of
// files the shell could not read keep their `error` and have no bytes;
// those of files it does not open for their kind keep `refused`.
export function desktopFiles(list) {
  const out = [];
  for (const r of Array.isArray(list) ? list : []) {
    if (!r) continue;
    const name = String(r.name || 'document');
    if (r.refused) {
      out.push({ name, type: '', size: 0, _dir: '', refused: String(r.refused) });
      continue;
    }
    const data = toBytes(r.data);
    if (!data) {
      out.push({ name, type: '', size: 0, _dir: String(r.dir || ''), error: String(r.error || 'no data') });
      continue;
    }
    out.push({ name, type: sniffType(data), size: data.length, _dir: String(r.dir || ''), _bytes: data });
  }
  return out;
}
