// Password protection installs itself: opening protected PDFs (with the
// password prompt), the permission gate, Protect, and encryption of every
// PDF the document is written to.
import { state } from '../doc/state.js';
import { provide } from '../doc/hooks.js';
import { toast, failToast } from '../ui/toast.js';
import { updateUI } from '../ui/chrome.js';
import { openableBytes } from './opening.js';
import { encryptPdf } from './encrypt.js';
import { makeGate } from './gate.js';
import { askPassword } from './prompt.js';
import { openProtect } from './protect.js';
import { defineCommand } from '../app/commands.js';

export const gate = makeGate({ state, ask: askPassword, toast, failToast, refresh: updateUI });

// The document's protection again on a file that leaves the page: the
// settings, key and first file identifier it was opened with, or those
// that Protect set.
async function protectOut(bytes) {
  const crypt = state.crypt;
  if (!crypt) return bytes;
  return encryptPdf(bytes, crypt.sec, crypt.key);
}

provide('openableBytes', (bytes, name, opts = {}) => openableBytes(bytes, name, { ask: askPassword, need: opts.need, later: opts.later }));
provide('allowed', gate.allowed);
provide('protectOut', protectOut);
provide('openProtect', () => openProtect(gate));
defineCommand('protect', () => openProtect(gate));

if (window.__orvelWantTest) {
  window.__orvelCrypt = { gate, openProtect: () => openProtect(gate), askPassword, protectOut };
}
