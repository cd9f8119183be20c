// The one generic notice dialog: title, message, an optional input, OK / Cancel and an optional
// third button, danger style, strict mode and an Escape value. `ask` resolves to the entered text
// or true (OK), "extra" (third button), the Escape value, or null (Cancel).
import { useEffect, useRef, useState } from 'preact/hooks';
import { t } from '../i18n';
import { useFocusTrap } from './focus_trap';

export interface AskOptions {
  title: string;
  message?: string;
  input?: { label?: string; placeholder?: string; value?: string };
  ok?: string;
  cancel?: string | false;
  extra?: string;
  danger?: boolean;
  /** Clicks outside do nothing; without an Escape value Escape does nothing either. */
  strict?: boolean;
  /** What the close mark and Escape answer; shows the close mark. */
  escapeValue?: string;
  name?: string;
}

export type AskAnswer = string | true | null;

interface Pending {
  options: AskOptions;
  resolve(answer: AskAnswer): void;
}

let pending: Pending[] = [];
const listeners = new Set<() => void>();
const changed = () => listeners.forEach((l) => l());

export function ask(options: AskOptions): Promise<AskAnswer> {
  return new Promise((resolve) => {
    pending = [...pending, { options, resolve }];
    changed();
  });
}

/** True while a notice dialog is open. */
export function noticeOpen(): boolean {
  return pending.length > 0;
}

/** True while a notice dialog or any other dialog is open (global keys stand still then). */
export function dialogOpen(): boolean {
  return pending.length > 0 || document.querySelector('[data-dialog]') !== null;
}

function close(p: Pending, answer: AskAnswer): void {
  pending = pending.filter((x) => x !== p);
  changed();
  p.resolve(answer);
}

export function ModalHost() {
  const [, setTick] = useState(0);
  useEffect(() => {
    const l = () => setTick((n) => n + 1);
    listeners.add(l);
    return () => {
      listeners.delete(l);
    };
  }, []);
  const top = pending[pending.length - 1];
  return top ? <Notice key={pending.length} p={top} /> : null;
}

function Notice({ p }: { p: Pending }) {
  const o = p.options;
  const [value, setValue] = useState(o.input?.value ?? '');
  const box = useRef<HTMLDivElement>(null);
  useFocusTrap(box);
  useEffect(() => {
    const first = box.current?.querySelector<HTMLElement>('input, button.primary');
    first?.focus();
  }, []);
  const onKey = (e: KeyboardEvent) => {
    if (e.key === 'Escape') {
      e.stopPropagation();
      e.preventDefault();
      if (o.escapeValue !== undefined) close(p, o.escapeValue);
      else if (!o.strict) close(p, null);
    } else if (e.key === 'Enter' && o.input && !e.isComposing) {
      e.preventDefault();
      close(p, value);
    }
  };
  return (
    <div class="modal-veil" onMouseDown={(e) => e.target === e.currentTarget && !o.strict && close(p, null)}>
      <div
        class={o.danger ? 'modal danger' : 'modal'}
        role="dialog"
        aria-modal="true"
        aria-label={o.title}
        data-dialog={o.name ?? 'notice'}
        ref={box}
        onKeyDown={onKey}
      >
        <div class="modal-head">
          <h2>{o.title}</h2>
          {o.escapeValue !== undefined && (
            <button type="button" class="icon-btn" aria-label={t('common.close')} onClick={() => close(p, o.escapeValue!)}>
              ×
            </button>
          )}
        </div>
        {o.message && <p class="modal-msg">{o.message}</p>}
        {o.input && (
          <label class="field">
            {o.input.label && <span>{o.input.label}</span>}
            <input
              value={value}
              placeholder={o.input.placeholder}
              data-field="ask-input"
              onInput={(e) => setValue((e.target as HTMLInputElement).value)}
            />
          </label>
        )}
        <div class="modal-buttons">
          {o.extra && (
            <button type="button" data-action="ask.extra" onClick={() => close(p, 'extra')}>
              {o.extra}
            </button>
          )}
          {o.cancel !== false && (
            <button type="button" data-action="ask.cancel" onClick={() => close(p, null)}>
              {o.cancel ?? t('common.cancel')}
            </button>
          )}
          <button
            type="button"
            class={o.danger ? 'primary danger' : 'primary'}
            data-action="ask.ok"
            onClick={() => close(p, o.input ? value : true)}
          >
            {o.ok ?? t('common.ok')}
          </button>
        </div>
      </div>
    </div>
  );
}
