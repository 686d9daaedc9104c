// Names and one-line texts derived from the document record.

// The name without a final ".pdf" (any case), or "document" when that
// leaves nothing.
export function baseName(name) {
  const b = String(name || '').replace(/\.pdf$/i, '');
  return b || 'document';
}

export function pdfTitle(name) {
  const n = String(name || '');
  return /\.pdf$/i.test(n) ? n : n + '.pdf';
}

export function windowTitle(title, dirty) {
  if (!title) return 'Orvel';
  return (dirty ? '● ' : '') + title + ' — Orvel';
}

// The details line under the document name: page count, selection and
// protection.
export function docLine(st) {
  let s = st.numPages + (st.numPages === 1 ? ' page' : ' pages');
  if (st.selected && st.selected.size) s += '  ·  ' + st.selected.size + ' selected';
  if (st.crypt) s += '  ·  🔒' + (st.perms ? ' restricted' : ' protected');
  if (st.mip) s += '  ·  🔒 ' + (st.mip.label || 'Microsoft Purview') + (st.mip.restricted ? ' (restricted)' : '');
  return s;
}

// What the shell is told about this tab. `dirty` is the caller's isDirty().
export function docReport(st, dirty) {
  let doc;
  let isDirty;
  let title;
  if (st.hwp) {
    doc = true;
    isDirty = !!(st.hwp.dirty || st.hwp.keepDirty);
    title = st.hwp.name || '';
  } else {
    doc = !!st.bytes && !st.sample;
    isDirty = !!st.bytes && dirty;
    title = doc ? pdfTitle(st.name) : '';
  }
  return {
    doc, dirty: isDirty, title,
    windowTitle: windowTitle(title, isDirty),
    name: (st.mip && !st.hwp ? '🔒 ' : '') + title,
  };
}
