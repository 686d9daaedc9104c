# The text of an HWP or HWPX document as the file stores it, read without
# the editor: for HWPX every <hp:t> of Contents/section*.xml (less tracked
# deletions, which the page does not show), for HWP 5 the
# PARA_TEXT records (tag 67) of every BodyText/Section* stream. Prints one
# JSON object {path: text} for the files given (with --lines: their stored
# line layout, see below).
import json, sys, zlib, zipfile, re, struct

def hwpx_text(path):
    import xml.etree.ElementTree as ET
    out = []
    with zipfile.ZipFile(path) as z:
        names = sorted(n for n in z.namelist() if re.match(r'Contents/section\d+\.xml$', n))
        for n in names:
            root = ET.fromstring(z.read(n))
            # Every paragraph, nested ones too, with its own runs only.
            for p in root.iter():
                if local(p.tag) == 'p':
                    out.append(laid_text(hwpx_units(p), [int(s.get('textpos', 0)) for la in p if local(la.tag) == 'linesegarray' for s in la]))
            out.append('\n')
    return ' '.join(out)

# Placeholders among a paragraph's stored positions.
CTRL = '\x00ctrl'
DEL = '\x00del'

def laid_text(units, starts):
    """A paragraph's text with a space where each stored line starts: a word
    the author's layout breaks over two lines is two words on the page."""
    cut = set(starts)
    s = []
    for i, c in enumerate(units):
        if i in cut and i > 0: s.append(' ')
        if c != CTRL and c != DEL: s.append(c)
    return ''.join(s)

def records(data):
    i = 0
    while i + 4 <= len(data):
        h = struct.unpack_from('<I', data, i)[0]
        tag, size = h & 0x3ff, (h >> 20) & 0xfff
        i += 4
        if size == 0xfff:
            size = struct.unpack_from('<I', data, i)[0]; i += 4
        yield tag, data[i:i + size]
        i += size

# Control characters of PARA_TEXT: 'char' controls take one code unit, the
# others (inline and extended) eight; tabs, breaks and the special spaces
# part words.
CHAR_CTRL = {0, 10, 13, 24, 25, 26, 27, 28, 29, 30, 31}

def hwp_text(path):
    import olefile
    ole = olefile.OleFileIO(path)
    hdr = ole.openstream('FileHeader').read()
    flags = struct.unpack_from('<I', hdr, 36)[0]
    compressed = flags & 1
    out = []
    secs = sorted((e for e in ole.listdir() if len(e) == 2 and e[0] == 'BodyText' and e[1].startswith('Section')),
                  key=lambda e: int(e[1][7:] or 0))
    for e in secs:
        data = ole.openstream(e).read()
        if compressed:
            data = zlib.decompress(data, -15)
        # A paragraph's text waits for its line segments, which follow it.
        units = None
        for tag, body in records(data):
            if tag in (66, 67, 69) and units is not None and tag != 69:
                out.append(laid_text(units, [])); units = None
            if tag == 67:
                units = hwp5_units(body)
            elif tag == 69 and units is not None:
                out.append(laid_text(units, [struct.unpack_from('<I', body, k * 36)[0] for k in range(len(body) // 36)]))
                units = None
        if units is not None:
            out.append(laid_text(units, []))
        out.append('\n')
    return ' '.join(out)

# --- Stored layout: the line segments of the body text -----------------
# `--lines` prints per file {"pages": n, "lines": [[page, baseline, word]]}:
# every body line's page in the author's layout, its baseline in HWPUNIT
# from the paper's top (body top + vertpos + baseline) and the first word
# at its textpos. A page (or newspaper column) starts where a line's
# vertpos does not go down the page from the line before, at a paragraph
# flagged page/column break, and at each section.

def first_word(units, pos, end):
    """First word of a paragraph's code units in [pos, end) (controls take
    the positions they are stored with)."""
    s = []
    i = pos
    end = min(end, len(units))
    while i < end and len(s) < 200:
        c = units[i]
        if c == DEL:
            i += 1; continue
        if c == CTRL:
            if s: break
            i += 1; continue
        if c.isspace():
            if s: break
        else:
            s.append(c)
        i += 1
    return ''.join(s)

def hwp5_units(b):
    units = []
    u = struct.unpack_from('<%dH' % (len(b) // 2), b)
    i = 0
    while i < len(u):
        c = u[i]
        if c < 32:
            n = 1 if c in CHAR_CTRL else 8
            units.extend([' ' if c in (9, 10, 13, 24, 25, 30, 31) else CTRL] * n)
            i += n
            continue
        if 0xd800 <= c < 0xdc00 and i + 1 < len(u):
            units.extend([chr(0x10000 + ((c - 0xd800) << 10) + (u[i + 1] - 0xdc00)), DEL])
            i += 2
            continue
        units.append(chr(c)); i += 1
    return units

class Pager:
    """Pages of the stored layout, line by line. A multi-column break
    starts a new column area below the one before on the same page: the
    area's lines count their vertpos from its top."""
    def __init__(self):
        self.page = -1; self.lines = []
    def section(self, cols, height):
        self.page += 1; self.col = 0; self.cols = max(1, cols); self.prev = None
        self.area = 0; self.bottom = 0; self.height = height
    def column(self):
        self.col += 1
        if self.col >= self.cols:
            self.page += 1; self.col = 0; self.area = 0; self.bottom = 0
    def para(self, page_break, column_break, area_break, cols):
        if self.prev is not None:
            if page_break:
                self.page += 1; self.col = 0; self.prev = None; self.area = 0; self.bottom = 0
            elif column_break:
                self.column(); self.prev = None
            elif area_break:
                self.col = 0; self.prev = None; self.area = self.bottom
        if cols: self.cols = max(1, cols)
    def line(self, vertpos, vertsize, spacing, horzpos, top, baseline, word):
        if self.prev is not None and (vertpos < self.prev[0] or (vertpos == self.prev[0] and horzpos <= self.prev[1])):
            self.column()
        if self.prev is None and self.area:
            if vertpos >= self.area:
                self.area = 0  # stored from the page's top after all
            elif self.area + vertpos + vertsize > self.height:
                self.page += 1; self.area = 0  # the page before is full
        self.prev = (vertpos, horzpos)
        y = self.area + vertpos
        self.bottom = max(self.bottom, y + vertsize + spacing)
        # A line stored without a baseline is not judged.
        self.lines.append([self.page, top + y + baseline, word if baseline > 0 else ''])

def hwp_lines(path):
    import olefile
    ole = olefile.OleFileIO(path)
    hdr = ole.openstream('FileHeader').read()
    compressed = struct.unpack_from('<I', hdr, 36)[0] & 1
    secs = sorted((e for e in ole.listdir() if len(e) == 2 and e[0] == 'BodyText' and e[1].startswith('Section')),
                  key=lambda e: int(e[1][7:] or 0))
    pg = Pager()
    for e in secs:
        data = ole.openstream(e).read()
        if compressed:
            data = zlib.decompress(data, -15)
        recs = list(records_levels(data))
        # Body top from the section's page definition; column count from
        # the column definitions met on the way.
        top = 0; height = 1 << 30
        for tag, level, body in recs:
            if tag == 73 and len(body) >= 40:
                m = struct.unpack_from('<10I', body, 0)
                top = m[4] + m[6]
                height = (min(m[0], m[1]) if m[9] & 1 else m[1]) - m[4] - m[5] - m[6] - m[7]
                break
        pg.section(1, height)
        # Body paragraphs with their text, line segments and the column
        # count a column definition among their controls sets.
        # A table the author's program carried over pages shows it in its
        # cells: a cell line above the one before it starts the next page
        # (unless the cell sets columns of its own).
        paras = []
        in_table = False; cell_prev = None; cell_breaks = 0; cell_cols = False
        for tag, level, body in recs:
            if tag == 66 and level == 0:
                paras.append({'breaks': body[11] if len(body) > 11 else 0, 'units': [], 'segs': b'', 'cols': 0, 'carried': 0})
                in_table = False
            elif paras and level == 1:
                if tag == 67: paras[-1]['units'] = hwp5_units(body)
                elif tag == 69: paras[-1]['segs'] = body
                elif tag == 71 and body[:4] == b'dloc' and len(body) >= 6:
                    paras[-1]['cols'] = max(1, (struct.unpack_from('<H', body, 4)[0] >> 2) & 0xff)
                if tag == 71:
                    in_table = body[:4] == b' lbt'; cell_prev = None; cell_breaks = 0; cell_cols = False
            elif paras and in_table and level == 2 and tag == 72:
                cell_prev = None; cell_breaks = 0; cell_cols = False
            elif paras and in_table and level == 3 and tag == 69:
                for k in range(len(body) // 36):
                    v = struct.unpack_from('<i', body, k * 36 + 4)[0]
                    if cell_prev is not None and v < cell_prev and not cell_cols:
                        cell_breaks += 1
                        paras[-1]['carried'] = max(paras[-1]['carried'], cell_breaks)
                    cell_prev = v
            elif paras and in_table and level == 3 and tag == 71 and body[:4] == b'dloc':
                cell_cols = True
        pending = 0
        for para in paras:
            b = para['breaks']
            pg.para(b & 4, b & 8, b & 2, para['cols'])
            if pending and para['segs']:
                # The lines after a carried table are on its last page.
                pg.page += pending; pending = 0; pg.prev = None
            body = para['segs']
            segs = [struct.unpack_from('<IiiiiiiiI', body, k * 36) for k in range(len(body) // 36)]
            for k, v in enumerate(segs):
                end = segs[k + 1][0] if k + 1 < len(segs) else 1 << 30
                pg.line(v[1], v[2], v[5], v[6], top, v[4], first_word(para['units'], v[0], end))
            pending = max(pending, para['carried'])
        pg.page += pending
    return {'pages': pg.page + 1, 'lines': pg.lines}

def records_levels(data):
    i = 0
    while i + 4 <= len(data):
        h = struct.unpack_from('<I', data, i)[0]
        tag, level, size = h & 0x3ff, (h >> 10) & 0x3ff, (h >> 20) & 0xfff
        i += 4
        if size == 0xfff:
            size = struct.unpack_from('<I', data, i)[0]; i += 4
        yield tag, level, data[i:i + size]
        i += size

# Positions an HWPX paragraph's content takes, as HWP 5 stores them: a
# character one, a line break and the one-character spaces one, a tab and
# every control or object eight; markers of ranges none.
ONE = {'lineBreak', 'nbSpace', 'fwSpace', 'hyphen'}
NONE = {'markpenBegin', 'markpenEnd', 'insertBegin', 'insertEnd', 'deleteBegin', 'deleteEnd', 'titleMark'}

def local(tag):
    return tag.rsplit('}', 1)[-1]

def hwpx_units(p):
    """The paragraph's own content as stored positions: characters, ' ' for
    tabs and breaks, CTRL for controls and objects, DEL for characters of
    tracked deletions (hidden, yet they keep their positions)."""
    units = []
    deleting = [False]
    def text(t):
        if t: units.extend([DEL] * len(t) if deleting[0] else t)
    for run in p:
        if local(run.tag) != 'run': continue
        for el in run:
            name = local(el.tag)
            if name == 't':
                text(el.text)
                for c in el:
                    n = local(c.tag)
                    if n == 'tab': units.extend([' '] * 8)
                    elif n in ONE: units.append(' ' if n == 'lineBreak' else '\u00a0')
                    elif n == 'deleteBegin': deleting[0] = True
                    elif n == 'deleteEnd': deleting[0] = False
                    elif n not in NONE: units.extend([CTRL] * 8)
                    text(c.tail)
            elif name == 'ctrl':
                units.extend([CTRL] * (8 * len(list(el))))
            else:
                units.extend([CTRL] * 8)
    return units

def hwpx_lines(path):
    import xml.etree.ElementTree as ET
    pg = Pager()
    with zipfile.ZipFile(path) as z:
        names = sorted((n for n in z.namelist() if re.match(r'Contents/section\d+\.xml$', n)), key=lambda n: int(re.findall(r'\d+', n)[0]))
        for n in names:
            root = ET.fromstring(z.read(n))
            top = 0; height = 1 << 30
            for m in root.iter():
                if local(m.tag) == 'pagePr' and m.get('height'):
                    height = int(m.get('height'))
                    if m.get('landscape') == 'NARROWLY': height = min(height, int(m.get('width', height)))
                if local(m.tag) == 'margin' and m.get('header') is not None:
                    g = lambda k: int(m.get(k, 0))
                    top = g('top') + g('header')
                    height -= top + g('bottom') + g('footer')
                    break
            pg.section(1, height)
            for p in root:
                if local(p.tag) != 'p': continue
                cols = 0
                for c in p.iter():
                    if local(c.tag) == 'colPr' and c.get('colCount'):
                        cols = max(1, int(c.get('colCount')))
                # A column definition after the first paragraph opens a new column area.
                pg.para(p.get('pageBreak') == '1', p.get('columnBreak') == '1', cols > 0, cols)
                units = None
                for la in p:
                    if local(la.tag) != 'linesegarray': continue
                    units = hwpx_units(p)
                    segs = list(la)
                    for k, s in enumerate(segs):
                        g = lambda n: int(s.get(n, 0))
                        end = int(segs[k + 1].get('textpos', 0)) if k + 1 < len(segs) else 1 << 30
                        pg.line(g('vertpos'), g('vertsize'), g('spacing'), g('horzpos'), top, g('baseline'), first_word(units, g('textpos'), end))
    return {'pages': pg.page + 1, 'lines': pg.lines}

lines = sys.argv[1:2] == ['--lines']
res = {}
for p in sys.argv[2 if lines else 1:]:
    try:
        if lines:
            res[p] = hwpx_lines(p) if p.lower().endswith('.hwpx') else hwp_lines(p)
        else:
            res[p] = hwpx_text(p) if p.lower().endswith('.hwpx') else hwp_text(p)
    except Exception as e:
        res[p] = None
print(json.dumps(res, ensure_ascii=False))
