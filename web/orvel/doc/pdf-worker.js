// pdf.js's worker, with the errors it draws past passed on to the page.
// pdf.js goes on drawing a page after an error in its content and only
// logs it ("getOperatorList - ignoring errors during …"); the page asks
// for the reason when a page came out empty (see stage/page-fail.js).
// pdf.js's own messages carry its handler's names, so it ignores these.
const log = console.log.bind(console);
console.log = (...args) => {
  const text = args.map(String).join(' ');
  if (text.startsWith('Warning: getOperatorList - ignoring errors')) self.postMessage({ orvelPassedOver: text });
  log(...args);
};
importScripts('../../vendor/pdfjs/pdf.worker.min.js');
