// A new document, of any kind (a PDF, pictures made into one, an HWP
// document): everything the shown document had that the next one must not
// keep. Its bytes, name and folder are the opener's to set.
import { state } from './state.js';
import { resetChanges } from './changes.js';

// opts: unsaved (the new document starts with unsaved changes, as one made
// from pictures does), crypt/perms/mip (its protection; none when absent).
export function startDocument(opts = {}) {
  state.history = [];
  resetChanges({ unsaved: !!opts.unsaved });
  state.selected = new Set();
  state.current = 0;
  state.anchor = 0;
  state.region = null;
  state.annos = new Map();
  state.form = new Map();
  state.selAnno = null;
  state.crypt = opts.crypt || null;
  state.perms = opts.perms || null;
  state.mip = opts.mip || null;
  state.sigs = null;
}
