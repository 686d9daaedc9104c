// Working bytes still being made. A password-protected file is shown as
// soon as its password is settled, while its plain working copy is made
// behind the first paint; until then state.bytes holds the file as read,
// which nothing may edit or write. Whatever takes state.bytes to change or
// write the document waits for bytesReady() first.
import { state } from './state.js';

// Stand-in bytes → the promise of their replacement. More than one when a
// protected file is opened over another whose copy is still being made.
const pending = new Map();

// Marks standIn (state.bytes now or soon) as not yet a working copy.
// work() → a promise of the bytes it put in state.bytes, or null when the
// document was replaced meanwhile; it rejects when the copy could not be
// made.
export function holdBytes(standIn, work) {
  const promise = Promise.resolve().then(work).finally(() => {
    if (pending.get(standIn) === promise) pending.delete(standIn);
  });
  promise.catch(() => {});
  pending.set(standIn, promise);
  return promise;
}

// Whether the shown document's working copy is still being made.
export const bytesPending = () => pending.has(state.bytes);

// Resolves once state.bytes is a working copy that may be edited and
// written; rejects with why when the copy could not be made, or when
// another document took the place of the one waited for.
export async function bytesReady() {
  const promise = pending.get(state.bytes);
  if (!promise) return;
  const made = await promise;
  if (!made || state.bytes !== made) throw new Error('another document was opened meanwhile');
}
