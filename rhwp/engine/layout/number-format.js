// Number shapes of paragraph numbering (and of any other counter the
// formats number with the same list: page numbers, notes): the counter value
// as the text a paragraph head shows. The names are the XML format's; the
// binary format stores the same list by index (NUMBER_FORMATS order).

/** Number shapes by their stored index (bits 5-8 of a binary paragraph head). */
export const NUMBER_FORMATS = Object.freeze(['DIGIT', 'CIRCLED_DIGIT', 'ROMAN_CAPITAL', 'ROMAN_SMALL',
  'LATIN_CAPITAL', 'LATIN_SMALL', 'CIRCLED_LATIN_CAPITAL', 'CIRCLED_LATIN_SMALL', 'HANGUL_SYLLABLE',
  'CIRCLED_HANGUL_SYLLABLE', 'HANGUL_JAMO', 'CIRCLED_HANGUL_JAMO', 'HANGUL_PHONETIC', 'IDEOGRAPH',
  'CIRCLED_IDEOGRAPH', 'DECAGON_CIRCLE', 'DECAGON_CIRCLE_HANJA']);

const JAMO = 'ㄱㄴㄷㄹㅁㅂㅅㅇㅈㅊㅋㅌㅍㅎ';
// Initial consonant indexes (of the 19 syllable initials) of the 14 jamo above.
const INITIALS = [0, 2, 3, 5, 6, 7, 9, 11, 12, 14, 15, 16, 17, 18];
// Vowel indexes (of the 21 medials) the syllable sequence goes through:
// 가..하, then 거..허, 고..호, 구..후, 그..흐, 기..히.
const MEDIALS = [0, 4, 8, 13, 18, 20];
const STEMS = '갑을병정무기경신임계';
const STEMS_HANJA = '甲乙丙丁戊己庚辛壬癸';
const SINO_HANGUL = ['', '일', '이', '삼', '사', '오', '육', '칠', '팔', '구'];
const SINO_HANJA = ['', '一', '二', '三', '四', '五', '六', '七', '八', '九'];
const UNITS_HANGUL = ['', '십', '백', '천'];
const UNITS_HANJA = ['', '十', '百', '千'];
const BIG_HANGUL = ['', '만', '억'];
const BIG_HANJA = ['', '萬', '億'];
const ROMAN = [[1000, 'M'], [900, 'CM'], [500, 'D'], [400, 'CD'], [100, 'C'], [90, 'XC'], [50, 'L'], [40, 'XL'],
  [10, 'X'], [9, 'IX'], [5, 'V'], [4, 'IV'], [1, 'I']];

// Counters past this are shown in digits (no shape spells them sensibly and a
// hostile start number must not make a long string).
const MAX_SPELLED = 1e9;

function roman(n) {
  if (n >= 4000) return String(n);
  let s = '';
  let v = n;
  for (const [k, r] of ROMAN) while (v >= k) { s += r; v -= k; }
  return s;
}

// A, B, ..., Z, AA, BB, ..., ZZ, AAA, ...: the letter repeated once per round.
function latin(n, base) {
  const letter = String.fromCharCode(base + ((n - 1) % 26));
  return letter.repeat(Math.min(8, Math.floor((n - 1) / 26) + 1));
}

const cycle = (n, len) => ((n - 1) % len + len) % len;

// Sino-Korean numerals: 일, 이, ..., 십, 십일, 이십, 백, 천이백삼십사, 만, ...
function sino(n, digits, units, big) {
  if (n === 0) return digits === SINO_HANGUL ? '영' : '〇';
  let s = '';
  let group = 0;
  let v = n;
  while (v > 0 && group < big.length) {
    const part = v % 10000;
    v = Math.floor(v / 10000);
    if (part) {
      let t = '';
      for (let i = 3; i >= 0; i--) {
        const d = Math.floor(part / 10 ** i) % 10;
        if (!d) continue;
        t += (d === 1 && i > 0 ? '' : digits[d]) + units[i];
      }
      s = t + big[group] + s;
    }
    group++;
  }
  return v > 0 ? String(n) : s;
}

/**
 * The text of counter value `n` in a number shape. Values below 1 and above
 * what a shape can spell fall back to digits; the cyclic shapes (letters,
 * jamo, syllables, circled sets) start over after their last sign.
 * @param {number} n
 * @param {string} format  one of NUMBER_FORMATS (anything else: digits)
 */
export function formatNumber(n, format) {
  const v = Math.trunc(Number(n) || 0);
  if (v < 1 || v > MAX_SPELLED) return String(v);
  switch (format) {
    case 'CIRCLED_DIGIT':
      if (v <= 20) return String.fromCodePoint(0x2460 + v - 1);
      if (v <= 35) return String.fromCodePoint(0x3251 + v - 21);
      if (v <= 50) return String.fromCodePoint(0x32b1 + v - 36);
      return String(v);
    case 'ROMAN_CAPITAL': return roman(v);
    case 'ROMAN_SMALL': return roman(v).toLowerCase();
    case 'LATIN_CAPITAL': return latin(v, 65);
    case 'LATIN_SMALL': return latin(v, 97);
    case 'CIRCLED_LATIN_CAPITAL': return String.fromCodePoint(0x24b6 + cycle(v, 26));
    case 'CIRCLED_LATIN_SMALL': return String.fromCodePoint(0x24d0 + cycle(v, 26));
    case 'HANGUL_SYLLABLE': {
      const i = cycle(v, INITIALS.length * MEDIALS.length);
      const initial = INITIALS[i % INITIALS.length];
      const medial = MEDIALS[Math.floor(i / INITIALS.length)];
      return String.fromCharCode(0xac00 + (initial * 21 + medial) * 28);
    }
    case 'CIRCLED_HANGUL_SYLLABLE': return String.fromCodePoint(0x326e + cycle(v, 14));
    case 'HANGUL_JAMO': return JAMO[cycle(v, 14)];
    case 'CIRCLED_HANGUL_JAMO': return String.fromCodePoint(0x3260 + cycle(v, 14));
    case 'HANGUL_PHONETIC': return sino(v, SINO_HANGUL, UNITS_HANGUL, BIG_HANGUL);
    case 'IDEOGRAPH': return sino(v, SINO_HANJA, UNITS_HANJA, BIG_HANJA);
    case 'CIRCLED_IDEOGRAPH':
      return v <= 10 ? String.fromCodePoint(0x3280 + v - 1) : sino(v, SINO_HANJA, UNITS_HANJA, BIG_HANJA);
    case 'DECAGON_CIRCLE': return STEMS[cycle(v, 10)];
    case 'DECAGON_CIRCLE_HANJA': return STEMS_HANJA[cycle(v, 10)];
    default: return String(v);
  }
}

// Circled signs by block: [first code point, last, the sign each stands for].
const CIRCLED = [
  [0x2460, 0x2473, (i) => String(i + 1)], [0x3251, 0x325f, (i) => String(i + 21)], [0x32b1, 0x32bf, (i) => String(i + 36)],
  [0x24b6, 0x24cf, (i) => String.fromCharCode(65 + i)], [0x24d0, 0x24e9, (i) => String.fromCharCode(97 + i)],
  [0x326e, 0x327b, (i) => String.fromCharCode(0xac00 + INITIALS[i] * 21 * 28)], [0x3260, 0x326d, (i) => JAMO[i]],
  [0x3280, 0x3289, (i) => (i === 9 ? '十' : SINO_HANJA[i + 1])],
];

/** A circled number sign written in parentheses ('㉑' → '(21)'), or null for any other character. */
export function parenthesized(ch) {
  const cp = String(ch).codePointAt(0);
  for (const [a, z, sign] of CIRCLED) if (cp >= a && cp <= z) return `(${sign(cp - a)})`;
  return null;
}
