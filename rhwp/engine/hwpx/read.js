// Reading an HWPX package into the model: mimetype, META-INF/container.xml,
// the package file (Contents/content.hpf: manifest and spine), header.xml,
// the section parts in spine order and the binary items under BinData/.

import { createDoc } from '../model.js';
import { openZip, HwpxError } from './zip.js';
import { parseXml, child, childrenNamed, strAttr, ownText } from '../shared/xml.js';
import { readHeader } from './header.js';
import { readSection } from './section.js';
import { readMasterPages } from './master-pages.js';

export const HWPX_MIMETYPE = 'application/hwp+zip';

// More sections than this is not a document anyone wrote by hand.
const MAX_SECTIONS = 1000;

function parsePart(text, name) {
  try {
    return parseXml(text);
  } catch (e) {
    throw new HwpxError('damaged', `The HWPX file is damaged: “${name}” is not well-formed XML (${e.message}).`, e);
  }
}

/** Resolves a manifest href: HWPX writes them from the package root; some writers relative to the package file. */
function resolveHref(pkg, base, href) {
  const clean = href.replace(/^\.?\//, '');
  if (pkg.has(clean)) return clean;
  const dir = base.includes('/') ? base.slice(0, base.lastIndexOf('/') + 1) : '';
  const parts = [];
  for (const seg of (dir + clean).split('/')) {
    if (seg === '..') parts.pop();
    else if (seg !== '.' && seg !== '') parts.push(seg);
  }
  const joined = parts.join('/');
  return pkg.has(joined) ? joined : clean;
}

function extOf(name) {
  const m = /\.([A-Za-z0-9]{1,8})$/.exec(name);
  return m ? m[1].toLowerCase() : '';
}

/**
 * Reads the package file's manifest and spine.
 * @returns {{hpfName:string, items:Map<string,{id:string,href:string,mediaType:string}>, spine:string[], meta:object}}
 */
async function readPackageFile(pkg, warnings) {
  let hpfName = 'Contents/content.hpf';
  if (pkg.has('META-INF/container.xml')) {
    const { root } = parsePart(await pkg.text('META-INF/container.xml'), 'META-INF/container.xml');
    const rootfiles = child(root, 'rootfiles');
    const rf = rootfiles && childrenNamed(rootfiles, 'rootfile')
      .find((r) => /hwpml-package|\.hpf$/i.test(strAttr(r, 'media-type') + ' ' + strAttr(r, 'full-path')));
    if (rf && pkg.has(strAttr(rf, 'full-path'))) hpfName = strAttr(rf, 'full-path');
  } else warnings.push('META-INF/container.xml is missing');
  const items = new Map();
  const spine = [];
  const meta = {};
  if (!pkg.has(hpfName)) {
    warnings.push(`the package file ${hpfName} is missing; parts found by name`);
    return { hpfName: null, items, spine, meta };
  }
  const { root } = parsePart(await pkg.text(hpfName), hpfName);
  const manifest = child(root, 'manifest');
  for (const it of manifest ? childrenNamed(manifest, 'item') : []) {
    const id = strAttr(it, 'id');
    const href = strAttr(it, 'href');
    if (!id || !href) continue;
    items.set(id, { id, href: resolveHref(pkg, hpfName, href), mediaType: strAttr(it, 'media-type') });
  }
  const spineEl = child(root, 'spine');
  for (const ref of spineEl ? childrenNamed(spineEl, 'itemref') : []) spine.push(strAttr(ref, 'idref'));
  const metadata = child(root, 'metadata');
  if (metadata) {
    const title = child(metadata, 'title');
    if (title && ownText(title)) meta.title = ownText(title);
    for (const m of childrenNamed(metadata, 'meta')) {
      const name = strAttr(m, 'name');
      if (name && ownText(m)) meta[name] = ownText(m);
    }
  }
  return { hpfName, items, spine, meta };
}

const SECTION_NAME = /(^|\/)section(\d+)\.xml$/i;

/**
 * Opens HWPX bytes.
 * @param {Uint8Array|ArrayBuffer} bytes
 * @param {{JSZip?:*, limits?:object}} [opts]
 * @returns {Promise<{value: import('../model.js').Doc, warnings: string[]}>}
 * @throws {HwpxError} for input that is not a readable HWPX package
 */
export async function readHwpx(bytes, opts = {}) {
  const warnings = [];
  const pkg = await openZip(bytes, opts);
  if (pkg.has('mimetype')) {
    const mt = (await pkg.text('mimetype')).trim();
    if (mt !== HWPX_MIMETYPE) {
      if (/opendocument|openxmlformats|epub/i.test(mt)) {
        throw new HwpxError('notHwpx', `This file is not an HWPX document (its type is ${mt.slice(0, 80)}).`);
      }
      warnings.push(`unexpected mimetype “${mt.slice(0, 80)}”`);
    }
  } else warnings.push('the mimetype entry is missing');
  if (pkg.has('META-INF/manifest.xml')) {
    const mf = await pkg.text('META-INF/manifest.xml');
    if (/encryption-data/.test(mf)) {
      throw new HwpxError('encrypted', 'This HWPX document is protected with a password; it cannot be opened here.');
    }
  }

  const { hpfName, items, spine, meta } = await readPackageFile(pkg, warnings);
  let headerName = null;
  for (const it of items.values()) if (/(^|\/)header\.xml$/i.test(it.href) && pkg.has(it.href)) { headerName = it.href; break; }
  if (!headerName && pkg.has('Contents/header.xml')) headerName = 'Contents/header.xml';

  let sectionNames = [];
  for (const id of spine) {
    const it = items.get(id);
    if (it && SECTION_NAME.test(it.href) && pkg.has(it.href) && !sectionNames.includes(it.href)) sectionNames.push(it.href);
  }
  if (!sectionNames.length) {
    sectionNames = pkg.names.filter((n) => /^Contents\/section\d+\.xml$/i.test(n))
      .sort((a, b) => Number(SECTION_NAME.exec(a)[2]) - Number(SECTION_NAME.exec(b)[2]));
    if (sectionNames.length && hpfName) warnings.push('the spine lists no sections; parts found by name');
  }
  if (!headerName || !sectionNames.length) {
    throw new HwpxError('notHwpx', 'This file is not an HWPX document (Contents/header.xml or its sections are missing).');
  }
  if (sectionNames.length > MAX_SECTIONS) throw new HwpxError('toolarge', `The HWPX file has too many sections (${sectionNames.length}).`);

  const doc = createDoc('hwpx');
  doc.meta = meta;

  for (const it of items.values()) {
    if (!/^BinData\//i.test(it.href)) continue;
    if (!pkg.has(it.href)) {
      warnings.push(`binary item “${it.id}” (${it.href}) is missing from the package`);
      continue;
    }
    doc.binData.set(it.id, { name: it.href, ext: extOf(it.href), mediaType: it.mediaType, bytes: await pkg.bytes(it.href) });
  }
  // Items under BinData/ the manifest forgot are still reachable by their base name.
  const listed = new Set([...doc.binData.values()].map((b) => b.name));
  for (const n of pkg.names) {
    if (!/^BinData\//i.test(n) || listed.has(n)) continue;
    const id = n.slice(n.lastIndexOf('/') + 1).replace(/\.[^.]*$/, '');
    if (!doc.binData.has(id)) doc.binData.set(id, { name: n, ext: extOf(n), mediaType: '', bytes: await pkg.bytes(n) });
  }

  const headerText = await pkg.text(headerName);
  const header = parsePart(headerText, headerName);
  readHeader(header.root, doc, warnings);

  const sectionParts = [];
  for (const name of sectionNames) {
    const text = await pkg.text(name);
    const part = parsePart(text, name);
    if (part.root.local !== 'sec') warnings.push(`${name} does not hold a section (root <${part.root.name}>)`);
    doc.sections.push(readSection(part.root, doc, warnings));
    sectionParts.push({ name, src: text, root: part.root, prolog: part.prolog });
  }

  await readMasterPages(doc, items, async (href) => (pkg.has(href) ? parsePart(await pkg.text(href), href) : null), warnings);

  doc.source = {
    kind: 'hwpx',
    pkg,
    header: {
      name: headerName, src: headerText, root: header.root, prolog: header.prolog,
      counts: { charShapes: doc.charShapes.length, paraShapes: doc.paraShapes.length },
    },
    sections: sectionParts,
  };
  return { value: doc, warnings };
}
