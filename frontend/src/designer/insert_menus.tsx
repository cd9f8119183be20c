// The small boxes under an event row: inserting a form call (popup, go to, load into a
// container) and inserting a key check into a form key handler.
import { useState } from 'preact/hooks';
import type { FormDoc } from '../api/store';
import type { EditorContext } from '../editor/actions/types';
import { t } from '../i18n';
import { askKeysym, insertFormCall, insertKeyCheck, type FormCall } from './handler_code';

const HOST_TYPES = new Set(['Frame', 'LabelFrame', 'Canvas', 'PictureBox']);

interface CallProps {
  ctx: EditorContext;
  form: FormDoc;
  widgetId: string | null;
  eventKey: string;
  onDone(): void;
}

export function InsertCallBox({ ctx, form, widgetId, eventKey, onDone }: CallProps) {
  const others = ctx.model.forms().filter((f) => f.id !== form.id);
  const hosts = ctx.model.forms().flatMap((f) => f.widgets.filter((w) => HOST_TYPES.has(w.type)).map((w) => ({ form: f.name, name: w.name })));
  const [call, setCall] = useState<FormCall>('popup');
  const [target, setTarget] = useState(others[0]?.name ?? '');
  const [host, setHost] = useState(hosts[0]?.name ?? '');
  if (others.length === 0) return <p class="muted dz-insert" data-insert-box="ui">{t('insert.noForms')}</p>;
  const ready = target !== '' && (call !== 'load' || host !== '');
  return (
    <div class="dz-insert" data-insert-box="ui">
      <div class="dz-insert-kinds" role="radiogroup">
        {(['popup', 'goto', 'load'] as FormCall[]).map((k) => (
          <button type="button" key={k} role="radio" aria-checked={call === k} class={call === k ? 'on' : ''} data-insert-call={k} onClick={() => setCall(k)}>
            {t(`insert.${k}`)}
          </button>
        ))}
      </div>
      {call === 'load' && (
        <label class="dz-insert-row">
          <span>{t('insert.host')}</span>
          {hosts.length ? (
            <select data-field="insert-host" value={host} onChange={(e) => setHost((e.target as HTMLSelectElement).value)}>
              {hosts.map((h) => <option key={`${h.form}.${h.name}`} value={h.name}>{`${h.form} · ${h.name}`}</option>)}
            </select>
          ) : (
            <span class="muted">{t('insert.noHosts')}</span>
          )}
        </label>
      )}
      {call === 'load' && <p class="muted dz-hint">{t('insert.hostHint')}</p>}
      <label class="dz-insert-row">
        <span>{t(`insert.pick.${call}`)}</span>
        <select data-field="insert-form" value={target} onChange={(e) => setTarget((e.target as HTMLSelectElement).value)}>
          {others.map((f) => <option key={f.id} value={f.name}>{t('insert.formOption', f.name, f.widgets.length)}</option>)}
        </select>
      </label>
      <button type="button" class="primary" data-action="insert.call" disabled={!ready} onClick={() => {
        onDone();
        void insertFormCall(ctx, widgetId, eventKey, call, target, call === 'load' ? host : '');
      }}>
        {t('insert.do')}
      </button>
    </div>
  );
}

const COMMON_KEYS: Array<[string, string]> = [
  ['Up', 'keys.up'], ['Down', 'keys.down'], ['Left', 'keys.left'], ['Right', 'keys.right'], ['Return', 'keys.return'],
  ['Escape', 'keys.escape'], ['space', 'keys.space'], ['Tab', 'keys.tab'], ['BackSpace', 'keys.backspace'], ['Delete', 'keys.delete'],
];

export function KeyCheckBox({ ctx, eventKey, onDone }: { ctx: EditorContext; eventKey: 'keydown' | 'keyup'; onDone(): void }) {
  return (
    <div class="dz-insert dz-keys" data-insert-box="key">
      {COMMON_KEYS.map(([keysym, label]) => (
        <button type="button" key={keysym} data-keysym={keysym} onClick={() => {
          onDone();
          void insertKeyCheck(ctx, eventKey, keysym);
        }}>
          {`${t(label)}  ·  ${keysym}`}
        </button>
      ))}
      <button type="button" data-keysym="" onClick={() => {
        onDone();
        void askKeysym().then((k) => (k ? insertKeyCheck(ctx, eventKey, k) : undefined));
      }}>
        {t('keys.other')}
      </button>
    </div>
  );
}
