// The thumbnail queue: what is in the rail's view is drawn first, only a
// few are drawn at a time, nothing starts before it is let, and nothing
// more once stopped.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { thumbQueue } from '../../web/orvel/stage/thumb-queue.js';

const tick = () => new Promise((ok) => setImmediate(ok));

function harness(inFlight = 2) {
  const order = [];
  const open = new Map();
  let most = 0;
  let go = null;
  const q = thumbQueue({
    inFlight,
    start: (fn) => { go = fn; },
    draw: (i) => new Promise((ok) => {
      order.push(i);
      open.set(i, ok);
      most = Math.max(most, open.size);
    }),
  });
  const let_ = async () => { const f = go; go = null; if (f) f(); await tick(); };
  const finish = async (i) => { open.get(i)(); open.delete(i); await tick(); };
  return { q, order, open, let: let_, finish, most: () => most };
}

test('thumbnails in view go first, then those near, a few at a time, each once the queue is let', async () => {
  const h = harness(2);
  for (const i of [0, 1, 2, 3, 4, 5, 6, 7]) h.q.want(i);
  h.q.shown(4, true);
  h.q.shown(5, true);
  h.q.near(6);
  await tick();
  assert.deepEqual(h.order, [], 'nothing is drawn before the queue is let');
  await h.let();
  assert.deepEqual(h.order, [4, 5]);
  await h.finish(4);
  // Each new start waits to be let again (idle time).
  assert.deepEqual(h.order, [4, 5]);
  h.q.shown(4, false);
  h.q.shown(5, false);
  h.q.shown(3, true);
  await h.let();
  assert.deepEqual(h.order, [4, 5, 3]);
  await h.finish(5);
  await h.finish(3);
  await h.let();
  assert.deepEqual(h.order, [4, 5, 3, 6, 0]);
  assert.equal(h.most(), 2);
  h.q.stop();
  await h.finish(6);
  await h.finish(0);
  await h.let();
  assert.deepEqual(h.order, [4, 5, 3, 6, 0], 'nothing more once stopped');
  assert.equal(h.q.pending, 0);
});

test('a draw that fails does not stall the queue', async () => {
  const order = [];
  const q = thumbQueue({ inFlight: 1, draw: (i) => { order.push(i); return Promise.reject(new Error('broken page')); } });
  for (const i of [0, 1, 2]) q.want(i);
  for (let k = 0; k < 5; k++) await tick();
  assert.deepEqual(order, [0, 1, 2]);
  assert.equal(q.pending, 0);
});
