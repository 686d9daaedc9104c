// Compound files (OLE2 structured storage: HWP 5, and the older Office
// formats), read and written without a DOM. The code is the HWP editor
// engine's shared copy (see xml.js here for why it lives there); page code
// imports it from here, never from the engine.
export * from '../../rhwp/engine/shared/cfb.js';
