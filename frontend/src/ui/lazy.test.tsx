// @vitest-environment jsdom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { describe, expect, it } from 'vitest';
import { setLang } from '../i18n';
import { lazyPart } from './lazy';

function Part({ word }: { word: string }) {
  return <b data-part>{word}</b>;
}

/** A chunk whose loading the test settles by hand. */
function chunk() {
  let settle!: { ok: () => void; fail: (err: Error) => void };
  let loads = 0;
  const load = () => {
    loads++;
    return new Promise<typeof Part>((ok, fail) => (settle = { ok: () => ok(Part), fail }));
  };
  return { load, settle: () => settle, loads: () => loads };
}

const settled = () => act(async () => await new Promise((r) => setTimeout(r, 0)));

describe('lazyPart', () => {
  // A part drawn before its chunk arrived must draw itself once it does, with the props of the
  // latest drawing; drawing it again must not load the chunk twice.
  it('draws the loading state, then the part in place, loading its chunk once', async () => {
    const c = chunk();
    const Lazy = lazyPart(c.load, ({ word }) => <i data-loading>{word}</i>);
    const root = document.createElement('div');
    act(() => render(<Lazy word="one" />, root));
    expect(root.querySelector('[data-loading]')?.textContent).toBe('one');
    act(() => render(<Lazy word="two" />, root));
    c.settle().ok();
    await settled();
    expect(root.querySelector('[data-part]')?.textContent).toBe('two');
    expect(root.querySelector('[data-loading]')).toBeNull();
    act(() => render(<div />, root));
    act(() => render(<Lazy word="three" />, root));
    expect(root.querySelector('[data-part]')?.textContent).toBe('three');
    expect(c.loads()).toBe(1);
  });

  // A chunk that failed to load says so in the user's words instead of staying blank, and a
  // later drawing tries again rather than keeping the failure for good.
  it('says when the chunk failed, and loads it again on the next drawing', async () => {
    setLang('en');
    const c = chunk();
    const Lazy = lazyPart(c.load);
    const root = document.createElement('div');
    act(() => render(<Lazy word="x" />, root));
    c.settle().fail(new Error('not found: chunks/part.js'));
    await settled();
    expect(root.querySelector('[data-message="err"]')?.textContent).toBe('This part could not be loaded: not found: chunks/part.js');
    act(() => render(<div />, root));
    act(() => render(<Lazy word="again" />, root));
    expect(c.loads()).toBe(2);
    c.settle().ok();
    await settled();
    expect(root.querySelector('[data-part]')?.textContent).toBe('again');
  });

  // Loading ahead of use (in idle time) must leave nothing to wait for when the part is drawn.
  it('draws at once after preload', async () => {
    const c = chunk();
    const Lazy = lazyPart(c.load, () => <i data-loading />);
    const ready = Lazy.preload();
    c.settle().ok();
    await ready;
    const root = document.createElement('div');
    act(() => render(<Lazy word="now" />, root));
    expect(root.querySelector('[data-part]')?.textContent).toBe('now');
    expect(c.loads()).toBe(1);
  });
});
