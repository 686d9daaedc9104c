// Small form controls for the page's dialogs.
import { el } from './dom.js';

// A labelled row: the label's text, then the control.
export function field(label, control) {
  const row = el('label', 'modal-field');
  row.append(el('span', 'modal-label', label), control);
  return row;
}

export function input(name, value, type = 'text') {
  const i = el('input');
  i.name = name;
  i.type = type;
  i.value = value == null ? '' : String(value);
  return i;
}

// options: [[value, label]] → a <select>.
export function select(name, options, value) {
  const s = el('select', 'sel');
  s.name = name;
  for (const [v, label] of options) {
    const o = el('option', null, label);
    o.value = v;
    s.append(o);
  }
  if (value != null) s.value = value;
  return s;
}
