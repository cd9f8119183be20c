// Kelo without a mouse: the main path (create a project from the launcher, add a widget, open a
// dialog and leave it) by Tab, Enter and Escape alone, with a focus ring the user can see in both
// themes; and every control on the launcher and the editor has a name a screen reader can say,
// in the user's language.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowser, startStudio, tempDir } from './studio';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

/** Presses Tab until the focus is on an element matching `selector` (a bounded walk). */
async function tabTo(page: Page, selector: string, limit = 80, key: 'Tab' | 'Shift+Tab' = 'Tab'): Promise<void> {
  const seen: string[] = [];
  for (let i = 0; i < limit; i++) {
    const at = await page.evaluate((s) => {
      const a = document.activeElement as HTMLElement | null;
      return { hit: a?.matches(s) ?? false, what: a ? `${a.tagName.toLowerCase()}[${a.getAttribute('data-action') ?? a.getAttribute('data-toolbox-type') ?? ''}]` : '-' };
    }, selector);
    if (at.hit) return;
    seen.push(at.what);
    await page.keyboard.press(key);
  }
  throw new Error(`${key} never reached ${selector}; the focus went ${seen.slice(-12).join(' → ')}`);
}

/** The focused element draws a ring: an outline or a box shadow that differs from its rest look. */
async function focusRingShows(page: Page): Promise<boolean> {
  return page.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    if (!el || el === document.body) return false;
    const s = getComputedStyle(el);
    const outline = s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 1 && s.outlineColor !== 'rgba(0, 0, 0, 0)';
    return outline || (s.boxShadow !== 'none' && s.boxShadow !== '');
  });
}

const NAMED_ROLES = 'button|tab|textbox|combobox|checkbox|radio|link|menuitem|spinbutton|slider|switch|searchbox|listbox';
/** Interactive entries of an accessibility snapshot that have no name ("- button" with no text). */
function unnamed(snapshot: string): string[] {
  const re = new RegExp(`^\\s*- (${NAMED_ROLES})(\\s*\\[[^\\]]*\\])*\\s*(:.*)?$`);
  return snapshot.split('\n').filter((line) => re.test(line));
}

const CJK = /[\u3400-\u9fff\uff00-\uffef]/;

describe('keyboard and screen readers', () => {
  it.each(['light', 'dark'] as const)('walks the main path by keyboard alone (%s theme)', async (theme) => {
    const work = tempDir('kelo-keys-');
    const studio = await startStudio(tempDir('kelo-keys-home-'));
    const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    try {
      await page.goto(studio.url);
      await page.waitForSelector('body[data-ready="true"]');
      if (theme === 'dark') {
        await tabTo(page, '[data-tab="env"]');
        await page.keyboard.press('Enter');
        await tabTo(page, '[data-action="theme.dark"]');
        await page.keyboard.press('Enter');
        await page.waitForSelector('html[data-theme="dark"]');
      }
      // The "new project" tab, a template card, the name and the place, then Enter creates.
      await tabTo(page, '[data-tab="new"]');
      expect(await focusRingShows(page)).toBe(true);
      await page.keyboard.press('Enter');
      await tabTo(page, '[data-template="blank"]');
      expect(await focusRingShows(page)).toBe(true);
      await page.keyboard.press('Enter');
      await tabTo(page, '[data-field="project-location"]');
      await page.keyboard.press('Control+a');
      await page.keyboard.type(work);
      await tabTo(page, '[data-field="project-name"]');
      expect(await focusRingShows(page)).toBe(true);
      await page.keyboard.press('Control+a');
      await page.keyboard.type('Keys');
      await page.keyboard.press('Enter');
      await page.waitForSelector('[data-form-surface="Form1"]');

      // A toolbox entry takes Enter (and Space) to add its widget.
      await tabTo(page, '[data-toolbox-type="Button"]', 200);
      expect(await focusRingShows(page)).toBe(true);
      await page.keyboard.press('Enter');
      await page.waitForSelector('[data-widget-name="Button1"]');
      await tabTo(page, '[data-toolbox-type="Label"]', 200, 'Shift+Tab');
      await page.keyboard.press(' ');
      await page.waitForSelector('[data-widget-name="Label1"][aria-selected="true"]');

      // Tab goes top bar → toolbox → surface (the selected widget, which then wears a ring) →
      // property panel.
      await tabTo(page, '[data-action="back"]', 200, 'Shift+Tab');
      const order: string[] = [];
      let ringOnWidget = false;
      for (let i = 0; i < 200 && !order.includes('right-panel'); i++) {
        await page.keyboard.press('Tab');
        const region = await page.evaluate(() => {
          const a = document.activeElement as HTMLElement | null;
          if (a?.closest('.top-bar')) return 'top-bar';
          return a?.closest('[data-region]')?.getAttribute('data-region') ?? 'other';
        });
        if (region === 'canvas') {
          ringOnWidget ||= await page.$eval('[data-widget-name="Label1"]', (el) => {
            const s = getComputedStyle(el);
            return s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 1;
          });
        }
        if (order.at(-1) !== region) order.push(region);
      }
      const main = order.filter((r) => ['top-bar', 'toolbox', 'canvas', 'right-panel'].includes(r));
      expect(main).toEqual(['top-bar', 'toolbox', 'canvas', 'right-panel']);
      expect(ringOnWidget).toBe(true);

      // The backup dialog opens from its button by Enter, takes the focus, and Escape closes it
      // with the focus back on the button.
      await tabTo(page, '[data-action="backup.open"]', 200);
      expect(await focusRingShows(page)).toBe(true);
      await page.keyboard.press('Enter');
      await page.waitForSelector('[data-dialog="backup"]');
      expect(await page.evaluate(() => !!document.activeElement?.closest('[data-dialog="backup"]'))).toBe(true);
      // Tab stays inside the dialog.
      for (let i = 0; i < 15; i++) {
        await page.keyboard.press('Tab');
        expect(await page.evaluate(() => !!document.activeElement?.closest('[data-dialog="backup"]'))).toBe(true);
      }
      await page.keyboard.press('Escape');
      await page.waitForSelector('[data-dialog="backup"]', { state: 'detached' });
      expect(await page.evaluate(() => document.activeElement?.getAttribute('data-action'))).toBe('backup.open');

      // In the code view Tab indents; Escape then Tab leaves the editor for the next control.
      await tabTo(page, '[data-action="view.code"]', 200, 'Shift+Tab');
      await page.keyboard.press('Enter');
      await page.waitForSelector('[data-code-editor] .cm-content');
      await tabTo(page, '[data-code-editor] .cm-content', 200);
      const inEditor = () => page.evaluate(() => !!document.activeElement?.closest('.cm-editor'));
      await page.keyboard.press('Tab');
      expect(await inEditor()).toBe(true);
      await page.keyboard.press('Escape');
      await page.keyboard.press('Tab');
      expect(await inEditor()).toBe(false);
      await tabTo(page, '[data-action="view.design"]', 200, 'Shift+Tab');
      await page.keyboard.press('Enter');
      await page.waitForSelector('[data-form-surface="Form1"]');

      // A question answers Enter with its default button: leaving with unsaved changes asks.
      await tabTo(page, '[data-toolbox-type="Entry"]', 200);
      await page.keyboard.press('Enter');
      await page.waitForSelector('[data-widget-name="Entry1"]');
      await page.waitForSelector('[data-message="dirty"]');
      await tabTo(page, '[data-action="back"]', 200, 'Shift+Tab');
      await page.keyboard.press('Enter');
      await page.waitForSelector('[data-dialog="notice"]');
      await page.keyboard.press('Escape');
      await page.waitForSelector('[data-dialog="notice"]', { state: 'detached' });
      await page.waitForSelector('[data-screen="editor"]');
      expect(await page.evaluate(() => document.activeElement?.getAttribute('data-action'))).toBe('back');
      await page.keyboard.press('Enter');
      await page.waitForSelector('[data-dialog="notice"]');
      // Enter belongs to the dialog's default button once the dialog has taken the focus.
      await page.waitForFunction(() => !!document.activeElement?.closest('[data-dialog="notice"]'));
      await page.keyboard.press('Enter');
      await page.waitForSelector('[data-screen="launcher"]');

      // A recent project's menu opens from the keyboard on its tile, its first item takes the
      // focus, the arrows move, and Escape closes it with the focus back on the tile.
      await tabTo(page, '[data-tab="open"]');
      await page.keyboard.press('Enter');
      await tabTo(page, '[data-recent]');
      await page.keyboard.press('Shift+F10');
      await page.waitForSelector('[data-menu="recent"]');
      const focused = () => page.evaluate(() => document.activeElement?.getAttribute('data-action') ?? null);
      expect(await focused()).toBe('recent.run');
      expect(await focusRingShows(page)).toBe(true);
      await page.keyboard.press('ArrowDown');
      expect(await focused()).toBe('recent.folder');
      await page.keyboard.press('Escape');
      await page.waitForSelector('[data-menu="recent"]', { state: 'detached' });
      expect(await page.evaluate(() => document.activeElement?.hasAttribute('data-recent'))).toBe(true);
      expect(errors).toEqual([]);
    } finally {
      await page.close();
      await studio.stop();
    }
  }, 300_000);

  it.each(['zh', 'en'] as const)('names every control of the launcher and the editor (%s)', async (lang) => {
    const work = tempDir('kelo-names-');
    const studio = await startStudio(tempDir('kelo-names-home-'));
    const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    try {
      await page.goto(studio.url);
      await page.waitForSelector('body[data-ready="true"]');
      if (lang === 'en') {
        await page.click('[data-action="lang.en"]');
        await page.waitForSelector('html[lang="en"]');
      }
      const problems: string[] = [];
      const check = async (where: string) => {
        for (const line of unnamed(await page.locator('body').ariaSnapshot())) problems.push(`${where}: ${line.trim()}`);
        // Every toolbox entry and every action control carries a name of its own.
        const names = await page.$$eval('[data-action], [data-toolbox-type]', (els) =>
          els
            .filter((el) => (el as HTMLElement).offsetParent !== null)
            .map((el) => ({
              hook: el.getAttribute('data-action') ?? el.getAttribute('data-toolbox-type'),
              name: (el.getAttribute('aria-label') ?? (el as HTMLElement).innerText ?? '').trim() || (el.getAttribute('title') ?? '').trim(),
            })),
        );
        for (const n of names) {
          if (!n.name) problems.push(`${where}: [${n.hook}] has no name`);
          else if (lang === 'en' && n.hook !== 'lang.zh' && CJK.test(n.name)) problems.push(`${where}: [${n.hook}] is named "${n.name}"`);
        }
      };
      for (const tab of ['new', 'open', 'env']) {
        await page.click(`[data-tab="${tab}"]`);
        await page.waitForTimeout(200);
        await check(`launcher/${tab}`);
      }
      await page.click('[data-tab="new"]');
      await page.click('[data-template="blank"]');
      await page.fill('[data-field="project-location"]', work);
      await page.fill('[data-field="project-name"]', 'Names');
      await page.click('[data-action="create"]');
      await page.waitForSelector('[data-form-surface="Form1"]');
      await check('editor/form');
      await page.click('[data-toolbox-type="Button"]');
      await page.waitForSelector('[data-widget-name="Button1"][aria-selected="true"]');
      await check('editor/widget');
      await page.click('[data-panel-tab="events"]');
      await check('editor/events');
      await page.click('[data-action="view.code"]');
      await page.waitForSelector('[data-code-editor]');
      await check('editor/code');
      await page.click('[data-dock-tab="files"]');
      await page.waitForSelector('[data-region="files"] [data-file-entry]');
      await check('editor/files');
      // The dialogs and menus of the main path: each answers Escape, and names its controls.
      const dialogs: Array<[string, string, () => Promise<unknown>]> = [
        ['backup', '[data-dialog="backup"]', () => page.click('[data-action="backup.open"]')],
        ['publish', '[data-dialog="publish"]', () => page.click('[data-action="publish"]')],
        ['help', '[data-dialog="help"]', () => page.click('[data-action="help"]')],
        ['files menu', '[data-menu="files"]', () => page.click('[data-region="files"] [data-file-entry]', { button: 'right' })],
      ];
      for (const [what, selector, open] of dialogs) {
        await open();
        await page.waitForSelector(selector);
        await page.waitForTimeout(200);
        await check(`editor/${what}`);
        await page.keyboard.press('Escape');
        await page.waitForSelector(selector, { state: 'detached', timeout: 5_000 }).catch(() => problems.push(`editor/${what}: Escape left it open`));
      }
      await page.click('[data-action="back"]');
      await page.waitForSelector('[data-screen="launcher"]');
      await page.click('[data-tab="open"]');
      await page.click('[data-recent]', { button: 'right' });
      await page.waitForSelector('[data-menu="recent"]');
      await check('launcher/recent menu');
      await page.keyboard.press('Escape');
      await page.waitForSelector('[data-menu="recent"]', { state: 'detached', timeout: 5_000 }).catch(() => problems.push('launcher/recent menu: Escape left it open'));
      expect(problems).toEqual([]);
    } finally {
      await page.close();
      await studio.stop();
    }
  }, 300_000);
});
