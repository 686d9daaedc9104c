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
        return self.page, top + y

def hwp_lines(path):
    import olefile
    ole = olefile.OleFileIO(path)
    hdr = ole.openstream('FileHeader').read()
    compressed = struct.unpack_from('<I', hdr, 36)[0] & 1
    secs = sorted((e for e in ole.listdir() if len(e) == 2 and e[0] == 'BodyText' and e[1].startswith('Section')),
                  key=lambda e: int(e[1][7:] or 0))
    pg = Pager()
    cells = []
    for e in secs:
        data = ole.openstream(e).read()
        if compressed:
            data = zlib.decompress(data, -15)
        recs = list(records_levels(data))
        # Body top from the section's page definition; column count from
        # the column definitions met on the way.
        top = 0; height = paper = 1 << 30
        for tag, level, body in recs:
            if tag == 73 and len(body) >= 40:
                m = struct.unpack_from('<10I', body, 0)
                top = m[4] + m[6]
                paper = min(m[0], m[1]) if m[9] & 1 else m[1]
                height = paper - m[4] - m[5] - m[6] - m[7]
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
        tree = [hwp5_para(k) for k in rec_tree(recs)['kids'] if k['tag'] == 66]
        ctx = {'body_top': top, 'body_h': height, 'paper_h': paper}
        flow = None
        pending = 0
        for para, node in zip(paras, tree):
            b = para['breaks']
            pg.para(b & 4, b & 8, b & 2, para['cols'])
            if pending and para['segs']:
                # The lines after a carried table are on its last page.
                pg.page += pending; pending = 0; pg.prev = None
            body = para['segs']
            segs = [struct.unpack_from('<IiiiiiiiI', body, k * 36) for k in range(len(body) // 36)]
            placed = []
            for k, v in enumerate(segs):
                end = segs[k + 1][0] if k + 1 < len(segs) else 1 << 30
                placed.append(pg.line(v[1], v[2], v[5], v[6], top, v[4], first_word(para['units'], v[0], end)))
            place_objects(node, placed, ctx, cells, 0, flow)
            if placed: flow = (placed[-1][0], placed[-1][1] + segs[-1][2] + segs[-1][5])
            pending = max(pending, para['carried'])
        pg.page += pending
    return {'pages': pg.page + 1, 'lines': pg.lines, 'cells': cells}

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
    cells = []
    with zipfile.ZipFile(path) as z:
        names = sorted((n for n in z.namelist() if re.match(r'Contents/section\d+\.xml$', n)), key=lambda n: int(re.findall(r'\d+', n)[0]))
        for n in names:
            root = ET.fromstring(z.read(n))
            top = 0; height = 1 << 30
            for m in root.iter():
                if local(m.tag) == 'pagePr' and m.get('height'):
                    height = int(m.get('height'))
                    if m.get('landscape') == 'NARROWLY': height = min(height, int(m.get('width', height)))
                    paper = height
                if local(m.tag) == 'margin' and m.get('header') is not None:
                    g = lambda k: int(m.get(k, 0))
                    top = g('top') + g('header')
                    height -= top + g('bottom') + g('footer')
                    break
            pg.section(1, height)
            flow = None
            for p in root:
                if local(p.tag) != 'p': continue
                cols = 0
                for c in p.iter():
                    if local(c.tag) == 'colPr' and c.get('colCount'):
                        cols = max(1, int(c.get('colCount')))
                # A column definition after the first paragraph opens a new column area.
                pg.para(p.get('pageBreak') == '1', p.get('columnBreak') == '1', cols > 0, cols)
                units = None
                placed = []
                for la in p:
                    if local(la.tag) != 'linesegarray': continue
                    units = hwpx_units(p)
                    segs = list(la)
                    for k, s in enumerate(segs):
                        g = lambda n: int(s.get(n, 0))
                        end = int(segs[k + 1].get('textpos', 0)) if k + 1 < len(segs) else 1 << 30
                        placed.append(pg.line(g('vertpos'), g('vertsize'), g('spacing'), g('horzpos'), top, g('baseline'), first_word(units, g('textpos'), end)))
                place_objects(hwpx_para(p), placed, {'body_top': top, 'body_h': height, 'paper_h': paper}, cells, 0, flow)
                if placed: flow = flow_end(placed, [(0, 0, int(segs[-1].get('vertsize', 0)))], int(segs[-1].get('spacing', 0)))
    return {'pages': pg.page + 1, 'lines': pg.lines, 'cells': cells}

# --- Stored layout: lines inside table cells and text boxes -----------
# The format stores no page position for these lines, only each list's own
# line segments (vertpos from the list's top). The object's place comes
# from its stored geometry: a table or box treated as a character takes
# the top of the line holding its control (plus its outer margin); a
# floating one its vertical offset from the paper, the body area or the
# anchor paragraph's first line (plus the outer margin, as the next
# paragraph's stored vertpos shows: anchor + offset + margin + height +
# margin). A cell's top is the table's top plus the rows above; a row is
# as tall as its cells' stored height or their content (last line's
# vertpos + vertsize) with margins, whichever is more, since the stored
# cell heights of some writers are the minimum the author set. Vertical
# alignment splits what the content leaves of the cell (or box) inside its
# margins. Lists are neutral dicts built by both readers below:
#   para {'units', 'segs': [(textpos, vertpos, vertsize, baseline)], 'objs'}
#   obj  {'pos', 'inline', 'vrel', 'valign', 'voff', 'h', 'out_t', 'kind',
#         table: 'spacing', 'rows', 'cells': [{'row', 'rs', 'h', 'mt', 'mb', 'valign', 'paras'}]
#         box: 'mt', 'mb', 'valign', 'paras'}
# Not judged: caption lines, tables whose rows the stored sizes do not add up to the
# table's height, rows reaching past the body's bottom (carried over
# pages), lists whose lines go back up (split), groups of shapes, and
# objects floating with alignments other than top inside a paragraph.

MAX_DEPTH = 32
VALIGN = ['TOP', 'CENTER', 'BOTTOM']

def content_height(paras):
    h = 0
    for p in paras:
        for s in p['segs']: h = max(h, s[1] + s[2])
    return h

def split_list(paras):
    prev = -1
    for p in paras:
        for s in p['segs']:
            if s[1] < prev: return True
            prev = s[1]
    return False

def align_off(valign, room, content):
    if valign == 'CENTER': return max(0, room - content) / 2
    if valign == 'BOTTOM': return max(0, room - content)
    return 0

def place_list(paras, page, y0, ctx, out, depth):
    if split_list(paras): return
    flow = (page, y0)
    inner = dict(ctx, list_top=y0)
    for p in paras:
        placed = []
        segs = p['segs']
        for k, (tp, vp, vs, bl) in enumerate(segs):
            placed.append((page, y0 + vp))
            end = segs[k + 1][0] if k + 1 < len(segs) else 1 << 30
            if bl > 0: out.append([page, round(y0 + vp + bl), first_word(p['units'], tp, end)])
        place_objects(p, placed, inner, out, depth + 1, flow)
        flow = flow_end(placed, segs, 0) or flow

def flow_end(placed, segs, spacing):
    """(page, y) where a paragraph's last placed line and its spacing end."""
    if not placed: return None
    pg, y = placed[-1]
    return pg, y + segs[-1][2] + spacing

def place_objects(para, placed, ctx, out, depth, flow=None):
    """`flow`: (page, y) where the text before the paragraph ended."""
    if depth > MAX_DEPTH or not placed: return
    segs = para['segs']
    for o in para['objs']:
        k = 0
        for i, s in enumerate(segs):
            if s[0] <= o['pos']: k = i
        page, ytop = placed[k]
        h = o['h']
        if o['inline']:
            top = ytop + o['out_t']
        elif o['vrel'] == 'PARA':
            if o['valign'] != 'TOP': continue
            first = next(y for (pg, y) in placed if pg == page)
            top = first + o['voff'] + o['out_t']
            # Text above and below: when the anchor line lies the table's
            # room below where the text before ended, the table took that
            # room and the line went below it.
            if o.get('wrap') == 'TOP_AND_BOTTOM':
                base = flow[1] if flow and flow[0] == page else ctx.get('list_top', ctx['body_top'])
                if first - base >= o['out_t'] + h + o.get('out_b', 0) - 100: top = base + o['voff'] + o['out_t']
        else:
            area_top, area_h = (0, ctx['paper_h']) if o['vrel'] == 'PAPER' else (ctx['body_top'], ctx['body_h'])
            if o['valign'] == 'CENTER': top = area_top + (area_h - h) / 2 + o['voff']
            elif o['valign'] == 'BOTTOM': top = area_top + area_h - h - o['voff']
            else: top = area_top + o['voff'] + o['out_t']
        cap = o.get('caption')
        # A caption above the object pushes it down by its lines and gap
        # (the stored anchor line holds both). The caption's own lines are
        # not judged.
        if cap and cap['side'] == 'TOP': top += content_height(cap['paras']) + cap['gap']
        if o['kind'] == 'box':
            room = h - o['mt'] - o['mb']
            place_list(o['paras'], page, top + o['mt'] + align_off(o['valign_text'], room, content_height(o['paras'])), ctx, out, depth)
            continue
        gap = o['spacing']
        rows = [0] * o['rows']
        cells = [c for c in o['cells'] if 0 <= c['row'] and c['row'] + c['rs'] <= o['rows']]
        for c in sorted(cells, key=lambda c: c['rs']):
            need = max(c['h'], content_height(c['paras']) + c['mt'] + c['mb'])
            have = sum(rows[c['row']:c['row'] + c['rs']]) + gap * (c['rs'] - 1)
            if have < need: rows[c['row'] + c['rs'] - 1] += need - have
        total = sum(rows) + gap * (len(rows) + 1 if gap else 0)
        # A table carried over pages may store a height other than its
        # rows' sum; its rows on the first page are placed all the same.
        if abs(total - h) > 100 and top + total <= ctx['body_top'] + ctx['body_h']: continue
        for c in cells:
            ctop = top + gap * (c['row'] + 1) + sum(rows[:c['row']])
            ch = sum(rows[c['row']:c['row'] + c['rs']]) + gap * (c['rs'] - 1)
            # Rows past the body's bottom are carried to the next page.
            if ctop + ch > ctx['body_top'] + ctx['body_h'] + 100: continue
            room = ch - c['mt'] - c['mb']
            place_list(c['paras'], page, ctop + c['mt'] + align_off(c['valign'], room, content_height(c['paras'])), ctx, out, depth)

def s32(v):
    v = int(v)
    return v - (1 << 32) if v >= 1 << 31 else v

# HWPX lists: a paragraph's objects at the positions hwpx_units gives them.
HWPX_BOXES = {'rect', 'ellipse', 'polygon', 'curve', 'arc'}

def hwpx_para(p, depth=0):
    segs = [(int(s.get('textpos', 0)), int(s.get('vertpos', 0)), int(s.get('vertsize', 0)), int(s.get('baseline', 0)))
            for la in p if local(la.tag) == 'linesegarray' for s in la]
    objs = []
    pos = 0
    for run in p:
        if local(run.tag) != 'run': continue
        for el in run:
            name = local(el.tag)
            if name == 't':
                pos += len(el.text or '')
                for c in el:
                    n = local(c.tag)
                    pos += 8 if n == 'tab' else 1 if n in ONE else 0 if n in NONE or n in ('deleteBegin', 'deleteEnd') else 8
                    pos += len(c.tail or '')
                continue
            if name == 'ctrl':
                pos += 8 * len(list(el)); continue
            if depth < MAX_DEPTH and (name == 'tbl' or name in HWPX_BOXES):
                o = hwpx_object(el, name, pos, depth)
                if o: objs.append(o)
            pos += 8
    return {'units': hwpx_units(p), 'segs': segs, 'objs': objs}

def hwpx_object(el, name, pos, depth):
    kid = {local(c.tag): c for c in el}
    ps, sz = kid.get('pos'), kid.get('sz')
    if ps is None or sz is None: return None
    om = kid.get('outMargin')
    o = {'pos': pos, 'inline': ps.get('treatAsChar') == '1', 'vrel': ps.get('vertRelTo', 'PARA'), 'valign': ps.get('vertAlign', 'TOP'),
         'voff': s32(ps.get('vertOffset', 0)), 'h': int(sz.get('height', 0)), 'out_t': int(om.get('top', 0)) if om is not None else 0,
         'out_b': int(om.get('bottom', 0)) if om is not None else 0, 'wrap': el.get('textWrap')}
    paras_of = lambda sub: [hwpx_para(q, depth + 1) for q in sub if local(q.tag) == 'p']
    cap = kid.get('caption')
    if cap is not None:
        sub = next((c for c in cap if local(c.tag) == 'subList'), None)
        if sub is not None:
            o['caption'] = {'side': cap.get('side', 'BOTTOM'), 'gap': int(cap.get('gap', 0)), 'paras': paras_of(sub)}
    if name == 'tbl':
        im = kid.get('inMargin')
        inm = (int(im.get('top', 0)), int(im.get('bottom', 0))) if im is not None else (0, 0)
        cells = []
        for tr in el:
            if local(tr.tag) != 'tr': continue
            for tc in tr:
                if local(tc.tag) != 'tc': continue
                k = {local(c.tag): c for c in tc}
                sub, addr, span, csz, cm = k.get('subList'), k.get('cellAddr'), k.get('cellSpan'), k.get('cellSz'), k.get('cellMargin')
                if sub is None or addr is None or csz is None: continue
                mt, mb = (int(cm.get('top', 0)), int(cm.get('bottom', 0))) if tc.get('hasMargin') == '1' and cm is not None else inm
                cells.append({'row': int(addr.get('rowAddr', 0)), 'rs': max(1, int(span.get('rowSpan', 1)) if span is not None else 1),
                              'h': int(csz.get('height', 0)), 'mt': mt, 'mb': mb, 'valign': sub.get('vertAlign', 'CENTER'), 'paras': paras_of(sub)})
        o.update(kind='table', spacing=int(el.get('cellSpacing', 0)), rows=int(el.get('rowCnt', 0)), cells=cells)
        return o
    dt = kid.get('drawText')
    if dt is None: return None
    d = {local(c.tag): c for c in dt}
    sub, tm = d.get('subList'), d.get('textMargin')
    if sub is None: return None
    o.update(kind='box', mt=int(tm.get('top', 0)) if tm is not None else 0, mb=int(tm.get('bottom', 0)) if tm is not None else 0,
             valign_text=sub.get('vertAlign', 'TOP'), paras=paras_of(sub))
    return o

# HWP 5 lists from the record tree: a control's list header and the
# paragraphs after it are siblings; a drawing object keeps its text's list
# under its shape component (the list straight under the control is its
# caption).
EXT_CTRL = {1, 2, 3, 11, 12, 14, 15, 16, 17, 18, 21, 22, 23}
REL = ['PAPER', 'PAGE', 'PARA', 'PARA']
WRAP = ['SQUARE', 'TOP_AND_BOTTOM', 'BEHIND_TEXT', 'IN_FRONT_OF_TEXT', None, None, None, None]

def rec_tree(recs):
    root = {'tag': None, 'kids': []}
    stack = [(-1, root)]
    for tag, level, body in recs:
        node = {'tag': tag, 'body': body, 'kids': []}
        while len(stack) > 1 and stack[-1][0] >= level: stack.pop()
        if len(stack) > MAX_DEPTH * 4: continue
        stack[-1][1]['kids'].append(node)
        stack.append((level, node))
    return root

def hwp5_para(node, depth=0):
    kids = node['kids']
    text = next((k['body'] for k in kids if k['tag'] == 67), b'')
    seg = next((k['body'] for k in kids if k['tag'] == 69), b'')
    segs = [struct.unpack_from('<IiiiiiiiI', seg, k * 36) for k in range(len(seg) // 36)]
    segs = [(v[0], v[1], v[2], v[4]) for v in segs]
    # Positions of the extended controls, in the order of their headers.
    u = struct.unpack_from('<%dH' % (len(text) // 2), text)
    where = []
    i = 0
    while i < len(u):
        c = u[i]
        if c < 32:
            if c in EXT_CTRL: where.append(i)
            i += 1 if c in CHAR_CTRL else 8
        else: i += 1
    objs = []
    ctrls = [k for k in kids if k['tag'] == 71]
    for n, ctrl in enumerate(ctrls):
        if n < len(where) and depth < MAX_DEPTH:
            o = hwp5_object(ctrl, where[n], depth)
            if o: objs.append(o)
    return {'units': hwp5_units(text), 'segs': segs, 'objs': objs}

def hwp5_lists(kids, depth):
    """[(list header body, [paras])] of sibling records."""
    out = []
    for k in kids:
        if k['tag'] == 72: out.append((k['body'], []))
        elif k['tag'] == 66 and out: out[-1][1].append(hwp5_para(k, depth + 1))
    return out

def hwp5_object(ctrl, pos, depth):
    b = ctrl['body']
    cid = b[:4][::-1]
    if cid not in (b'tbl ', b'gso ') or len(b) < 36: return None
    attr, voff, hoff, w, h = struct.unpack_from('<IiiII', b, 4)
    out_t, out_b = struct.unpack_from('<hh', b, 32)
    o = {'pos': pos, 'inline': bool(attr & 1), 'vrel': REL[(attr >> 3) & 3], 'valign': (VALIGN + ['TOP'] * 5)[(attr >> 5) & 7],
         'voff': voff, 'h': h, 'out_t': out_t, 'out_b': out_b, 'wrap': WRAP[(attr >> 21) & 7]}
    lh_valign = lambda lh: VALIGN[(struct.unpack_from('<I', lh, 2)[0] >> 21) & 3] if len(lh) >= 6 and (struct.unpack_from('<I', lh, 2)[0] >> 21) & 3 < 3 else 'TOP'
    if cid == b'tbl ':
        t = next((k['body'] for k in ctrl['kids'] if k['tag'] == 77), None)
        if t is None or len(t) < 18: return None
        # The caption's list comes before the TABLE record: side (bits 0-1
        # of the word after count and properties), width, gap.
        kids = ctrl['kids']
        at = next(i for i, k in enumerate(kids) if k['tag'] == 77)
        caps = hwp5_lists(kids[:at], depth)
        if caps and len(caps[0][0]) >= 18:
            side, cw, cgap = struct.unpack_from('<IIH', caps[0][0], 8)
            o['caption'] = {'side': ['LEFT', 'RIGHT', 'TOP', 'BOTTOM'][side & 3], 'gap': cgap, 'paras': caps[0][1]}
        rows, cols, spacing, ml, mr, mt, mb = struct.unpack_from('<HHHHHHH', t, 4)
        cells = []
        for lh, paras in hwp5_lists(kids[at + 1:], depth):
            if len(lh) < 32: continue
            col, row, cs, rs, cw, chh, cml, cmr, cmt, cmb = struct.unpack_from('<HHHHIIHHHH', lh, 8)
            own = struct.unpack_from('<I', lh, 4)[0] & 0x10000
            cells.append({'row': row, 'rs': max(1, rs), 'h': chh, 'mt': cmt if own else mt, 'mb': cmb if own else mb,
                          'valign': lh_valign(lh), 'paras': paras})
        o.update(kind='table', spacing=spacing, rows=rows, cells=cells)
        return o
    comps = [k for k in ctrl['kids'] if k['tag'] == 76]
    if len(comps) != 1 or comps[0]['body'][:4] == b'noc$': return None  # groups: not judged
    lists = hwp5_lists(comps[0]['kids'], depth)
    if not lists or len(lists[0][0]) < 16: return None
    lh, paras = lists[0]
    tml, tmr, tmt, tmb = struct.unpack_from('<HHHH', lh, 8)
    o.update(kind='box', mt=tmt, mb=tmb, valign_text=lh_valign(lh), paras=paras)
    return o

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
