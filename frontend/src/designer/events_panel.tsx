// The events tab: one row per event of the selected widget's type (or the form's events), the
// bound handler's name, binding and opening it, renaming it to another Python identifier,
// unbinding it, and inserting form calls and key checks into it.
import { useState } from 'preact/hooks';
import type { FormDoc, WidgetDoc } from '../api/store';
import type { EditorContext } from '../editor/actions/types';
import { t } from '../i18n';
import { toast } from '../ui/toast';
import { label, typeDef } from './catalog';
import { Field } from './fields';
import { unbindWithQuestion } from './handler_code';
import { bindAndOpen, openHandler, validHandlerName } from './handlers';
import { InsertCallBox, KeyCheckBox } from './insert_menus';

const FORM_EVENTS = ['close', 'keydown', 'keyup'] as const;

/** The snake-case key of a form name (Form1 → form1, MyForm → my_form). */
export function formKey(name: string): string {
  return name.replace(/([a-z0-9])([A-Z])/g, '$1_$2').toLowerCase();
}

function UnbindButton({ onClick }: { onClick(): void }) {
  return (
    <button type="button" class="icon-btn" data-action="unbind" title={t('unbind.title')} aria-label={t('unbind.title')} onClick={onClick}>
      ✕
    </button>
  );
}

export function EventsPanel({ ctx, form, widget }: { ctx: EditorContext; form: FormDoc; widget: WidgetDoc | null }) {
  // Which row's insertion box is open ("<owner>:<event>").
  const [open, setOpen] = useState<string | null>(null);
  const failed = (err: unknown) => toast('err', (err as Error).message);
  const toggle = (id: string) => setOpen(open === id ? null : id);
  if (!widget) {
    const events = (form.events && typeof form.events === 'object' ? form.events : {}) as Record<string, string>;
    return (
      <div class="dz-events">
        <header class="dz-props-head"><strong>{form.name}</strong><span class="muted">{t('props.events')}</span></header>
        <div class="dz-group-title">{t('props.bindings')}</div>
        <div class="dz-event" data-event="load">
          <span>{t('props.ev.load')}</span>
          <code>{`${formKey(form.name)}_load`}</code>
          <button type="button" onClick={() => void openHandler(ctx, `${formKey(form.name)}_load`)}>{t('props.editCode')}</button>
        </div>
        {FORM_EVENTS.map((key) => {
          const id = `${form.id}:${key}`;
          return (
            <div key={key} class="dz-event" data-event={key}>
              <span>{t(`props.ev.${key}`)}</span>
              <code>{events[key] || t('props.unbound')}</code>
              <span class="dz-event-tools">
                <button type="button" data-bind={key} onClick={() => void ctx.model.op<string>('bindFormEvent', { key }).then((name) => openHandler(ctx, name)).catch(failed)}>
                  {events[key] ? t('props.editCode') : t('props.create')}
                </button>
                {key !== 'close' && (
                  <button type="button" class="icon-btn" data-insert-key={key} title={t('keys.menu')} aria-label={t('keys.menu')} aria-expanded={open === id} onClick={() => toggle(id)}>⌨</button>
                )}
                {events[key] && <UnbindButton onClick={() => void unbindWithQuestion(ctx, null, key)} />}
              </span>
              {open === id && key !== 'close' && <KeyCheckBox ctx={ctx} eventKey={key} onDone={() => setOpen(null)} />}
            </div>
          );
        })}
        <p class="muted dz-hint">{t('props.formEventsHint')}</p>
      </div>
    );
  }
  const def = typeDef(widget.type);
  const events = widget.events ?? {};
  return (
    <div class="dz-events">
      <header class="dz-props-head"><strong>{widget.name}</strong><span class="muted">{t('props.events')}</span></header>
      <div class="dz-group-title">{t('props.bindings')}</div>
      {!def?.events.length && <p class="muted">{t('props.noEvents')}</p>}
      {def?.events.map((ev) => {
        const bound = events[ev.key];
        const id = `${widget.id}:${ev.key}`;
        return (
          <div key={ev.key} class={bound ? 'dz-event bound' : 'dz-event'} data-event={ev.key} onDblClick={(e) => {
            if ((e.target as HTMLElement).closest('.dz-insert, input, button')) return;
            void bindAndOpen(ctx, widget.id, ev.key).catch(failed);
          }}>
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
            <span class="dz-event-tools">
              <button type="button" data-bind={ev.key} onClick={() => void bindAndOpen(ctx, widget.id, ev.key).catch(failed)}>
                {bound ? t('props.editCode') : t('props.create')}
              </button>
              <button type="button" class="icon-btn" data-insert-ui={ev.key} title={t('insert.menu')} aria-label={t('insert.menu')} aria-expanded={open === id} onClick={() => toggle(id)}>⋯</button>
              {bound && <UnbindButton onClick={() => void unbindWithQuestion(ctx, widget.id, ev.key)} />}
            </span>
            {open === id && <InsertCallBox ctx={ctx} form={form} widgetId={widget.id} eventKey={ev.key} onDone={() => setOpen(null)} />}
          </div>
        );
      })}
    </div>
  );
}
