// The Protect dialog: an open password (typed twice), what the file
// allows, a permissions password, or Remove protection. The choice takes
// effect on the document's next writes; the pages stay as they are.
import { state } from '../doc/state.js';
import { newChangeId } from '../doc/changes.js';
import { openDialog } from '../ui/dialog.js';
import { el } from '../ui/dom.js';
import { field } from '../ui/controls.js';
import { toast, failToast } from '../ui/toast.js';
import { updateUI } from '../ui/chrome.js';
import { saveDoc } from '../app/save.js';
import { loadForge } from './forge.js';
import { libraryNeeded } from './ciphers.js';
import { newSecurityR6 } from './encrypt.js';
import { ALLOW_CHOICES, protectProblem, ownerPasswordOf } from './choices.js';

function passwordBox(name, value) {
  const i = el('input');
  i.type = 'password';
  i.name = name;
  i.id = 'protect' + name[0].toUpperCase() + name.slice(1);
  i.autocomplete = 'new-password';
  i.spellcheck = false;
  i.value = value || '';
  return i;
}

function showHint(hint, open) {
  hint.textContent = '';
  if (open) return;
  hint.append(el('b', null, 'No open password: anyone can open the file.'),
    ' Only the unticked actions are restricted, and many viewers (Chrome, Preview) ignore those restrictions.');
}

// One round of the dialog, starting from the last round's values.
// → {button, open, repeat, owner, allow} or null.
async function askProtect(v) {
  const body = el('div', 'protect-dialog');
  const lead = el('p', 'modal-text');
  lead.append(state.crypt
    ? 'This PDF is protected now. Set new passwords below, or remove the protection.'
    : 'Encrypt the PDF with AES-256 when you save.',
  ' Passwords never leave this device and can’t be recovered — keep them safe.');
  const open = passwordBox('open', v.open);
  const repeat = passwordBox('repeat', v.repeat);
  const owner = passwordBox('owner', v.owner);
  const group = el('fieldset', 'protect-allow');
  group.append(el('legend', 'modal-label', 'Allow'));
  const boxes = {};
  for (const [label, key] of ALLOW_CHOICES) {
    const row = el('label', 'modal-check');
    const box = el('input');
    box.type = 'checkbox';
    box.name = key;
    box.checked = v.allow[key] !== false;
    boxes[key] = box;
    row.append(box, el('span', null, label));
    group.append(row);
  }
  const hint = el('p', 'modal-text protect-hint');
  showHint(hint, open.value);
  open.addEventListener('input', () => showHint(hint, open.value));
  body.append(lead, field('Password to open (optional)', open), field('Repeat it', repeat), group, hint,
    field('Permissions password (needed to lift the restrictions)', owner));
  const buttons = [];
  if (state.crypt) buttons.push({ id: 'remove', label: 'Remove protection', danger: true });
  buttons.push({ id: 'cancel', label: 'Cancel', cancel: true }, { id: 'protect', label: 'Protect', primary: true });
  const r = await openDialog({ title: 'Protect', body, buttons });
  if (!r) return null;
  const allow = {};
  for (const [, key] of ALLOW_CHOICES) allow[key] = boxes[key].checked;
  return { button: r.button, open: open.value, repeat: repeat.value, owner: owner.value, allow };
}

function protectionChanged(message) {
  state.edits = newChangeId();
  updateUI();
  toast(message);
}

// gate: the permission gate (a restricted document needs its owner
// password before its protection can change).
export async function openProtect(gate) {
  if (!state.bytes || state.hwp) return false;
  if (state.mip) {
    toast("Your organization's protection on this document doesn't allow password protection — it already has your organization's protection.", true);
    return false;
  }
  if (state.perms) {
    gate.requestOwner(state.perms.modify === false ? 'modify' : gate.firstDenied());
    return false;
  }
  let values = { open: '', repeat: '', owner: '', allow: {} };
  for (;;) {
    const r = await askProtect(values);
    if (!r || r.button === 'cancel') return false;
    if (r.button === 'remove') {
      state.crypt = null;
      state.perms = null;
      protectionChanged('Protection removed — save to write an unprotected copy');
      return true;
    }
    const problem = protectProblem(r);
    if (problem) {
      toast(problem, true);
      values = r;
      continue;
    }
    try {
      if (libraryNeeded(6)) await loadForge();
      const { sec, key } = newSecurityR6(r.open, ownerPasswordOf(r.owner), { ...r.allow });
      state.crypt = { sec, key, owner: true };
      state.perms = null;
    } catch (e) {
      return failToast('Protect', e);
    }
    protectionChanged('Protection set (AES-256) — save the file to apply it');
    await saveDoc(false);
    return true;
  }
}
