// Page operations and decorations install themselves: the hooks other
// parts call (moving a thumbnail, inserting opened files, decorations on
// the way out). Their commands are menu items.
import { provide } from '../doc/hooks.js';
import { rotate, del, reorderMove, move, insertBlank, insertFiles, mergeFiles } from './ops.js';
import { structural } from './structural.js';
import { extract, splitDoc, exportPageImages } from './output.js';
import { crop, removeCrop } from './crop.js';
import { openRange, openCrop, openSplit, openPageImages } from './dialogs.js';
import { parseRange } from './range.js';
import { finalizeDeco, hasDeco, setDecoration, decoState } from '../deco/apply.js';
import { openWatermark, openNumbers, openHeaderFooter } from '../deco/dialogs.js';
import { setHistoryByteLimit } from '../app/history.js';

provide('reorderMove', reorderMove);
provide('insertFiles', insertFiles);
provide('finalizeDeco', finalizeDeco);
provide('hasDeco', hasDeco);

if (window.__orvelWantTest) {
  window.__orvelPages = {
    rotate, del, reorderMove, move, insertBlank, insertFiles, mergeFiles, structural, extract, splitDoc,
    exportPageImages, crop, removeCrop, openRange, openCrop, openSplit, openPageImages, parseRange,
    setDecoration, decoState, finalizeDeco, hasDeco, openWatermark, openNumbers, openHeaderFooter, setHistoryByteLimit,
  };
}
