// The keyboard shortcuts list, drawn from the model in force.
import { el } from '../ui/dom.js';
import { openDialog } from '../ui/dialog.js';
import { uiLang } from '../lang.js';
import { shortcutRows } from './model.js';
import { MAC } from './current.js';

const EXTRA = [
  ['+ / −', 'Zoom in / out', '확대 / 축소'],
  ['← →', 'Previous / next page', '앞 쪽 / 다음 쪽'],
  ['Home / End', 'First / last page', '첫 쪽 / 마지막 쪽'],
  ['Delete', 'Delete the selected comment', '고른 주석 지우기'],
  ['S', 'Sticky note', '메모'],
  ['Esc', 'Select tool, clear the selection', '선택 도구, 선택 풀기'],
];

export function openShortcuts(model) {
  const ko = uiLang() === 'ko';
  const table = el('table', 'keys-table notr');
  const add = (label, key) => {
    const tr = el('tr');
    tr.append(el('td', 'keys-key', key), el('td', null, label));
    table.appendChild(tr);
  };
  for (const [label, key] of shortcutRows(model, MAC)) add(label, key);
  for (const [key, en, kr] of EXTRA) add(ko ? kr : en, key);
  return openDialog({ title: ko ? '단축키' : 'Keyboard shortcuts', body: table, buttons: [{ id: 'ok', label: ko ? '닫기' : 'Close', primary: true }] });
}
