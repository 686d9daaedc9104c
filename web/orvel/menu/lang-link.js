// The menus and the interface language: the Language items switch it, and
// every switch rebuilds the menus from their tables.
import { setLang, onLangChange } from '../i18n/index.js';

export function setLanguage(lang) {
  setLang(lang);
}

export function onLanguage(cb) {
  onLangChange(cb);
}
