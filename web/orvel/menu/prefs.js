// Menu preferences in local storage. Storage that refuses reads or writes
// leaves the defaults in force.
export const STYLE_KEY = 'orvel-menustyle';
export const TAB_KEY = 'orvel-ribtab';
export const FOLD_KEY = 'orvel-ribfold';
export const NORAIL_KEY = 'orvel-norail';

export function readPref(key) {
  try { return localStorage.getItem(key); } catch { return null; }
}

export function writePref(key, value) {
  try {
    if (value == null) localStorage.removeItem(key);
    else localStorage.setItem(key, String(value));
  } catch { /* storage off: the choice lasts this page */ }
}

export const prefs = {
  style: () => (readPref(STYLE_KEY) === 'classic' ? 'classic' : 'ribbon'),
  tab: () => readPref(TAB_KEY),
  folded: () => readPref(FOLD_KEY) === '1',
  noRail: () => readPref(NORAIL_KEY) === '1',
};
