// Rows of the stage and the page blocks in them. A row always stands in
// the stage at its pages' size (their points times the zoom, see sizeRow),
// but holds its page blocks only while it is within reach of the view: a
// row far away is one empty element, so a long document keeps the same few
// live page elements wherever it is read.
import { state } from '../doc/state.js';

// Pages of a row stand this far apart (the stage's style sheet agrees).
const ROW_GAP = 10;

const members = new WeakMap(); // row → the page indices it stands for

// Makes row stand for the pages idx (in order); each page record learns
// its row.
export function setRowPages(row, idx) {
  members.set(row, idx);
  for (const i of idx) if (state.pages[i]) state.pages[i].row = row;
}

// The page indices of a row that are shown (single view hides the others).
export function rowPages(row) {
  const out = [];
  for (const i of members.get(row) || []) {
    const p = state.pages[i];
    if (p && !p.wrap.hidden) out.push(i);
  }
  return out;
}

// Every page index of a row, shown or not.
export const allRowPages = (row) => members.get(row) || [];

// Puts the row's page blocks into it (nothing when they are there).
export function attachRow(row) {
  if (!row || row.firstChild) return;
  const frag = document.createDocumentFragment();
  for (const i of allRowPages(row)) if (state.pages[i]) frag.appendChild(state.pages[i].wrap);
  row.appendChild(frag);
}

// Takes the row's page blocks out (they stay with their page records).
export function detachRow(row) {
  if (row) row.textContent = '';
}

// The size a row stands in with: --rw wide and --rh high in points (its
// shown pages side by side), plus the gaps between its pages.
export function sizeRow(row) {
  let w = 0;
  let h = 0;
  let n = 0;
  for (const i of rowPages(row)) {
    const p = state.pages[i];
    w += p.w1;
    h = Math.max(h, p.h1);
    n++;
  }
  row.style.setProperty('--rw', w);
  row.style.setProperty('--rh', h);
  row.style.setProperty('--rg', Math.max(0, n - 1) * ROW_GAP + 'px');
}
