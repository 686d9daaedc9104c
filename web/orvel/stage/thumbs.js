// The rail's page thumbnails. Each renders once, the first time it comes
// near view, and is kept as an image (not a live canvas: a long document's
// thumbnails would otherwise hold a canvas per page in memory). Thumbnails
// can be dragged onto one another to move a page.
import { state } from '../doc/state.js';
import { callHook } from '../doc/hooks.js';
import { el, $ } from '../ui/dom.js';
import { getPage } from './pages.js';
import { onThumbClick } from './nav.js';

let obs = null;
let urls = [];
let queue = Promise.resolve();
let generation = 0;
let dragFrom = -1;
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
  queue = Promise.resolve(after).catch(() => {});
  const frag = document.createDocumentFragment();
  for (let i = 0; i < state.numPages; i++) frag.appendChild(makeThumb(i));
  list.appendChild(frag);
  const gen = generation;
  obs = new IntersectionObserver((entries, self) => {
    for (const e of entries) {
      if (!e.isIntersecting) continue;
      self.unobserve(e.target);
      const i = Number(e.target.dataset.i);
      queue = queue.then(unheld).then(() => (gen === generation ? renderThumb(i) : null)).catch(() => {});
    }
  }, { root: list, rootMargin: '300px' });
  for (const t of list.children) obs.observe(t);
  markThumbs();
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
  if (obs) obs.disconnect();
  obs = null;
  for (const u of urls) URL.revokeObjectURL(u);
  urls = [];
  if (list) list.textContent = '';
  marked = new Set();
}

function canvasToBlob(c) {
  return new Promise((resolve) => c.toBlob(resolve, 'image/png'));
}

// Renders the thumbnail of page i at the placeholder's width.
export async function renderThumb(i) {
  const gen = generation;
  const doc = state.doc;
  const t = thumbOf(i);
  if (!t || !doc) return;
  const ph = t.querySelector('.thumb-ph');
  if (!ph) return;
  const width = ph.clientWidth || 100;
  const page = await getPage(i);
  const vp1 = page.getViewport({ scale: 1 });
  const vp = page.getViewport({ scale: width / vp1.width });
  const c = document.createElement('canvas');
  c.width = Math.max(1, Math.floor(vp.width));
  c.height = Math.max(1, Math.floor(vp.height));
  await page.render({ canvasContext: c.getContext('2d', { alpha: false }), viewport: vp }).promise;
  const blob = await canvasToBlob(c);
  c.width = 0;
  c.height = 0;
  if (!blob || gen !== generation || state.doc !== doc) return;
  const url = URL.createObjectURL(blob);
  urls.push(url);
  const img = el('img', 'thumb-img');
  img.alt = '';
  img.draggable = false;
  img.src = url;
  ph.replaceWith(img);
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
