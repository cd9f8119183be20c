// The surface's context menus: on a widget, on the bare canvas, on the title bar. Every item is a
// store operation, an editor action or a switch of the right panel; the menus hold no logic.
import type { FormDoc, WidgetDoc } from '../api/store';
import type { EditorContext } from '../editor/actions/types';
import { runAction } from '../editor/actions/registry';
import { t } from '../i18n';
import { ask } from '../ui/modal';
import { toast } from '../ui/toast';
import { label, toolboxTabs, typeDef } from './catalog';
import type { MenuItem } from './context_menu';
import { clampInside, snap } from './geometry';
import { PRESETS, PresetThumb } from './presets';
import { canReorder } from './stacking';
import { gridOf } from './surface';
import { typedText } from './typing';
import { typingKind } from './typing_field';
import { designView } from './view_state';

const failed = (err: unknown) => toast('err', (err as Error).message);

export function widgetMenu(ctx: EditorContext, form: FormDoc, w: WidgetDoc): MenuItem[] {
  const { model } = ctx;
  const view = designView(model);
  const kind = typingKind(w.type);
  const layer = (mode: 'front' | 'back' | 'up' | 'down', key: string): MenuItem => ({
    label: t(key), hook: `layer.${mode}`, disabled: !canReorder(form, w.id, mode),
    run: () => void model.op('reorder', { id: w.id, mode }).catch(failed),
  });
  const items: MenuItem[] = [
    {
      label: t('designer.menu.rename'), hook: 'rename',
      run: async () => {
        const name = await ask({ title: t('designer.renameTitle'), input: { label: t('designer.renameField'), value: w.name }, name: 'rename' });
        if (typeof name === 'string' && name.trim() !== '' && name.trim() !== w.name) await model.op('renameWidget', { id: w.id, name: name.trim() }).catch(failed);
      },
    },
  ];
  if (kind) {
    items.push({
      label: t('designer.menu.editText'), hook: 'edit-text',
      run: async () => {
        const text = String((w.props ?? {}).text ?? typeDef(w.type)?.props.find((p) => p.key === 'text')?.def ?? '');
        const v = await ask({ title: t('designer.editTextTitle'), message: t('designer.editTextHint'), input: { label: w.name, value: text }, name: 'edit-text' });
        if (typeof v === 'string' && v !== text) await model.op('applyProp', { id: w.id, key: 'text', value: typedText(v, kind) }).catch(failed);
      },
    });
  }
  items.push(
    { label: '', separator: true },
    layer('front', 'designer.menu.front'),
    layer('back', 'designer.menu.back'),
    layer('up', 'designer.menu.up'),
    layer('down', 'designer.menu.down'),
    { label: '', separator: true },
    { label: t('designer.menu.duplicate'), hook: 'duplicate', run: () => void model.op('duplicate', { id: w.id }).catch(failed) },
    ...(w.type === 'MenuList'
      ? [{ label: t('menuList.title'), hook: 'menu-list', run: () => view.openWidgetDialog({ kind: 'menuList', widgetId: w.id }) }]
      : []),
    { label: t('designer.menu.vars'), hook: 'vars', run: () => view.openWidgetDialog({ kind: 'vars', widgetId: w.id }) },
    { label: t('designer.menu.events'), hook: 'events', highlight: true, run: () => { view.panelTab = 'events'; model.notify(); } },
    { label: '', separator: true },
    { label: t('designer.menu.delete'), hook: 'delete', run: () => void model.op('deleteWidget', { id: w.id }).catch(failed) },
  );
  return items;
}

const MENU_CATS = ['basic', 'display', 'container', 'chart', 'component'];

export function canvasMenu(ctx: EditorContext, form: FormDoc, at: { x: number; y: number }): MenuItem[] {
  const { model, app } = ctx;
  const view = designView(model);
  const grid = gridOf(ctx);
  const types: MenuItem[] = [];
  for (const cat of MENU_CATS) {
    const section = toolboxTabs().flatMap((tab) => tab.sections).find((s) => s.cat === cat);
    if (!section) continue;
    if (types.length) types.push({ label: '', separator: true });
    types.push({ label: label(section.label), heading: true });
    for (const type of section.types) {
      const def = typeDef(type);
      if (!def || def.hidden) continue;
      types.push({
        label: label(def.label), hook: `new.${type}`,
        run: () => {
          const spot = clampInside(snap(at.x - def.w / 2, grid), snap(at.y - def.h / 2, grid), def.w, def.h, form.width, form.height);
          void model.op('addWidget', { type, x: spot.x, y: spot.y }).catch(failed);
        },
      });
    }
  }
  const presets: MenuItem[] = PRESETS.map((p) => ({
    label: label(p), hook: `preset.${p.id}`, picture: <PresetThumb preset={p} />,
    run: () =>
      void model.op('applyPreset', { width: p.width, height: p.height, items: p.items })
        .then(() => toast('ok', t('designer.presetDone', label(p))), failed),
  }));
  const setting = (key: 'showGrid' | 'snapToGrid', on: boolean) => {
    app.persist({ ...app.settings, [key]: !on });
    model.notify();
  };
  return [
    { label: t('designer.menu.newWidget'), hook: 'new', children: types },
    { label: t('designer.menu.preset'), hook: 'preset', children: presets },
    { label: '', separator: true },
    { label: t('designer.paste'), hook: 'paste', run: () => runAction('paste', ctx) },
    { label: t('designer.selectForm'), hook: 'select-form', run: () => void model.op('selectForm').catch(failed) },
    { label: t('designer.menu.editCode'), hook: 'edit-code', run: () => void editCode(ctx, form) },
    { label: t('designer.menu.fitView'), hook: 'fit', run: () => view.fit(true) },
    { label: '', separator: true },
    { label: `${grid.show ? '✓ ' : ''}${t('designer.menu.showGrid')}`, hook: 'show-grid', run: () => setting('showGrid', grid.show) },
    { label: `${grid.snap ? '✓ ' : ''}${t('designer.menu.snapGrid')}`, hook: 'snap-grid', run: () => setting('snapToGrid', grid.snap) },
    { label: '', separator: true },
    { label: t('designer.menu.backup'), hook: 'backup', run: () => ctx.openDialog('backup') },
  ];
}

/** Opens the form's handler file, saving first so that it exists and is current. */
async function editCode(ctx: EditorContext, form: FormDoc): Promise<void> {
  try {
    if (ctx.model.state.dirty) await ctx.model.save();
    const files = await ctx.model.op<Array<{ id: string; cmd: string }>>('formFiles');
    const f = files.find((x) => x.id === form.id);
    if (f) ctx.model.openCode(f.cmd, 1);
  } catch (err) {
    failed(err);
  }
}

export function formMenu(ctx: EditorContext, form: FormDoc): MenuItem[] {
  const { model } = ctx;
  const view = designView(model);
  const patch = (p: Record<string, unknown>) => void model.op('updateForm', { patch: p }).catch(failed);
  return [
    { label: t(form.locked ? 'designer.menu.unlock' : 'designer.menu.lock'), hook: 'lock', run: () => patch({ locked: !form.locked }) },
    { label: t('designer.menu.icon'), hook: 'icon', run: () => view.openFormDialog('icon') },
    {
      label: t('designer.menu.title'), hook: 'title',
      run: async () => {
        const v = await ask({ title: t('designer.titleAsk'), input: { label: t('designer.titleField'), value: String(form.title ?? '') }, name: 'form-title' });
        if (typeof v === 'string') patch({ title: v.trim() === '' ? form.name : v });
      },
    },
    { label: t(form.titleBarDark ? 'designer.menu.lightBar' : 'designer.menu.darkBar'), hook: 'dark', run: () => patch({ titleBarDark: !form.titleBarDark }) },
    {
      label: t('designer.menu.titleBar'), hook: 'title-bar',
      run: () => (model.forms().length > 1 ? view.openFormDialog('titleBar') : toast('info', t('titleBar.noOther'))),
    },
    { label: '', separator: true },
    { label: t('designer.menu.menuBar'), hook: 'menu', highlight: true, run: () => view.openMenu('main') },
    { label: t('designer.menu.trayMenu'), hook: 'tray', run: () => view.openMenu('tray') },
  ];
}
