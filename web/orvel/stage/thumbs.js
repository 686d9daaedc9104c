// The rail's page thumbnails, each drawn once and kept as an image (not a
// live canvas: a long document's thumbnails would otherwise hold a canvas
// per page in memory). Once the document's first page is on screen they
// are drawn in idle time, a few at a time: those in the rail's view first,
// then those near it, then the rest in page order. The images go into the
// rail together, once a frame, and the rail is measured once a batch, not
// per thumbnail (each measure lays out a rail of thousands of buttons). Thumbnails can be
// dragged onto one another to move a page.
import { state } from '../doc/state.js';
import { callHook } from '../doc/hooks.js';
import { el, $, firstEndingBelow } from '../ui/dom.js';
import { near, stageDrawing } from './pages.js';
import { onThumbClick } from './nav.js';
import { thumbQueue } from './thumb-queue.js';
import { drawThumb } from './thumb-draw.js';

let queue = null;
let urls = [];
let generation = 0;
let dragFrom = -1;
// CSS width of the thumbnails of the shown rail, measured once (0: not yet).
let railWidth = 0;
// Loads under way: the shown document's thumbnails wait for them, so that
// opening the next document does not queue behind them in pdf.js's worker.
const holds = new Set();

export const thumbOf = (i) => {
  const list = $('thumbs');
  return list ? list.children[i] || null : null;
};

function makeThumb(i) {
  const b = el('button', 'thumb');
  b.type = 'button';
  b.dataset.i = String(i);
  b.draggable = true;
  b.title = 'Page ' + (i + 1);
  b.setAttribute('aria-current', 'false');
  const ph = el('div', 'thumb-ph');
  b.append(ph, el('span', 'thumb-num', i + 1));
  return b;
}

// after: thumbnails wait for it (the first page of a new document is
// painted before any thumbnail takes the worker's time).
export function buildThumbs(after) {
  const list = $('thumbs');
  if (!list) return;
  clearThumbs();
  const frag = document.createDocumentFragment();
  for (let i = 0; i < state.numPages; i++) frag.appendChild(makeThumb(i));
  list.appendChild(frag);
  const gen = generation;
  const first = Promise.resolve(after).catch(() => {});
  const q = thumbQueue({
    draw: (i) => (gen === generation ? renderThumb(i) : null),
    start: (go) => first.then(unheld).then(() => whenIdle(go)),
    first: () => (gen === generation ? inViewFirst() : []),
  });
  queue = q;
  for (let i = 0; i < state.numPages; i++) q.want(i);
  markThumbs();
}

// The thumbnails in the rail's view, then those within 300 px of it (one
// layout of the rail per batch of thumbnails; the first one in reach is
// found by halving, as thumbnails stand one under the other).
function inViewFirst() {
  const list = $('thumbs');
  if (!list || !list.children.length) return [];
  const r = list.getBoundingClientRect();
  if (!r.height) return [];
  const kids = list.children;
  const top = r.top - 300;
  const bottom = r.bottom + 300;
  const shown = [];
  const close = [];
  for (let k = firstEndingBelow(kids, top); k < kids.length; k++) {
    const f = kids[k].getBoundingClientRect();
    if (f.top > bottom) break;
    (f.bottom >= r.top && f.top <= r.bottom ? shown : close).push(k);
  }
  return shown.concat(close);
}

// fn() in idle time once the stage has no page render under way (a page
// coming into view is not kept waiting behind thumbnails in pdf.js's
// worker).
function whenIdle(fn) {
  requestIdleCallback(() => {
    if (stageDrawing()) setTimeout(() => whenIdle(fn), 30);
    else fn();
  }, { timeout: 500 });
}

// Thumbnails render only after `until` settles (while a new document is
// being opened: if it replaces this one, they are not wanted any more).
export function holdThumbs(until) {
  const h = Promise.resolve(until).catch(() => {});
  holds.add(h);
  h.then(() => holds.delete(h));
}

async function unheld() {
  while (holds.size) await Promise.all([...holds]);
}

// Empties the rail (the thumbnails of a document no longer shown).
export function clearThumbs() {
  const list = $('thumbs');
  generation++;
  if (queue) queue.stop();
  queue = null;
  for (const u of urls) URL.revokeObjectURL(u);
  urls = [];
  pendingImages = [];
  railWidth = 0;
  if (list) list.textContent = '';
  marked = new Set();
}

// The thumbnails' CSS width: the placeholder's, measured once for the rail
// (100 px when the rail is not laid out).
function thumbWidth() {
  if (!railWidth) {
    const ph = document.querySelector('#thumbs .thumb-ph');
    railWidth = (ph && ph.clientWidth) || 100;
  }
  return railWidth;
}

// Draws the thumbnail of page i at the rail's device-pixel size.
export async function renderThumb(i) {
  const gen = generation;
  const doc = state.doc;
  if (!doc || !thumbOf(i)) return;
  const ratio = Math.min(window.devicePixelRatio || 1, 2);
  const made = await drawThumb(doc, i, thumbWidth(), ratio, (k) => near.has(k));
  if (gen !== generation || state.doc !== doc) return;
  const url = URL.createObjectURL(made.blob);
  urls.push(url);
  showSoon(i, url, made.width, made.height);
}

// Images drawn and not yet in the rail: they go in together, a few times
// a second (each change to the rail has the page work out anew where
// everything watched for view stands).
let pendingImages = [];
const SHOW_EVERY_MS = 120;

function showSoon(i, url, width, height) {
  pendingImages.push([i, url, width, height]);
  if (pendingImages.length === 1) setTimeout(() => requestAnimationFrame(showPending), SHOW_EVERY_MS);
}

function showPending() {
  const list = $('thumbs');
  const batch = pendingImages;
  pendingImages = [];
  if (!list) return;
  for (const [i, url, width, height] of batch) {
    const t = list.children[i];
    const ph = t && t.firstChild;
    if (!ph || !ph.classList.contains('thumb-ph')) continue;
    const img = el('img', 'thumb-img');
    img.alt = '';
    img.draggable = false;
    // Its shape is known before it loads: the rail is not laid out again
    // when it has.
    img.width = width;
    img.height = height;
    img.src = url;
    ph.replaceWith(img);
  }
}

// Thumbnails that carry a mark; only these and the newly marked ones are
// touched, so moving through a long document does not visit every thumbnail.
let marked = new Set();

export function markThumbs() {
  const list = $('thumbs');
  if (!list) return;
  const want = new Set(state.selected);
  want.add(state.current);
  for (const i of new Set([...marked, ...want])) {
    const t = list.children[i];
    if (!t) continue;
    t.classList.toggle('selected', state.selected.has(i));
    t.classList.toggle('current', i === state.current);
    t.setAttribute('aria-current', i === state.current ? 'page' : 'false');
  }
  marked = want;
}

function thumbAt(target) {
  const t = target && target.closest ? target.closest('.thumb') : null;
  return t && t.parentNode === $('thumbs') ? t : null;
}

export function wireThumbs() {
  const list = $('thumbs');
  list.addEventListener('click', (e) => {
    const t = thumbAt(e.target);
    if (t) onThumbClick(Number(t.dataset.i), e);
  });
  list.addEventListener('dragstart', (e) => {
    const t = thumbAt(e.target);
    if (!t) return;
    dragFrom = Number(t.dataset.i);
    e.dataTransfer.effectAllowed = 'move';
    e.dataTransfer.setData('text/plain', String(dragFrom));
  });
  const clearMarks = () => {
    for (const x of list.querySelectorAll('.drop-before')) x.classList.remove('drop-before');
  };
  list.addEventListener('dragover', (e) => {
    const t = thumbAt(e.target);
    if (!t || dragFrom < 0) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = 'move';
    if (!t.classList.contains('drop-before')) { clearMarks(); t.classList.add('drop-before'); }
  });
  list.addEventListener('dragleave', (e) => {
    const t = thumbAt(e.target);
    if (t && !t.contains(e.relatedTarget)) t.classList.remove('drop-before');
  });
  list.addEventListener('drop', (e) => {
    const t = thumbAt(e.target);
    clearMarks();
    // Only a drag that started on one of our thumbnails moves pages; text
    // dropped from elsewhere is not a page index.
    if (!t || dragFrom < 0) return;
    e.preventDefault();
    const from = Number(e.dataTransfer.getData('text/plain'));
    const to = Number(t.dataset.i);
    if (from === dragFrom && from !== to) callHook('reorderMove', from, to);
  });
  list.addEventListener('dragend', () => { dragFrom = -1; clearMarks(); });
}
