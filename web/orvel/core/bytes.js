// Byte helpers of the page, DOM-free. The code is the HWP editor engine's
// shared copy (see xml.js here for why it lives there); page code imports it
// from here.
export * from '../../rhwp/engine/shared/bytes.js';
