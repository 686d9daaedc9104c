// The memory of the renderer process that hosts a page, read from /proc,
// the one figure the page benchmark gives for every engine and column.
//
// What it is: the resident set (VmRSS) of the one process under a
// browser's root that runs the page's dedicated workers. Both engines put
// a page, its main thread and its dedicated workers (pdf.js's worker
// among them) in one renderer process: in Debian's Chromium that process
// says --type=renderer, in the shell's web engine it is forked by a zygote
// and keeps the zygote's command line; either way its threads are named
// "DedicatedWorker" (seen in /proc/<pid>/task/*/comm, one per worker).
// Other renderers of the browser (a spare one, headless mode's own UI)
// run no worker and are left out, as are the GPU and utility processes.
// A page without a worker yet (pdf.js's viewer before its first file) is
// found once it has one. Resident set counts the pages of the engine's
// own code the process has touched, the same in every column.
import { readFileSync, readdirSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';
import { processChildren } from '../../tests/e2e/lib/renderers.mjs';

function descendants(root) {
  const children = processChildren();
  const out = [];
  const todo = [...(children.get(root) || [])];
  while (todo.length) {
    const pid = todo.pop();
    out.push(pid);
    todo.push(...(children.get(pid) || []));
  }
  return out;
}

function workerThreads(pid) {
  try {
    return readdirSync(`/proc/${pid}/task`).filter((t) => {
      try { return readFileSync(`/proc/${pid}/task/${t}/comm`, 'utf8').startsWith('DedicatedWorker'); } catch { return false; }
    }).length;
  } catch { return 0; }
}

export function rss(pid) {
  const m = /VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
  return Number(m ? m[1] : 0) * 1024;
}

// The pid of the page's renderer below `root`, once exactly one process
// there runs a dedicated worker (waits up to `timeout` ms for it).
export async function pageRenderer(root, { timeout = 30000 } = {}) {
  const end = Date.now() + timeout;
  let seen = [];
  for (;;) {
    seen = descendants(root).filter((p) => workerThreads(p) > 0);
    if (seen.length === 1) return seen[0];
    if (Date.now() > end) break;
    await sleep(100);
  }
  throw new Error(`page renderer below ${root}: ${seen.length} processes run dedicated workers`);
}

// bytes() of the page's renderer, found now; throws once that process is
// gone (a renderer that crashed or was swapped would make every later
// figure wrong).
export async function pageMemory(root, opts) {
  const pid = await pageRenderer(root, opts);
  const bytes = () => {
    try { return rss(pid); } catch { throw new Error(`the page's renderer ${pid} is gone`); }
  };
  bytes.pid = pid;
  bytes.workers = () => workerThreads(pid);
  return bytes;
}
