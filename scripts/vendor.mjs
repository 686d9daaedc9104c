// Copies the page's third-party libraries from node_modules into web/vendor/.
// Only the files the page loads are copied; web/vendor/ is a build product.
import { cpSync, mkdirSync, rmSync, existsSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const nm = join(root, 'node_modules');
const out = join(root, 'web', 'vendor');

// [source under node_modules, destination under web/vendor, optional file-name filter]
export const VENDOR_FILES = [
  ['pdfjs-dist/build/pdf.min.js', 'pdfjs/pdf.min.js'],
  ['pdfjs-dist/build/pdf.worker.min.js', 'pdfjs/pdf.worker.min.js'],
  ['pdfjs-dist/cmaps', 'pdfjs/cmaps'],
  ['pdfjs-dist/standard_fonts', 'pdfjs/standard_fonts'],
  ['pdfjs-dist/LICENSE', 'pdfjs/LICENSE'],
  ['pdf-lib/dist/pdf-lib.esm.min.js', 'pdf-lib/pdf-lib.esm.min.js'],
  ['pdf-lib/LICENSE.md', 'pdf-lib/LICENSE.md'],
  ['@pdf-lib/fontkit/dist/fontkit.es.min.js', 'fontkit/fontkit.es.min.js'],
  ['@pdf-lib/fontkit/dist/fontkit.umd.min.js', 'fontkit/fontkit.umd.min.js'],
  ['jszip/dist/jszip.min.js', 'jszip/jszip.min.js'],
  ['jszip/LICENSE.markdown', 'jszip/LICENSE.markdown'],
  ['node-forge/dist/forge.min.js', 'forge/forge.min.js'],
  ['node-forge/LICENSE', 'forge/LICENSE'],
  ['wawoff2/build/decompress_binding.js', 'woff2/decompress_binding.js'],
  ['wawoff2/LICENSE', 'woff2/LICENSE'],
  // The build with its WebAssembly beside it, loaded by a worker: see
  // web/orvel/files/heif-worker.js.
  ['libheif-js/libheif-wasm/libheif.js', 'libheif/libheif.js'],
  ['libheif-js/libheif-wasm/libheif.wasm', 'libheif/libheif.wasm'],
  ['libheif-js/LICENSE', 'libheif/LICENSE'],
  ['tesseract.js/dist/tesseract.min.js', 'tesseract/tesseract.min.js'],
  ['tesseract.js/dist/worker.min.js', 'tesseract/worker.min.js'],
  ['tesseract.js/LICENSE.md', 'tesseract/LICENSE.md'],
  ['tesseract.js-core/tesseract-core-lstm.wasm.js', 'tesseract/core/tesseract-core-lstm.wasm.js'],
  ['tesseract.js-core/tesseract-core-simd-lstm.wasm.js', 'tesseract/core/tesseract-core-simd-lstm.wasm.js'],
  ['tesseract.js-core/LICENSE', 'tesseract/core/LICENSE'],
  ['@fontsource/ibm-plex-sans/files', 'fonts/ibm-plex-sans', /-latin-(400|500|600|700)-(normal|italic)\.woff2$/],
  ['@fontsource/ibm-plex-sans/LICENSE', 'fonts/ibm-plex-sans/LICENSE'],
  ['@fontsource/ibm-plex-mono/files', 'fonts/ibm-plex-mono', /-latin-(400|500)-normal\.woff2$/],
  ['@fontsource/ibm-plex-mono/LICENSE', 'fonts/ibm-plex-mono/LICENSE'],
];

// Files the build takes from Debian packages (listed in deps/apt/):
// [absolute source, destination under web/vendor].
export const SYSTEM_FILES = [
  ['/usr/share/fonts/truetype/nanum/NanumGothic.ttf', 'fonts/nanum/NanumGothic-Regular.ttf'],
  ['/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf', 'fonts/nanum/NanumGothic-Bold.ttf'],
];

function main() {
  rmSync(out, { recursive: true, force: true });
  for (const [src, dst, only] of VENDOR_FILES) {
    const from = join(nm, src);
    if (!existsSync(from)) {
      console.error(`vendor: missing ${src} (run npm ci first)`);
      process.exit(1);
    }
    mkdirSync(dirname(join(out, dst)), { recursive: true });
    const filter = only ? (f) => statSync(f).isDirectory() || only.test(f) : undefined;
    cpSync(from, join(out, dst), { recursive: true, filter });
  }
  for (const [from, dst] of SYSTEM_FILES) {
    if (!existsSync(from)) {
      console.error(`vendor: missing ${from} (install the package that provides it)`);
      process.exit(1);
    }
    mkdirSync(dirname(join(out, dst)), { recursive: true });
    cpSync(from, join(out, dst));
  }
  writeFileSync(join(out, '.stamp'), new Date(0).toISOString());
}

if (import.meta.url === `file://${process.argv[1]}`) main();
