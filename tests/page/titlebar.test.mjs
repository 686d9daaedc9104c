import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage } from './lib/harness.mjs';

test('the workspace page loads as ES modules and shows the title bar', async () => {
  const h = await openPage();
  try {
    assert.equal(await h.page.textContent('#titleBar .app-name'), 'Orvel');
    assert.deepEqual(h.errors, []);
  } finally { await h.close(); }
});
