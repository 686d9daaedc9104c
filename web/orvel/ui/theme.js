// Light and dark themes. A theme the user chose is kept (the "theme"
// setting, read before the page starts by index.html too); without one the
// system's preference decides, and keeps deciding when it changes.
import { getPref, setPref } from '../prefs.js';

const darkQuery = () => window.matchMedia && window.matchMedia('(prefers-color-scheme: dark)');

const stored = () => getPref('theme');

export function currentTheme() {
  const set = document.documentElement.dataset.theme;
  if (set === 'dark' || set === 'light') return set;
  const q = darkQuery();
  return q && q.matches ? 'dark' : 'light';
}

export function applyStoredTheme() {
  const t = stored();
  if (t) document.documentElement.dataset.theme = t;
  else delete document.documentElement.dataset.theme;
}

export function toggleTheme() {
  const next = currentTheme() === 'dark' ? 'light' : 'dark';
  document.documentElement.dataset.theme = next;
  setPref('theme', next);
  return next;
}
