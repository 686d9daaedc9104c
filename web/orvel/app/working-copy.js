// The plain working copy of a protected PDF, made behind its first paint.
// The opener shows the file through pdf.js as soon as its password and
// permissions are settled; the decrypted copy that editing and writing
// need follows here, once the page is on screen. Until it is in place,
// state.bytes is the file as read and bytesReady() holds back whatever
// would edit or write it (doc/working.js).
import { state } from '../doc/state.js';
import { holdBytes } from '../doc/working.js';
import { toBytes } from '../host.js';
import { callHook } from '../doc/hooks.js';
import { toast } from '../ui/toast.js';
import { loadBytes, mergeAnnos } from './load.js';
import { messageOf } from '../core/message.js';

// The browser has painted the frame it was working on.
const painted = () => new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0)));

// standIn: the bytes the opener is loading as state.bytes; shown: that
// load (→ true when shown); later() → the plain bytes; name: the file's
// name for messages. Called before the load commits, so nothing edits the
// stand-in from its first moment. onReady(plain) runs once the plain bytes
// are in place; withdraw() takes the document away when they cannot be
// made (the shown file could then be neither edited nor saved); quiet()
// tells whether no other file is being opened. A document opened
// meanwhile is left alone, and so is its result.
export function makeWorkingCopy({ standIn, shown, later, name, onReady, withdraw, quiet = () => true }) {
  return holdBytes(standIn, async () => {
    if (!(await shown.catch(() => false)) || state.bytes !== standIn) return null;
    await painted();
    // The document goes (it could be neither edited nor saved) and the
    // reason shows; whatever waited for the copy is refused with it.
    const fail = async (e) => {
      const message = name + " couldn't be decrypted: " + messageOf(e);
      console.error('decrypt failed:', e);
      try { await withdraw(); } catch (w) { console.error('withdraw failed:', w); }
      toast("Couldn't open: " + message, true, 6000);
      throw new Error(message);
    };
    let plain;
    try {
      if (state.bytes !== standIn) return null;
      plain = toBytes(await later());
      if (!plain || !plain.length) throw new Error('no bytes');
    } catch (e) {
      if (state.bytes !== standIn) return null;
      return fail(e);
    }
    if (state.bytes !== standIn) return null;
    // Standard comments become editable records, as when any file opens:
    // the plain copy is shown again without them, unless another file is
    // being opened meanwhile (a reload now would overtake it; the comments
    // then stay part of the pages, which is still the same document).
    let taken = null;
    try { taken = await callHook('importAnnots', plain); } catch { taken = null; }
    if (state.bytes !== standIn) return null;
    if (taken && taken.bytes && quiet()) {
      const rest = toBytes(taken.bytes);
      // The copy without its comments is not the working copy either until
      // the comments are records.
      let release;
      const merged = new Promise((ok) => { release = ok; });
      holdBytes(rest, () => merged);
      try {
        await loadBytes(rest, undefined, { ownBytes: true });
      } catch (e) {
        release(null);
        // pdf.js cannot read the plain copy: it would not be written right either.
        if (state.bytes !== standIn) return null;
        return fail(e);
      }
      if (state.bytes === rest) {
        mergeRecords(taken.annos);
        settle(standIn, plain);
        release(rest);
        if (onReady) onReady(plain);
        return rest;
      }
      release(null);
    }
    if (state.bytes !== standIn) return null;
    state.bytes = plain;
    settle(standIn, plain);
    if (onReady) onReady(plain);
    return plain;
  });
}

// Changes made meanwhile (comments, form values) took snapshots of the
// file as read; they stand for the same document's plain copy.
function settle(standIn, plain) {
  for (const snap of state.history) if (snap.bytes === standIn) snap.bytes = plain;
}

// The comments taken from the plain copy join the overlay records.
function mergeRecords(annos) {
  if (!annos) return;
  mergeAnnos(annos);
  state.pages.forEach((_, i) => callHook('renderOverlay', i));
}
