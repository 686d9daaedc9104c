// The interface language, "ko" or "en" (see i18n/lang.js). Texts that come
// in both languages (notices about files, the tab message) pick theirs with it.
export { uiLang } from './i18n/lang.js';
