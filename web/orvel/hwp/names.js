// Names, texts and constants of the HWP editor host. No DOM: Node tests use
// these directly.

export const HWP_STUDIO = '/rhwp/';
export const HWPX_MIME = 'application/vnd.hancom.hwpx';
export const HWP_MIME = 'application/x-hwp';
export const HANDSHAKE_MS = 30000;
export const REQUEST_MS = 120000;

export const FORMATS = ['hwpx', 'pdf', 'hwp'];

// The editor application's address for the interface language, absolute.
export function studioUrl(lang, pageHref) {
  return new URL(HWP_STUDIO + '?lang=' + (lang === 'ko' ? 'ko' : 'en'), pageHref).href;
}

// The document name without a final ".hwp" or ".hwpx" (any case); the
// stem of every name derived from it.
export function hwpBase(name) {
  return String(name || '').replace(/\.hwpx?$/i, '') || 'document';
}

// The document's own format, from its name: "hwpx" or "hwp".
export const hwpFormat = (name) => (/x$/i.test(String(name || '')) ? 'hwpx' : 'hwp');

// The document line: the name (marked while unsaved) and below it the
// format and page count.
export function hwpMetaText(hwp) {
  const dirty = !!(hwp.dirty || hwp.keepDirty);
  const n = Number(hwp.pages) || 0;
  return {
    name: (dirty ? '● ' : '') + String(hwp.name || ''),
    sub: (hwpFormat(hwp.name) === 'hwpx' ? 'HWPX' : 'HWP') + ' · ' + n + (n === 1 ? ' page' : ' pages'),
  };
}

// The Save dialog's name field after choosing `format`: the text without a
// final document extension, or the base name when that leaves nothing.
export function nameForFormat(text, base, format) {
  const stem = String(text || '').trim().replace(/\.(hwpx?|pdf)$/i, '');
  return (stem || base) + '.' + format;
}

// The name to save under: trimmed, with "." + format appended unless it
// ends so already (any case). Empty → null.
export function finalSaveName(text, format) {
  const t = String(text || '').trim();
  if (!t) return null;
  return t.toLowerCase().endsWith('.' + format) ? t : t + '.' + format;
}

// The part of a name field that is selected for typing over: all before
// the last ".".
export function stemLength(text) {
  const k = String(text || '').lastIndexOf('.');
  return k > 0 ? k : String(text || '').length;
}
