// The example document, read back with poppler.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { makeSample, SAMPLE_PAGES, wrapWords } from '../../web/orvel/core/sample.js';

test('the example document has five A4 pages with their headings, texts and footers', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'orvel-sample-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const file = join(dir, 'sample.pdf');
  writeFileSync(file, await makeSample());

  const info = execFileSync('pdfinfo', [file], { encoding: 'utf8' });
  assert.match(info, /^Pages:\s+5$/m);
  assert.match(info, /^Page size:\s+595\.28 x 841\.89 pts/m);
  assert.match(info, /^Title:\s+Orvel sample$/m);
  assert.match(info, /^Author:\s+Orvel$/m);
  assert.match(info, /^Subject:\s+Example document$/m);

  for (let n = 1; n <= 5; n++) {
    const text = execFileSync('pdftotext', ['-f', String(n), '-l', String(n), file, '-'], { encoding: 'utf8' });
    const [heading, body] = SAMPLE_PAGES[n - 1];
    const words = text.split(/\s+/).filter(Boolean).join(' ');
    assert.ok(words.startsWith(heading + ' ' + body), `page ${n}: ${words}`);
    assert.ok(words.includes('Example document — open your own PDF to replace it.'), `page ${n} note`);
    assert.ok(words.endsWith(`Orvel · page ${n} of 5`), `page ${n} footer`);
  }

  // Body lines sit 20 pt apart from y = 672 and stay within 470 pt of x = 64.
  const bbox = execFileSync('pdftotext', ['-bbox', '-f', '5', '-l', '5', file, '-'], { encoding: 'utf8' });
  const words = [...bbox.matchAll(/xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</g)]
    .map((m) => ({ x0: +m[1], y0: +m[2], x1: +m[3], y1: +m[4], w: m[5] }));
  const body = words.filter((w) => w.y1 - w.y0 < 20 && w.y1 - w.y0 > 12);
  const lineTops = [...new Set(body.map((w) => Math.round(w.y0 * 10) / 10))].sort((a, b) => a - b);
  assert.ok(lineTops.length >= 2, 'the long text wraps');
  // Helvetica's ascent is 0.718 em: the first baseline is at y = 672 from the bottom.
  assert.ok(Math.abs(lineTops[0] - (841.89 - 672 - 15 * 0.718)) < 0.5, `first line top ${lineTops[0]}`);
  for (let k = 1; k < lineTops.length; k++) assert.ok(Math.abs(lineTops[k] - lineTops[k - 1] - 20) <= 1);
  for (const w of body) assert.ok(w.x0 >= 63.5 && w.x1 <= 64 + 470 + 0.5, `"${w.w}" at ${w.x0}…${w.x1}`);
});

test('greedy wrapping fills each line and keeps an over-long word whole', () => {
  const measure = (s) => s.length; // one unit a character
  assert.deepEqual(wrapWords('aa bb cc dd', measure, 5), ['aa bb', 'cc dd']);
  assert.deepEqual(wrapWords('aa bb cc', measure, 4), ['aa', 'bb', 'cc']);
  assert.deepEqual(wrapWords('abcdefgh ij', measure, 4), ['abcdefgh', 'ij']);
  assert.deepEqual(wrapWords('  ', measure, 4), []);
});
