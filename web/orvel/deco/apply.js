// Applying, changing and removing decorations on the open document, and
// making them permanent in files that leave the page. Overlay records and
// form values are not touched: the rewrite only adds or removes the
// decoration streams and the record.
import { state } from '../doc/state.js';
import { hooks } from '../doc/hooks.js';
import { toast, failToast } from '../ui/toast.js';
import { pushHistory, dropHistory, withDropNote } from '../app/history.js';
import { loadBytes } from '../app/load.js';
import { docFonts } from '../pdf/fonts.js';
import { exclusive } from '../app/busy.js';
import { bytesReady } from '../doc/working.js';
import { loadPdf } from '../pdf/load.js';
import { messageOf } from '../core/message.js';
import { saveKept } from '../pdf/prune.js';
import { getDecoMeta, setDecoMeta, findDeco, stripDeco, finalizeDoc, DECO_KEY } from './marks.js';
import { drawWatermark } from './draw.js';
import { applyNumbers, applyHF } from './refresh.js';

export const DECO_WHAT = { wm: 'Watermark', hf: 'Header & footer', num: 'Page numbers' };

// {meta, pages: {wm, num, hf}, count} of the open document.
export async function decoState(bytes) {
  if (bytes === undefined) {
    await bytesReady();
    bytes = state.bytes;
  }
  const doc = await loadPdf(bytes);
  return { meta: getDecoMeta(doc), pages: { wm: findDeco(doc, 'wm'), num: findDeco(doc, 'num'), hf: findDeco(doc, 'hf') }, count: doc.getPageCount() };
}

// pdf-lib's standard fonts throw on characters outside their set.
const isEncodingError = (e) => /cannot encode|WinAnsi/i.test(messageOf(e));

// kind: "wm", "num" or "hf"; settings: the record, or null to remove;
// wmPages: the watermark's page indices (default every page).
export async function setDecoration(kind, settings, wmPages) {
  if (!state.bytes || !hooks.allowed('modify')) return false;
  const what = DECO_WHAT[kind];
  return exclusive('decoration', async () => {
    pushHistory('decoration');
    try {
      const doc = await loadPdf(state.bytes);
      const had = stripDeco(doc, kind);
      const meta = getDecoMeta(doc);
      const present = had.length > 0 || !!meta[kind];
      if (!settings) {
        if (!present) {
          dropHistory();
          toast('No ' + what.toLowerCase() + ' to remove');
          return false;
        }
        delete meta[kind];
      } else if (kind === 'wm') {
        const { bold } = await docFonts(doc, [], [String(settings.text || '')]);
        const pages = doc.getPages();
        for (const i of wmPages || pages.map((_, k) => k)) if (pages[i]) drawWatermark(doc, pages[i], settings, bold);
        meta.wm = settings;
      } else {
        if (kind === 'num') await applyNumbers(doc, settings);
        else await applyHF(doc, settings);
        meta[kind] = settings;
      }
      setDecoMeta(doc, meta);
      await loadBytes(await saveKept(doc));
      toast(withDropNote(!settings ? what + ' removed' : what + (present ? ' updated' : ' added')));
      return true;
    } catch (e) {
      dropHistory();
      return failToast(what, e, isEncodingError(e) ? 'only Latin characters are supported in ' + what.toLowerCase() + ' for now' : messageOf(e));
    }
  });
}

const KEY_BYTES = new TextEncoder().encode(DECO_KEY);
const OBJSTM = new TextEncoder().encode('ObjStm');

function contains(bytes, needle) {
  const first = needle[0];
  outer: for (let i = bytes.indexOf(first); i >= 0 && i <= bytes.length - needle.length; i = bytes.indexOf(first, i + 1)) {
    for (let k = 1; k < needle.length; k++) if (bytes[i + k] !== needle[k]) continue outer;
    return true;
  }
  return false;
}

// Whether bytes carry decorations (a tagged stream or the record), known
// per byte array. The record sits in the catalog, readable in the file
// unless the catalog is packed in an object stream; only then is the file
// parsed, once per byte array.
const known = new WeakMap(); // bytes → boolean, or a promise of it

function plainAnswer(bytes) {
  if (contains(bytes, KEY_BYTES)) return true;
  return contains(bytes, OBJSTM) ? null : false;
}

async function parsedAnswer(bytes) {
  try {
    const doc = await loadPdf(bytes);
    if (Object.keys(getDecoMeta(doc)).length) return true;
    return ['wm', 'num', 'hf'].some((k) => findDeco(doc, k).length > 0);
  } catch {
    return false;
  }
}

export function carriesDeco(bytes) {
  if (!known.has(bytes)) {
    const plain = plainAnswer(bytes);
    known.set(bytes, plain === null ? parsedAnswer(bytes).then((v) => { known.set(bytes, v); return v; }) : plain);
  }
  return Promise.resolve(known.get(bytes));
}

// Decorations become plain page content marked /Artifact and the record
// goes; bytes without any come back unchanged (the same array). Bytes that
// leave the page derive from the working bytes, and form values and
// comments never add decorations: working bytes known to carry none
// answer for them.
export async function finalizeDeco(bytes) {
  if (state.bytes && !(await carriesDeco(state.bytes))) return bytes;
  if (plainAnswer(bytes) === false) return bytes;
  const doc = await loadPdf(bytes);
  if (!finalizeDoc(doc)) return bytes;
  return saveKept(doc);
}

// The open document carries decorations (for the Save dialog's note). An
// answer that needs the file parsed is worked out in the background and
// given from the next call on.
export function hasDeco() {
  const b = state.bytes;
  if (!b) return false;
  carriesDeco(b);
  const v = known.get(b);
  return v === true;
}
