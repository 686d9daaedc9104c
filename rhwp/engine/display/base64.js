// Base64 of bytes, the same in Node and the frame (no Buffer, no btoa of
// binary strings built char by char for large pictures).
const ABC = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';

export function base64(bytes) {
  const n = bytes.length;
  const parts = [];
  let s = '';
  let i = 0;
  for (; i + 2 < n; i += 3) {
    const v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    s += ABC[v >> 18] + ABC[(v >> 12) & 63] + ABC[(v >> 6) & 63] + ABC[v & 63];
    if (s.length >= 65536) { parts.push(s); s = ''; }
  }
  if (i < n) {
    const v = (bytes[i] << 16) | ((i + 1 < n ? bytes[i + 1] : 0) << 8);
    s += ABC[v >> 18] + ABC[(v >> 12) & 63] + (i + 1 < n ? ABC[(v >> 6) & 63] : '=') + '=';
  }
  parts.push(s);
  return parts.join('');
}
