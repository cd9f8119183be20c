// The events tab: one row per event of the selected widget's type (or the form's events), the
// bound handler's name, binding and opening it, and renaming it to another Python identifier.
import type { FormDoc, WidgetDoc } from '../api/store';
import type { EditorContext } from '../editor/actions/types';
import { t } from '../i18n';
import { toast } from '../ui/toast';
import { label, typeDef } from './catalog';
import { Field } from './fields';
import { bindAndOpen, openHandler, validHandlerName } from './handlers';

const FORM_EVENTS = ['close', 'keydown', 'keyup'] as const;

/** The snake-case key of a form name (Form1 → form1, MyForm → my_form). */
export function formKey(name: string): string {
  return name.replace(/([a-z0-9])([A-Z])/g, '$1_$2').toLowerCase();
}

export function EventsPanel({ ctx, form, widget }: { ctx: EditorContext; form: FormDoc; widget: WidgetDoc | null }) {
  const failed = (err: unknown) => toast('err', (err as Error).message);
  if (!widget) {
    const events = (form.events && typeof form.events === 'object' ? form.events : {}) as Record<string, string>;
    return (
      <div class="dz-events">
        <header class="dz-props-head"><strong>{form.name}</strong><span class="muted">{t('props.events')}</span></header>
        <div class="dz-event" data-event="load">
          <span>{t('props.ev.load')}</span>
          <code>{`${formKey(form.name)}_load`}</code>
          <button type="button" onClick={() => void openHandler(ctx, `${formKey(form.name)}_load`)}>{t('props.editCode')}</button>
        </div>
        {FORM_EVENTS.map((key) => (
          <div key={key} class="dz-event" data-event={key}>
            <span>{t(`props.ev.${key}`)}</span>
            <code>{events[key] || t('props.unbound')}</code>
            <button type="button" onClick={() => void ctx.model.op<string>('bindFormEvent', { key }).then((name) => openHandler(ctx, name)).catch(failed)}>
              {events[key] ? t('props.editCode') : t('props.create')}
            </button>
          </div>
        ))}
        <p class="muted dz-hint">{t('props.formEventsHint')}</p>
      </div>
    );
  }
  const def = typeDef(widget.type);
  const events = widget.events ?? {};
  return (
    <div class="dz-events">
      <header class="dz-props-head"><strong>{widget.name}</strong><span class="muted">{t('props.events')}</span></header>
      {!def?.events.length && <p class="muted">{t('props.noEvents')}</p>}
      {def?.events.map((ev) => {
        const bound = events[ev.key];
        return (
          <div key={ev.key} class="dz-event" data-event={ev.key} onDblClick={() => void bindAndOpen(ctx, widget.id, ev.key).catch(failed)}>
            <span>{label(ev.label)}</span>
            {bound ? (
              <Field value={bound} live={false} attrs={{ 'data-handler': ev.key }} onChange={(v) => {
                const name = v.trim();
                if (!validHandlerName(name)) return void toast('err', t('props.badHandler', name));
                void ctx.model.op('setEvent', { id: widget.id, key: ev.key, name }).catch(failed);
              }} />
            ) : (
              <code class="muted">{t('props.unbound')}</code>
            )}
            <button type="button" data-bind={ev.key} onClick={() => void bindAndOpen(ctx, widget.id, ev.key).catch(failed)}>
              {bound ? t('props.editCode') : t('props.create')}
            </button>
          </div>
        );
      })}
    </div>
  );
}
