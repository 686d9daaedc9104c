// The example document is made on demand: its PDF writer is only loaded
// when the page has nothing else to show.
export async function makeSampleBytes() {
  const { makeSample } = await import('../core/sample.js');
  return makeSample();
}
