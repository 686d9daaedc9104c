// The interface language, "ko" or "en". Read once when the page starts: the
// one chosen in the page ("orvel-lang"), else Korean when the browser's
// language is Korean, else English. It changes only through setLang.
import { getPref } from '../prefs.js';

// stored: the "orvel-lang" value (or null); browser: navigator.language.
export function pickLang(stored, browser) {
  if (stored === 'ko' || stored === 'en') return stored;
  return /^ko\b/i.test(String(browser || '')) ? 'ko' : 'en';
}

function startLang() {
  return pickLang(getPref('lang'), typeof navigator !== 'undefined' ? navigator.language : '');
}

export let LANG = startLang();

// For code that picks between texts written in both languages.
export const uiLang = () => LANG;

const listeners = [];

// cb(lang) runs after every language switch, before the page is translated
// again: the menus rebuild from their tables, the HWP editor reloads.
// Returns a function that stops the calls.
export function onLangChange(cb) {
  listeners.push(cb);
  return () => { const k = listeners.indexOf(cb); if (k >= 0) listeners.splice(k, 1); };
}

// Sets the language and tells the listeners; storing and translating are
// setLang's (i18n/index.js). Returns false when nothing changed.
export function switchLang(lang) {
  if ((lang !== 'ko' && lang !== 'en') || lang === LANG) return false;
  LANG = lang;
  for (const cb of listeners.slice()) {
    try { cb(lang); } catch (e) { console.error('language change failed:', e); }
  }
  return true;
}
