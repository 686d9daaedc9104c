// The page's XML reader: bounded, DOM-free, keeping every element's place in
// the source. One reader serves the page and the HWP editor's engine; its
// code lives in the engine's shared folder because the engine runs both from
// rhwp/ (Node) and from web/rhwp/ (the page), where it can reach only what
// the build copies along with it. Page code imports it from here.
export * from '../../rhwp/engine/shared/xml.js';
