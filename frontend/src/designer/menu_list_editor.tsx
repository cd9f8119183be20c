// The MenuList item editor: a two-level list worked on as a copy. Each edit goes through the
// host's list rules ("menuListEdit", which changes no document); confirming stores the list with
// one operation (one undo step).
import { useEffect, useState } from 'preact/hooks';
import type { WidgetDoc } from '../api/store';
import type { EditorContext } from '../editor/actions/types';
import { t } from '../i18n';
import { ask } from '../ui/modal';
import { toast } from '../ui/toast';
import { itemAt, rows } from './menu_tree';

export interface ListItem {
  id: string;
  text?: string;
  icon?: string;
  tip?: string;
  children?: ListItem[];
}

/** The message for a refusal code of the host's list rules. */
export function listRefusal(code: string): string {
  const key = `menuList.err.${code}`;
  const text = t(key);
  return text === key ? code : text;
}

interface Props {
  ctx: EditorContext;
  widget: WidgetDoc;
  onClose(): void;
}

export function MenuListEditor({ ctx, widget, onClose }: Props) {
  const [items, setItems] = useState<ListItem[] | null>(null);
  const [path, setPath] = useState<number[]>([]);
  const [text, setText] = useState('');
  const [icon, setIcon] = useState('');
  const [tip, setTip] = useState('');
  const [hint, setHint] = useState('');
  // One edit at a time: a reply arriving after another click would select the wrong item.
  const [busy, setBusy] = useState(false);

  const load = (list: ListItem[], p: number[]) => {
    const it = itemAt(list, p);
    setPath(it ? p : []);
    setText(it?.text ?? '');
    setIcon(it?.icon ?? '');
    setTip(it?.tip ?? '');
  };

  useEffect(() => {
    ctx.model.op<ListItem[]>('menuListItems', { id: widget.id })
      .then((list) => {
        setItems(list);
        load(list, list.length ? [0] : []);
        void ctx.model.op('menuAct', { what: 'open', items: list }).catch(() => undefined);
      })
      .catch((err) => {
        toast('err', (err as Error).message);
        onClose();
      });
  }, [widget.id]);

  const select = (p: number[]) => {
    if (busy || !items) return;
    load(items, p);
    setHint('');
  };

  const edit = async (op: string, quiet = false): Promise<ListItem[] | null> => {
    if (busy || !items) return null;
    setBusy(true);
    try {
      const r = await ctx.model.op<{ items: ListItem[]; path: number[] }>('menuListEdit', { items, path, op, text, icon, tip });
      setItems(r.items);
      if (op === 'save' || op === 'up' || op === 'down') setPath(r.path);
      else load(r.items, r.path);
      setHint('');
      return r.items;
    } catch (err) {
      if (!quiet) setHint(listRefusal((err as Error).message));
      return null;
    } finally {
      setBusy(false);
    }
  };

  const selected = items && path.length ? itemAt(items, path) : undefined;

  const remove = async () => {
    if (selected?.children?.length) {
      const yes = await ask({ title: t('menuList.delete'), message: t('menu.deleteWithChildren', selected.text || '——', selected.children.length), danger: true });
      if (yes !== true) return;
    }
    await edit('delete');
  };

  const confirm = async () => {
    if (!items) return;
    const final = selected ? (await edit('save', true)) ?? items : items;
    try {
      const n = await ctx.model.op<number>('setMenuListItems', { id: widget.id, items: final });
      toast('ok', t('menuList.saved', n));
      onClose();
    } catch (err) {
      toast('err', (err as Error).message);
    }
  };

  const list = items ? rows(items) : [];
  const on = path.join('.');
  const field = (name: string, value: string, set: (v: string) => void, placeholder: string) => (
    <input data-field={name} value={value} placeholder={placeholder}
      onInput={(e) => set((e.target as HTMLInputElement).value)}
      onKeyDown={(e) => {
        if (e.key === 'Enter' && !e.isComposing) void edit('save');
      }} />
  );
  return (
    <div class="modal-veil" onPointerDown={(e) => e.target === e.currentTarget && onClose()}>
      <div class="modal wide dz-menu-editor" role="dialog" aria-modal="true" data-dialog="menu-list" tabIndex={-1}
        aria-label={t('menuList.title')} ref={(el) => { if (el && !el.contains(document.activeElement)) el.focus(); }}
        onKeyDown={(e) => {
          if (e.key === 'Escape') {
            e.stopPropagation();
            onClose();
          }
        }}>
        <h2>{t('menuList.title')}</h2>
        <p class="muted dz-hint">{t('menuList.hint')}</p>
        <div class="dz-menu-cols">
          <div class="dz-menu-left">
            <div class="dz-menu-tree" role="tree" aria-busy={items === null}>
              {items && list.length === 0 && <p class="muted">{t('menu.empty')}</p>}
              {list.map((r) => (
                <div key={r.item.id + r.path.join('.')} role="treeitem" data-menu-item={r.item.id} aria-selected={r.path.join('.') === on}
                  aria-level={r.depth + 1} class={r.path.join('.') === on ? 'on' : ''} style={{ paddingLeft: `${8 + r.depth * 16}px` }}
                  onClick={() => select(r.path)}>
                  <span>{r.item.text || r.item.id}</span>
                  {r.item.icon && <span class="muted">{r.item.icon}</span>}
                </div>
              ))}
            </div>
          </div>
          <div class="dz-menu-right">
            <label class="dz-row"><span>{t('menuList.text')}</span>{field('menu-text', text, setText, t('menuList.textPlaceholder'))}</label>
            <label class="dz-row"><span>{t('menuList.icon')}</span>{field('menu-icon', icon, setIcon, t('menuList.iconPlaceholder'))}</label>
            <label class="dz-row"><span>{t('menuList.tip')}</span>{field('menu-tip', tip, setTip, t('menuList.tipPlaceholder'))}</label>
            <div class="dz-menu-buttons" aria-busy={busy}>
              <button type="button" data-action="menu.save" disabled={busy} onClick={() => void edit('save')}>{t('menu.save')}</button>
              <button type="button" data-action="menu.up" aria-label="↑" disabled={busy} onClick={() => void edit('up')}>↑</button>
              <button type="button" data-action="menu.down" aria-label="↓" disabled={busy} onClick={() => void edit('down')}>↓</button>
              <button type="button" data-action="menu.addTop" disabled={busy} onClick={() => void edit('addTop')}>{t('menuList.addTop')}</button>
              <button type="button" data-action="menu.addChild" disabled={busy} onClick={() => void edit('addChild')}>{t('menuList.addChild')}</button>
              <button type="button" class="danger" data-action="menu.delete" disabled={busy} onClick={() => void remove()}>{t('menuList.delete')}</button>
            </div>
            {hint && <p class="dz-menu-msg" data-message="info">{hint}</p>}
          </div>
        </div>
        <footer class="modal-buttons">
          <button type="button" data-action="menu.cancel" onClick={onClose}>{t('common.cancel')}</button>
          <button type="button" class="primary" data-action="menu.ok" disabled={items === null} onClick={() => void confirm()}>{t('common.ok')}</button>
        </footer>
      </div>
    </div>
  );
}
