// The password security handler against files qpdf encrypted: opening with
// either password, writing again with the file's own settings, writing
// without protection, new AES-256 protection, and the permission gate.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, readFileSync } from 'node:fs';
import { openableBytes } from '../../web/orvel/crypt/opening.js';
import { encryptPdf, newSecurityR6 } from '../../web/orvel/crypt/encrypt.js';
import { decryptPdf } from '../../web/orvel/crypt/decrypt.js';
import { makeGate } from '../../web/orvel/crypt/gate.js';
import { effectiveP } from '../../web/orvel/crypt/keys.js';
import { loadForge } from '../../web/orvel/crypt/forge.js';
import { tempDir, plainPdf, qpdf, qpdfEncrypt, encryptionOf, pdftotext, corpus } from './lib/crypt-fixtures.mjs';

const KOREAN = '비밀번호';
// [name, qpdf --encrypt arguments, user password, options before --encrypt]
const KINDS = [
  ['rc4-40', ['u', 'o', '40'], 'u', ['--allow-weak-crypto']],
  ['rc4-128', ['u', 'o', '128', '--use-aes=n'], 'u', ['--allow-weak-crypto']],
  ['aes-128 cleartext metadata', ['u', 'o', '128', '--use-aes=y', '--cleartext-metadata'], 'u', []],
  ['aes-256 R5', ['u', 'o', '256', '--force-R5'], 'u', ['--allow-weak-crypto']],
  ['aes-256 object streams Korean', [KOREAN, 'o', '256'], KOREAN, ['--object-streams=generate']],
  // The parser's last trailer does not name /Encrypt here.
  ['aes-256 linearized', ['u', 'o', '256'], 'u', ['--linearize']],
];

let tmp;
let plain;
const files = new Map(); // name → {path, bytes, user}

// Answers a prompt from a list and records what it was asked.
function answers(...list) {
  const asked = [];
  const ask = async (title, message, wrong) => {
    asked.push({ title, message, wrong });
    return list.length ? list.shift() : null;
  };
  return { ask, asked };
}

before(async () => {
  await loadForge();
  tmp = tempDir();
  plain = await plainPdf();
  for (const [name, args, user, pre] of KINDS) {
    const safe = name.replace(/\W+/g, '-');
    const bytes = qpdfEncrypt(tmp, plain, safe, args, pre);
    files.set(name, { path: tmp.path(safe + '.pdf'), bytes, user });
  }
});
after(() => tmp && tmp.remove());

test('each kind opens with its user and its owner password; saved without protection it reads as the original', async () => {
  for (const [name, { path, bytes, user }] of files) {
    const expected = pdftotext(path, user);
    assert.match(expected, /Hello page 3/, name);
    for (const [pw, owner] of [[user, false], ['o', true]]) {
      const { ask, asked } = answers(pw);
      const r = await openableBytes(bytes, 'x.pdf', { ask });
      assert.equal(asked.length, 1, name);
      assert.equal(asked[0].title, 'Password required');
      assert.equal(r.crypt.owner, owner, name + ' ' + pw);
      assert.equal(r.perms, null, name);
      const out = tmp.path('plain-out.pdf');
      writeFileSync(out, r.bytes);
      assert.equal(qpdf('--requires-password', out).status, 2, name + ': written without protection');
      assert.equal(qpdf('--check', out).status, 0, name + ': qpdf --check');
      assert.equal(pdftotext(out), expected, name + ' ' + pw);
    }
  }
});

test('an AES-256 file can be shown before its plain copy: the view opens without a password and reads as the file', async () => {
  for (const [name, { path, bytes, user }] of files) {
    const r = await openableBytes(bytes, 'x.pdf', { ask: async () => user, later: true });
    const aes256 = /aes-256/.test(name);
    assert.equal(typeof r.later === 'function', aes256, name + ': shown before its copy only from R5 on');
    if (!aes256) continue;
    assert.equal(r.bytes, bytes, name + ': the file as read stands in');
    const view = tmp.path('view.pdf');
    writeFileSync(view, r.open.data);
    assert.equal(qpdf('--check', view).status !== 2, true, name + ': the view opens without a password');
    assert.equal(pdftotext(view, ''), pdftotext(path, user), name);
    const out = tmp.path('later.pdf');
    writeFileSync(out, await r.later());
    assert.equal(qpdf('--requires-password', out).status, 2, name);
    assert.equal(pdftotext(out), pdftotext(path, user), name);
  }
});

test('saved again unchanged, a file keeps its revision, permissions and key; two saves differ and both open', async () => {
  for (const [name, { path, bytes, user }] of files) {
    const r = await openableBytes(bytes, 'x.pdf', { ask: async () => user });
    const was = encryptionOf(path, user);
    const outs = [];
    for (const k of [1, 2]) {
      const out = tmp.path('again' + k + '.pdf');
      writeFileSync(out, await encryptPdf(r.bytes, r.crypt.sec, r.crypt.key));
      outs.push(readFileSync(out));
      const now = encryptionOf(out, user);
      assert.deepEqual([now.R, now.P, now.key], [was.R, was.P, was.key], name);
      assert.ok(was.key, name + ': qpdf shows the key');
      assert.equal(qpdf('--check', '--password=o', out).status, 0, name + ': qpdf --check with the owner password');
      assert.equal(pdftotext(out, user), pdftotext(path, user), name);
      const again = await openableBytes(new Uint8Array(outs[k - 1]), 'x.pdf', { ask: async () => 'o' });
      assert.equal(again.crypt.owner, true, name);
    }
    // RC4 has no IV: the same key gives the same bytes.
    if (/aes/.test(name)) assert.notDeepEqual(outs[0], outs[1], name + ': fresh IVs');
  }
});

test('a wrong password is asked again with the wrong-password flag; Cancel rejects "cancelled"', async () => {
  const { bytes } = files.get('aes-256 R5');
  const a = answers('nope', 'u');
  const r = await openableBytes(bytes, '<b>x</b>.pdf', a);
  assert.deepEqual(a.asked.map((q) => q.wrong), [false, true]);
  assert.deepEqual(a.asked[0].message, [{ bold: '<b>x</b>.pdf' }, ' is protected. Enter its password to open it.']);
  assert.equal(r.crypt.owner, false);
  await assert.rejects(openableBytes(bytes, 'x.pdf', answers().ask), /^Error: cancelled$/);
});

test('a plain file comes back as it is, without a prompt', async () => {
  const a = answers();
  const r = await openableBytes(plain, 'plain.pdf', a);
  assert.equal(r.bytes, plain);
  assert.equal(r.crypt, null);
  assert.equal(a.asked.length, 0);
});

test('inserting from a file that forbids assembling needs its owner password, not its user password', async () => {
  // Assembling is allowed by bit 11 or by bit 4 (changing): both off.
  const bytes = qpdfEncrypt(tmp, plain, 'noassemble', ['u', 'o', '256', '--modify=none']);
  const a = answers('u', 'u', 'o');
  const r = await openableBytes(bytes, 'in.pdf', { ask: a.ask, need: 'assemble' });
  assert.deepEqual(a.asked.map((q) => [q.title, q.wrong]),
    [['Password required', false], ['Owner password needed', false], ['Owner password needed', true]]);
  assert.deepEqual(a.asked[1].message, ["in.pdf doesn't allow inserting, deleting or rotating pages. Enter its owner password to use its pages."]);
  assert.equal(r.crypt.owner, true);
  // Opened normally, the user password is enough and the restriction stays.
  const opened = await openableBytes(bytes, 'in.pdf', { ask: async () => 'u' });
  assert.equal(opened.perms.assemble, false);
});

test('an owner-only file opens without a prompt, restricted; the owner password lifts every restriction', async () => {
  const bytes = qpdfEncrypt(tmp, plain, 'owneronly', ['', 'o', '256', '--print=none']);
  const a = answers();
  const r = await openableBytes(bytes, 'o.pdf', a);
  assert.equal(a.asked.length, 0);
  assert.equal(r.perms.print, false);
  assert.equal(r.perms.copy, true);

  const state = { crypt: r.crypt, perms: r.perms, mip: null };
  const toasts = [];
  let refreshed = 0;
  const prompt = answers('u', 'o');
  const gate = makeGate({ state, ask: prompt.ask, toast: (m) => toasts.push(m), refresh: () => refreshed++ });
  assert.equal(gate.allowed('copy'), true);
  assert.equal(gate.allowed('print'), false);
  assert.equal(gate.allowed('print'), false, 'a second refusal while the prompt is up asks nothing more');
  assert.equal(await gate.requestOwner('print'), true);
  assert.deepEqual(prompt.asked.map((q) => [q.title, q.wrong]), [['Restricted by the author', false], ['Restricted by the author', true]]);
  assert.deepEqual(prompt.asked[0].message, ["This PDF doesn't allow printing. Enter the owner password to unlock it."]);
  assert.deepEqual(toasts, ['Unlocked — all actions are allowed']);
  assert.equal(refreshed, 1);
  assert.equal(state.perms, null);
  assert.equal(state.crypt.owner, true);
  assert.equal(gate.allowed('print'), true);
});

test('a rights-managed restriction is refused with its own message and asks for no password', () => {
  const toasts = [];
  const state = { crypt: null, perms: { print: false }, mip: { label: 'x' } };
  const gate = makeGate({ state, ask: async () => assert.fail('asked'), toast: (m, e) => toasts.push([m, e]), refresh() {} });
  assert.equal(gate.allowed('print'), false);
  assert.deepEqual(toasts, [["Your organization's protection on this document doesn't allow printing.", true]]);
});

test('new AES-256 protection: qpdf reads revision 6, AESv3 and the chosen permissions, and finds nothing wrong', async () => {
  const ALL = { print: true, copy: true, annotate: true, modify: true, assemble: true };
  const rows = [
    ['only an open password', 'open', 'x'.repeat(32), ALL, '-4'],
    ['nothing allowed', 'open', 'perm', { print: false, copy: false, annotate: false, modify: false, assemble: false }, '-3904'],
    ['printing off, no open password', '', 'perm', { ...ALL, print: false }, String(-4 & ~((1 << 2) | (1 << 11)))],
  ];
  for (const [name, user, owner, allow, P] of rows) {
    const { sec, key } = newSecurityR6(user, owner, allow);
    const out = tmp.path('protect.pdf');
    writeFileSync(out, await encryptPdf(plain, sec, key));
    const seen = encryptionOf(out, user);
    assert.equal(seen.R, '6', name);
    assert.equal(seen.P, P, name);
    assert.match(seen.text, /stream encryption method: AESv3/, name);
    const check = qpdf('--check', '--password=' + user, out);
    assert.equal(check.status, 0, name + ': ' + check.out);
    assert.doesNotMatch(check.out, /Perms/i, name);
    assert.equal(qpdf('--requires-password', out).status, user ? 0 : 3, name);
    assert.equal(pdftotext(out, user), pdftotext(tmp.path('rc4-40-plain.pdf')), name);
  }
  const { sec, key } = newSecurityR6('open', 'perm', ALL);
  await assert.rejects(encryptPdf(await encryptPdf(plain, sec, key), sec, key), /already encrypted/);
});

test('when /P and /Perms disagree, only what both allow is allowed', () => {
  const { sec, key } = newSecurityR6('', 'o', { print: false, copy: true, annotate: true, modify: true, assemble: true });
  assert.equal(effectiveP({ ...sec, P: -4 }, key) & 4, 0, '/P allows printing, /Perms does not');
  const open = newSecurityR6('', 'o', { print: true, copy: true, annotate: true, modify: true, assemble: true });
  assert.equal(effectiveP({ ...open.sec, P: open.sec.P & ~16 }, open.key) & 16, 0, '/Perms allows copying, /P does not');
  assert.equal(effectiveP(open.sec, open.key), -4);
});

test('passwords with characters outside Latin-1 for RC4 and AES-128 files', async () => {
  // qpdf writes "€uro" and "“quoted”™" in PDFDocEncoding; a Korean password
  // given as bytes is UTF-8.
  const rows = [
    ['€uro', ['--allow-weak-crypto'], '128', '--use-aes=n'],
    ['“quoted”™', [], '128', '--use-aes=y'],
    ['café', ['--allow-weak-crypto'], '40'],
    [KOREAN, ['--password-mode=bytes'], '128', '--use-aes=y'],
  ];
  for (const [pw, pre, bits, ...rest] of rows) {
    const bytes = qpdfEncrypt(tmp, plain, 'pw', [pw, 'o', bits, ...rest], pre);
    const r = await openableBytes(bytes, 'x.pdf', { ask: async () => pw });
    assert.equal(r.crypt.owner, false, pw);
  }
});

test('an AES-256 password typed with "ª" and a soft hyphen opens files made with and without SASLprep; Protect writes it prepared', async () => {
  const typed = 'p\u00aa\u00adw'; // SASLprep: "paw"
  // qpdf prepares nothing: given the prepared bytes, it writes what a
  // writer that applies SASLprep writes; given the text, what one that skips it does.
  for (const [name, written] of [['prepared', 'paw'], ['as typed', typed]]) {
    const bytes = qpdfEncrypt(tmp, plain, 'sasl', [written, 'o', '256'], ['--password-mode=bytes']);
    const r = await openableBytes(bytes, 'x.pdf', { ask: answers(typed).ask });
    assert.equal(r.crypt.owner, false, name);
  }
  const { sec, key } = newSecurityR6(typed, 'o', { print: true, copy: true, annotate: true, modify: true, assemble: true });
  const out = tmp.path('sasl-protect.pdf');
  writeFileSync(out, await encryptPdf(plain, sec, key));
  assert.equal(qpdf('--check', '--password-mode=bytes', '--password=paw', out).status, 0);
  assert.equal(qpdf('--check', '--password-mode=bytes', '--password=' + typed, out).status, 2);
  const back = await openableBytes(new Uint8Array(readFileSync(out)), 'x.pdf', { ask: answers(typed).ask });
  assert.equal(back.crypt.owner, false);
});

test('a signature dictionary keeps its /Contents as written; other strings are encrypted', async () => {
  const { PDFDocument, PDFName, PDFHexString, PDFString } = await import('../../web/vendor/pdf-lib/pdf-lib.esm.min.js');
  const doc = await PDFDocument.load(plain);
  const sig = doc.context.obj({ Type: 'Sig', Contents: PDFHexString.of('3082abcdef'), Reason: PDFString.of('approved') });
  doc.catalog.set(PDFName.of('SigTest'), doc.context.register(sig));
  const withSig = await doc.save({ useObjectStreams: false });
  const { sec, key } = newSecurityR6('u', 'o', { print: true, copy: true, annotate: true, modify: true, assemble: true });
  const enc = await encryptPdf(withSig, sec, key);
  const text = Buffer.from(enc).toString('latin1');
  assert.match(text, /\/Contents <3082abcdef>/);
  assert.doesNotMatch(text, /approved/);
  const back = Buffer.from(await decryptPdf(enc, sec, key)).toString('latin1');
  assert.match(back, /\/Contents <3082abcdef>/);
  assert.match(back, /\/Reason <617070726f766564>/);
});

test('certificate-based protection is refused with its message', async () => {
  const bytes = new Uint8Array(readFileSync(corpus('pdf-encrypted/pyhanko__minimal-pubkey-aes256.pdf')));
  await assert.rejects(openableBytes(bytes, 'cert.pdf', answers().ask),
    { message: "cert.pdf is protected with Adobe.PubSec security (certificate-based), which Orvel can't open" });
});

test('protected files from other programs open with their passwords and read as the original', async () => {
  const rows = [
    ['pypdf__r2-user-password.pdf', 'asdfzxcv'], ['pypdf__r3-user-password.pdf', 'asdfzxcv'],
    ['pypdf__r4-user-password.pdf', 'asdfzxcv'], ['pypdf__r4-aes-user-password.pdf', 'asdfzxcv'],
    ['pypdf__r5-user-password.pdf', 'asdfzxcv'], ['pypdf__r6-user-password.pdf', 'asdfzxcv'],
    ['pypdf__r6-both-passwords.pdf', 'foo'], ['pypdf__r6-both-passwords.pdf', 'bar'],
    ['pypdf__crazyones-encrypted-256.pdf', 'password'], ['pypdf-samples__libreoffice-writer-password.pdf', 'openpassword'],
    ['qpdf__enc-R2,V1,U=view,O=master.pdf', 'view'], ['qpdf__enc-R3,V2,U=view,O=master.pdf', 'master'],
    ['qpdf__enc-XI-R6,V5,U=view,O=master.pdf', 'view'], ['qpdf__enc-XI-R6,V5,U=view,attachments,cleartext-metadata.pdf', 'view'],
    ['qpdf__V4-aes.pdf', ''], ['qpdf__encrypted-with-images.pdf', ''], ['qpdf__encrypted-positive-P.pdf', ''],
    ['pdfjs__empty_protected.pdf', ''], ['pdfjs__issue6010_1.pdf', 'owner'], ['pdfjs__secHandler.pdf', ''],
  ];
  for (const [file, pw] of rows) {
    const path = corpus('pdf-encrypted/' + file);
    const r = await openableBytes(new Uint8Array(readFileSync(path)), file, { ask: async () => pw });
    const out = tmp.path('corpus.pdf');
    writeFileSync(out, r.bytes);
    assert.equal(qpdf('--requires-password', out).status, 2, file);
    const ref = tmp.path('corpus-ref.pdf');
    assert.notEqual(qpdf('--password=' + pw, '--decrypt', path, ref).status, 2, file);
    assert.equal(pdftotext(out), pdftotext(ref), file + ' / ' + pw);
  }
});
