// The thumbnail queue: what the rail names first (in view, then near) at
// each batch's start is drawn first; a batch at a time, each once it is
// let, a few in flight; nothing more once stopped, and a failing draw does
// not stall it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { thumbQueue } from '../../web/orvel/stage/thumb-queue.js';

const tick = () => new Promise((ok) => setImmediate(ok));

function harness(opts) {
  const order = [];
  const open = new Map();
  let most = 0;
  let go = null;
  const q = thumbQueue({
    ...opts,
    start: (fn) => { go = fn; },
    draw: (i) => new Promise((ok) => {
      order.push(i);
      open.set(i, ok);
      most = Math.max(most, open.size);
    }),
  });
  return {
    q, order, most: () => most,
    let: async () => { const f = go; go = null; if (f) f(); await tick(); },
    finish: async (i) => { open.get(i)(); open.delete(i); await tick(); },
  };
}

test('those named first go first, then the rest in order; a batch at a time, two in flight', async () => {
  let view = [4, 5, 6];
  const h = harness({ inFlight: 2, batch: 3, first: () => view });
  for (let i = 0; i < 8; i++) h.q.want(i);
  await tick();
  assert.deepEqual(h.order, [], 'nothing is drawn before the queue is let');
  await h.let();
  assert.deepEqual(h.order, [4, 5]);
  await h.finish(4);
  assert.deepEqual(h.order, [4, 5, 6], 'the batch goes on without waiting');
  await h.finish(5);
  await h.finish(6);
  assert.deepEqual(h.order, [4, 5, 6], 'the next batch waits to be let');
  view = [4, 3];
  await h.let();
  assert.deepEqual(h.order, [4, 5, 6, 3, 0]);
  assert.equal(h.most(), 2);
  h.q.stop();
  await h.finish(3);
  await h.finish(0);
  await h.let();
  assert.deepEqual(h.order, [4, 5, 6, 3, 0], 'nothing more once stopped');
  assert.equal(h.q.pending, 0);
});

test('a draw that fails does not stall the queue', async () => {
  const order = [];
  const q = thumbQueue({ inFlight: 1, batch: 2, draw: (i) => { order.push(i); return Promise.reject(new Error('broken page')); } });
  for (const i of [0, 1, 2, 3, 4]) q.want(i);
  for (let k = 0; k < 10; k++) await tick();
  assert.deepEqual(order, [0, 1, 2, 3, 4]);
  assert.equal(q.pending, 0);
});
