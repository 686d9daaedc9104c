// HWPX reading and writing for the editor engine.
export { setZip, HwpxError, ZIP_LIMITS } from './zip.js';
export { readHwpx, HWPX_MIMETYPE } from './read.js';
export { exportHwpx, changedParts } from './write.js';
export { addCharShape, addParaShape } from '../model.js';
