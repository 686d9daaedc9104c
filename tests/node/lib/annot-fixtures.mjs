// PDFs with comments for the annotation tests, made at test time with
// pikepdf and qpdf from files in the shared corpus.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const corpus = (rel) => fileURLToPath(new URL('../../../../shared/corpus/' + rel, import.meta.url));
export const WEB = fileURLToPath(new URL('../../../web/', import.meta.url));
// pikepdf and fontTools come with Debian's python3, not a pyenv shim.
export const PYTHON = '/usr/bin/python3';

export function tempDir() {
  const dir = mkdtempSync(join(tmpdir(), 'orvel-annot-'));
  return { dir, path: (name) => join(dir, name), remove: () => rmSync(dir, { recursive: true, force: true }) };
}

export function py(script, ...args) {
  return execFileSync(PYTHON, ['-c', script, ...args], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

export function run(cmd, ...args) {
  return execFileSync(cmd, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

// qpdf --check: exit 0 means no errors and no warnings.
export function qpdfCheck(file) {
  try { execFileSync('qpdf', ['--check', file], { stdio: 'ignore' }); return true; } catch { return false; }
}

// One page (612 × 792) of the minimal corpus file with comments of all ten
// kinds made the way other programs make them, plus what must stay: a reply
// thread, another program's stamp, a link.
const TEN_KINDS = String.raw`
import sys, pikepdf
from pikepdf import Name, Dictionary, Array, String
pdf = pikepdf.open(sys.argv[1])
page = pdf.pages[0]
def A(d):
    return pdf.make_indirect(Dictionary(Type=Name.Annot, **d))
popup = A(dict(Subtype=Name.Popup, Rect=[300, 600, 450, 700], Open=False))
note = A(dict(Subtype=Name.Text, Rect=[300, 700, 320, 720], C=[1, 0.8, 0.3], Contents=String('note text'),
              T=String('<img src=x onerror="window.__pwned=1">Kim'), Name=Name.Key, NM=String('nm-note'), F=4, Popup=popup))
popup.Parent = note
root = A(dict(Subtype=Name.Text, Rect=[400, 700, 420, 720], Contents=String('thread root'), NM=String('nm-root')))
reply = A(dict(Subtype=Name.Text, Rect=[420, 700, 440, 720], Contents=String('reply'), IRT=root, NM=String('nm-reply')))
annots = [
  A(dict(Subtype=Name.Highlight, Rect=[100, 600, 200, 620], QuadPoints=[100, 620, 200, 620, 100, 600, 200, 600],
         C=[1, 1, 0], CA=0.5, T=String('Lee'), NM=String('nm-hl'), Subj=String('Highlight'),
         CreationDate=String('D:20200102030405Z'), Contents=String('remark'), F=6)),
  A(dict(Subtype=Name.Underline, Rect=[100, 560, 200, 580], QuadPoints=[100, 580, 200, 580, 100, 560, 200, 560], C=[0, 0, 1], NM=String('nm-ul'), F=0)),
  A(dict(Subtype=Name.StrikeOut, Rect=[100, 520, 200, 540], C=[1, 0, 0], NM=String('nm-so'))),
  A(dict(Subtype=Name.Ink, Rect=[50, 400, 250, 500], InkList=[[60, 410, 120, 490, 240, 420]], C=[0, 0.5, 0], BS=Dictionary(W=2), NM=String('nm-ink'))),
  A(dict(Subtype=Name.FreeText, Rect=[300, 400, 500, 450], DA=String('0 0 1 rg /Helv Tf'), Contents=String('free text'),
         Q=1, RC=String('<body><p>free text</p></body>'), NM=String('nm-ft'))),
  note, popup, root, reply,
  A(dict(Subtype=Name.Square, Rect=[50, 250, 150, 350], C=[1, 0, 0], IC=[0.9, 0.9, 1], BS=Dictionary(W=4), RD=[3, 3, 3, 3],
         BE=Dictionary(S=Name.C, I=1), NM=String('nm-sq'))),
  A(dict(Subtype=Name.Circle, Rect=[200, 250, 300, 350], C=[0, 0, 1], BS=Dictionary(W=2), NM=String('nm-ci'))),
  A(dict(Subtype=Name.Line, Rect=[300, 250, 500, 350], L=[310, 260, 490, 340], LE=[Name.Circle, Name.OpenArrow], C=[0, 0, 0], NM=String('nm-li'))),
  A(dict(Subtype=Name.Stamp, Rect=[50, 100, 200, 150], OrvelLabel=String('APPROVED'), C=[0.1, 0.5, 0.3], NM=String('nm-st'))),
  A(dict(Subtype=Name.Stamp, Rect=[300, 100, 450, 150], Name=Name.Approved, NM=String('nm-foreign'))),
  A(dict(Subtype=Name.Link, Rect=[0, 0, 50, 50], NM=String('nm-link'))),
]
page.Annots = pdf.make_indirect(Array(annots))
pdf.save(sys.argv[2])
`;

export function tenKinds(out) {
  py(TEN_KINDS, corpus('pdf/qpdf__minimal.pdf'), out);
  return readFileSync(out);
}

// Every annotation of a file: [{page, subtype, NM, F, ...entries as JSON}].
const LIST = String.raw`
import sys, json, pikepdf
pdf = pikepdf.open(sys.argv[1])
out = []
def val(v):
    if isinstance(v, pikepdf.Name): return str(v)
    if isinstance(v, pikepdf.String): return str(v)
    if isinstance(v, pikepdf.Array): return [val(x) for x in v]
    if isinstance(v, pikepdf.Dictionary): return {k: val(v[k]) for k in v.keys() if k not in ('/Parent', '/P', '/Popup', '/IRT', '/AP')}
    try: return float(v)
    except Exception: return str(v)
for i, page in enumerate(pdf.pages):
    for a in page.get('/Annots', []):
        d = {k: val(a[k]) for k in a.keys() if k not in ('/Parent', '/P', '/Popup', '/IRT', '/AP')}
        d['page'] = i
        d['hasAP'] = '/AP' in a
        d['hasIRT'] = '/IRT' in a
        out.append(d)
print(json.dumps(out))
`;

export function listAnnots(file) {
  return JSON.parse(py(LIST, file));
}
