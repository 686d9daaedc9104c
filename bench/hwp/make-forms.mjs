// A long form-like HWPX: every page a heading, a 3 × 3 table whose cells
// hold labels and values, two paragraphs of text and, on every other page,
// a floating text box. Made from two corpus documents' own XML (the table
// document's header serves both: the text box uses only shapes it defines).
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const CORPUS = resolve(here, '../../../shared/corpus/hwpx');
const JSZip = createRequire(import.meta.url)('jszip');

const section = async (file) => {
  const zip = await JSZip.loadAsync(readFileSync(resolve(CORPUS, file)));
  const name = Object.keys(zip.files).find((n) => /section0\.xml$/.test(n));
  return { zip, name, xml: await zip.file(name).async('string') };
};

const TEXT = '본 신청서는 사업 추진 현황과 예산 집행 내역을 확인하기 위한 양식이다. The applicant fills in every field and signs the last page. ';

export async function makeForms(pages = 100) {
  const base = await section('hwpxlib__SimpleTable.hwpx');
  const box = await section('hwpxlib__SimpleRectangle.hwpx');
  const open = base.xml.indexOf('<hp:p ');
  const close = base.xml.lastIndexOf('</hs:sec>');
  const first = base.xml.slice(open, close);
  const tbl = first.slice(first.indexOf('<hp:tbl '), first.indexOf('</hp:tbl>') + '</hp:tbl>'.length);
  const rect = box.xml.slice(box.xml.indexOf('<hp:rect '), box.xml.indexOf('</hp:rect>') + '</hp:rect>'.length)
    .replace(/vertRelTo="PAPER" horzRelTo="PAPER"/, 'vertRelTo="PARA" horzRelTo="COLUMN"')
    .replace(/vertOffset="\d+" horzOffset="\d+"/, 'vertOffset="2000" horzOffset="24000"');
  let id = 1;
  const para = (body, pageBreak) => `<hp:p id="${800000 + id++}" paraPrIDRef="3" styleIDRef="0" pageBreak="${pageBreak ? 1 : 0}" columnBreak="0" merged="0"><hp:run charPrIDRef="0">${body}</hp:run></hp:p>`;
  const t = (s) => `<hp:t>${s}</hp:t>`;
  let out = base.xml.slice(0, open) + first;
  for (let p = 1; p < pages; p++) {
    let cell = 0;
    const table = tbl.replace(/<hp:t>[^<]*<\/hp:t>/g, () => t(`항목 ${p}-${++cell} 값 ${p * 10 + cell}`)).replace(/id="\d+"/, `id="${700000 + p}"`);
    out += para(t(`신청서 제 ${p + 1}쪽 — Application form, page ${p + 1}`), true);
    out += para(table + t(''), false);
    out += para(t(TEXT.repeat(2)), false);
    if (p % 2) out += para(rect.replace(/<hp:t>ABC<\/hp:t>/, t(`안내 ${p + 1}: 빈칸 없이 적으십시오`)).replace(/ id="\d+"/, ` id="${600000 + p}"`) + t(TEXT), false);
    else out += para(t(TEXT), false);
  }
  out += base.xml.slice(close);
  base.zip.file(base.name, out);
  return base.zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE', mimeType: 'application/hwp+zip' });
}
