// Real HWPX and HWP documents with parts taken out, which the readers open
// with warnings: pictures whose data is gone, a package without its
// mimetype entry.
import { readFileSync } from 'node:fs';
import JSZip from 'jszip';
import { readCfb, writeCfb } from '../../../rhwp/engine/shared/cfb.js';

const CORPUS = new URL('../../../../shared/corpus/', import.meta.url);
export const corpusFile = (path) => readFileSync(new URL(path, CORPUS));

async function hwpxLacking(name, drop) {
  const zip = await JSZip.loadAsync(corpusFile('hwpx/' + name));
  for (const path of Object.keys(zip.files)) if (drop(path)) zip.remove(path);
  return zip.generateAsync({ type: 'uint8array' });
}

// One picture, its data (BinData/image1.jpg) left out.
export const hwpxWithoutPicture = () => hwpxLacking('hwpxlib__SimplePicture.hwpx', (p) => p.startsWith('BinData/'));
// The same, and no mimetype entry either (the package is read by its parts).
export const hwpxWithoutPictureOrMimetype = () => hwpxLacking('hwpxlib__SimplePicture.hwpx', (p) => p.startsWith('BinData/') || p === 'mimetype');

// An HWP 5.0 document whose picture streams are left out.
export function hwpWithoutPictures() {
  const cfb = readCfb(corpusFile('hwp/pyhwp__sample-5017-pics.hwp'));
  const streams = cfb.paths.filter((p) => !p.startsWith('BinData/')).map((path) => ({ path, bytes: cfb.get(path) }))
    .filter((s) => s.bytes); // storages have no bytes
  return writeCfb(streams);
}
