// The password prompt: a modal with a message, the wrong-password line
// when the last try failed, a password field and Cancel / OK. The file
// name and every other piece of the message go in as text.
import { openDialog } from '../ui/dialog.js';
import { el } from '../ui/dom.js';
import { field } from '../ui/controls.js';

export const WRONG_PASSWORD = 'That password is not correct.';

// message: a text, or a list of text pieces and {bold} pieces.
export function messageNode(message) {
  const p = el('p', 'modal-text');
  for (const piece of Array.isArray(message) ? message : [message]) {
    p.append(typeof piece === 'string' ? piece : el('b', 'notr', piece.bold));
  }
  return p;
}

// → the typed text, or null on Cancel or any other way of closing.
export async function askPassword(title, message, wrong) {
  const body = el('div', 'crypt-prompt');
  body.append(messageNode(message));
  if (wrong) body.append(el('p', 'modal-text crypt-wrong', WRONG_PASSWORD));
  const box = el('input');
  box.type = 'password';
  box.name = 'password';
  box.id = 'cryptPassword';
  box.autocomplete = 'off';
  box.spellcheck = false;
  body.append(field('Password', box));
  const answer = openDialog({
    title, body,
    buttons: [{ id: 'cancel', label: 'Cancel', cancel: true }, { id: 'ok', label: 'OK', primary: true }],
  });
  box.focus();
  const r = await answer;
  return r && r.button === 'ok' ? box.value : null;
}
