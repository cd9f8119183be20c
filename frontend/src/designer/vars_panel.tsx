// The variables tab: a widget's own variables (written into variables.py with `set_` functions
// that can refresh the widget's text), or the project's variables when the form is selected.
import type { WidgetDoc } from '../api/store';
import type { EditorContext } from '../editor/actions/types';
import { t } from '../i18n';
import { toast } from '../ui/toast';
import { Field } from './fields';

interface VarDoc {
  id: string;
  name: string;
  type: string;
  value: string;
  comment?: string;
  mapToText?: boolean;
}

const WIDGET_TYPES = ['int', 'float', 'str', 'bool'];
const PROJECT_TYPES = [...WIDGET_TYPES, 'list'];

function VarCard({ v, types, onPatch, onDelete, sync }: {
  v: VarDoc;
  types: string[];
  onPatch(patch: Partial<VarDoc>, key: string): void;
  onDelete(): void;
  sync: boolean;
}) {
  return (
    <div class="dz-var" data-var={v.name}>
      <label class="dz-row"><span>{t('vars.name')}</span>
        <Field value={v.name} live={false} attrs={{ 'data-var-field': 'name' }} onChange={(name) => onPatch({ name: name.trim() }, 'name')} />
      </label>
      <label class="dz-row"><span>{t('vars.type')}</span>
        <select data-var-field="type" value={v.type} onChange={(e) => onPatch({ type: (e.target as HTMLSelectElement).value }, 'type')}>
          {types.map((ty) => <option key={ty} value={ty}>{t(`vars.type.${ty}`)}</option>)}
        </select>
      </label>
      <label class="dz-row"><span>{t('vars.value')}</span>
        <Field value={String(v.value ?? '')} attrs={{ 'data-var-field': 'value' }} onChange={(value) => onPatch({ value }, 'value')} />
      </label>
      <label class="dz-row"><span>{t('vars.comment')}</span>
        <Field value={v.comment ?? ''} attrs={{ 'data-var-field': 'comment' }} onChange={(comment) => onPatch({ comment }, 'cmt')} />
      </label>
      <div class="dz-var-foot">
        {sync && (
          <label class="dz-inline">
            <input type="checkbox" data-var-field="mapToText" checked={v.mapToText === true} onChange={(e) => onPatch({ mapToText: (e.target as HTMLInputElement).checked }, '')} />
            {t('vars.sync')}
          </label>
        )}
        <button type="button" class="danger-text" data-action="var.delete" onClick={onDelete}>{t('vars.delete')}</button>
      </div>
    </div>
  );
}

export function VarsPanel({ ctx, widget }: { ctx: EditorContext; widget: WidgetDoc | null }) {
  const failed = (err: unknown) => toast('err', (err as Error).message);
  if (widget) {
    const vars = (Array.isArray(widget.vars) ? widget.vars : []) as VarDoc[];
    const first = vars[0]?.name ?? 'value1';
    return (
      <div class="dz-props dz-vars" data-vars-for={widget.name}>
        <header class="dz-props-head"><strong>{t('vars.title')}</strong><span class="muted">{`${widget.name} · ${vars.length}`}</span></header>
        <p class="muted dz-hint">{t('vars.widgetHint', widget.name, first)}</p>
        {vars.map((v) => (
          <VarCard key={v.id} v={v} types={WIDGET_TYPES} sync
            onPatch={(patch, key) => void ctx.model.op('updateWidgetVar', { id: widget.id, varId: v.id, patch, key: key ? `wv:${v.id}:${key}` : '' }).catch(failed)}
            onDelete={() => void ctx.model.op('deleteWidgetVar', { id: widget.id, varId: v.id }).catch(failed)} />
        ))}
        <button type="button" data-action="var.add" onClick={() => void ctx.model.op('addWidgetVar', { id: widget.id }).catch(failed)}>{t('vars.add')}</button>
      </div>
    );
  }
  const vars = (Array.isArray(ctx.model.state.meta.variables) ? ctx.model.state.meta.variables : []) as VarDoc[];
  const keys: Record<string, string> = { name: 'vn', value: 'vv', cmt: 'vc' };
  return (
    <div class="dz-props dz-vars" data-vars-for="">
      <header class="dz-props-head"><strong>{t('vars.title')}</strong><span class="muted">{String(vars.length)}</span></header>
      <p class="muted dz-hint">{t('vars.projectHint')}</p>
      {vars.length === 0 && <p class="muted">{t('vars.empty')}</p>}
      {vars.map((v) => (
        <VarCard key={v.id} v={v} types={PROJECT_TYPES} sync={false}
          onPatch={(patch, key) => void ctx.model.op('updateVar', { id: v.id, patch, key: keys[key] ? `${keys[key]}:${v.id}` : '' }).catch(failed)}
          onDelete={() => void ctx.model.op('deleteVar', { id: v.id }).catch(failed)} />
      ))}
      <button type="button" data-action="var.add" onClick={() => void ctx.model.op('addVar').catch(failed)}>{t('vars.add')}</button>
    </div>
  );
}
