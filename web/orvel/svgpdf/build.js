// SVG page pictures → a PDF with vector content and real text in embedded
// fonts, for any source of page pictures (HWP documents, Office documents).
// Pages are fetched and translated strictly one after the other; fonts are
// embedded at the end, each as its hollow subset (every glyph id kept,
// outlines only of the glyphs drawn). No DOM and no shared state: what this
// computer provides (its installed fonts, a picture decoder) comes in the
// options, and each conversion returns its own report.
import { PDFDocument, PDFName } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { hollowFont } from '../pdf/hollow.js';
import { pdfFontSet } from './fontset.js';
import { conversionContext, svgPageParts } from './svgpage.js';
import { textItemOps } from './text.js';
import { FontUse, embedType0 } from './fontembed.js';
import { replaceTable, buildCmap } from './fontfiles.js';

export const PAGE_PROGRESS = 'Making the PDF — page ';
export const PRINT_PROGRESS = 'Preparing to print — page ';

// pages: a list of SVG texts, or {count, page(index) → SVG text (or a
// promise of it)}. opts: useLocal (false forbids this computer's fonts),
// localFonts (the installed-font map, see installedFontMap, or a promise of
// it; none when absent), printing (progress wording), title, producer,
// progress(text), fontDir (the web fonts folder), decodeImage(bytes, mime)
// → PNG bytes for pictures other than PNG and JPEG (without it they are
// left out and named in the report).
// → {bytes, report}: report {embedded, substituted, outlined, missing,
// skipped, localFonts, localWanted}, what pdfFontNote words.
export async function svgPagesPdf(pages, opts = {}) {
  const count = Array.isArray(pages) ? pages.length : Math.max(0, Number(pages.count) || 0);
  const source = Array.isArray(pages) ? (i) => pages[i] : pages.page;
  const useLocal = opts.useLocal !== false;
  const progress = typeof opts.progress === 'function' ? opts.progress : () => {};
  if (!(count > 0)) throw new Error('there are no pages');

  const doc = await PDFDocument.create();
  const localMap = useLocal ? (await opts.localFonts) || null : null;
  const fonts = pdfFontSet(localMap, useLocal, { fontDir: opts.fontDir });
  const ctx = conversionContext({
    fonts,
    decodeImage: opts.decodeImage,
    embedImage: async (kind, bytes) => {
      const img = kind === 'jpeg' ? await doc.embedJpg(bytes) : await doc.embedPng(bytes);
      return { ref: img.ref, width: img.width, height: img.height };
    },
  });

  const done = [];
  for (let i = 0; i < count; i++) {
    progress((opts.printing ? PRINT_PROGRESS : PAGE_PROGRESS) + (i + 1) + ' of ' + count + '…');
    done.push(await svgPageParts(await source(i), ctx));
  }

  // Fonts in the order of first use: HF0, HF1, …; their strings are encoded
  // first so that widths and ToUnicode know the glyphs drawn.
  const fontNames = new Map();
  const uses = [];
  for (const obj of fonts.used.values()) {
    fontNames.set(obj, 'HF' + uses.length);
    uses.push({ obj, use: new FontUse(obj.font) });
  }
  const useOf = new Map(uses.map((u) => [u.obj, u.use]));
  const contents = done.map((pg) => pg.parts.map((part) => (typeof part === 'string' ? part
    : textItemOps(ctx, part, fontNames.get(part.obj), useOf.get(part.obj).encode(part.str)))).join('\n'));

  const c = doc.context;
  const fontDict = {};
  uses.forEach(({ obj, use }, k) => {
    const hollow = hollowFont(obj.bytes, obj.keep);
    fontDict[fontNames.get(obj)] = embedType0(doc, replaceTable(hollow, 'cmap', buildCmap(use.cps)) || hollow, use, k);
  });
  const gsDict = {};
  for (const g of ctx.gstates.values()) gsDict[g.name] = c.register(c.obj({ Type: 'ExtGState', ca: g.ca, CA: g.CA }));
  const xDict = {};
  for (const [name, ref] of ctx.imageRefs) xDict[name] = ref;
  // One resource dictionary names everything, shared by every page.
  const res = { ProcSet: ['PDF', 'Text', 'ImageB', 'ImageC', 'ImageI'] };
  if (uses.length) res.Font = fontDict;
  if (ctx.gstates.size) res.ExtGState = gsDict;
  if (ctx.imageRefs.size) res.XObject = xDict;
  const resRef = c.register(c.obj(res));

  done.forEach((pg, i) => {
    const page = doc.addPage([pg.W * 0.75, pg.H * 0.75]);
    page.node.set(PDFName.of('Contents'), c.register(c.flateStream(contents[i])));
    page.node.set(PDFName.of('Resources'), resRef);
  });

  if (opts.title) doc.setTitle(String(opts.title));
  if (opts.producer) doc.setProducer(String(opts.producer));
  doc.setCreator('Orvel');
  const report = {
    embedded: [...fonts.report.embedded],
    substituted: [...fonts.report.substituted],
    outlined: ctx.outlined,
    missing: ctx.missing,
    skipped: [...ctx.skipped],
    localFonts: !!localMap,
    localWanted: useLocal,
  };
  return { bytes: await doc.save({ useObjectStreams: true }), report };
}
