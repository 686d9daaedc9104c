// The interface languages: LANG, the switch, and the translation layer.
// Menus and the HWP editor host follow a switch through onLangChange.
import { LANG, switchLang } from './lang.js';
import { setPref } from '../prefs.js';
import { trAll } from './observe.js';

export { LANG, uiLang, onLangChange, pickLang } from './lang.js';
export { trString, trValue } from './translate.js';
export { trStart, trAll, trSkip, TR_ATTRS } from './observe.js';
export { UI_KO } from './ko.js';
export { UI_KO_RE } from './ko-patterns.js';
export { UI_EN } from './en.js';

// Switches the interface to "ko" or "en": stores the choice (also for the
// HWP editor), lets the listeners rebuild what they own, and translates the
// whole page again. Returns false when nothing changed.
export function setLang(lang) {
  if ((lang !== 'ko' && lang !== 'en') || lang === LANG) return false;
  setPref('lang', lang);
  setPref('editorLang', lang);
  switchLang(lang);
  document.documentElement.lang = lang;
  trAll();
  return true;
}
