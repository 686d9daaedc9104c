// Decorations install themselves: page numbers, headers/footers and
// watermarks become page content on the way out, the Save dialog learns
// whether a document carries any, and their dialogs are menu commands.
import { provide } from '../doc/hooks.js';
import { defineCommand } from '../app/commands.js';
import { finalizeDeco, hasDeco, setDecoration, decoState } from './apply.js';
import { openWatermark, openNumbers, openHeaderFooter } from './dialogs.js';

provide('finalizeDeco', finalizeDeco);
provide('hasDeco', hasDeco);

defineCommand('numbers', () => openNumbers());
defineCommand('watermark', () => openWatermark());
defineCommand('headerFooter', () => openHeaderFooter());

// For the page tests' handle on page operations (pages/index.js).
export { finalizeDeco, hasDeco, setDecoration, decoState, openWatermark, openNumbers, openHeaderFooter };
