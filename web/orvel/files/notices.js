// Notices for files that cannot be opened, in both interface languages. No
// DOM: each notice is {title, lead, hint}, where lead is a list of text
// pieces and {bold} marks the file name.
import { PERM_TEXT } from '../crypt/perms.js';

const odd = (name) => !/\.(doc|dot)$/i.test(name);

const NOTICES = {
  tooOldHwp: {
    en: (name, lock) => ({
      title: 'Old Hangul file (Hangul ' + lock.version + ')',
      lead: [{ bold: name }, ' is a 1990s Hangul ' + lock.version + ' file. Orvel opens Hangul 97 and later files (.hwp, .hwpx).'],
      hint: 'Open it in Hangul (Hancom Office) and save it again as HWP or HWPX, then open that.',
    }),
    ko: (name, lock) => ({
      title: '옛 한글 파일 (한글 ' + lock.version + ')',
      lead: [{ bold: name }, '은(는) 1990년대 한글 ' + lock.version + ' 형식입니다. Orvel은 한글 97 이후 형식(.hwp, .hwpx)만 열 수 있습니다.'],
      hint: '한글(한컴오피스)에서 열어 HWP나 HWPX로 다시 저장한 뒤 열어 주세요.',
    }),
  },
  earlyWord: {
    en: (name) => ({
      title: 'Old Word file (Word 2.0 or older)',
      lead: [{ bold: name }, ' is ' + (odd(name) ? '— despite its name — ' : '')
        + 'an early-1990s Word document (Word for Windows 2.0 or older). Orvel opens Word 6.0 and later files.'],
      hint: 'Open it in Word and save it as .docx, then open that' + (odd(name) ? ' (rename it to .doc so Word opens it)' : '') + '.',
    }),
    ko: (name) => ({
      title: '옛 Word 파일 (Word 2.0 이전)',
      lead: [{ bold: name }, '은(는) ' + (odd(name) ? '이름은 다르지만 실제로는 ' : '')
        + '1990년대 초 Word(Word for Windows 2.0 이전) 문서입니다. Orvel은 Word 6.0 이후 형식만 열 수 있습니다.'],
      hint: 'Word에서 열어 .docx로 다시 저장한 뒤 열어 주세요' + (odd(name) ? ' (파일 이름을 .doc로 바꾸면 Word에서 열립니다)' : '') + '.',
    }),
  },
  drm: {
    en: (name) => ({
      title: 'Locked by company document security',
      lead: [{ bold: name }, " is encrypted by your company's document security (SoftCamp Document Security), so Orvel can't open it."],
      hint: "Remove the protection with the company's DRM program (or get an unprotected copy) and open it again.",
    }),
    ko: (name) => ({
      title: '회사 문서보안(DRM)이 걸린 파일',
      lead: [{ bold: name }, '은(는) 회사 문서보안 프로그램(SoftCamp Document Security)으로 암호화되어 있어 Orvel에서 열 수 없습니다.'],
      hint: '회사 PC의 문서보안 프로그램으로 보안을 해제한 뒤(또는 해제된 사본을 받아) 다시 열어 주세요.',
    }),
  },
  officePassword: {
    en: (name) => ({
      title: 'Password-protected Office file',
      lead: [{ bold: name }, " is an Office file with an open password. Orvel can't open password-protected Word, Excel or PowerPoint files yet."],
      hint: 'Open it in Office with the password, then remove the password (File ▸ Info ▸ Protect ▸ Encrypt with Password) or save it as PDF, and open that.',
    }),
    ko: (name) => ({
      title: '암호가 걸린 Office 파일',
      lead: [{ bold: name }, '은(는) 열기 암호가 걸린 Office 파일입니다. Orvel은 암호가 걸린 Word·Excel·PowerPoint 파일을 아직 열 수 없습니다.'],
      hint: 'Office에서 암호를 넣어 연 뒤, 파일 ▸ 정보 ▸ 문서 보호 ▸ 암호 설정에서 암호를 지우고 저장하거나, PDF로 저장해서 열어 주세요.',
    }),
  },
};

// The notice for a lock found by fileLock, or null for locks that do not
// stop the open (old HWP, Purview).
export function lockNotice(lock, name, lang = 'en') {
  const n = lock && NOTICES[lock.kind];
  if (!n) return null;
  return { ...(n[lang] || n.en)(String(name), lock), ok: lang === 'ko' ? '확인' : 'OK' };
}

// Texts of the pictures-or-slides question (never machine-translated).
export function slidesQuestion(count, lang = 'en') {
  return lang === 'ko'
    ? {
      title: '사진 ' + count + '장',
      text: '발표 슬라이드를 찍은 사진인가요? 오르벨이 사진마다 슬라이드를 찾아 반듯하게 펴고, 같은 슬라이드를 찍은 사진을 합쳐(머리 등에 가려진 부분은 채워서) 슬라이드 묶음으로 만들 수 있습니다.',
      plain: '그림 그대로 PDF로', slides: '슬라이드로 복원 (베타)',
    }
    : {
      title: count + ' photos',
      text: 'Are these photos of presentation slides? Orvel can find each slide, straighten it, combine photos of the same slide (filling parts hidden by heads) and make a slide deck.',
      plain: 'Pictures as they are (PDF)', slides: 'Restore as slides (beta)',
    };
}

// What a document's author did not allow, for the message on opening it.
export function restrictionsMessage(perms) {
  if (!perms) return '';
  const missing = Object.keys(PERM_TEXT).filter((k) => perms[k] === false);
  return missing.length ? 'Opened with restrictions from the author: no ' + missing.map((k) => PERM_TEXT[k]).join(', ') : '';
}

// The message a tab leaves when it closes because its file did not open.
export function tabFailMessage(names, lang = 'en') {
  return (lang === 'ko' ? '문서를 열지 못했습니다: ' : "Couldn't open ") + names.join(', ');
}
