// The side panel's UI navigator: the form's widgets as a tree and a thumbnail, the events of the
// chosen widget (or of the window) with their handlers, binding and unbinding them, and the
// widget's common calls inserted at the code view's cursor.
import { useState } from 'preact/hooks';
import type { FormDoc, WidgetDoc } from '../../api/store';
import { label, typeDef } from '../../designer/catalog';
import { formKey } from '../../designer/events_panel';
import { bindAndOpen, openHandler } from '../../designer/handlers';
import { t } from '../../i18n';
import { toast } from '../../ui/toast';
import type { EditorContext } from '../actions/types';
import { commonCalls } from './common_calls';

const THUMB_W = 226;
const THUMB_H = 172;
const WINDOW_EVENTS = ['close', 'keydown', 'keyup'];

interface EventRow {
  key: string;
  label: string;
  handler: string;
}

function ordered(form: FormDoc): Array<{ w: WidgetDoc; depth: number }> {
  const kids = new Map<string | null, WidgetDoc[]>();
  const ids = new Set(form.widgets.map((w) => w.id));
  for (const w of form.widgets) {
    const parent = w.parentId && ids.has(w.parentId) ? w.parentId : null;
    kids.set(parent, [...(kids.get(parent) ?? []), w]);
  }
  const out: Array<{ w: WidgetDoc; depth: number }> = [];
  const walk = (parent: string | null, depth: number) => {
    for (const w of kids.get(parent) ?? []) {
      out.push({ w, depth });
      walk(w.id, depth + 1);
    }
  };
  walk(null, 0);
  return out;
}

function eventRows(form: FormDoc, widget: WidgetDoc | null): EventRow[] {
  if (!widget) {
    const bound = (form.events && typeof form.events === 'object' ? form.events : {}) as Record<string, string>;
    return [
      { key: 'load', label: t('props.ev.load'), handler: `${formKey(form.name)}_load` },
      ...WINDOW_EVENTS.map((key) => ({ key, label: t(`props.ev.${key}`), handler: bound[key] ?? '' })),
    ];
  }
  const events = widget.events ?? {};
  return (typeDef(widget.type)?.events ?? []).map((ev) => ({ key: ev.key, label: label(ev.label), handler: events[ev.key] ?? '' }));
}

function Thumbnail({ form, selected, onPick }: { form: FormDoc; selected: string | null; onPick(id: string | null): void }) {
  const scale = Math.min(THUMB_W / Math.max(form.width, 1), THUMB_H / Math.max(form.height, 1));
  const byId = new Map(form.widgets.map((w) => [w.id, w]));
  const origin = (w: WidgetDoc): [number, number] => {
    let x = w.x;
    let y = w.y;
    for (let p = w.parentId ? byId.get(w.parentId) : undefined, n = 0; p && n < 50; p = p.parentId ? byId.get(p.parentId) : undefined, n++) {
      x += p.x;
      y += p.y;
    }
    return [x, y];
  };
  return (
    <div class="nav-thumb" data-nav-thumb style={{ width: `${form.width * scale}px`, height: `${form.height * scale}px` }}
      onClick={(e) => e.target === e.currentTarget && onPick(null)}>
      {form.widgets
        .filter((w) => !typeDef(w.type)?.nonVisual)
        .map((w) => {
          const [x, y] = origin(w);
          return (
            <span key={w.id} class={w.id === selected ? 'nav-thumb-box selected' : 'nav-thumb-box'} title={w.name} data-thumb-widget={w.name}
              style={{ left: `${x * scale}px`, top: `${y * scale}px`, width: `${Math.max(w.w * scale, 2)}px`, height: `${Math.max(w.h * scale, 2)}px` }}
              onClick={(e) => {
                e.stopPropagation();
                onPick(w.id);
              }} />
          );
        })}
    </div>
  );
}

export function UiNavigator({ ctx, onInsert }: { ctx: EditorContext; onInsert(code: string): void }) {
  const { model } = ctx;
  const form = model.activeForm();
  const [eventKey, setEventKey] = useState('');
  const [callIndex, setCallIndex] = useState(0);
  if (!form) return <p class="muted">{t('code.panel.noForm')}</p>;
  const failed = (err: unknown) => toast('err', (err as Error).message);
  const widget = form.widgets.find((w) => w.id === model.state.selection) ?? null;
  const events = eventRows(form, widget);
  const chosen = events.find((e) => e.key === eventKey) ?? null;
  const calls = widget ? commonCalls(widget.type, widget.name) : [];

  const pick = (id: string | null) => {
    setEventKey('');
    setCallIndex(0);
    void model.op(id ? 'select' : 'selectForm', id ? { id } : {}).catch(failed);
  };
  const open = (row: EventRow) => {
    if (!widget) {
      if (row.key === 'load' || row.handler) return void openHandler(ctx, row.handler);
      return void model.op<string>('bindFormEvent', { key: row.key }).then((name) => openHandler(ctx, name)).catch(failed);
    }
    void bindAndOpen(ctx, widget.id, row.key).catch(failed);
  };
  // A double click opens the row's handler (binding it first); two single clicks with something
  // else between them are two choices, never a double click.
  const clickEvent = (row: EventRow) => setEventKey(row.key);
  const bindOrUnbind = () => {
    if (!chosen) return void toast('info', t('code.panel.pickEvent'));
    if (!chosen.handler || chosen.key === 'load') return open(chosen);
    const target = widget ? widget.name : form.name;
    const done = () => toast('ok', t('code.panel.unbindDone', target, chosen.label));
    if (widget) void model.op('unbindEvent', { id: widget.id, key: chosen.key }).then(done).catch(failed);
    else void model.op('unbindFormEvent', { key: chosen.key }).then(done).catch(failed);
  };

  return (
    <div class="nav-ui" data-nav-ui>
      <header class="nav-head"><strong>{t('code.panel.uiNav')}</strong></header>
      <select class="nav-form" data-nav-form value={form.id} aria-label={t('code.panel.form')}
        onChange={(e) => void model.op('setActiveForm', { id: (e.target as HTMLSelectElement).value }).catch(failed)}>
        {model.forms().map((f) => <option key={f.id} value={f.id}>{f.name}</option>)}
      </select>
      <div class="nav-tree" role="tree">
        <button type="button" class={widget ? 'nav-node' : 'nav-node active'} data-nav-widget="" onClick={() => pick(null)}>
          {form.name} <span class="muted">{t('code.panel.window')}</span>
        </button>
        {ordered(form).map(({ w, depth }) => (
          <button key={w.id} type="button" class={w.id === widget?.id ? 'nav-node active' : 'nav-node'} data-nav-widget={w.name}
            style={{ paddingLeft: `${6 + 12 * (depth + 1)}px` }} onClick={() => pick(w.id)}>
            {w.name} <span class="muted">{label(typeDef(w.type)?.label) || w.type}</span>
          </button>
        ))}
      </div>
      <Thumbnail form={form} selected={widget?.id ?? null} onPick={pick} />
      <p class="muted nav-hint">{t('code.panel.thumbHint')}</p>
      <header class="nav-head"><strong>{t('code.panel.events')}</strong><span class="muted">{widget?.name ?? form.name}</span></header>
      <div class="nav-events">
        {events.map((row) => (
          <button key={row.key} type="button" class={row.key === chosen?.key ? 'nav-event active' : 'nav-event'} data-nav-event={row.key}
            onClick={() => clickEvent(row)} onDblClick={() => open(row)}>
            <span>{row.label}</span>
            <code class={row.handler ? '' : 'muted'}>{row.handler || t('code.panel.unbound')}</code>
          </button>
        ))}
        {!events.length && <p class="muted">{t('props.noEvents')}</p>}
      </div>
      <button type="button" class="nav-action" data-nav-bind onClick={bindOrUnbind}>{t('code.panel.bind')}</button>
      {widget && (
        <>
          <header class="nav-head"><strong>{t('code.panel.calls')}</strong></header>
          <div class="nav-calls">
            {calls.map((c, i) => (
              <button key={c.line} type="button" class={i === callIndex ? 'nav-call active' : 'nav-call'} data-nav-call={c.line} title={c.line}
                onClick={() => {
                  setCallIndex(i);
                  onInsert(c.line);
                }}>
                {label({ zh: c.zh, en: c.en })}
              </button>
            ))}
          </div>
          <button type="button" class="nav-action" data-nav-insert onClick={() => calls[callIndex] && onInsert(calls[callIndex].line)}>
            {t('code.panel.insert')}
          </button>
        </>
      )}
    </div>
  );
}
