// The interface language, "ko" or "en": the one chosen in the page
// ("orvel-lang"), else the system's. Texts that come in both languages
// (notices about files, the tab message) pick theirs with it.
export function uiLang() {
  let stored = null;
  try { stored = localStorage.getItem('orvel-lang'); } catch { /* storage off */ }
  if (stored === 'ko' || stored === 'en') return stored;
  const sys = (typeof navigator !== 'undefined' && navigator.language) || '';
  return /^ko\b/i.test(sys) ? 'ko' : 'en';
}
