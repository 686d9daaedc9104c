// How far the PDF core reads a file before it gives up on it: one table
// for the byte scanner, the cross-reference reader, the raw object reader,
// its repair scan and the first-page copy, so that no two of them refuse
// different files for the same reason. A reader that reaches a limit
// throws, and its caller takes the full road (pdf-lib's or pdf.js's own
// parse), which has bounds of its own. A caller may ask for less (the
// first-page copy inflates less on the page's thread), never for more.
// No DOM.
export const LIMITS = Object.freeze({
  // Cross-reference sections followed through /Prev and /XRefStm. Real
  // files have one per save; 4,096 updates is far past any.
  sections: 4096,
  // Object numbers in use, and entries one section may list.
  objects: 8e6,
  // Nesting of a page tree.
  depth: 64,
  // Bytes one stream may inflate to when the core decodes it itself
  // (cross-reference and object streams hold only small objects), and all
  // the cross-reference streams of a chain together: 8 million entries of
  // seven bytes fit.
  inflated: 64 * 1024 * 1024,
  // Tokens one object may hold when scanned in place.
  scanSteps: 1e8,
});
