// What a whole-session test needs from the page it drives, whether that page is in Chromium
// (Playwright) or in the desktop window (the studio's test channel plus real X input). Keys use
// Playwright's names ("Control+z", "ArrowDown", "Enter").
import type { Page } from 'playwright-core';

export interface Box { x: number; y: number; width: number; height: number }

export interface Driver {
  /** Waits until an element matches `selector`. */
  waitFor(selector: string, timeout?: number): Promise<void>;
  /** Waits until `fn(arg)`, run in the page, answers true. `fn` may use nothing but its argument. */
  waitUntil<A>(fn: (arg: A) => boolean, arg: A, timeout?: number): Promise<void>;
  /** Runs `fn(arg)` in the page and answers its (JSON) result. */
  evaluate<A, R>(fn: (arg: A) => R, arg: A): Promise<R>;
  /** A left click on the first match, at its centre or at `at` from its top-left. */
  click(selector: string, at?: { x: number; y: number }): Promise<void>;
  dblclick(selector: string): Promise<void>;
  /** A left click at a point of the page. */
  clickAt(x: number, y: number): Promise<void>;
  /** Replaces the text of a field, as typing would. */
  fill(selector: string, value: string): Promise<void>;
  /** One key (with modifiers) to the focused element. */
  press(keys: string): Promise<void>;
  /** Types text into the focused element, key by key. */
  type(text: string): Promise<void>;
  /** Drags the first match of `from` to a point `at` from the top-left of the first match of `to`. */
  drag(from: string, to: string, at: { x: number; y: number }): Promise<void>;
  screenshot(path: string): Promise<void>;
  /** Uncaught errors of the page so far. */
  errors(): Promise<string[]>;
}

/** The text of the first match ('' when none). */
export function textOf(d: Driver, selector: string): Promise<string> {
  return d.evaluate((s) => document.querySelector(s)?.textContent ?? '', selector);
}

export function attributeOf(d: Driver, selector: string, name: string): Promise<string | null> {
  return d.evaluate(([s, n]) => document.querySelector(s)?.getAttribute(n) ?? null, [selector, name] as const);
}

export function countOf(d: Driver, selector: string): Promise<number> {
  return d.evaluate((s) => document.querySelectorAll(s).length, selector);
}

export function enabled(d: Driver, selector: string): Promise<boolean> {
  return d.evaluate((s) => {
    const el = document.querySelector(s) as HTMLButtonElement | null;
    return el !== null && !el.disabled;
  }, selector);
}

export function boxOf(d: Driver, selector: string): Promise<Box | null> {
  return d.evaluate((s) => {
    const el = document.querySelector(s);
    if (!el) return null;
    const r = el.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  }, selector);
}

/** Waits until the first match of `selector` contains `text`. */
export function waitForText(d: Driver, selector: string, text: string, timeout?: number): Promise<void> {
  return d.waitUntil(([s, t]) => (document.querySelector(s)?.textContent ?? '').includes(t), [selector, text] as const, timeout);
}

/** The same operations over a Playwright page. */
export function playwrightDriver(page: Page): Driver {
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  return {
    waitFor: async (selector, timeout) => {
      await page.waitForSelector(selector, { timeout });
    },
    waitUntil: async (fn, arg, timeout) => {
      await page.waitForFunction(fn as never, arg, { timeout });
    },
    evaluate: (fn, arg) => page.evaluate(fn as never, arg) as never,
    click: (selector, at) => page.click(selector, at ? { position: at } : {}),
    dblclick: (selector) => page.locator(selector).first().dblclick(),
    clickAt: (x, y) => page.mouse.click(x, y),
    fill: (selector, value) => page.fill(selector, value),
    press: (keys) => page.keyboard.press(keys),
    type: (text) => page.keyboard.type(text),
    drag: (from, to, at) => page.dragAndDrop(from, to, { targetPosition: at }),
    screenshot: async (path) => {
      await page.screenshot({ path });
    },
    errors: async () => [...errors],
  };
}
