// The sheets of a print set: one picture per page, drawn at dpi / 72 on
// white. With turning on, a page noticeably wider than tall (more than
// 1.02 × its height, as shown) is turned a quarter clockwise so it fills
// a portrait sheet.

export const PRINT_DPI = 200;

export function turnsOnSheet(width, height, turn) {
  return !!turn && width > 1.02 * height;
}

// Picture size in pixels of a page shown as width × height points.
export function sheetPixels(width, height, dpi, turn) {
  const s = dpi / 72;
  const turned = turnsOnSheet(width, height, turn);
  const w = Math.max(1, Math.round((turned ? height : width) * s));
  const h = Math.max(1, Math.round((turned ? width : height) * s));
  return { width: w, height: h, turned };
}

export function preparingMessage(count) {
  return 'Preparing ' + count + (count === 1 ? ' page' : ' pages') + ' for printing…';
}
