// Action buttons of the property panel that open a dialog: the Notebook's pages (title and an
// imported form per page) and the PanedWindow's left and right forms; the MenuList item count.
import { useState } from 'preact/hooks';
import type { FormDoc, WidgetDoc } from '../api/store';
import type { EditorContext } from '../editor/actions/types';
import { t } from '../i18n';
import { toast } from '../ui/toast';

export interface Page {
  title: string;
  form: string;
}

/** The pages stored in a Notebook's `pages` text (JSON list of {title, form}); [] otherwise. */
export function readPages(value: unknown): Page[] {
  if (typeof value !== 'string' || value.trim() === '') return [];
  try {
    const list: unknown = JSON.parse(value);
    if (!Array.isArray(list)) return [];
    return list.filter((p) => p && typeof p === 'object').map((p) => ({
      title: typeof p.title === 'string' ? p.title : '',
      form: typeof p.form === 'string' ? p.form : '',
    }));
  } catch {
    return [];
  }
}

export interface ListEntry {
  text: string;
  icon: string;
  children: Array<{ text: string; icon: string }>;
}

/** The MenuList items as the host reads them, for drawing and counting: the JSON `menu` when it
 *  is a non-empty list, else the older `items` lines (a line starting with white space, "-" or
 *  "·" is a child of the last top item; "text|icon"). */
export function menuListEntries(menu: unknown, items: unknown): ListEntry[] {
  const textOf = (v: unknown) => (typeof v === 'string' ? v : '');
  if (typeof menu === 'string' && menu.trim() !== '') {
    try {
      const list: unknown = JSON.parse(menu);
      if (Array.isArray(list) && list.length) {
        return list.filter((x) => x && typeof x === 'object').map((x) => ({
          text: textOf(x.text),
          icon: textOf(x.icon),
          children: (Array.isArray(x.children) ? x.children : []).filter((c: unknown) => c && typeof c === 'object')
            .map((c: { text?: unknown; icon?: unknown }) => ({ text: textOf(c.text), icon: textOf(c.icon) })),
        }));
      }
    } catch {
      // not JSON: the older lines count
    }
  }
  const out: ListEntry[] = [];
  for (const line of textOf(items).split('\n')) {
    let body = line.trim();
    const child = /^[\s\-·]/.test(line);
    if (body.startsWith('-') || body.startsWith('·')) body = body.slice(1).trim();
    const [text, icon = ''] = body.split('|').map((x) => x.trim());
    if (!text) continue;
    if (!child) out.push({ text, icon, children: [] });
    else out[out.length - 1]?.children.push({ text, icon });
  }
  return out;
}

/** The number of top-level MenuList items (the count its button shows). */
export function menuListCount(menu: unknown, items: unknown): number {
  return menuListEntries(menu, items).length;
}

/** The text stored on confirming: pages whose title or form is not empty. */
export function pagesText(pages: Page[]): string {
  return JSON.stringify(pages.filter((p) => p.title.trim() !== '' || p.form !== '').map((p) => ({ title: p.title, form: p.form })));
}

/** The title of a page added as the n-th (1-based). */
export const newPageTitle = (n: number) => t('pages.nth', n);

// A box opened from the property panel takes the focus, so that Escape (and Tab) act in it
// rather than on the panel's button that opened it.
function takeFocus(el: HTMLElement | null): void {
  if (el && !el.contains(document.activeElement)) el.focus();
}

function escapeCloses(e: KeyboardEvent, onClose: () => void): void {
  if (e.key !== 'Escape') return;
  e.stopPropagation();
  onClose();
}

export function PagesDialog({ ctx, form, widget, onClose }: { ctx: EditorContext; form: FormDoc; widget: WidgetDoc; onClose(): void }) {
  const [pages, setPages] = useState<Page[]>(() => {
    const read = readPages(widget.props.pages);
    return read.length ? read : [{ title: t('pages.first'), form: '' }];
  });
  const others = ctx.model.forms().filter((f) => f.id !== form.id);
  const set = (i: number, patch: Partial<Page>) => setPages(pages.map((p, k) => (k === i ? { ...p, ...patch } : p)));
  const move = (i: number, d: number) => {
    const j = i + d;
    if (j < 0 || j >= pages.length) return;
    const next = [...pages];
    [next[i], next[j]] = [next[j], next[i]];
    setPages(next);
  };
  const confirm = () => {
    void ctx.model.op('applyProp', { id: widget.id, key: 'pages', value: pagesText(pages) })
      .then(onClose)
      .catch((err) => toast('err', (err as Error).message));
  };
  return (
    <div class="modal-veil" onPointerDown={(e) => e.target === e.currentTarget && onClose()}>
      <div class="modal wide" role="dialog" aria-modal="true" data-dialog="notebook-pages" aria-label={t('pages.title')} tabIndex={-1}
        ref={takeFocus} onKeyDown={(e) => escapeCloses(e, onClose)}>
        <div class="modal-head"><h2>{t('pages.title')}</h2></div>
        <p class="modal-msg muted">{t('pages.hint')}</p>
        <div class="dz-pages">
          {pages.map((p, i) => (
            <div class="dz-page-row" key={i} data-page={i}>
              <input value={p.title} placeholder={t('pages.titlePlaceholder')} data-page-field="title" onInput={(e) => set(i, { title: (e.target as HTMLInputElement).value })} />
              <select value={p.form} data-page-field="form" onChange={(e) => set(i, { form: (e.target as HTMLSelectElement).value })}>
                <option value="">{t('pages.noForm')}</option>
                {others.map((f) => <option key={f.id} value={f.name}>{f.name}</option>)}
              </select>
              <button type="button" class="icon-btn" aria-label={t('pages.up')} title={t('pages.up')} disabled={i === 0} onClick={() => move(i, -1)}>↑</button>
              <button type="button" class="icon-btn" aria-label={t('pages.down')} title={t('pages.down')} disabled={i === pages.length - 1} onClick={() => move(i, 1)}>↓</button>
              <button type="button" class="icon-btn" aria-label={t('pages.delete')} title={t('pages.delete')} onClick={() => setPages(pages.filter((_, k) => k !== i))}>✕</button>
            </div>
          ))}
        </div>
        <button type="button" data-action="pages.add" onClick={() => setPages([...pages, { title: newPageTitle(pages.length + 1), form: '' }])}>{t('pages.add')}</button>
        <footer class="modal-buttons">
          <button type="button" data-action="pages.cancel" onClick={onClose}>{t('common.cancel')}</button>
          <button type="button" class="primary" data-action="pages.ok" onClick={confirm}>{t('common.ok')}</button>
        </footer>
      </div>
    </div>
  );
}

export function PaneFormDialog({ ctx, form, widget, side, onClose }: {
  ctx: EditorContext;
  form: FormDoc;
  widget: WidgetDoc;
  side: 'leftForm' | 'rightForm';
  onClose(): void;
}) {
  const others = ctx.model.forms().filter((f) => f.id !== form.id);
  const choose = (name: string) => {
    void ctx.model.op('applyProp', { id: widget.id, key: side, value: name })
      .then(() => {
        toast('ok', t(side === 'leftForm' ? 'pane.setLeft' : 'pane.setRight', name));
        onClose();
      })
      .catch((err) => toast('err', (err as Error).message));
  };
  return (
    <div class="modal-veil" onPointerDown={(e) => e.target === e.currentTarget && onClose()}>
      <div class="modal" role="dialog" aria-modal="true" data-dialog="pane-form" aria-label={t(side === 'leftForm' ? 'pane.pickLeft' : 'pane.pickRight')}
        tabIndex={-1} ref={takeFocus} onKeyDown={(e) => escapeCloses(e, onClose)}>
        <div class="modal-head"><h2>{t(side === 'leftForm' ? 'pane.pickLeft' : 'pane.pickRight')}</h2></div>
        {others.length === 0 && <p class="muted">{t('insert.noForms')}</p>}
        <div class="dz-form-list">
          {others.map((f) => (
            <button type="button" key={f.id} data-form-choice={f.name} onClick={() => choose(f.name)}>
              {t('insert.formOption', f.name, f.widgets.length)}
            </button>
          ))}
        </div>
        <footer class="modal-buttons">
          <button type="button" data-action="pane.cancel" onClick={onClose}>{t('common.cancel')}</button>
        </footer>
      </div>
    </div>
  );
}
