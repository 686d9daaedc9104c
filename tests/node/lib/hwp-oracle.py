# The text of an HWP or HWPX document as the file stores it, read without
# the editor: for HWPX every <hp:t> of Contents/section*.xml, for HWP 5 the
# PARA_TEXT records (tag 67) of every BodyText/Section* stream. Prints one
# JSON object: {"text": "...", "lines": [[page_top_hu, ...]]} per file given.
import json, sys, zlib, zipfile, re, struct

def hwpx_text(path):
    out = []
    with zipfile.ZipFile(path) as z:
        names = sorted(n for n in z.namelist() if re.match(r'Contents/section\d+\.xml$', n))
        for n in names:
            xml = z.read(n).decode('utf-8', 'replace')
            for m in re.finditer(r'<hp:t(?:\s[^>]*)?>(.*?)</hp:t>', xml, re.S):
                t = re.sub(r'<[^>]+>', ' ', m.group(1))
                t = t.replace('&lt;', '<').replace('&gt;', '>').replace('&quot;', '"').replace('&apos;', "'").replace('&amp;', '&')
                out.append(t)
            out.append('\n')
    return ' '.join(out)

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
# others (inline and extended) eight.
CHAR_CTRL = {0, 10, 13, 24, 25, 26, 27, 28, 29, 30, 31}

def para_text(b):
    s = []
    units = struct.unpack_from('<%dH' % (len(b) // 2), b)
    i = 0
    while i < len(units):
        c = units[i]
        if c < 32:
            if c in CHAR_CTRL:
                s.append(' ' if c in (10, 13, 24, 25, 30, 31) else '')
                i += 1
            else:
                s.append(' ' if c == 9 else '')
                i += 8
            continue
        s.append(chr(c)); i += 1
    # Pairs of surrogates stored as two code units join into one character.
    return ''.join(s).encode('utf-16', 'surrogatepass').decode('utf-16', 'replace')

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
        for tag, body in records(data):
            if tag == 67:
                out.append(para_text(body))
        out.append('\n')
    return ' '.join(out)

res = {}
for p in sys.argv[1:]:
    try:
        res[p] = hwpx_text(p) if p.lower().endswith('.hwpx') else hwp_text(p)
    except Exception as e:
        res[p] = None
print(json.dumps(res, ensure_ascii=False))
