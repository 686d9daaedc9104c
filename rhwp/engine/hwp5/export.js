// One entry for saving in either format, whatever format the document was
// read from: same format keeps everything untouched as stored; the other
// format converts the declared feature set (ask with conversionLosses first).

import { exportHwpx } from '../hwpx/write.js';
import { saveHwp5 } from './write.js';
import { buildHwp } from './build.js';
import { hwp5ToHwpx } from './to-hwpx.js';

/**
 * @param {import('../model.js').Doc} doc
 * @param {'hwp'|'hwpx'} target
 * @param {{JSZip?: *, warnings?: string[]}} [opts]
 * @returns {Promise<Uint8Array>}
 */
export async function exportDocument(doc, target, opts = {}) {
  const kind = doc && doc.source && doc.source.kind;
  if (target === 'hwp') return kind === 'hwp5' ? saveHwp5(doc, opts) : buildHwp(doc, opts);
  if (target === 'hwpx') return kind === 'hwpx' ? exportHwpx(doc, opts) : hwp5ToHwpx(doc, opts);
  throw new Error('Unknown format to save: ' + target);
}
