// A small "Pages" menu in the tool row for the page commands and
// decorations until the ribbon takes them over; every entry is a plain
// exported function the ribbon calls the same way.
import { $, el } from '../ui/dom.js';

// entries: [[label, fn] | null for a separator]
export function buildPagesMenu(entries) {
  const row = $('toolRow');
  if (!row || $('pagesMenu')) return;
  const s = el('select', 'sel');
  s.id = 'pagesMenu';
  s.title = 'Pages';
  s.setAttribute('aria-label', 'Pages');
  const head = el('option', null, 'Pages');
  head.value = '';
  s.append(head);
  entries.forEach((e, i) => {
    if (!e) { const o = el('option', null, '──────'); o.disabled = true; s.append(o); return; }
    const o = el('option', null, e[0]);
    o.value = String(i);
    s.append(o);
  });
  s.addEventListener('change', () => {
    const e = entries[Number(s.value)];
    s.value = '';
    if (e) e[1]();
  });
  const spacer = row.querySelector('.spacer');
  row.insertBefore(el('span', 'sep'), spacer);
  row.insertBefore(s, spacer);
}
