// Light and dark themes. A theme the user chose is kept under "tesk-theme";
// without one the system's preference decides, and keeps deciding when it
// changes.
const KEY = 'tesk-theme';
const darkQuery = () => window.matchMedia && window.matchMedia('(prefers-color-scheme: dark)');

function stored() {
  try {
    const v = localStorage.getItem(KEY);
    return v === 'dark' || v === 'light' ? v : null;
  } catch { return null; }
}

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
  try { localStorage.setItem(KEY, next); } catch { /* storage off: the choice lasts this session */ }
  return next;
}
