// Byte helpers shared by the editor's engine and the page (which reaches
// this copy through web/orvel/core/bytes.js). DOM-free.

/** One Uint8Array holding the parts (typed arrays) one after the other. */
export function concatBytes(parts) {
  let n = 0;
  for (const p of parts) n += p.length;
  const out = new Uint8Array(n);
  let at = 0;
  for (const p of parts) { out.set(p, at); at += p.length; }
  return out;
}
