// node-forge, the page's digests and block ciphers. In the page its
// self-contained build (which sets a global) is loaded once on demand; in
// Node (tests, benchmarks) the package itself. Everything that hashes or
// ciphers calls forge() and so needs loadForge() to have finished first.
let lib = null;
let loading = null;

export function loadForge() {
  if (lib) return Promise.resolve(lib);
  if (!loading) {
    loading = (typeof document !== 'undefined' ? loadInPage() : loadInNode())
      .then((f) => {
        if (!f || !f.md || !f.cipher) throw new Error("Crypto library didn't load — reload the page.");
        lib = f;
        return f;
      });
    loading.catch(() => { loading = null; });
  }
  return loading;
}

async function loadInPage() {
  if (globalThis.forge) return globalThis.forge;
  const { loadScript } = await import('../pdf/fonts.js');
  await loadScript(new URL('../../vendor/forge/forge.min.js', import.meta.url).href);
  return globalThis.forge;
}

async function loadInNode() {
  const { createRequire } = await import('node:module');
  return createRequire(import.meta.url)('node-forge');
}

export function forge() {
  if (!lib) throw new Error("Crypto library didn't load — reload the page.");
  return lib;
}
