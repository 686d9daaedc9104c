// Opening files handed over by the shell. PDFs only for now; the full
// opener (pictures, HWP and Office documents, several files) builds on this.
import { state } from '../doc/state.js';
import { toast } from '../ui/toast.js';
import { loadBytes } from './load.js';
import { makeSampleBytes } from './sample.js';

export function looksLikePdf(name, data) {
  if (/\.pdf$/i.test(name)) return true;
  const head = data.subarray(0, 1024);
  for (let i = 0; i + 4 < head.length; i++) {
    if (head[i] === 0x25 && head[i + 1] === 0x50 && head[i + 2] === 0x44 && head[i + 3] === 0x46) return true;
  }
  return false;
}

// Opens the first file that loads. Resolves true when one is shown.
export async function openFiles(list) {
  for (const f of list || []) {
    if (!looksLikePdf(f.name, f.data)) {
      toast(f.name + ': this kind of file can\'t be opened yet', true);
      continue;
    }
    try {
      if (await loadBytes(f.data, f.name, { fresh: true })) return true;
    } catch { /* the load showed its message; try the next file */ }
  }
  return false;
}

// The example document, shown when there is nothing else; the tab then
// counts as empty.
export async function showSample() {
  const bytes = await makeSampleBytes();
  const shown = await loadBytes(bytes, 'sample.pdf', { sample: true, fresh: true });
  if (shown) state.tool = 'select';
  return shown;
}
