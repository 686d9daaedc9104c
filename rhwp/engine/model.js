// The document model shared by the readers (HWPX, HWP 5.0), the layout and
// the editing operations. DOM-free.
//
// Units: every length is in HWPUNIT (1/7200 inch), as both formats store it;
// character heights are in 1/100 pt (CharShape.height 1000 = 10 pt).
//
// Identity: doc.charShapes[i].id === i, doc.paraShapes[i].id === i,
// doc.borderFills[i].id === i (HWPX counts border fills from 1: index 0 is a
// placeholder when the file has no id 0), doc.styles[i].id === i. Readers keep
// these invariants; Para.paraShape / Run.charShape hold such indexes.
//
// Editing contract: an operation that changes a paragraph calls
// markChanged(doc, para). Writers rewrite only paragraphs with `changed` set
// (and tables with `changed` set) and keep everything else as it was read.

/** Language slots of a character shape, in the order both formats use. */
export const LANGS = Object.freeze(['hangul', 'latin', 'hanja', 'japanese', 'other', 'symbol', 'user']);

/** HWPUNIT per inch / per point / per millimetre. */
export const HWPUNIT_PER_INCH = 7200;
export const HWPUNIT_PER_PT = 100;
export const HWPUNIT_PER_MM = 7200 / 25.4;

/**
 * @typedef {'hangul'|'latin'|'hanja'|'japanese'|'other'|'symbol'|'user'} Lang
 *
 * @typedef {object} Face
 * @property {number} id           index within its language list
 * @property {string} name         the face name the document uses ("함초롬바탕")
 * @property {string} type         'TTF' | 'HFT' | 'REP' | ''
 * @property {{name:string,type:string}|null} substitute  the document's own fallback face
 *
 * @typedef {Record<Lang, number>} PerLang  one number per language slot
 *
 * @typedef {object} CharShape
 * @property {number} id
 * @property {number} height       1/100 pt
 * @property {PerLang} fontRef     index into doc.fonts[lang]
 * @property {PerLang} ratio       width percent
 * @property {PerLang} spacing     letter spacing percent
 * @property {PerLang} relSize     relative size percent
 * @property {PerLang} offset      vertical offset percent
 * @property {boolean} bold
 * @property {boolean} italic
 * @property {boolean} underline
 * @property {string}  underlineShape  'SOLID' | 'DASH' | ... (as stored)
 * @property {string}  underlineColor  '#rrggbb'
 * @property {boolean} strike
 * @property {string}  strikeColor     '#rrggbb'
 * @property {boolean} superscript
 * @property {boolean} subscript
 * @property {string}  color          '#rrggbb'
 * @property {string|null} shadeColor '#rrggbb', null for none
 * @property {number}  borderFill     index into doc.borderFills (0 none)
 * @property {*}       raw            format-specific source kept for the writer
 *
 * @typedef {'JUSTIFY'|'LEFT'|'RIGHT'|'CENTER'|'DISTRIBUTE'|'DISTRIBUTE_SPACE'} Align
 *
 * @typedef {object} ParaShape
 * @property {number} id
 * @property {Align}  align
 * @property {string} vertAlign     'BASELINE' | 'TOP' | 'CENTER' | 'BOTTOM'
 * @property {number} indent        first-line indent (negative: hanging)
 * @property {number} left
 * @property {number} right
 * @property {number} prev          space before
 * @property {number} next          space after
 * @property {'PERCENT'|'FIXED'|'BETWEEN_LINES'|'AT_LEAST'} lineSpacingType
 * @property {number} lineSpacing   percent for PERCENT, HWPUNIT otherwise
 * @property {number} borderFill    index into doc.borderFills (0 none)
 * @property {number} tabDef        tab definition index as stored
 * @property {boolean} keepWithNext
 * @property {boolean} keepLines
 * @property {boolean} pageBreakBefore
 * @property {boolean} widowOrphan
 * @property {'KEEP_WORD'|'BREAK_WORD'|'HYPHENATION'} breakLatinWord
 * @property {'KEEP_WORD'|'BREAK_WORD'} breakNonLatinWord
 * @property {Heading} [heading]  number or bullet before the text (readers set it)
 * @property {*} raw
 *
 * @typedef {object} Heading
 * @property {'NONE'|'OUTLINE'|'NUMBER'|'BULLET'} type  OUTLINE: the section's outline numbering
 * @property {number} id       numbering id (NUMBER) or bullet id (BULLET), from 1
 * @property {number} level    0-based
 * @property {boolean} checked a checkable bullet shows its checked sign
 *
 * @typedef {object} ParaHead  one level of a numbering, or a bullet's head
 * @property {number} start    first number of the level
 * @property {string} format   number shape ('DIGIT', 'HANGUL_SYLLABLE', ...; see layout/number-format.js)
 * @property {string} text     pattern, "^n" standing for level n's number ("^1.^2.")
 * @property {number} charShape  -1: the paragraph's own
 * @property {'LEFT'|'CENTER'|'RIGHT'} align
 * @property {boolean} useInstWidth  the head is as wide as its text (else as wide as widthAdjust)
 * @property {boolean} autoIndent    following lines start under the text
 * @property {number} widthAdjust    HWPUNIT
 * @property {'PERCENT'|'HWPUNIT'} textOffsetType
 * @property {number} textOffset     distance to the text: percent of the font size, or HWPUNIT
 * @property {boolean} checkable
 *
 * @typedef {object} Border
 * @property {string} type    'NONE' | 'SOLID' | 'DASH' | 'DOT' | 'DOUBLE_SLIM' | ... (as stored)
 * @property {number} width   HWPUNIT
 * @property {string} color   '#rrggbb'
 *
 * @typedef {object} BorderFill
 * @property {number} id
 * @property {{left:Border,right:Border,top:Border,bottom:Border,diagonal:Border}} borders
 * @property {{faceColor:string|null, hatchColor:string|null, hatchStyle:string|null}|null} fill
 * @property {*} raw
 *
 * @typedef {object} Style
 * @property {number} id
 * @property {'PARA'|'CHAR'} type
 * @property {string} name
 * @property {string} engName
 * @property {number} paraShape
 * @property {number} charShape
 * @property {number} next        id of the style that follows on Enter
 * @property {*} raw
 *
 * @typedef {object} BinItem
 * @property {string} name        path inside the package or storage name
 * @property {string} ext         'png' | 'jpg' | 'bmp' | 'gif' | ... (lower case)
 * @property {string} mediaType
 * @property {Uint8Array} bytes
 *
 * @typedef {object} Margin
 * @property {number} left
 * @property {number} right
 * @property {number} top
 * @property {number} bottom
 *
 * @typedef {object} PageSetup
 * @property {number} width       as stored (the paper as held, orientation applied)
 * @property {number} height
 * @property {boolean} landscape
 * @property {{left:number,right:number,top:number,bottom:number,header:number,footer:number,gutter:number}} margin
 *
 * @typedef {object} HeaderFooter
 * @property {'BOTH'|'EVEN'|'ODD'} applyTo
 * @property {Para[]} paras
 * @property {number} textWidth
 * @property {number} textHeight
 * @property {Para|null} anchor   the body paragraph that holds it (it applies from that page on)
 * @property {'TOP'|'CENTER'|'BOTTOM'} [vertAlign]  place of the text in its band
 * @property {*} [src]
 *
 * @typedef {object} ColumnDef  one column definition (a colPr control)
 * @property {number} count
 * @property {number} gap        between equal columns
 * @property {string} type       'NEWSPAPER' | 'BALANCED_NEWSPAPER' | 'PARALLEL'
 * @property {string} [layout]   'LEFT' | 'RIGHT' | 'MIRROR'
 * @property {{width:number, gap:number}[]} [widths]  unequal columns, as shares of the body
 * @property {Border} [line]     separator line between columns
 *
 * @typedef {object} PageBorder  page border and background (type 'BOTH' | 'EVEN' | 'ODD')
 * @property {string} type
 * @property {number} borderFill  index into doc.borderFills
 * @property {string} textBorder  'PAPER': offsets from the paper's edge; else outside the body
 * @property {boolean} headerInside
 * @property {boolean} footerInside
 * @property {string} fillArea    'PAPER' | 'PAGE' | 'BORDER'
 * @property {Margin} offset
 *
 * @typedef {object} MasterPage
 * @property {'BOTH'|'EVEN'|'ODD'|'LAST_PAGE'|'OPTIONAL_PAGE'} type
 * @property {Para[]} paras
 * @property {number} textWidth  HWPUNIT; 0: the body width
 * @property {number} textHeight
 * @property {number} [pageNumber]  the page an OPTIONAL_PAGE one shows on
 * @property {boolean} [duplicate]  false: replaces the master pages below it on its pages
 * @property {boolean} [front]  drawn in front of the body text
 *
 * @typedef {object} Section
 * @property {PageSetup} page
 * @property {Para[]} paras
 * @property {HeaderFooter[]} headers
 * @property {HeaderFooter[]} footers
 * @property {{pos:string, format:string, sideChar:string}|null} pageNumber
 *           pos 'BOTTOM_CENTER' | 'TOP_LEFT' | ... | 'NONE'; format 'DIGIT' | 'ROMAN_SMALL' | ...
 * @property {number} startPageNumber  0: continue from the previous section
 * @property {ColumnDef} columns  the first column definition (later ones: CtrlRun.columns)
 * @property {{header:boolean, footer:boolean, pageNumber:boolean, masterPage?:boolean}} [hideFirst]
 *           header, footer, page number or master pages left off the section's first page
 * @property {MasterPage[]} [masterPages]  page-wide content drawn behind the body (read for
 *           drawing; the writers keep the stored parts)
 * @property {PageBorder[]} [pageBorders]
 * @property {{border:string, fill:string}} [pageBorderShow]  'SHOW_ALL' | 'HIDE_FIRST' | 'SHOW_FIRST'
 * @property {number} [outlineShape]  numbering id of the outline paragraphs (0: the first)
 * @property {{foot:NoteShape|null, end:NoteShape|null}} [notes]  how the section's footnotes
 *           and endnotes are numbered, separated and placed
 * @property {*} src
 *
 * @typedef {object} NoteShape
 * @property {string} format      number format ('DIGIT', 'CIRCLED_DIGIT', 'ROMAN_SMALL', ...)
 * @property {string} userChar    the symbol of format 'USER_CHAR'
 * @property {string} prefix      decoration before the number
 * @property {string} suffix      decoration after the number
 * @property {boolean} superscript the number in the note itself is raised
 * @property {number} start       first number
 * @property {string} numbering   'CONTINUOUS' | 'ON_SECTION' | 'ON_PAGE'
 * @property {string} placement   footnotes 'EACH_COLUMN' | 'MERGED_COLUMN' | 'RIGHT_MOST_COLUMN';
 *                                endnotes 'END_OF_DOCUMENT' | 'END_OF_SECTION'
 * @property {boolean} beneathText footnotes right below the text instead of at the page foot
 * @property {{length:number, type:string, width:number, color:string}} line  the separator;
 *           length in HWPUNIT, 0 none, -1 5 cm, -2 2 cm, -3 a third of the column, -4 the column
 * @property {{above:number, below:number, between:number}} spacing  above and below the
 *           separator and between notes
 *
 * @typedef {object} LineSeg  one stored line of a paragraph (positions relative to the paragraph)
 * @property {number} textpos     offset of the line's first character in the stored text
 * @property {number} vertpos
 * @property {number} vertsize
 * @property {number} textheight
 * @property {number} baseline
 * @property {number} spacing
 * @property {number} horzpos
 * @property {number} horzsize
 * @property {number} flags
 *
 * @typedef {object} Para
 * @property {number} uid          unique within the process (object key for caches)
 * @property {string} id           the id stored in the file ('' when none)
 * @property {number} paraShape
 * @property {number} style
 * @property {boolean} pageBreak   starts a new page
 * @property {boolean} columnBreak
 * @property {Run[]} runs          never empty after reading: an empty paragraph keeps
 *                                 one text run with text '' so its char shape is known
 * @property {LineSeg[]} lineSegs  as stored; cleared by markChanged
 * @property {boolean} changed
 * @property {*} src               opaque handle for the writer
 *
 * @typedef {object} TextRun
 * @property {'text'} type
 * @property {number} charShape
 * @property {string} text         U+00A0 no-break space, U+2007 fixed-width space,
 *                                 U+00AD soft hyphen stand for the formats' special characters
 * @property {boolean} [deleted]   inside a tracked deletion: not shown, kept on save
 *
 * @typedef {object} BreakRun
 * @property {'tab'|'lineBreak'} type
 * @property {number} charShape
 * @property {boolean} [deleted]
 * @property {*} [src]
 *
 * @typedef {object} TableRun
 * @property {'table'} type
 * @property {number} charShape
 * @property {Table} table
 *
 * @typedef {object} EmbeddedObject
 * @property {'form'|'equation'|'text'|'chart'|'ole'|'textart'|'video'|'unknownObject'} kind
 *           chart, ole and the last three are drawn as empty frames
 * @property {number} width       0 for 'text': measured where it is laid out
 * @property {number} height
 * @property {ObjectPos} pos
 * @property {Margin} outMargin
 * @property {{type:'btn'|'checkBtn'|'radioBtn'|'comboBox'|'listBox'|'edit'|'scrollBar', caption:string,
 *           checked:boolean, text:string, items:string[], charShape:number, foreColor:string,
 *           backColor:string|null, frame:boolean, align:string}} [form]
 *           text: an edit box's value, a combo box's shown item; backColor null: transparent
 * @property {{script:string, size:number, color:string, baseline:number, font:string}} [equation]
 *           size in 1/100 pt; baseline: percent of the height from the top
 * @property {{main:string, sub:string, subBelow:boolean}} [text]  characters drawn over each
 *           other (main) or a word with a note above or below it (sub), set like a character
 *
 * @typedef {object} PictureRun
 * @property {'picture'} type
 * @property {number} charShape
 * @property {Picture} pic
 *
 * @typedef {object} CtrlRun   anything else (section/column definitions, shapes, equations,
 *                             fields, header/footer holders, tracked-change marks); kept as it was
 * @property {'ctrl'} type
 * @property {number} charShape
 * @property {string} name     the element's local name ('secPr', 'colPr', 'header', 'footer',
 *                             'pageNum', 'equation', 'rect', 'deleteBegin', ...)
 * @property {*} src
 * @property {boolean} [inText] a mark that sits inside the text (tracked-change and similar
 *                             marks); invisible, zero length
 * @property {Note} [note]     name 'footNote' / 'endNote': the note referenced here
 * @property {{kind:string, number:number, format:string, userChar:string, prefix:string,
 *           suffix:string, superscript:boolean}} [autoNum]  name 'autoNum': kind 'FOOTNOTE',
 *                             'ENDNOTE', 'PAGE', 'TABLE', ... and the number as stored
 * @property {ColumnDef} [columns]  name 'colPr': the column set it starts
 * @property {{pos:string, format:string, sideChar:string}} [pageNumber]  name 'pageNum':
 *                             page numbers shown so from the page that holds it
 * @property {{header:boolean, footer:boolean, masterPage:boolean, border:boolean, fill:boolean,
 *           pageNumber:boolean}} [pageHiding]  name 'pageHiding': left off its page
 * @property {{numType:string, num:number}} [newNum]  name 'newNum': numbering restarted there
 *
 * @typedef {object} Note
 * @property {'footNote'|'endNote'} kind
 * @property {number} number   as stored (0: none stored; counted in document order)
 * @property {string|null} prefix  decoration the note itself stores (null: the section's)
 * @property {string|null} suffix
 * @property {Para[]} paras    the note's text (a writer saves edits in them)
 * @property {*} [src]
 *
 * A drawing object (name 'rect', 'ellipse', 'arc', 'polygon', 'curve', 'line',
 * 'connectLine', 'container') also has `shape`: {kind, width, height,
 * pos:ObjectPos, outMargin:Margin, xform, line, fill:'#rrggbb'|null,
 * fillImage:{binId}|null, geom, textBox:{paras:Para[], margin:Margin,
 * vertAlign, src}|null, caption:{paras, side, width, gap}|null,
 * children:Shape[]|null}. `xform` is the shared transform (hwp5/shape-component.js
 * parseShapeComponent): its `matrix` maps the object's own coordinates
 * (original size; `geom` points are in them) into the placed object's box —
 * a group member's straight into its outermost group's box. line:
 * {color, width, style, headStyle, tailStyle, headSz, tailSz}. A group's
 * `children` are shapes of the same form without placement ('picture'
 * members carry `pic`). `refused` marks one not drawn (too many points).
 * walkParas visits text box and caption paragraphs (kind 'shape') when asked
 * ({shapes:true}); the writers save edits in them.
 *
 * A form control, equation, chart or OLE object (HWPX hp:btn ... hp:scrollBar,
 * hp:equation, hp:chart, hp:ole, hp:compose, hp:dutmal, hp:textart, hp:video,
 * an hp:switch holding one; HWP 5 'form', 'eqed', '$ole', '$tat') also has
 * `object`: an EmbeddedObject. It is drawn with its
 * own size; the run's `src` keeps the stored element for the writer.
 *
 * Any run read from a file may also carry `runSrc` (opaque: the stored run it
 * came from, whose attributes a writer keeps); copies may keep or drop it.
 *
 * @typedef {TextRun|BreakRun|TableRun|PictureRun|CtrlRun} Run
 *
 * @typedef {object} ObjectPos  placement of a table or picture
 * @property {boolean} treatAsChar
 * @property {string} vertRelTo   'PAPER' | 'PAGE' | 'PARA'
 * @property {string} horzRelTo   'PAPER' | 'PAGE' | 'COLUMN' | 'PARA'
 * @property {string} vertAlign   'TOP' | 'CENTER' | 'BOTTOM' | ...
 * @property {string} horzAlign   'LEFT' | 'CENTER' | 'RIGHT' | ...
 * @property {number} vertOffset
 * @property {number} horzOffset
 * @property {string} textWrap    'SQUARE' | 'TOP_AND_BOTTOM' | 'BEHIND_TEXT' | 'IN_FRONT_OF_TEXT' | ...
 *
 * @typedef {object} Picture
 * @property {string} binId       key of doc.binData
 * @property {number} width       shown size
 * @property {number} height
 * @property {ObjectPos} pos
 * @property {Margin} outMargin
 * @property {Margin|null} crop   source rectangle cut off, HWPUNIT of the original
 * @property {number} [orgWidth]  original size of the picture (HWPUNIT)
 * @property {number} [orgHeight]
 * @property {{width:number, height:number}|null} [dim]  the whole image in the crop's units
 * @property {boolean} [flipH]   mirrored left to right
 * @property {boolean} [flipV]   mirrored top to bottom
 * @property {number} [angle]    turned clockwise, degrees, about the box centre
 * @property {{color:string, width:number, style:string}|null} [line]  border line
 * @property {string} [effect]   'REAL_PIC' | 'GRAY_SCALE' | 'BLACK_WHITE' | 'PATTERN8x8'
 * @property {number} [bright]   brightness and contrast as stored (-100..100)
 * @property {number} [contrast]
 * @property {*} src
 *
 * @typedef {object} Cell
 * @property {number} row
 * @property {number} col
 * @property {number} rowSpan
 * @property {number} colSpan
 * @property {number} width
 * @property {number} height
 * @property {Margin} margin
 * @property {number} borderFill
 * @property {string} vertAlign   'TOP' | 'CENTER' | 'BOTTOM'
 * @property {boolean} header     repeated heading row cell
 * @property {Para[]} paras
 * @property {*} src
 *
 * @typedef {object} Table
 * @property {number} rows
 * @property {number} cols
 * @property {number} cellSpacing
 * @property {number} borderFill
 * @property {number} width
 * @property {number} height
 * @property {ObjectPos} pos
 * @property {Margin} outMargin
 * @property {Margin} inMargin    default cell margin
 * @property {boolean} repeatHeader
 * @property {Cell[]} cells       row-major, each cell once (merged cells cover rowSpan x colSpan)
 * @property {boolean} changed    rows/columns added or removed: the writer rebuilds the table
 * @property {*} src
 *
 * @typedef {object} Doc
 * @property {'hwpx'|'hwp'} format
 * @property {Record<Lang, Face[]>} fonts
 * @property {CharShape[]} charShapes
 * @property {ParaShape[]} paraShapes
 * @property {BorderFill[]} borderFills
 * @property {Style[]} styles
 * @property {Map<string, BinItem>} binData
 * @property {Section[]} sections
 * @property {{title?:string, creator?:string, [k:string]:any}} meta
 * @property {Array<{id:number, autoLeft:boolean, autoRight:boolean,
 *           stops:Array<{pos:number, type:string, leader:string}>}>} [tabDefs]
 *           tab definitions by ParaShape.tabDef (HWPUNIT positions)
 * @property {{page:number}} [beginNumbers]  first page number of the document
 * @property {Array<{id:number, start:number, levels:ParaHead[]}>} [numberings]  by id (from 1)
 * @property {Array<{id:number, char:string, checkedChar:string, image:boolean, head:ParaHead}>} [bullets]  by id (from 1)
 * @property {boolean} dirty
 * @property {*} source            format-specific keep-alive for the writer
 */

let uidCounter = 0;

/** A fresh process-unique number for Para.uid. */
export function nextUid() {
  uidCounter += 1;
  return uidCounter;
}

/** @returns {Record<Lang, any>} */
export function perLang(value) {
  const o = {};
  for (const l of LANGS) o[l] = typeof value === 'function' ? value(l) : value;
  return o;
}

/** @param {'hwpx'|'hwp'} format @returns {Doc} */
export function createDoc(format) {
  return {
    format,
    fonts: perLang(() => []),
    charShapes: [],
    paraShapes: [],
    borderFills: [],
    styles: [],
    binData: new Map(),
    sections: [],
    meta: {},
    dirty: false,
    source: null,
  };
}

/** @returns {CharShape} with every field set to the formats' defaults (10 pt, black, plain). */
export function createCharShape(fields = {}) {
  return {
    id: -1, height: 1000,
    fontRef: perLang(0), ratio: perLang(100), spacing: perLang(0), relSize: perLang(100), offset: perLang(0),
    bold: false, italic: false, underline: false, underlineShape: 'SOLID', underlineColor: '#000000',
    strike: false, strikeColor: '#000000', superscript: false, subscript: false,
    color: '#000000', shadeColor: null, borderFill: 0, raw: null,
    ...fields,
  };
}

/** @returns {ParaShape} */
export function createParaShape(fields = {}) {
  return {
    id: -1, align: 'JUSTIFY', vertAlign: 'BASELINE', indent: 0, left: 0, right: 0, prev: 0, next: 0,
    lineSpacingType: 'PERCENT', lineSpacing: 160, borderFill: 0, tabDef: 0,
    keepWithNext: false, keepLines: false, pageBreakBefore: false, widowOrphan: false,
    breakLatinWord: 'KEEP_WORD', breakNonLatinWord: 'BREAK_WORD', raw: null,
    ...fields,
  };
}

/** @returns {Para} */
export function createPara(fields = {}) {
  return {
    uid: nextUid(), id: '', paraShape: 0, style: 0, pageBreak: false, columnBreak: false,
    runs: [], lineSegs: [], changed: false, src: null,
    ...fields,
  };
}

/** @returns {TextRun} */
export function textRun(charShape, text) {
  return { type: 'text', charShape, text };
}

/** @returns {PageSetup} A4 portrait with the formats' default margins. */
export function defaultPage() {
  return {
    width: 59528, height: 84188, landscape: false,
    margin: { left: 8504, right: 8504, top: 5668, bottom: 4252, header: 4252, footer: 4252, gutter: 0 },
  };
}

/** @returns {Section} */
export function createSection(fields = {}) {
  return {
    page: defaultPage(), paras: [], headers: [], footers: [], pageNumber: null, startPageNumber: 0,
    columns: { count: 1, gap: 0, type: 'NEWSPAPER' }, src: null,
    ...fields,
  };
}

/**
 * Characters a run contributes to its paragraph's visible text: text (not
 * deleted) by its length, tab/line break/table/picture 1 each, other controls
 * and deleted text 0. paraText() and these lengths agree.
 */
export function runLength(run) {
  if (run.deleted) return 0;
  switch (run.type) {
    case 'text': return run.text.length;
    case 'tab': case 'lineBreak': case 'table': case 'picture': return 1;
    default: return 0;
  }
}

/** Visible text of a paragraph: '\t' for tabs, '\n' for line breaks, U+FFFC for tables and pictures. */
export function paraText(para) {
  let s = '';
  for (const run of para.runs) {
    if (run.deleted) continue;
    if (run.type === 'text') s += run.text;
    else if (run.type === 'tab') s += '\t';
    else if (run.type === 'lineBreak') s += '\n';
    else if (run.type === 'table' || run.type === 'picture') s += '\uFFFC';
  }
  return s;
}

/**
 * Calls fn(para, where) for every paragraph of the document, depth first in
 * document order: section bodies, the cells of their tables, with
 * opts.shapes the text boxes and captions of drawing objects, with
 * opts.notes the footnotes and endnotes referenced (after the paragraph
 * that references them), headers and footers. `where` is
 * {section, kind:'body'|'cell'|'shape'|'note'|'header'|'footer', table?, cell?,
 * shape?, list?, note?} (list: the text box or caption holding the paragraph).
 * fn returning true stops the walk; walkParas then returns that paragraph.
 */
export function walkParas(doc, fn, opts = {}) {
  const shapes = !!opts.shapes;
  const notes = !!opts.notes;
  const visit = (paras, where, depth) => {
    if (depth > 64) return null; // nesting deeper than any real document; readers bound it too
    for (const para of paras) {
      if (fn(para, where)) return para;
      for (const run of para.runs) {
        if (notes && run.note) {
          const hit = visit(run.note.paras, { section: where.section, kind: 'note', note: run.note }, depth + 1);
          if (hit) return hit;
        }
        if (run.type === 'table') {
          for (const cell of run.table.cells) {
            const hit = visit(cell.paras, { section: where.section, kind: 'cell', table: run.table, cell }, depth + 1);
            if (hit) return hit;
          }
        } else if (shapes && run.shape) {
          for (const { shape, list } of shapeLists(run.shape)) {
            const hit = visit(list.paras, { section: where.section, kind: 'shape', shape, list }, depth + 1);
            if (hit) return hit;
          }
        }
      }
    }
    return null;
  };
  for (const section of doc.sections) {
    let hit = visit(section.paras, { section, kind: 'body' }, 0);
    if (hit) return hit;
    for (const hf of section.headers) {
      hit = visit(hf.paras, { section, kind: 'header' }, 0);
      if (hit) return hit;
    }
    for (const hf of section.footers) {
      hit = visit(hf.paras, { section, kind: 'footer' }, 0);
      if (hit) return hit;
    }
  }
  return null;
}

/**
 * The paragraph lists of a drawing object, depth first: its text box, its
 * group members' (groups nest, at most 32 deep), then its caption.
 * @returns {{shape:object, list:{paras:Para[]}}[]}
 */
export function shapeLists(shape, out = [], depth = 0) {
  if (!shape || depth > 32) return out;
  if (shape.textBox && shape.textBox.paras) out.push({ shape, list: shape.textBox });
  if (shape.children) for (const c of shape.children) shapeLists(c, out, depth + 1);
  if (shape.caption && shape.caption.paras) out.push({ shape, list: shape.caption });
  return out;
}

/** The paragraph with this uid anywhere in the document, or null. */
export function findParaByUid(doc, uid) {
  return walkParas(doc, (p) => p.uid === uid, { shapes: true });
}

/** Marks a paragraph edited: the writers rewrite it, its stored line segments no longer hold. */
export function markChanged(doc, para) {
  para.changed = true;
  para.lineSegs = [];
  doc.dirty = true;
}

/** @returns {CharShape} the char shape with this id, else the first one. */
export function charShapeOf(doc, id) {
  return doc.charShapes[id] || doc.charShapes[0];
}

/** @returns {ParaShape} */
export function paraShapeOf(doc, id) {
  return doc.paraShapes[id] || doc.paraShapes[0];
}

/** @returns {BorderFill|null} */
export function borderFillOf(doc, id) {
  return (id > 0 && doc.borderFills[id]) || null;
}

/**
 * Language slot the formats use for a character: Hangul syllables and jamo
 * 'hangul', CJK ideographs 'hanja', kana 'japanese', symbols and punctuation
 * of the general and CJK blocks 'symbol', Latin and everything left 'latin'.
 * @param {number} cp code point
 * @returns {Lang}
 */
export function langOf(cp) {
  if ((cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F)
    || (cp >= 0xA960 && cp <= 0xA97F) || (cp >= 0xD7B0 && cp <= 0xD7FF)) return 'hangul';
  if ((cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0xF900 && cp <= 0xFAFF)
    || (cp >= 0x20000 && cp <= 0x2FA1F)) return 'hanja';
  if (cp >= 0x3040 && cp <= 0x30FF) return 'japanese';
  if ((cp >= 0x2000 && cp <= 0x2BFF && cp !== 0x2007) || (cp >= 0x3000 && cp <= 0x303F)
    || (cp >= 0xFF00 && cp <= 0xFFEF)) return 'symbol';
  return 'latin';
}

/**
 * Face name of a char shape for a language (the document's own name, e.g.
 * "함초롬돋움"), or '' when the document lists none.
 */
export function faceName(doc, charShape, lang) {
  const faces = doc.fonts[lang] || [];
  const face = faces[charShape.fontRef[lang]] || faces[0];
  return face ? face.name : '';
}

/**
 * Font size in HWPUNIT a char shape gives characters of a language
 * (height × relative size; 1/100 pt equals one HWPUNIT).
 */
export function fontSize(charShape, lang) {
  return (charShape.height * (charShape.relSize[lang] ?? 100)) / 100;
}

function sameValue(a, b) {
  if (a === b) return true;
  if (!a || !b || typeof a !== 'object' || typeof b !== 'object') return false;
  const ka = Object.keys(a);
  if (ka.length !== Object.keys(b).length) return false;
  return ka.every((k) => sameValue(a[k], b[k]));
}

const SHAPE_META = new Set(['id', 'raw', 'baseId']);

function sameShape(a, b) {
  for (const k of Object.keys(a)) if (!SHAPE_META.has(k) && !sameValue(a[k], b[k])) return false;
  for (const k of Object.keys(b)) if (!SHAPE_META.has(k) && !(k in a)) return false;
  return true;
}

function addShape(list, baseId, changes) {
  const base = list[baseId] || list[0];
  const wanted = { ...base, ...changes, id: -1, raw: null, baseId: base ? base.id : 0 };
  for (const s of list) if (sameShape(s, wanted)) return s.id;
  wanted.id = list.length;
  list.push(wanted);
  return wanted.id;
}

/**
 * Id of a character shape equal to shape `baseId` with `changes` applied
 * (e.g. {bold:true}, {height:1400}); an existing equal shape is reused,
 * otherwise a new one is appended (raw null, baseId recording where it came
 * from so a writer can copy what the model does not hold).
 */
export function addCharShape(doc, baseId, changes) {
  return addShape(doc.charShapes, baseId, changes);
}

/** Same as addCharShape for paragraph shapes (e.g. {align:'CENTER'}). */
export function addParaShape(doc, baseId, changes) {
  return addShape(doc.paraShapes, baseId, changes);
}
