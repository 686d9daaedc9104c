// Which files open in this tab and which go to new tabs. Each PDF, HWP,
// Office or protected file is a document of its own; all pictures together
// make one.
import { isImageFile } from '../files/kinds.js';

// Groups in the order the files came; the pictures' group sits where the
// first picture was.
export function fileGroups(files) {
  const groups = [];
  let pictures = null;
  for (const f of files) {
    if (isImageFile(f)) {
      if (!pictures) { pictures = []; groups.push(pictures); }
      pictures.push(f);
    } else {
      groups.push([f]);
    }
  }
  return groups;
}

// {here, elsewhere}: the group this tab opens itself (null when it keeps
// its document) and the groups for new tabs; null when every file opens
// here as usual.
export function planTabs(files, { hasDoc, here, slidesOpen }) {
  if (here || !files.length) return null;
  if (slidesOpen && files.every(isImageFile)) return null;
  const groups = fileGroups(files);
  if (!groups.length || (groups.length === 1 && !hasDoc)) return null;
  return hasDoc ? { here: null, elsewhere: groups } : { here: groups[0], elsewhere: groups.slice(1) };
}
