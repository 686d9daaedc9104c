// HWP 5.0 binary documents for the editor engine: reading into the shared
// model, saving back as HWP, and converting to and from HWPX.
import { readHwp5, isHwp5 } from './read.js';
import { saveHwp5 } from './write.js';
import { Hwp5Error } from './header.js';
import { buildHwp } from './build.js';
import { hwp5ToHwpx } from './to-hwpx.js';
import { conversionLosses, LOSS_LABELS } from './losses.js';

export { hwp5ToHwpx, conversionLosses, LOSS_LABELS };
export { exportDocument } from './export.js';

export { readHwp5, isHwp5, Hwp5Error };
export { CfbError, readCfb, writeCfb, isCfb } from '../shared/cfb.js';

/**
 * The document as .hwp bytes: a document read from HWP keeps every untouched
 * record and stream; one read from HWPX is converted.
 * @param {import('../model.js').Doc} doc
 * @returns {Uint8Array}
 */
export function exportHwp(doc, opts = {}) {
  if (doc && doc.source && doc.source.kind === 'hwp5') return saveHwp5(doc, opts);
  if (!doc || !Array.isArray(doc.sections)) throw new Hwp5Error('There is no document to save.', 'convert');
  return buildHwp(doc, opts);
}

/** An HWPX document as .hwp bytes (the declared feature set; see conversionLosses). */
export const hwpxToHwp = (doc, opts = {}) => buildHwp(doc, opts);

// Names the engine's entry looks for.
export const readHwp = (bytes) => readHwp5(bytes);
export const writeHwp = (doc) => exportHwp(doc);
