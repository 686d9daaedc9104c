// Master pages: page-wide paragraphs drawn behind the body of the pages
// they apply to (both/odd/even, the last page), in the one display list the
// screen, Save as PDF and Print share.

import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { readCfb } from '../../rhwp/engine/shared/cfb.js';
import { readHwp5, exportHwp } from '../../rhwp/engine/hwp5/index.js';
import { documentPdf, pdfText } from './lib/hwp-recall.mjs';
import { webFontDir } from './lib/svgpdf-fixtures.mjs';

const CORPUS = resolve(dirname(fileURLToPath(import.meta.url)), '../../../shared/corpus');
const ETC = join(CORPUS, 'hwp/hwplib__basic__etc.hwp');
const tmp = mkdtempSync(join(tmpdir(), 'orvel-master-'));
after(() => rmSync(tmp, { recursive: true, force: true }));

const texts = (dl) => dl.items.filter((t) => t.t === 'text').map((t) => t.text);

test('HWP: the section\'s master pages (both, odd, last page) reach the PDF, drawn before the body', async () => {
  const { file, editor } = await documentPdf(ETC, tmp, webFontDir());
  const words = pdfText(file).split(/\s+/);
  for (const w of ['A', 'C', 'D']) assert.ok(words.includes(w), w + ' in the PDF');
  const order = texts(editor.displayList(0));
  assert.deepEqual(order.slice(0, 3), ['A', 'C', 'D'], 'master page text comes first in the content order');
  assert.ok(order.slice(3).some((t) => t.startsWith('가나다라')), 'the body follows');
  // Not editable: no caret line of the page is a master page's.
  const masterParas = new Set(editor.doc.sections[0].masterPages.flatMap((m) => m.paras));
  assert.ok(!editor.displayList(0).hits.some((h) => masterParas.has(h.para)));
});

test('HWP: a document with master pages saves unchanged byte for byte', () => {
  const bytes = readFileSync(ETC);
  const before = readCfb(bytes);
  const after = readCfb(exportHwp(readHwp5(bytes).value));
  for (const path of before.streams()) assert.deepEqual(after.get(path), before.get(path), path);
});
