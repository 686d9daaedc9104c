// The print set: the sheets the page prints, and nothing else. It exists
// only while printing; print.css hides everything else on paper and the
// set itself on screen.

let current = null; // {box, urls}

export function removePrintSet() {
  if (!current) return;
  current.box.remove();
  for (const u of current.urls) URL.revokeObjectURL(u);
  current = null;
}

// Adds one sheet per picture (a Blob) and waits until every picture is
// decoded, so the printout never catches a blank sheet.
export async function showPrintSet(pictures) {
  removePrintSet();
  const box = document.createElement('div');
  box.id = 'printSet';
  box.className = 'notr';
  const urls = [];
  const imgs = [];
  for (const blob of pictures) {
    const sheet = document.createElement('div');
    sheet.className = 'print-sheet';
    const img = document.createElement('img');
    const url = URL.createObjectURL(blob);
    urls.push(url);
    img.src = url;
    img.alt = '';
    sheet.append(img);
    box.append(sheet);
    imgs.push(img);
  }
  current = { box, urls };
  document.body.append(box);
  await Promise.all(imgs.map((img) => img.decode()));
  return box;
}

export const printSetShown = () => !!current;
