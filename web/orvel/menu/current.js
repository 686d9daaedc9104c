// The model in force and its environment, shared by the surfaces that draw
// it (ribbon, panels, keys). index.js rebuilds them; the others read.
import { itemOn, itemChecked, itemLive, kbdLabel, commandsOf } from './model.js';

export const MAC = typeof navigator !== 'undefined' && /Mac|iPhone|iPad/.test(navigator.platform || '');

export const cur = {
  model: [],
  index: new Map(), // id → model item
  env: { lang: 'en', hwp: false, desktop: false, store: false, facts: {}, has: () => false },
  run: () => {},    // runMenu, set by index.js
};

export function setModel(model, env) {
  cur.model = model;
  cur.env = env;
  cur.index = new Map(commandsOf(model).map((x) => [x.id, x]));
}

export const inModel = (id) => cur.index.has(id);
export const on = (x) => itemOn(x, cur.env);
export const live = (x) => itemLive(x, cur.env);
export const checked = (x) => itemChecked(x, cur.env);
export const keyText = (x) => (x.keyText != null ? x.keyText : kbdLabel(x.o && x.o.accel, MAC));

// What the panels need to draw and run entries.
export const panelView = {
  on,
  checked,
  key: keyText,
  run: (id) => cur.run(id),
};
