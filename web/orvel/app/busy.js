// One whole-file rewrite at a time. Structural operations, decorations,
// extract, split and undo each take the document's bytes, work on them
// asynchronously and put their result back; a second one started meanwhile
// would work on stale bytes, and whichever finished last would silently
// throw the other's result away. They all run through exclusive().
import { toast } from '../ui/toast.js';
import { bytesReady } from '../doc/working.js';

export const BUSY_MESSAGE = 'Another page operation is still running.';

let running = null; // name of the operation in progress

export const busy = () => running;

// Runs fn() unless another rewrite runs; then says so and resolves false.
export async function exclusive(name, fn) {
  if (running) {
    toast(BUSY_MESSAGE, true);
    return false;
  }
  running = name || 'operation';
  try {
    // A protected file shown before its plain copy exists: the rewrite
    // waits for that copy, and does nothing when it could not be made.
    try {
      await bytesReady();
    } catch (e) {
      toast(String((e && e.message) || e), true);
      return false;
    }
    return await fn();
  } finally {
    running = null;
  }
}
