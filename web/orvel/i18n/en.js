// UI_EN: the few interface texts the page writes in Korean (labels of the
// redaction patterns and of the About box), in English. Used only while the
// interface is English; other Korean text is document content and stays.
export const UI_EN = {
  '전화번호': 'Phone number',
  '카드번호': 'Card number',
  '주민등록번호 / 외국인등록번호': 'Resident / alien registration number',
  '계좌번호(숫자-숫자-숫자)': 'Account number (digits-digits-digits)',
  '이메일': 'E-mail',
  'HWPX — 한글 문서 (.hwpx)': 'HWPX — Hangul document (.hwpx)',
  'HWP — 한글 97–2022 (.hwp)': 'HWP — Hangul 97–2022 (.hwp)',
  '한국어 + English': 'Korean + English',
};
