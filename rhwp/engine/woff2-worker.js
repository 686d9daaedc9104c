// WOFF2 → TrueType in a worker. The decoder's web build compiles its
// bindings with `new Function`, which the frame's content security policy
// forbids; a worker runs under its own policy. Messages: {id, bytes} in,
// {id, bytes} or {id, error} out; {ready: true} once the decoder runs.
self.Module = {
  onRuntimeInitialized() { self.postMessage({ ready: true }); },
};
self.onmessage = (e) => {
  const { id, bytes } = e.data || {};
  try {
    const out = self.Module.decompress(bytes);
    const copy = out && out.length ? new Uint8Array(out) : new Uint8Array(0);
    self.postMessage({ id, bytes: copy }, [copy.buffer]);
  } catch (err) {
    self.postMessage({ id, error: String((err && err.message) || err) });
  }
};
importScripts('../../vendor/woff2/decompress_binding.js');
