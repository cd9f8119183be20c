// The properties tab of a widget: layout (px or %), name, the type's properties by group with
// their `when` conditions, and the actions.
import type { FormDoc, WidgetDoc } from '../api/store';
import type { EditorContext } from '../editor/actions/types';
import { t } from '../i18n';
import { toast } from '../ui/toast';
import { effectiveProps, label, propGroups, propShown, typeDef } from './catalog';
import { Field } from './fields';
import { shownValue, toggledUnit, typedValue, type Axis } from './geom_fields';
import { isRelative, layout } from './geometry';
import { PagesDialog, PaneFormDialog, menuListCount, readPages } from './prop_actions';
import { PropEditor, rememberColour } from './prop_editors';
import { useState } from 'preact/hooks';
import { designView } from './view_state';
import { testConnection } from './db_test';

function GeomRow({ ctx, form, widget, axes }: { ctx: EditorContext; form: FormDoc; widget: WidgetDoc; axes: [Axis, Axis] }) {
  const placed = layout(form).get(widget.id);
  const parent = widget.parentId ? layout(form).get(widget.parentId)?.box : undefined;
  const parentSize = (a: Axis) => (a === 'x' || a === 'w' ? parent?.w ?? form.width : parent?.h ?? form.height);
  const pinned = widget.type === 'StatusBar' && !widget.parentId;
  const patch = (a: Axis, value: number, relative: boolean) => {
    const rel = { ...((widget.rel as Record<string, boolean> | undefined) ?? {}) };
    if (relative) rel[a] = true;
    else delete rel[a];
    void ctx.model.op('updateWidget', { id: widget.id, patch: { [a]: value, rel }, key: `${a}:${widget.id}` }).catch((err) => toast('err', (err as Error).message));
  };
  return (
    <div class="dz-geom-row">
      {axes.map((a) => {
        const rel = isRelative(widget, a);
        const stored = typeof widget[a] === 'number' ? (widget[a] as number) : 0;
        const off = pinned && a !== 'h';
        return (
          <label key={a} class="dz-geom">
            <span>{a.toUpperCase()}</span>
            <Field value={shownValue(stored, rel)} attrs={{ 'data-geom': a }} disabled={off} title={off ? t(`props.pinned.${a}`) : undefined}
              live={false} onChange={(v) => {
                const p = typedValue(a, v, rel);
                patch(a, p.value, p.relative);
              }} />
            <button type="button" class="dz-unit" disabled={off} data-geom-unit={a} onClick={() => {
              const p = toggledUnit(rel ? stored : (placed?.box[a] ?? stored), rel, parentSize(a));
              patch(a, p.value, p.relative);
            }}>{rel ? '%' : 'px'}</button>
          </label>
        );
      })}
    </div>
  );
}

export function WidgetProps({ ctx, form, widget }: { ctx: EditorContext; form: FormDoc; widget: WidgetDoc }) {
  const def = typeDef(widget.type);
  const eff = effectiveProps(widget);
  const apply = (key: string, value: unknown) => {
    rememberColour(key, eff[key]);
    void ctx.model.op('applyProp', { id: widget.id, key, value }).catch((err) => toast('err', (err as Error).message));
  };
  const groups = propGroups();
  const [dialog, setDialog] = useState<null | 'pages' | 'leftForm' | 'rightForm'>(null);
  const [testing, setTesting] = useState(false);
  // The action buttons that work; the others say they are not available yet.
  const propAction = (key: string) => {
    if (widget.type === 'Notebook' && key === 'pages') {
      return { run: () => setDialog('pages'), text: t('pages.button', readPages(eff.pages).length) };
    }
    if (widget.type === 'Database' && key === 'testconn') {
      const run = () => {
        if (testing) return;
        setTesting(true);
        void testConnection(ctx, eff)
          .catch((err) => toast('err', t('db.failed', (err as Error).message)))
          .finally(() => setTesting(false));
      };
      return { run, text: testing ? t('db.connecting') : undefined, busy: testing };
    }
    if (widget.type === 'MenuList' && key === 'menu') {
      return { run: () => designView(ctx.model).openWidgetDialog({ kind: 'menuList', widgetId: widget.id }), text: t('menuList.button', menuListCount(eff.menu, eff.items)) };
    }
    if (widget.type === 'PanedWindow' && (key === 'leftForm' || key === 'rightForm')) {
      const chosen = typeof eff[key] === 'string' ? (eff[key] as string) : '';
      return { run: () => setDialog(key), text: chosen || t('pane.import') };
    }
    return undefined;
  };
  return (
    <div class="dz-props" data-props-for={widget.name}>
      <header class="dz-props-head">
        <strong>{widget.name}</strong>
        <span class="muted">{`${label(def?.label)} · ${widget.type}`}</span>
      </header>
      <h4>{t('props.layout')}</h4>
      <GeomRow ctx={ctx} form={form} widget={widget} axes={['x', 'y']} />
      <GeomRow ctx={ctx} form={form} widget={widget} axes={['w', 'h']} />
      {groups.map((g) => {
        const rows = (def?.props ?? []).filter((p) => p.group === g.key && propShown(p, eff));
        if (g.key !== 'basic' && rows.length === 0) return null;
        return (
          <section key={g.key}>
            <h4>{label(g.label)}</h4>
            {g.key === 'basic' && (
              <label class="dz-row">
                <span>{t('props.name')}</span>
                <Field value={widget.name} attrs={{ 'data-prop': 'name' }} live={false}
                  onChange={(v) => void ctx.model.op('renameWidget', { id: widget.id, name: v }).catch((err) => toast('err', (err as Error).message))} />
              </label>
            )}
            {rows.map((p) => (
              <label key={p.key} class="dz-row" title={label(p.hint)}>
                <span>{label(p.label)}</span>
                <PropEditor def={p} value={eff[p.key]} apply={(v) => apply(p.key, v)} action={propAction(p.key)} />
              </label>
            ))}
          </section>
        );
      })}
      {dialog === 'pages' && <PagesDialog ctx={ctx} form={form} widget={widget} onClose={() => setDialog(null)} />}
      {(dialog === 'leftForm' || dialog === 'rightForm') && <PaneFormDialog ctx={ctx} form={form} widget={widget} side={dialog} onClose={() => setDialog(null)} />}
      <h4>{t('props.actions')}</h4>
      <div class="dz-actions">
        <button type="button" onClick={() => void ctx.model.op('duplicate', { id: widget.id })}>{t('props.duplicate')}</button>
        <button type="button" onClick={() => void ctx.model.op('reorder', { id: widget.id, mode: 'front' })}>{t('props.front')}</button>
        <button type="button" class="danger" onClick={() => void ctx.model.op('deleteWidget', { id: widget.id })}>{t('props.delete')}</button>
      </div>
    </div>
  );
}
