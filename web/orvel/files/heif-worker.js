// HEIC/HEIF → RGBA in a worker. libheif's web build compiles and
// instantiates its 1.4 MB WebAssembly synchronously, which the shell's
// engine (Chromium 102) refuses on the page's main thread for anything over
// 4 KB; a worker may. A phone photo's decode (12 MP) then also leaves the
// page responsive.
// Messages: {id, bytes, maxPixels} in; {id, width, height, rgba} or
// {id, error: 'read' | 'size' | 'decode'} out. 'read': the file holds no
// image; 'size': its first image is over maxPixels; 'decode': libheif
// failed or did not start.
/* eslint-env worker */
importScripts('../../vendor/libheif/libheif.js');

let lib = null;
function loadLib() {
  if (!lib) {
    lib = fetch('../../vendor/libheif/libheif.wasm')
      .then((r) => { if (!r.ok) throw new Error(`libheif.wasm: HTTP ${r.status}`); return r.arrayBuffer(); })
      .then(async (buf) => {
        const m = self.libheif({ wasmBinary: new Uint8Array(buf) });
        if (m && m.ready && typeof m.ready.then === 'function') await m.ready;
        return m;
      });
    lib.catch(() => { lib = null; });
  }
  return lib;
}

async function decode(bytes, maxPixels) {
  const m = await loadLib().catch(() => null);
  if (!m) return { error: 'decode' };
  const decoder = new m.HeifDecoder();
  let images = null;
  try {
    try { images = decoder.decode(bytes); } catch { images = null; }
    if (!images || !images.length) return { error: 'read' };
    const image = images[0];
    const width = image.get_width();
    const height = image.get_height();
    if (!(width > 0 && height > 0) || width * height > maxPixels) return { error: 'size' };
    const target = { data: new Uint8ClampedArray(width * height * 4) };
    const shown = await new Promise((ok) => image.display(target, ok));
    if (!shown) return { error: 'decode' };
    return { width, height, rgba: target.data };
  } catch {
    return { error: 'decode' };
  } finally {
    for (const im of images || []) { try { im.free(); } catch { /* already gone */ } }
    // The context holds the whole file; the next decode would only free it then.
    try { if (decoder.decoder) m.heif_context_free(decoder.decoder); decoder.decoder = null; } catch { /* already gone */ }
  }
}

// One decode at a time: each holds its picture in libheif's heap.
let queue = Promise.resolve();
self.onmessage = (e) => {
  const { id, bytes, maxPixels } = e.data || {};
  queue = queue.then(() => decode(bytes, maxPixels)).then((out) => {
    if (out.rgba) self.postMessage({ id, ...out }, [out.rgba.buffer]);
    else self.postMessage({ id, ...out });
  });
};
