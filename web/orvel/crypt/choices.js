// The Protect dialog's rules, without the dialog: which message stops a
// choice, and which owner password it sets. No DOM.
import { randomBytes } from './ciphers.js';
import { toHex } from './bytes.js';

// [label, permission key]: "Comments and form filling" sets both annotate
// and forms (newSecurityR6 gives form filling the comments' value).
export const ALLOW_CHOICES = [
  ['Printing', 'print'],
  ['Copying text and pictures', 'copy'],
  ['Comments and form filling', 'annotate'],
  ['Changing the document', 'modify'],
  ['Inserting, deleting and rotating pages', 'assemble'],
];

// {open, repeat, owner, allow} → the first failing rule's message, or ''.
export function protectProblem({ open, repeat, owner, allow }) {
  const restricted = ALLOW_CHOICES.some(([, k]) => !allow[k]);
  if (open !== repeat) return "The two open passwords don't match.";
  if (!open && !restricted) return 'Set a password to open, or untick something to restrict.';
  if (restricted && !owner) return 'Set a permissions password — without it nobody could lift the restrictions.';
  if (owner && owner === open) return 'Use a different permissions password from the open password.';
  return '';
}

// The owner password: the permissions password, or (nothing restricted,
// none typed) 32 random hex digits that nobody learns.
export function ownerPasswordOf(owner) {
  return owner || toHex(randomBytes(16));
}
