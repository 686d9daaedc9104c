// A long HWPX made by repeating a corpus document's paragraphs (its stored
// line segments restart on each copy, so every copy starts a page).
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const SOURCE = resolve(here, '../../../shared/corpus/hwpx/hwpmcp__hwp3-sample13-hwp5.hwpx');
const JSZip = createRequire(import.meta.url)('jszip');

export async function makeDocument(copies) {
  const zip = await JSZip.loadAsync(readFileSync(SOURCE));
  const name = Object.keys(zip.files).find((n) => /section0\.xml$/.test(n));
  const xml = await zip.file(name).async('string');
  const open = xml.indexOf('<hp:p ');
  const close = xml.lastIndexOf('</hs:sec>');
  const body = xml.slice(open, close);
  // The first paragraph holds the section setup: later copies drop it.
  const firstEnd = body.indexOf('</hp:p>') + '</hp:p>'.length;
  const rest = body.slice(firstEnd);
  let id = 1;
  const copy = (s) => s.replace(/<hp:p id="\d+"/g, () => `<hp:p id="${900000 + id++}"`);
  const first = body.slice(0, firstEnd);
  const again = first.replace(/<hp:secPr[\s\S]*?<\/hp:secPr>/, '').replace(/<hp:ctrl>[\s\S]*?<\/hp:ctrl>/g, '');
  let out = xml.slice(0, open) + body;
  for (let i = 1; i < copies; i++) out += copy(again + rest);
  out += xml.slice(close);
  zip.file(name, out);
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE', mimeType: 'application/hwp+zip' });
}

