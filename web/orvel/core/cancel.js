// The one way an operation ends because the user gave it up (a prompt
// cancelled, unsaved changes kept, a print overtaken by a newer one): it
// rejects with cancelled(). Nothing is shown for a cancellation; isCancel
// tells it from a failure wherever failures are reported.
import { messageOf } from './message.js';

export const CANCELLED = 'cancelled';

// The rejection of a cancelled operation: an Error whose message is
// CANCELLED (the password prompt's callers and tests match that text).
export const cancelled = () => new Error(CANCELLED);

// True for cancelled() (or the bare text) and for the shell's refusals the
// user chose (code "declined"), which are not failures either.
export const isCancel = (e) => messageOf(e, '') === CANCELLED || (!!e && e.code === 'declined');
