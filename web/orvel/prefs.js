// Every setting the page keeps in the browser's local storage, with the key
// it is stored under, its kind and its default. The keys and the stored
// texts are what users' earlier choices were written as: changing one loses
// that choice. Nothing else in the page touches local storage.
//
// Kinds and how they are stored:
//   flag    true is "1"; false is `off` ("0", or "" — or the key removed
//           when `off` is null). Read: true only for "1" when the default
//           is false, false only for `off` when it is true.
//   choice  one of `values`; the default is stored as no entry, and any
//           other stored text reads as the default.
//   text    any text; "" (or null) removes the entry.
//   json    a value as JSON (null removes the entry); unreadable text reads
//           as the default. The reader checks the shape.
// Storage that refuses a read or a write leaves the value this page last
// gave (else the default) in force: the choice lasts this page.
export const PREFS = {
  lang: { key: 'orvel-lang', kind: 'choice', values: ['ko', 'en'], def: null },
  // Written with `lang`; the HWP editor's frame reads it itself when it
  // loads (rhwp/app/main.js), so the key is shared with that program.
  editorLang: { key: 'rhwp-locale', kind: 'choice', values: ['ko', 'en'], def: null },
  // Also read by web/index.html before the page's modules load.
  theme: { key: 'tesk-theme', kind: 'choice', values: ['dark', 'light'], def: null },
  menuStyle: { key: 'orvel-menustyle', kind: 'choice', values: ['ribbon', 'classic'], def: 'ribbon' },
  ribbonTab: { key: 'orvel-ribtab', kind: 'text', def: null },
  ribbonFolded: { key: 'orvel-ribfold', kind: 'flag', def: false, off: null },
  noRail: { key: 'orvel-norail', kind: 'flag', def: false, off: null },
  syncScroll: { key: 'orvel-sync-scroll', kind: 'flag', def: false, off: '0' },
  // The name new comments carry.
  author: { key: 'orvel-author', kind: 'text', def: '' },
  // Save: comments flattened into the pages.
  flatten: { key: 'orvel-flatten', kind: 'flag', def: false, off: '' },
  // PDFs made from documents of other formats (HWP) embed this computer's
  // fonts.
  pdfFonts: { key: 'orvel-pdffonts', kind: 'flag', def: true, off: '0' },
  // The signature pad's pen: {col: "#rrggbb", w: 1…10}.
  sigPen: { key: 'orvel-sigpen', kind: 'json', def: null },
  // Not a setting: the message a tab that closed for want of a document
  // leaves for the tab shown next, {m: text, t: Date.now()}.
  tabMessage: { key: 'orvel-tabmsg', kind: 'json', def: null },
};

const CODECS = {
  flag: {
    read: (s, p) => (p.def ? s !== p.off : s === '1'),
    write: (v, p) => (v ? '1' : p.off),
  },
  choice: {
    read: (s, p) => (p.values.includes(s) ? s : p.def),
    write: (v, p) => (p.values.includes(v) && v !== p.def ? v : null),
  },
  text: {
    read: (s, p) => (s === null ? p.def : s),
    write: (v) => (v === null || v === undefined || v === '' ? null : String(v)),
  },
  json: {
    read: (s, p) => {
      if (s === null) return p.def;
      try { return JSON.parse(s); } catch { return p.def; }
    },
    write: (v) => (v === null || v === undefined ? null : JSON.stringify(v)),
  },
};

// The texts this page last wrote (null: removed), for when storage refuses
// a read.
const kept = new Map();

function entry(name) {
  const p = Object.hasOwn(PREFS, name) ? PREFS[name] : null;
  if (!p) throw new Error('unknown setting: ' + name);
  return p;
}

// The storage key of a setting (for the "storage" event of other tabs).
export const prefKey = (name) => entry(name).key;

export function getPref(name) {
  const p = entry(name);
  let s;
  try {
    s = globalThis.localStorage.getItem(p.key);
  } catch {
    s = kept.has(name) ? kept.get(name) : null;
  }
  return CODECS[p.kind].read(s, p);
}

// → true when storage took the value.
export function setPref(name, value) {
  const p = entry(name);
  const s = CODECS[p.kind].write(value, p);
  kept.set(name, s);
  try {
    if (s === null) globalThis.localStorage.removeItem(p.key);
    else globalThis.localStorage.setItem(p.key, s);
    return true;
  } catch {
    return false;
  }
}
