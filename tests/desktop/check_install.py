"""The installed desktop entry: valid, and claiming a type for every file
extension the program opens from its command line."""
import re
import subprocess
import sys
import tempfile
from pathlib import Path
import xml.etree.ElementTree as ET

build, source = Path(sys.argv[1]), Path(sys.argv[2])
NS = "{http://www.freedesktop.org/standards/shared-mime-info}"


def accepted_extensions():
    text = (source / "src/main/open_requests.cpp").read_text()
    body = text[text.index("acceptedExtensions()"):]
    body = body[: body.index("};")]
    return re.findall(r'"([a-z0-9]+)"', body)


def globs(xml_path):
    out = {}
    for mt in ET.parse(xml_path).getroot().iter(NS + "mime-type"):
        types = [mt.get("type")] + [a.get("type") for a in mt.iter(NS + "alias")]
        for g in mt.iter(NS + "glob"):
            m = re.fullmatch(r"\*\.([A-Za-z0-9]+)", g.get("pattern", ""))
            if m:
                out.setdefault(m.group(1).lower(), set()).update(types)
    return out


with tempfile.TemporaryDirectory() as prefix:
    subprocess.run(["cmake", "--install", str(build), "--prefix", prefix, "--component", "Unspecified"],
                   check=True, stdout=subprocess.DEVNULL)
    root = Path(prefix)
    entry = root / "share/applications/orvel.desktop"
    for needed in [root / "bin/orvel", entry, root / "share/mime/packages/orvel.xml",
                   root / "share/icons/hicolor/scalable/apps/orvel.svg"]:
        assert needed.exists(), f"not installed: {needed}"
    subprocess.run(["desktop-file-validate", str(entry)], check=True)

    fields = dict(l.split("=", 1) for l in entry.read_text().splitlines() if "=" in l)
    assert fields["Exec"] == "orvel %F", fields["Exec"]
    claimed = set(filter(None, fields["MimeType"].split(";")))

    known = globs("/usr/share/mime/packages/freedesktop.org.xml")
    for ext, types in globs(root / "share/mime/packages/orvel.xml").items():
        known.setdefault(ext, set()).update(types)

    exts = accepted_extensions()
    assert len(exts) == 31, exts
    missing = [e for e in exts if not (known.get(e, set()) & claimed)]
    assert not missing, f"no claimed type for: {missing}"
print("desktop entry ok")
