// The widget variables dialog (from the widget's menu): a table of the widget's own variables
// edited as a copy; confirming hands every row to the store at once (one undo step), which
// cleans the names and keeps them apart from the project's other data names.
import { useState } from 'preact/hooks';
import type { WidgetDoc } from '../api/store';
import type { EditorContext } from '../editor/actions/types';
import { t } from '../i18n';
import { toast } from '../ui/toast';
import { label, typeDef } from './catalog';

export interface VarRow {
  id?: string;
  name: string;
  type: string;
  value: string;
  comment: string;
  mapToText: boolean;
}

const TYPES = ['int', 'float', 'str', 'bool'];

/** "value<N>" with the lowest N that neither a data name of the project nor a row uses. */
export function newRowName(dataNames: readonly string[], rows: readonly VarRow[]): string {
  const used = new Set([...dataNames, ...rows.map((r) => r.name.trim())]);
  for (let n = 1; ; n++) if (!used.has(`value${n}`)) return `value${n}`;
}

function rowsOf(widget: WidgetDoc): VarRow[] {
  const vars = Array.isArray(widget.vars) ? (widget.vars as Array<Record<string, unknown>>) : [];
  return vars.map((v) => ({
    id: String(v.id ?? ''),
    name: String(v.name ?? ''),
    type: TYPES.includes(String(v.type)) ? String(v.type) : 'int',
    value: String(v.value ?? ''),
    comment: String(v.comment ?? ''),
    mapToText: v.mapToText === true,
  }));
}

export function VarsDialog({ ctx, widget, onClose }: { ctx: EditorContext; widget: WidgetDoc; onClose(): void }) {
  const [rows, setRows] = useState<VarRow[]>(() => rowsOf(widget));
  const [hint, setHint] = useState('');
  const [busy, setBusy] = useState(false);
  const set = (i: number, patch: Partial<VarRow>) => setRows(rows.map((r, k) => (k === i ? { ...r, ...patch } : r)));

  // Data names outside this widget: the project's variables and every other widget's.
  const dataNames = () => {
    const names: string[] = [];
    const projectVars = ctx.model.state.meta.variables;
    if (Array.isArray(projectVars)) for (const v of projectVars) names.push(String((v as { name?: unknown }).name ?? ''));
    for (const f of ctx.model.forms()) {
      for (const w of f.widgets) {
        if (w.id === widget.id || !Array.isArray(w.vars)) continue;
        for (const v of w.vars as Array<{ name?: unknown }>) names.push(String(v.name ?? ''));
      }
    }
    return names;
  };

  const confirm = async () => {
    if (rows.some((r) => r.name.trim() === '')) {
      setHint(t('wvars.nameRequired'));
      return;
    }
    setBusy(true);
    try {
      const stored = await ctx.model.op<unknown[]>('setWidgetVars', { id: widget.id, vars: rows });
      toast('ok', stored.length ? t('wvars.saved', widget.name, stored.length) : t('wvars.cleared', widget.name));
      onClose();
    } catch (err) {
      setHint((err as Error).message);
    } finally {
      setBusy(false);
    }
  };

  return (
    <div class="modal-veil" onPointerDown={(e) => e.target === e.currentTarget && onClose()}>
      <div class="modal wide dz-vars-dialog" role="dialog" aria-modal="true" data-dialog="widget-vars" tabIndex={-1}
        aria-label={t('wvars.title')} ref={(el) => { if (el && !el.contains(document.activeElement)) el.focus(); }}
        onKeyDown={(e) => {
          if (e.key === 'Escape') {
            e.stopPropagation();
            onClose();
          }
        }}>
        <div class="modal-head">
          <h2>{t('wvars.title')}</h2>
          <span class="muted">{`${widget.name} · ${label(typeDef(widget.type)?.label) || widget.type}`}</span>
        </div>
        <p class="muted dz-hint">{t('wvars.hint')}</p>
        <table class="dz-vars-table">
          <thead>
            <tr>
              <th>{t('vars.name')}</th><th>{t('vars.type')}</th><th>{t('vars.value')}</th><th>{t('vars.comment')}</th><th>{t('vars.sync')}</th><th />
            </tr>
          </thead>
          <tbody>
            {rows.length === 0 && <tr><td colSpan={6} class="muted">{t('wvars.empty')}</td></tr>}
            {rows.map((r, i) => (
              <tr key={r.id || `new-${i}`} data-var-row={i}>
                <td><input data-var-field="name" aria-label={t('vars.name')} value={r.name} onInput={(e) => set(i, { name: (e.target as HTMLInputElement).value })} /></td>
                <td>
                  <select data-var-field="type" aria-label={t('vars.type')} value={r.type} onChange={(e) => set(i, { type: (e.target as HTMLSelectElement).value })}>
                    {TYPES.map((ty) => <option key={ty} value={ty}>{t(`vars.type.${ty}`)}</option>)}
                  </select>
                </td>
                <td><input data-var-field="value" aria-label={t('vars.value')} value={r.value} onInput={(e) => set(i, { value: (e.target as HTMLInputElement).value })} /></td>
                <td><input data-var-field="comment" aria-label={t('vars.comment')} value={r.comment} onInput={(e) => set(i, { comment: (e.target as HTMLInputElement).value })} /></td>
                <td><input type="checkbox" data-var-field="mapToText" aria-label={t('vars.sync')} checked={r.mapToText} onChange={(e) => set(i, { mapToText: (e.target as HTMLInputElement).checked })} /></td>
                <td>
                  <button type="button" class="icon-btn" data-action="var.delete" title={t('vars.delete')} aria-label={t('vars.delete')}
                    onClick={() => setRows(rows.filter((_, k) => k !== i))}>✕</button>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
        <button type="button" data-action="var.add"
          onClick={() => setRows([...rows, { name: newRowName(dataNames(), rows), type: 'int', value: '0', comment: '', mapToText: false }])}>
          {t('vars.add')}
        </button>
        {hint && <p class="dz-menu-msg" data-message="info">{hint}</p>}
        <footer class="modal-buttons">
          <button type="button" data-action="wvars.cancel" onClick={onClose}>{t('common.cancel')}</button>
          <button type="button" class="primary" data-action="wvars.ok" disabled={busy} onClick={() => void confirm()}>{t('common.ok')}</button>
        </footer>
      </div>
    </div>
  );
}
