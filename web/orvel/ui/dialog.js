// Modal dialogs: one at a time over a dimmed backdrop. A dialog resolves
// with {button, values} or null when dismissed (Escape, or replaced by a
// newer dialog).
import { el } from './dom.js';

let open = null; // {dlg, finish}

export function dialogOpen() {
  return !!open;
}

export function closeDialog() {
  if (open) open.finish(null);
}

// opts: title, text (paragraph, or list of paragraphs), fields
// [{name, label, value, type, placeholder}], buttons [{id, label, primary,
// danger}] (default OK), body (a node of the caller's own making).
export function openDialog(opts = {}) {
  closeDialog();
  const dlg = el('dialog', 'modal');
  dlg.setAttribute('aria-modal', 'true');
  const form = el('form', 'modal-form');
  form.method = 'dialog';
  if (opts.title) {
    const h = el('h2', 'modal-title', opts.title);
    h.id = 'modalTitle';
    dlg.setAttribute('aria-labelledby', h.id);
    form.appendChild(h);
  }
  const paras = Array.isArray(opts.text) ? opts.text : opts.text ? [opts.text] : [];
  for (const p of paras) form.appendChild(el('p', 'modal-text', p));
  if (opts.body) form.appendChild(opts.body);
  const inputs = {};
  for (const f of opts.fields || []) {
    const label = el('label', 'modal-field');
    label.appendChild(el('span', 'modal-label', f.label || f.name));
    const input = f.type === 'textarea' ? el('textarea') : el('input');
    if (f.type && f.type !== 'textarea') input.type = f.type;
    input.name = f.name;
    input.value = f.value == null ? '' : String(f.value);
    if (f.placeholder) input.placeholder = f.placeholder;
    label.appendChild(input);
    form.appendChild(label);
    inputs[f.name] = input;
  }
  const row = el('div', 'modal-buttons');
  const buttons = opts.buttons && opts.buttons.length ? opts.buttons : [{ id: 'ok', label: 'OK', primary: true }];
  let primary = null;
  for (const b of buttons) {
    const btn = el('button', 'btn' + (b.primary ? ' primary' : '') + (b.danger ? ' danger' : ''), b.label);
    btn.type = b.primary ? 'submit' : 'button';
    btn.dataset.id = b.id;
    if (b.primary) primary = b;
    else btn.addEventListener('click', () => finish(b.cancel ? null : collect(b.id)));
    row.appendChild(btn);
  }
  form.appendChild(row);
  dlg.appendChild(form);

  const collect = (id) => {
    const values = {};
    for (const k of Object.keys(inputs)) values[k] = inputs[k].value;
    return { button: id, values };
  };

  let resolve;
  const done = new Promise((r) => { resolve = r; });
  function finish(result) {
    if (!open || open.dlg !== dlg) return;
    open = null;
    if (dlg.open) dlg.close();
    dlg.remove();
    resolve(result);
  }
  form.addEventListener('submit', (e) => {
    e.preventDefault();
    finish(collect(primary ? primary.id : 'ok'));
  });
  dlg.addEventListener('cancel', (e) => { e.preventDefault(); finish(null); });
  // Presses inside a dialog never reach the stage's tools behind it.
  dlg.addEventListener('pointerdown', (e) => e.stopPropagation());

  document.body.appendChild(dlg);
  open = { dlg, finish };
  dlg.showModal();
  const first = form.querySelector('input, textarea') || form.querySelector('.btn.primary') || form.querySelector('button');
  if (first) first.focus();
  return done;
}
