// The menu editor: works on a copy of the form's menu bar or tray tree; every edit goes through
// the host's menu rules ("menuEdit", which changes no document); confirming stores the tree
// with one form update.
import { useEffect, useState } from 'preact/hooks';
import type { FormDoc } from '../api/store';
import type { EditorContext } from '../editor/actions/types';
import { t } from '../i18n';
import { ask } from '../ui/modal';
import { toast } from '../ui/toast';
import { ACCELERATORS, itemAt, refusal, rowText, rows, type MenuItem } from './menu_tree';

interface Props {
  ctx: EditorContext;
  form: FormDoc;
  kind: 'main' | 'tray';
  onClose(): void;
}

export function MenuEditor({ ctx, form, kind, onClose }: Props) {
  const source = kind === 'main' ? form.menu : form.tray;
  const [items, setItems] = useState<MenuItem[]>(() => JSON.parse(JSON.stringify(Array.isArray(source) ? source : [])) as MenuItem[]);
  const [path, setPath] = useState<number[]>([]);
  const [text, setText] = useState('');
  const [shortcut, setShortcut] = useState('');
  // The generator takes an absent switch as off: an existing tray shows what it will do; a new
  // one starts with the switch on.
  const [exitWithWindow, setExit] = useState(
    Array.isArray(form.tray) && form.tray.length ? form.trayExitWithWindow === true : form.trayExitWithWindow !== false,
  );
  const [hint, setHint] = useState('');
  // One edit at a time: a reply arriving after another click would select the wrong item.
  const [busy, setBusy] = useState(false);
  const selected = path.length ? itemAt(items, path) : undefined;
  const isSep = selected?.kind === 'sep';

  // Lessons follow the learner through the editor's opening and its confirmed save.
  useEffect(() => {
    void ctx.model.op('menuAct', { what: 'open', items }).catch(() => undefined);
  }, []);

  const select = (p: number[]) => {
    if (busy) return;
    setPath(p);
    const it = itemAt(items, p);
    setText(it && it.kind !== 'sep' ? it.text ?? '' : '');
    setShortcut(it && it.kind !== 'sep' ? it.shortcut ?? '' : '');
    setHint('');
  };

  const edit = async (op: string, quiet = false): Promise<MenuItem[] | null> => {
    if (busy) return null;
    setBusy(true);
    try {
      const r = await ctx.model.op<{ items: MenuItem[]; path: number[] }>('menuEdit', { items, path, op, text, shortcut });
      setItems(r.items);
      setPath(r.path);
      if (op !== 'save') {
        setText('');
        setShortcut('');
      }
      setHint('');
      return r.items;
    } catch (err) {
      if (!quiet) setHint(refusal((err as Error).message));
      return null;
    } finally {
      setBusy(false);
    }
  };

  const remove = async () => {
    if (selected?.children?.length) {
      const yes = await ask({ title: t('menu.delete'), message: t('menu.deleteWithChildren', selected.text || '——', selected.children.length), danger: true });
      if (yes !== true) return;
    }
    await edit('delete');
  };

  const confirm = async () => {
    let final = items;
    if (selected && !isSep) final = (await edit('save', true)) ?? items;
    const patch: Record<string, unknown> = kind === 'main' ? { menu: final } : { tray: final, trayExitWithWindow: exitWithWindow };
    try {
      await ctx.model.op('updateForm', { patch, key: '' });
      void ctx.model.op('menuAct', { what: 'save', items: final }).catch(() => undefined);
      const entry = (ctx.model.state.meta.entryForm ?? ctx.model.state.formOrder[0]) === form.id;
      if (kind === 'main') toast('ok', t('menu.saved'));
      else if (final.length && !entry) toast('info', t('menu.trayNotEntry'));
      else toast('ok', t('menu.traySaved'));
      onClose();
    } catch (err) {
      toast('err', (err as Error).message);
    }
  };

  const list = rows(items);
  return (
    <div class="modal-veil" onPointerDown={(e) => e.target === e.currentTarget && onClose()}>
      <div class="modal wide dz-menu-editor" role="dialog" aria-modal="true" data-dialog="menu-editor" tabIndex={-1}
        aria-label={t(kind === 'main' ? 'menu.title' : 'menu.trayTitle')} ref={(el) => { if (el && !el.contains(document.activeElement)) el.focus(); }}
        onKeyDown={(e) => {
          if (e.key === 'Escape') {
            e.stopPropagation();
            onClose();
          }
        }}>
        <h2>{t(kind === 'main' ? 'menu.title' : 'menu.trayTitle')}</h2>
        <div class="dz-menu-cols">
          <div class="dz-menu-left">
            <h4>{t('menu.items')}</h4>
            <div class="dz-menu-tree" role="tree">
              {list.length === 0 && <p class="muted">{t('menu.empty')}</p>}
              {list.map((r) => (
                <div key={r.path.join('.')} role="treeitem" data-menu-item={r.item.id} aria-selected={r.path.join('.') === path.join('.')}
                  class={r.path.join('.') === path.join('.') ? 'on' : ''} style={{ paddingLeft: `${8 + r.depth * 16}px` }} onClick={() => select(r.path)}>
                  <span>{rowText(r.item)}</span>
                  {r.item.shortcut && <span class="muted">{r.item.shortcut}</span>}
                </div>
              ))}
            </div>
            {kind === 'tray' && (
              <label class="dz-inline">
                <input type="checkbox" data-field="tray-exit" checked={exitWithWindow} onChange={(e) => setExit((e.target as HTMLInputElement).checked)} />
                {t('menu.trayExit')}
              </label>
            )}
            <p class="muted dz-hint">{t('menu.hint')}</p>
            <p class="muted dz-hint">{t('menu.idHint')}</p>
          </div>
          <div class="dz-menu-right">
            <h4>{selected ? `${t('menu.selected')}: ${rowText(selected)}` : t('menu.nothing')}</h4>
            <label class="dz-row"><span>{t('menu.text')}</span>
              <input data-field="menu-text" value={text} disabled={isSep} placeholder={t('menu.textPlaceholder')}
                onInput={(e) => setText((e.target as HTMLInputElement).value)}
                onKeyDown={(e) => {
                  if (e.key === 'Enter' && !e.isComposing) void edit('save');
                }} />
            </label>
            <label class="dz-row"><span>{t('menu.accel')}</span>
              <select data-field="menu-accel" value={shortcut} disabled={isSep} onChange={(e) => setShortcut((e.target as HTMLSelectElement).value)}>
                {ACCELERATORS.map((a) => <option key={a} value={a}>{a || t('menu.noAccel')}</option>)}
              </select>
            </label>
            <div class="dz-menu-buttons" aria-busy={busy}>
              <button type="button" data-action="menu.save" disabled={busy} onClick={() => void edit('save')}>{t('menu.save')}</button>
              <button type="button" data-action="menu.up" disabled={busy} onClick={() => void edit('up')}>↑</button>
              <button type="button" data-action="menu.down" disabled={busy} onClick={() => void edit('down')}>↓</button>
              <button type="button" data-action="menu.addTop" disabled={busy} onClick={() => void edit('addTop')}>{t('menu.addTop')}</button>
              <button type="button" data-action="menu.addChild" disabled={busy} onClick={() => void edit('addChild')}>{t('menu.addChild')}</button>
              <button type="button" data-action="menu.separator" disabled={busy} onClick={() => void edit('separator')}>{t('menu.separator')}</button>
              <button type="button" data-action="menu.check" disabled={busy} onClick={() => void edit('check')}>{t('menu.check')}</button>
              <button type="button" class="danger" data-action="menu.delete" disabled={busy} onClick={() => void remove()}>{t('menu.delete')}</button>
            </div>
            {hint && <p class="dz-menu-msg" data-message="info">{hint}</p>}
          </div>
        </div>
        <footer class="modal-buttons">
          <button type="button" data-action="menu.cancel" onClick={onClose}>{t('common.cancel')}</button>
          <button type="button" class="primary" data-action="menu.ok" onClick={() => void confirm()}>{t('common.ok')}</button>
        </footer>
      </div>
    </div>
  );
}
