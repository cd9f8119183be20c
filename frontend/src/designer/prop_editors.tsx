// One editor per property kind, built from the catalog's property definition.
import { t } from '../i18n';
import { toast } from '../ui/toast';
import { label, type PropDef } from './catalog';
import { Field } from './fields';

const HEX = /^#[0-9a-fA-F]{6}$/;

/** A typed number: 0 when not a number, kept inside the definition's limits. */
export function numberValue(text: string, def: Pick<PropDef, 'min' | 'max'>): number {
  let n = Number(text.trim());
  if (!Number.isFinite(n) || text.trim() === '') n = 0;
  if (typeof def.min === 'number') n = Math.max(def.min, n);
  if (typeof def.max === 'number') n = Math.min(def.max, n);
  return n;
}

interface EditorProps {
  def: PropDef;
  value: unknown;
  apply(v: unknown): void;
  /** Runs a "button" property's action; without one the button says it is not available yet. */
  action?: { run(): void; text?: string; busy?: boolean };
}

export function PropEditor({ def, value, apply, action }: EditorProps) {
  const attrs = { 'data-prop': def.key };
  const text = value === undefined || value === null ? '' : String(value);
  switch (def.kind) {
    case 'bool':
      return (
        <label class="dz-switch">
          <input type="checkbox" data-prop={def.key} checked={value === true} onChange={(e) => apply((e.target as HTMLInputElement).checked)} />
        </label>
      );
    case 'select':
      return (
        <select data-prop={def.key} value={text} onChange={(e) => {
          const raw = (e.target as HTMLSelectElement).value;
          const opt = def.options?.find((o) => String(o.v) === raw);
          apply(opt ? opt.v : raw);
        }}>
          {(def.options ?? []).map((o) => <option key={String(o.v)} value={String(o.v)}>{label(o)}</option>)}
        </select>
      );
    case 'num':
      return <Field value={text} type="number" attrs={{ ...attrs, ...(def.min !== undefined ? { min: String(def.min) } : {}), ...(def.max !== undefined ? { max: String(def.max) } : {}) }} onChange={(v) => apply(numberValue(v, def))} live={false} />;
    case 'color': {
      const transparent = text === 'transparent';
      return (
        <span class="dz-color">
          <input type="color" aria-label={label(def.label)} disabled={transparent} value={HEX.test(text) ? text : '#ffffff'} onChange={(e) => apply((e.target as HTMLInputElement).value)} />
          <Field value={transparent ? '' : text} attrs={{ ...attrs, 'aria-label': label(def.label) }} disabled={transparent} onChange={(v) => apply(v)} />
          {def.transparent && (
            <label class="dz-inline" title={t('props.transparent')}>
              <input type="checkbox" checked={transparent} onChange={(e) => apply((e.target as HTMLInputElement).checked ? 'transparent' : lastColour.get(def.key) ?? '#ffffff')} />
              {t('props.transparentShort')}
            </label>
          )}
        </span>
      );
    }
    case 'area':
      return <Field value={text} multiline attrs={attrs} onChange={(v) => apply(v)} />;
    case 'button':
      return (
        <button type="button" data-prop={def.key} disabled={action?.busy} aria-busy={action?.busy}
          onClick={() => (action ? action.run() : toast('info', t('common.notYet')))}>
          {action?.text ?? label(def.label)}
        </button>
      );
    default:
      return <Field value={text} attrs={attrs} onChange={(v) => apply(v)} placeholder={def.key === 'image' ? '1.png' : undefined} />;
  }
}

/** The last real colour of each colour property, restored when "transparent" is turned off. */
export const lastColour = new Map<string, string>();

export function rememberColour(key: string, value: unknown): void {
  if (typeof value === 'string' && HEX.test(value)) lastColour.set(key, value);
}
