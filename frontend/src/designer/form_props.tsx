// The properties tab of the active form: name, title, size, background and behaviour, the menu
// bar and tray menu (opening the menu editor), and the entry form.
import type { FormDoc } from '../api/store';
import type { EditorContext } from '../editor/actions/types';
import { t } from '../i18n';
import { toast } from '../ui/toast';
import { Field } from './fields';
import { IconRow, SkinPicker } from './form_look';
import { designView } from './view_state';

/** Items of a menu tree that are not separators, at every level. */
export function countItems(items: unknown): number {
  if (!Array.isArray(items)) return 0;
  return items.reduce<number>((n, it) => {
    const m = (it ?? {}) as Record<string, unknown>;
    return n + (m.kind === 'sep' ? 0 : 1) + countItems(m.children);
  }, 0);
}

export function FormProps({ ctx, form }: { ctx: EditorContext; form: FormDoc }) {
  const update = (patch: Record<string, unknown>, key: string) =>
    void ctx.model.op('updateForm', { patch, key }).catch((err) => toast('err', (err as Error).message));
  const view = designView(ctx.model);
  const entry = ctx.model.state.meta.entryForm === form.id || ctx.model.state.formOrder[0] === form.id && !ctx.model.state.meta.entryForm;
  const bool = (key: string, dflt: boolean) => (typeof form[key] === 'boolean' ? (form[key] as boolean) : dflt);
  const menuCount = countItems(form.menu);
  const trayCount = countItems(form.tray);
  return (
    <div class="dz-props" data-props-for={form.name}>
      <header class="dz-props-head">
        <strong>{t('props.formTitle')}</strong>
        <span class="muted">{form.name}</span>
      </header>
      <h4>{t('props.basic')}</h4>
      <label class="dz-row"><span>{t('props.name')}</span>
        <Field value={form.name} attrs={{ 'data-prop': 'f.name' }} live={false} onChange={(v) => update({ name: v.trim().replace(/[^\p{L}\p{N}_]+/gu, '_') || 'Form1' }, 'f.name')} />
      </label>
      <label class="dz-row"><span>{t('props.windowTitle')}</span>
        <Field value={typeof form.title === 'string' ? form.title : ''} attrs={{ 'data-prop': 'f.title' }} onChange={(v) => update({ title: v }, 'f.title')} />
      </label>
      <label class="dz-row"><span>{t('props.size')}</span>
        <span class="dz-geom-row">
          <Field value={String(form.width)} attrs={{ 'data-prop': 'f.w', 'aria-label': t('props.formWidth') }} live={false} onChange={(v) => update({ width: Math.max(200, Math.round(Number(v) || 0)) }, 'f.w')} />
          <Field value={String(form.height)} attrs={{ 'data-prop': 'f.h', 'aria-label': t('props.formHeight') }} live={false} onChange={(v) => update({ height: Math.max(150, Math.round(Number(v) || 0)) }, 'f.h')} />
        </span>
      </label>
      <h4>{t('props.appear')}</h4>
      <label class="dz-row"><span>{t('props.bg')}</span>
        <Field value={typeof form.bgColor === 'string' ? form.bgColor : ''} attrs={{ 'data-prop': 'f.bg' }} onChange={(v) => update({ bgColor: v }, 'f.bg')} />
      </label>
      <IconRow ctx={ctx} form={form} />
      <h4>{t('props.behavior')}</h4>
      {([['resizable', false], ['titleBar', true], ['topmost', false], ['escClose', true]] as Array<[string, boolean]>).map(([key, dflt]) => (
        <label key={key} class="dz-row"><span>{t(`props.f.${key}`)}</span>
          <input type="checkbox" data-prop={`f.${key}`} checked={bool(key, dflt)} onChange={(e) => update({ [key]: (e.target as HTMLInputElement).checked }, '')} />
        </label>
      ))}
      <button type="button" disabled={entry} onClick={() => void ctx.model.op('setEntryForm', { id: form.id })}>
        {entry ? t('props.isEntry') : t('props.setEntry')}
      </button>
      <h4>{t('props.menuTray')}</h4>
      <div class="dz-row"><span>{t('props.menuBar')}</span>
        <span class="muted">{menuCount ? t('props.items', menuCount) : t('props.none')}</span>
        <button type="button" data-action="menu.edit" onClick={() => view.openMenu('main')}>{menuCount ? t('props.edit') : t('props.addMenu')}</button>
      </div>
      <div class="dz-row"><span>{t('props.trayMenu')}</span>
        <span class="muted">{trayCount ? t('props.items', trayCount) : t('props.none')}</span>
        <button type="button" data-action="tray.edit" onClick={() => view.openMenu('tray')}>{trayCount ? t('props.edit') : t('props.addTray')}</button>
      </div>
      {trayCount > 0 && (
        <label class="dz-row"><span>{t('menu.trayExit')}</span>
          <input type="checkbox" data-prop="f.trayExitWithWindow" checked={form.trayExitWithWindow === true}
            onChange={(e) => update({ trayExitWithWindow: (e.target as HTMLInputElement).checked }, '')} />
        </label>
      )}
      <h4>{t('skin.group')}</h4>
      <SkinPicker ctx={ctx} />
    </div>
  );
}
