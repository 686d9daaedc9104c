// The permission gate: every restricted action asks allowed(what) first.
// A refusal of the author's restriction starts, detached from the action,
// a prompt for the owner password, which lifts every restriction at once;
// the user then repeats the action. The prompt and messages are passed in.
import { loadForge } from './forge.js';
import { authenticate } from './keys.js';
import { PERM_TEXT, PERM_KEYS } from './security.js';

// deps: state (perms, crypt, mip), ask(title, message, wrong) → text or
// null, toast(message, error), failToast(what, error) for a failed unlock,
// refresh() after an unlock.
export function makeGate({ state, ask, toast, failToast, refresh }) {
  let asking = null;

  async function askOwner(what) {
    const crypt = state.crypt;
    await loadForge();
    let wrong = false;
    for (;;) {
      const typed = await ask('Restricted by the author',
        ["This PDF doesn't allow " + PERM_TEXT[what] + '. Enter the owner password to unlock it.'], wrong);
      // Cancelled, or another document (or protection) came meanwhile.
      if (typed === null || typed === undefined || state.crypt !== crypt) return false;
      const m = await authenticate(crypt.sec, typed);
      if (m && m.owner) {
        state.perms = null;
        crypt.owner = true;
        toast('Unlocked — all actions are allowed');
        refresh();
        return true;
      }
      wrong = true;
    }
  }

  // The owner-password prompt for a refused action; one at a time.
  function requestOwner(what) {
    if (!state.crypt || asking) return asking;
    asking = askOwner(what).catch((e) => {
      return failToast('Unlock', e);
    }).finally(() => { asking = null; });
    return asking;
  }

  function allowed(what) {
    const perms = state.perms;
    if (!perms || perms[what] !== false) return true;
    if (state.mip) {
      toast("Your organization's protection on this document doesn't allow " + (PERM_TEXT[what] || what) + '.', true);
      return false;
    }
    requestOwner(what);
    return false;
  }

  // The first thing the author did not allow (for a prompt that must ask
  // the owner even though the action itself is allowed).
  const firstDenied = () => PERM_KEYS.find((k) => state.perms && state.perms[k] === false) || 'modify';

  return { allowed, requestOwner, firstDenied };
}
