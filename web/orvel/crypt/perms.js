// The six permissions of a PDF's Standard security handler, by the names
// the page gives them, and what each one allows in the words of the
// messages that say a document does not allow it. No imports: the notice
// on opening a restricted file reads them too.
export const PERM_KEYS = ['print', 'modify', 'copy', 'annotate', 'forms', 'assemble'];

export const PERM_TEXT = {
  print: 'printing',
  modify: 'changing the document',
  copy: 'copying its text and pictures',
  annotate: 'adding comments or signatures',
  forms: 'filling in forms',
  assemble: 'inserting, deleting or rotating pages',
};
