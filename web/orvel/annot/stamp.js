// The stamp dialog: six presets and a custom label.
import { el } from '../ui/dom.js';
import { openDialog, closeDialog } from '../ui/dialog.js';
import { toast } from '../ui/toast.js';
import { placeOnCurrent } from './place.js';

export const STAMP_PRESETS = [
  ['APPROVED', '#1c824f'], ['REVIEWED', '#2b50e0'], ['CONFIDENTIAL', '#c5362b'],
  ['DRAFT', '#e0a000'], ['URGENT', '#c5362b'],
];
const DATE_COLOR = '#5a6475';

export function stampRecord(label, color) {
  const text = String(label);
  return { type: 'stamp', w: Math.max(120, 11 * [...text].length + 32), h: 44, label: text, color };
}

export async function openStamp() {
  const presets = STAMP_PRESETS.concat([[new Date().toLocaleDateString(), DATE_COLOR]]);
  let picked = null;
  // The presets show the stamp exactly as it is placed, in every language.
  const grid = el('div', 'stamp-grid notr');
  for (const [label, color] of presets) {
    const b = el('button', 'btn stamp-preset', label);
    b.type = 'button';
    b.style.color = color;
    b.style.borderColor = color;
    b.addEventListener('click', () => { picked = [label, color]; closeDialog(); });
    grid.appendChild(b);
  }
  const res = await openDialog({
    title: 'Stamp',
    body: grid,
    fields: [{ name: 'text', label: 'Custom text' }, { name: 'color', label: 'Colour', type: 'color', value: '#c5362b' }],
    buttons: [{ id: 'cancel', label: 'Cancel', cancel: true }, { id: 'custom', label: 'Place custom', primary: true }],
  });
  if (picked) return placeOnCurrent(stampRecord(picked[0], picked[1]));
  if (!res || res.button !== 'custom') return null;
  const text = res.values.text.trim().toUpperCase();
  if (!text) {
    toast('Type custom text or pick a preset.', true);
    return null;
  }
  return placeOnCurrent(stampRecord(text, res.values.color || '#c5362b'));
}
