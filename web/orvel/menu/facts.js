// The facts the menu conditions read, gathered from the page in one go so
// the conditions themselves stay plain functions of a record.
import { state } from '../doc/state.js';
import { hooks } from '../doc/hooks.js';
import { uiLang } from '../lang.js';
import { tabList, syncOn } from '../tabs/index.js';
import { getPref } from '../prefs.js';

export function railShown() {
  const rail = document.getElementById('rail');
  return !!rail && !rail.hidden;
}

export function pageFacts() {
  const doc = !!state.bytes && !state.hwp;
  let slides = false;
  try { slides = !!hooks.slidesOpen(); } catch { slides = false; }
  return {
    doc,
    hwp: !!state.hwp,
    pages: state.numPages,
    current: state.current,
    sel: state.selected ? state.selected.size : 0,
    region: !!state.region,
    undo: state.history.length > 0,
    slides,
    slidesUndo: false,
    tool: state.tool,
    view: state.view,
    fit: state.fit,
    rail: railShown(),
    railTab: state.railTab,
    full: !!document.fullscreenElement,
    fields: false,
    formHi: false,
    ai: false,
    sync: !!syncOn(),
    tabs: tabList().length,
    served: /^https?:$/.test(location.protocol),
    style: getPref('menuStyle'),
    lang: uiLang(),
  };
}
