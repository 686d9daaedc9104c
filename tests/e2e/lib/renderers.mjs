// The memory of a running Orvel's renderers, read from /proc.
import { readFileSync, readdirSync } from 'node:fs';

// Every running process's children: parent pid → child pids.
export function processChildren() {
  const children = new Map();
  for (const e of readdirSync('/proc')) {
    if (!/^\d+$/.test(e)) continue;
    try {
      const stat = readFileSync(`/proc/${e}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(e));
    } catch { /* gone meanwhile */ }
  }
  return children;
}

// The largest resident set among the renderers below process `root`: the
// processes the web engine's zygotes forked (they keep the zygote's
// command line) or that say --type=renderer. A utility process forked by a
// zygote counts as well, so the figure errs high.
export function rendererRss(root) {
  const children = processChildren();
  const cmdline = (pid) => { try { return readFileSync(`/proc/${pid}/cmdline`, 'utf8'); } catch { return ''; } };
  let max = 0;
  const todo = (children.get(root) || []).map((pid) => [pid, false]);
  while (todo.length) {
    const [pid, forked] = todo.pop();
    const cmd = cmdline(pid);
    const zygote = cmd.includes('--type=zygote');
    for (const c of children.get(pid) || []) todo.push([c, zygote]);
    if (!forked && !cmd.includes('--type=renderer')) continue;
    try {
      const kb = Number((/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8')) || [])[1] || 0);
      max = Math.max(max, kb * 1024);
    } catch { /* gone meanwhile */ }
  }
  return max;
}

// Samples the renderers every 50 ms until the answered function is called;
// it answers the peak.
export function watchRenderers(root) {
  let peak = rendererRss(root);
  const timer = setInterval(() => { peak = Math.max(peak, rendererRss(root)); }, 50);
  return () => { clearInterval(timer); return Math.max(peak, rendererRss(root)); };
}
