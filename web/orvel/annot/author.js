// The name new comments carry, asked for and kept on this computer.
import { getPref, setPref } from '../prefs.js';
import { openDialog } from '../ui/dialog.js';
import { uiLang } from '../lang.js';

export async function askAuthor() {
  const ko = uiLang() === 'ko';
  const now = getPref('author');
  const r = await openDialog({
    title: ko ? '주석 작성자 이름' : 'Comment author name',
    text: ko ? '새 주석에 붙는 이름입니다. 이 컴퓨터에만 저장됩니다.' : 'The name new comments carry. Kept on this computer only.',
    fields: [{ name: 'name', label: ko ? '이름' : 'Name', value: now }],
    buttons: [{ id: 'cancel', label: ko ? '취소' : 'Cancel', cancel: true }, { id: 'ok', label: ko ? '확인' : 'OK', primary: true }],
  });
  if (!r || r.button !== 'ok') return;
  const name = String(r.values.name || '').trim().slice(0, 200);
  setPref('author', name);
}
