// The Protect dialog's rules and the password forms tried for each
// revision.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { protectProblem, ownerPasswordOf } from '../../web/orvel/crypt/choices.js';
import { pOf } from '../../web/orvel/crypt/encrypt.js';
import { passwordForms } from '../../web/orvel/crypt/keys.js';
import { saslprep } from '../../web/orvel/crypt/saslprep.js';
import { permsFromP } from '../../web/orvel/crypt/security.js';

const ALL = { print: true, copy: true, annotate: true, modify: true, assemble: true };
const NO_PRINT = { ...ALL, print: false };

test('Protect stops at the first rule a choice breaks', () => {
  const rows = [
    [{ open: 'a', repeat: 'b', owner: '', allow: NO_PRINT }, "The two open passwords don't match."],
    [{ open: '', repeat: '', owner: 'x', allow: ALL }, 'Set a password to open, or untick something to restrict.'],
    [{ open: 'a', repeat: 'a', owner: '', allow: NO_PRINT }, 'Set a permissions password — without it nobody could lift the restrictions.'],
    [{ open: 'a', repeat: 'a', owner: 'a', allow: NO_PRINT }, 'Use a different permissions password from the open password.'],
    [{ open: 'a', repeat: 'a', owner: '', allow: ALL }, ''],
    [{ open: '', repeat: '', owner: 'x', allow: NO_PRINT }, ''],
  ];
  for (const [choice, want] of rows) assert.equal(protectProblem(choice), want, JSON.stringify(choice));
});

test('without a permissions password the owner password is 32 random hex digits', () => {
  assert.equal(ownerPasswordOf('mine'), 'mine');
  const a = ownerPasswordOf('');
  assert.match(a, /^[0-9a-f]{32}$/);
  assert.notEqual(a, ownerPasswordOf(''));
});

test('/P of the choices, and the permissions read back from it', () => {
  assert.equal(pOf(ALL), -4);
  assert.equal(pOf({}), -3904);
  const rows = [
    ['print', { print: false }], ['copy', { copy: false }], ['modify', { modify: false }],
    // Comments carry form filling with them; assembling is allowed by bit 4 as well.
    ['annotate', { annotate: false, forms: false }], ['assemble', {}],
  ];
  for (const [key, denied] of rows) {
    const perms = permsFromP(pOf({ ...ALL, [key]: false }), 6);
    const want = { print: true, modify: true, copy: true, annotate: true, forms: true, assemble: true, ...denied };
    assert.deepEqual(perms, want, key);
  }
  // Revision 2 has no separate form and assembly bits.
  assert.deepEqual(permsFromP(-4 & ~(1 << 3), 2), { print: true, modify: false, copy: true, annotate: true, forms: true, assemble: false });
});

test('password bytes: PDFDocEncoding first for RC4 and AES-128; for AES-256 SASLprep, then the text as typed, UTF-8 cut to 127 bytes', () => {
  const hex = (forms) => forms.map((b) => Buffer.from(b).toString('hex'));
  assert.deepEqual(hex(passwordForms({ R: 4 }, '€uro')), ['a075726f', 'e282ac75726f']);
  assert.deepEqual(hex(passwordForms({ R: 3 }, 'café')), ['636166e9', '636166c3a9']);
  assert.deepEqual(hex(passwordForms({ R: 3 }, 'u')), ['75']);
  assert.deepEqual(hex(passwordForms({ R: 2 }, '한')), ['ed959c']);
  assert.equal(passwordForms({ R: 6 }, '한'.repeat(50))[0].length, 127);
  assert.deepEqual(hex(passwordForms({ R: 6 }, '€')), ['e282ac']);
  // AES-256: SASLprep first, then the text as typed; refused text only as typed.
  assert.deepEqual(hex(passwordForms({ R: 6 }, 'I\u00adX')), ['4958', '49c2ad58']);
  assert.deepEqual(hex(passwordForms({ R: 5 }, '\u00aa')), ['61', 'c2aa']);
  assert.deepEqual(hex(passwordForms({ R: 6 }, 'a\u0007')), ['6107']);
});

test('SASLprep maps, normalises and refuses as RFC 4013 and its examples say', () => {
  const rows = [
    // The RFC's own examples.
    ['I\u00adX', 'IX'], ['user', 'user'], ['USER', 'USER'], ['\u00aa', 'a'], ['\u2168', 'IX'],
    ['\u0007', null], ['\u0627\u0031', null],
    // Non-ASCII spaces become spaces; joiners and variation selectors go.
    ['a\u00a0b\u3000c', 'a b c'], ['p\u200dw\ufe0f', 'pw'],
    // NFKC: full-width letters, composed accents; Hangul stays as typed.
    ['\uff50\uff41\uff53\uff53', 'pass'], ['e\u0301', '\u00e9'], ['비밀번호', '비밀번호'],
    // Prohibited: private use, a lone surrogate, a direction override, a tag.
    ['a\ue000', null], ['a\ud800', null], ['\u202ex', null], ['a\u{e0041}', null],
    // Right-to-left text: alone, or with digits inside, it passes; mixed
    // with a left-to-right letter, it is refused.
    ['\u05d0\u05d1', '\u05d0\u05d1'], ['\u0627\u0031\u0628', '\u0627\u0031\u0628'], ['\u0627a\u0628', null],
    ['', ''],
  ];
  for (const [text, want] of rows) assert.equal(saslprep(text), want, JSON.stringify(text));
});
