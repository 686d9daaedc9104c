// The page's layers, held on its import graph. Every module of web/orvel,
// web/office and rhwp belongs to one room (ROOMS, longest path first); a
// room imports only from the rooms it names, a feature reaches another
// feature only through that feature's public modules, and the cores run
// without a page around them. The graph holds static imports, re-exports,
// dynamic import('...') and new URL('....js', import.meta.url) (workers and
// scripts), read by tests/node/lib/imports.mjs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { readGraph, scanModule } from './lib/imports.mjs';

const ROOT = fileURLToPath(new URL('../../', import.meta.url));
const SCANNED = ['web/orvel', 'web/office', 'rhwp'];

// Room groups, for the `may` lists below.
const CORES = ['core', 'engine', 'vendor'];
const BASE = ['base', ...CORES];
const FEATURES = ['annot', 'crypt', 'deco', 'hwp', 'pages', 'print', 'tabs'];

// room: holds (path prefixes, the longest match wins), may (rooms it may
// import from; its own is always allowed), why.
const ROOMS = [
  { room: 'vendor', holds: ['web/vendor/'], may: [],
    why: 'npm libraries copied at build time; not scanned' },
  { room: 'node', holds: [], may: [],
    why: 'node: built-ins, reached only on a core\'s Node path (tests, tools)' },
  { room: 'engine', holds: ['rhwp/engine/'], may: ['vendor', 'node'],
    why: 'the HWP engine runs from rhwp/ in Node and from web/rhwp/engine/ in the page: it reaches only what the build copies with it' },
  { room: 'core', holds: ['web/orvel/core/', 'web/orvel/pdf/', 'web/orvel/svgpdf/', 'web/orvel/crypt/', 'web/office/'],
    may: ['engine', 'vendor', 'node'],
    why: 'readers, writers and converters with no DOM and no page state: the same code runs in the page, in workers and in Node tests' },
  { room: 'base', holds: ['web/orvel/doc/', 'web/orvel/i18n/', 'web/orvel/host.js', 'web/orvel/lang.js', 'web/orvel/prefs.js', 'web/orvel/report.js'],
    may: CORES,
    why: 'the open document (state, hooks, pdf.js), the shell seam, languages and settings: everything above reads them' },
  { room: 'files', holds: ['web/orvel/files/'], may: BASE,
    why: 'the user\'s files before they are documents (kinds, names, reading, pictures, notices): the opener in app/ needs them' },
  { room: 'ui', holds: ['web/orvel/ui/'], may: BASE,
    why: 'DOM widgets and the frame around the stage; the stage uses them, never the other way round' },
  { room: 'stage', holds: ['web/orvel/stage/'], may: ['ui', ...BASE],
    why: 'the pages on screen: drawing, frames, navigation, zoom, thumbnails, the floating bar' },
  { room: 'app', holds: ['web/orvel/app/'], may: ['files', 'stage', 'ui', ...BASE],
    why: 'the document\'s life: open, load, save, undo, the operation lock, the command registry; features install into it through hooks and commands' },
  ...FEATURES.filter((f) => f !== 'crypt').map((f) => ({ room: f, holds: ['web/orvel/' + f + '/'], may: [...FEATURES, 'app', 'files', 'stage', 'ui', ...BASE, ...(f === 'hwp' ? ['embed'] : [])],
    why: 'a feature: installs itself from its index.js; other features reach it only through PUBLIC' })),
  // The security handler's own dialogs and its installation; the rest of
  // crypt/ (ciphers, key derivation, the security and permission records,
  // decrypting, encrypting, the gate's rules) is core.
  { room: 'crypt', holds: ['web/orvel/crypt/index.js', 'web/orvel/crypt/prompt.js', 'web/orvel/crypt/protect.js'],
    may: [...FEATURES, 'app', 'files', 'stage', 'ui', ...BASE], why: 'the password prompt, Protect and their installation' },
  { room: 'menu', holds: ['web/orvel/menu/'], may: [...FEATURES, 'app', 'files', 'stage', 'ui', ...BASE],
    why: 'the menus, ribbon and keys: they show and run the commands every room defines' },
  { room: 'main', holds: ['web/orvel/main.js'], may: ['menu', ...FEATURES, 'app', 'files', 'stage', 'ui', ...BASE],
    why: 'the page\'s entry' },
  { room: 'editor', holds: ['rhwp/app/'], may: ['engine', 'vendor'],
    why: 'the HWP editor application in its frame (web/rhwp/)' },
  { room: 'embed', holds: ['rhwp/embed/'], may: ['vendor'],
    why: 'the module the HWP feature drives the editor frame with (web/vendor/rhwp-editor/)' },
];

// A feature's modules other features (and the menus, and main.js) may
// import; the rest are its own.
const PUBLIC = {
  annot: ['index.js', 'tools.js'], // tools: the tool in use, chosen by the menus' keys and the HWP host
  crypt: ['index.js'],
  deco: ['index.js', 'refresh.js'], // refresh: page numbers and headers/footers redrawn by the pages' rewrite
  hwp: ['index.js'],
  pages: ['index.js'],
  print: ['index.js'],
  tabs: ['index.js'],
};

// PDF-core modules still living in a feature's folder, on their way to
// web/orvel/pdf/ together with the one cross-reference reader. Until they
// move, importing them is judged as importing a core, and they are held to
// the core's rules themselves. Remove an entry when its file has moved: an
// entry that excuses no import fails the test.
const PENDING = {};

// Core modules that reach the page's DOM, each for one stated reason.
const DOM_SEAMS = {
  'web/orvel/pdf/fonts.js': 'loadScript: a vendor library\'s self-contained build, loaded with a <script> element in the page (Node imports the package)',
  'rhwp/engine/index.js': 'loads fontkit with a <script> element in the page (Node requires the package)',
};

// Dynamic imports of something other than one literal, by file: each is
// named in the graph some other way.
const OPAQUE = {
  'web/orvel/hwp/editor.js': 'import(EMBED_URL): the embed module, named by new URL in the same file',
};

const byLength = ROOMS.flatMap((r) => r.holds.map((p) => [p, r])).sort((a, b) => b[0].length - a[0].length);
const ROOM = Object.fromEntries(ROOMS.map((r) => [r.room, r]));

function roomOf(path, pending = PENDING) {
  if (path === null) return ROOM.node;
  if (pending[path]) return ROOM.core;
  for (const [prefix, r] of byLength) if (path === prefix || path.startsWith(prefix)) return r;
  return null;
}

const featureOf = (path) => path && FEATURES.find((f) => path.startsWith('web/orvel/' + f + '/'));

// What is wrong with one reference from `from` to `to` (null for a bare
// name such as a node: built-in), or '' when nothing is.
function judge(from, to, named, pending = PENDING) {
  const a = roomOf(from, pending);
  if (to === null && !named.startsWith('node:')) return 'bare name ' + named + ' (the page has no import map)';
  const b = roomOf(to, pending);
  if (!a) return from + ' is in no room: add its folder to ROOMS';
  if (!b) return to + ' is in no room';
  if (a === b) return '';
  if (!a.may.includes(b.room)) return a.room + ' may not import ' + b.room + ' (' + a.why + ')';
  const f = featureOf(to);
  if (f && !pending[to] && b.room === f && featureOf(from) !== f) {
    const inner = to.slice(('web/orvel/' + f + '/').length);
    if (!PUBLIC[f].includes(inner)) return to + ' is internal to ' + f + '/ (public: ' + PUBLIC[f].join(', ') + ')';
  }
  return '';
}

const graph = readGraph(ROOT, SCANNED);

function violations(g) {
  const out = [];
  for (const [from, scan] of g) {
    for (const r of scan.refs) {
      const why = judge(from, r.to, r.named);
      if (why) out.push(from + ':' + r.line + ' → ' + (r.to || r.named) + ': ' + why);
    }
  }
  return out;
}

test('the reader takes every way a module names another, and nothing from comments, strings or regular expressions', () => {
  const src = [
    "import a, { b as c } from './a.js';",
    "import './side.js';",
    'import * as ns from "./ns.js";',
    "export { x,",
    "  y as z } from './re.js';",
    "export * from './all.js'; export * as all from './all2.js';",
    "const m = await import('./lazy.js');",
    "const w = new Worker(new URL('./worker.js', import.meta.url));",
    "const fonts = new URL('../fonts/', import.meta.url);",
    "// import { no } from './comment.js';",
    "/** @param {import('./jsdoc.js').T} t */",
    "const s = 'import x from \"./string.js\"';",
    "const t = `${a ? `import('./tpl.js')` : ''} ${await import('./in-tpl.js')}`;",
    "const r = /import\\('.\\/regex.js'\\)/g, q = 4 / 2 / 1;",
    "const o = { import: 1 }; o.import('./prop.js');",
    'const d = import(name);',
    'export const e = 1; export default function f() {}',
  ].join('\n');
  const { refs, opaque } = scanModule(src);
  assert.deepEqual(refs.map((r) => r.line + ' ' + r.kind + ' ' + r.named), [
    '1 import ./a.js', '2 import ./side.js', '3 import ./ns.js', '4 export ./re.js', '6 export ./all.js', '6 export ./all2.js',
    '7 dynamic ./lazy.js', '8 url ./worker.js', '9 url ../fonts/', '13 dynamic ./in-tpl.js',
  ]);
  assert.deepEqual(opaque, [{ line: 16 }]);
});

test('every module sits in a room and imports only from the rooms below it', () => {
  assert.ok(graph.size > 200, 'the graph holds the page: ' + graph.size + ' modules');
  assert.deepEqual(violations(graph), []);
});

test('a feature reaches another only through its public modules, and the menus through the same', () => {
  for (const [f, list] of Object.entries(PUBLIC)) {
    for (const m of list) assert.ok(graph.has('web/orvel/' + f + '/' + m), f + '/' + m + ' is listed public but missing');
  }
  // Judged on a few references that must and must not pass: the table is
  // only as good as the judge reading it.
  const cases = [
    ['web/orvel/menu/index.js', 'web/orvel/annot/tools.js', ''],
    ['web/orvel/hwp/document.js', 'web/orvel/annot/place.js', 'internal to annot/'],
    ['web/orvel/menu/commands.js', 'web/orvel/pages/ops.js', 'internal to pages/'],
    ['web/orvel/pages/ops.js', 'web/orvel/pages/crop.js', ''],
    ['web/orvel/ui/chrome.js', 'web/orvel/stage/nav.js', 'ui may not import stage'],
    ['web/orvel/stage/nav.js', 'web/orvel/ui/chrome.js', ''],
    ['web/orvel/pdf/write.js', 'web/orvel/doc/state.js', 'core may not import base'],
    ['web/orvel/crypt/keys.js', 'web/orvel/ui/toast.js', 'core may not import ui'],
    ['web/orvel/crypt/protect.js', 'web/orvel/ui/dialog.js', ''],
    ['web/orvel/crypt/keys.js', 'web/orvel/crypt/sha2.js', ''],
    ['web/orvel/svgpdf/build.js', 'web/orvel/hwp/pdf.js', 'core may not import hwp'],
    ['rhwp/engine/index.js', 'web/orvel/core/xml.js', 'engine may not import core'],
    ['web/orvel/app/open.js', 'web/orvel/hwp/index.js', 'app may not import hwp'],
    ['web/orvel/hwp/menus.js', 'web/orvel/menu/index.js', 'hwp may not import menu'],
    ['web/orvel/pdf/first-page.js', 'web/orvel/pdf/rawpdf.js', ''],
  ];
  for (const [from, to, want] of cases) {
    const got = judge(from, to, to);
    if (want) assert.match(got, new RegExp(want.replace(/[/.]/g, '\\$&')), from + ' → ' + to);
    else assert.equal(got, '', from + ' → ' + to);
  }
});

test('cores use no page: no document, window or local storage outside the stated seams', () => {
  // typeof document is a question, not a use: cores ask it to choose their
  // Node path.
  const use = /(?<![\w$.])(?:document|window|localStorage)\b|\b(?:globalThis|self)\s*\.\s*(?:document|window|localStorage)\b/g;
  const found = [];
  for (const [file, scan] of graph) {
    const r = roomOf(file);
    if (r !== ROOM.core && r !== ROOM.engine) continue;
    const code = scan.code.replace(/\btypeof\s+(?:document|window|localStorage)\b/g, 'typeof _');
    const lines = code.split('\n');
    const hits = [];
    lines.forEach((l, i) => { if (l.match(use)) hits.push(i + 1); });
    if (hits.length && !DOM_SEAMS[file]) found.push(file + ':' + hits.join(','));
    if (!hits.length && DOM_SEAMS[file]) found.push(file + ' is a DOM seam no more: remove it from DOM_SEAMS');
  }
  assert.deepEqual(found, []);
});

test('the pending core modules still excuse an import each, and nothing else needs an exception', () => {
  const stale = [];
  for (const file of Object.keys(PENDING)) {
    const { [file]: _, ...others } = PENDING;
    const excused = [...graph].some(([from, scan]) => scan.refs.some((r) => r.to === file && judge(from, r.to, r.named, others) !== ''));
    if (!excused) stale.push(file + ' (' + PENDING[file] + ') is pending no more: remove it from PENDING');
  }
  assert.deepEqual(stale, []);
  const opaque = [...graph].filter(([, s]) => s.opaque.length).map(([f]) => f).sort();
  assert.deepEqual(opaque, Object.keys(OPAQUE).sort(), 'a dynamic import of something other than a literal: name its module with new URL and list it in OPAQUE');
});

test('commands are defined one way: each feature its own, the menus those of app, stage and ui', () => {
  const define = /\bdefineCommand\s*\(/;
  const definers = [...graph].filter(([, s]) => define.test(s.code)).map(([f]) => f);
  const misplaced = definers.filter((f) => !featureOf(f) && roomOf(f) !== ROOM.menu && f !== 'web/orvel/app/commands.js');
  assert.deepEqual(misplaced, [], 'defineCommand outside a feature or the menus');
  // The workbench's command table reaches no feature: a feature's command
  // is defined by the feature.
  const table = graph.get('web/orvel/menu/commands.js');
  assert.ok(table, 'menu/commands.js holds the workbench\'s commands');
  assert.deepEqual(table.refs.filter((r) => r.to && FEATURES.includes(roomOf(r.to)?.room)).map((r) => r.to), []);
  // One registry: every definer takes defineCommand from it.
  for (const f of definers) {
    if (f === 'web/orvel/app/commands.js') continue;
    assert.ok(graph.get(f).refs.some((r) => r.to === 'web/orvel/app/commands.js'), f + ' defines commands without the registry');
  }
});
