// What the HWP reader worked round in a document, said once it shows: the
// editor names note keys (its engine's readerNotes), this words them. The
// Korean is the translation layer's (i18n/ko-patterns.js).
export const HWP_NOTES = {
  pictures: 'pictures missing from the file are left out',
  pictureFrames: 'some pictures are shown as empty frames',
  objects: 'some drawing objects are shown as empty frames',
  charts: 'charts are shown as empty frames',
  embedded: 'embedded objects of other programs are shown as empty frames',
  tables: 'tables nested too deeply are not shown',
  repaired: 'damaged parts are read as far as possible',
};

// The message for a document opened with these note keys (unknown keys
// are not said), or '' when there is nothing to say.
export function openedNote(name, keys) {
  const said = [];
  for (const k of Array.isArray(keys) ? keys : []) {
    const text = Object.hasOwn(HWP_NOTES, k) ? HWP_NOTES[k] : '';
    if (text && !said.includes(text)) said.push(text);
  }
  return said.length ? 'Opened ' + name + ' · ' + said.join(', ') : '';
}
