// A private X display for one test file.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';

// With a window manager, as on a desktop: it is what enforces a window's
// minimum size and hands out the focus.
export async function startXvfb({ width = 1600, height = 1000, windowManager = true } = {}) {
  for (let attempt = 0; attempt < 20; attempt++) {
    const n = 100 + Math.floor(Math.random() * 800);
    if (existsSync(`/tmp/.X11-unix/X${n}`) || existsSync(`/tmp/.X${n}-lock`)) continue;
    const proc = spawn('Xvfb', [`:${n}`, '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'], {
      stdio: 'ignore',
    });
    for (let i = 0; i < 50; i++) {
      if (existsSync(`/tmp/.X11-unix/X${n}`)) {
        const wm = windowManager
          ? spawn('openbox', ['--sm-disable'], { stdio: 'ignore', env: { ...process.env, DISPLAY: `:${n}` } })
          : null;
        if (wm) await sleep(300);
        return {
          display: `:${n}`,
          stop: async () => {
            if (wm) wm.kill('SIGTERM');
            proc.kill('SIGTERM');
            await sleep(50);
          },
        };
      }
      if (proc.exitCode !== null) break;
      await sleep(100);
    }
    proc.kill('SIGKILL');
  }
  throw new Error('could not start Xvfb');
}
