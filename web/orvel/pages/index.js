// Page operations and decorations install themselves: the hooks other
// parts call (moving a thumbnail, inserting opened files, decorations on
// the way out) and the Pages menu.
import { provide } from '../doc/hooks.js';
import { rotate, del, reorderMove, move, insertBlank, insertFiles, mergeFiles, insertCommand, appendCommand } from './ops.js';
import { structural } from './structural.js';
import { extract, splitDoc, exportPageImages } from './output.js';
import { crop, removeCrop } from './crop.js';
import { openRange, openCrop, openSplit, openPageImages } from './dialogs.js';
import { parseRange } from './range.js';
import { buildPagesMenu } from './toolbar.js';
import { finalizeDeco, hasDeco, setDecoration, decoState } from '../deco/apply.js';
import { openWatermark, openNumbers, openHeaderFooter } from '../deco/dialogs.js';
import { setHistoryByteLimit, wireUndoKey } from '../app/history.js';

provide('reorderMove', reorderMove);
provide('insertFiles', insertFiles);
provide('finalizeDeco', finalizeDeco);
provide('hasDeco', hasDeco);
wireUndoKey();

buildPagesMenu([
  ['Rotate right', () => rotate(90)], ['Rotate left', () => rotate(-90)], ['Delete pages…', del],
  ['Move up', () => move(-1)], ['Move down', () => move(1)], null,
  ['Insert blank page', insertBlank], ['Insert files…', insertCommand], ['Append files…', appendCommand], null,
  ['Select pages…', openRange], ['Extract', extract], ['Split…', openSplit], ['Crop…', openCrop],
  ['Export as pictures…', openPageImages], null,
  ['Watermark…', openWatermark], ['Page numbers…', openNumbers], ['Header & footer / Bates…', openHeaderFooter],
]);

if (window.__orvelWantTest) {
  window.__orvelPages = {
    rotate, del, reorderMove, move, insertBlank, insertFiles, mergeFiles, structural, extract, splitDoc,
    exportPageImages, crop, removeCrop, openRange, openCrop, openSplit, openPageImages, parseRange,
    setDecoration, decoState, finalizeDeco, hasDeco, openWatermark, openNumbers, openHeaderFooter, setHistoryByteLimit,
  };
}
