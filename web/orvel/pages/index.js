// Page operations install themselves: the hooks other parts call (moving
// a thumbnail, inserting opened files) and their menu commands.
import { provide } from '../doc/hooks.js';
import { defineCommand } from '../app/commands.js';
import { rotate, del, reorderMove, move, insertBlank, insertFiles, mergeFiles, insertCommand, appendCommand } from './ops.js';
import { structural } from './structural.js';
import { extract, splitDoc, exportPageImages } from './output.js';
import { crop, removeCrop } from './crop.js';
import { openRange, openCrop, openSplit, openPageImages } from './dialogs.js';
import { parseRange } from './range.js';
import { finalizeDeco, hasDeco, setDecoration, decoState, openWatermark, openNumbers, openHeaderFooter } from '../deco/index.js';
import { setHistoryByteLimit } from '../app/history.js';

provide('reorderMove', reorderMove);
provide('insertFiles', insertFiles);

const commands = {
  merge: () => appendCommand(),
  pageImages: () => openPageImages(),
  range: () => openRange(),
  rotate: () => rotate(90),
  rotateL: () => rotate(-90),
  up: () => move(-1),
  down: () => move(1),
  blank: () => insertBlank(),
  insert: () => insertCommand(),
  extract: () => extract(),
  split: () => openSplit(),
  delete: () => del(),
  crop: () => openCrop(),
};
for (const [id, fn] of Object.entries(commands)) defineCommand(id, fn);

if (window.__orvelWantTest) {
  window.__orvelPages = {
    rotate, del, reorderMove, move, insertBlank, insertFiles, mergeFiles, structural, extract, splitDoc,
    exportPageImages, crop, removeCrop, openRange, openCrop, openSplit, openPageImages, parseRange,
    setDecoration, decoState, finalizeDeco, hasDeco, openWatermark, openNumbers, openHeaderFooter, setHistoryByteLimit,
  };
}
