// The format bar above the canvas: font, size, bold / italic / underline, text alignment, colours,
// image, visible and enabled for the selected widget. Every change is one property edit through
// the same path as the property panel (so texts are fitted again); a control the selected type has
// no property for is disabled.
import { useState } from 'preact/hooks';
import type { EditorContext } from '../editor/actions/types';
import { t } from '../i18n';
import { toast } from '../ui/toast';
import { effectiveProps, label, typeDef } from './catalog';
import { FONT_MAX, FONT_MIN, FONT_SIZES, fontSizeValue, formatKeys } from './format';
import { designView } from './view_state';

const HEX = /^#[0-9a-fA-F]{6}$/;

function SizeField({ value, disabled, apply }: { value: number; disabled: boolean; apply(v: number): void }) {
  const [draft, setDraft] = useState<string | null>(null);
  const done = (text: string) => {
    setDraft(null);
    const v = fontSizeValue(text);
    if (v !== null && v !== value) apply(v);
  };
  return (
    <>
      <input type="text" inputMode="numeric" list="dz-font-sizes" data-format="fontSize" disabled={disabled}
        title={`${FONT_MIN}–${FONT_MAX}`}
        aria-label={t('format.size')} value={draft ?? String(value)}
        onInput={(e) => setDraft((e.target as HTMLInputElement).value)}
        onBlur={(e) => draft !== null && done((e.target as HTMLInputElement).value)}
        onKeyDown={(e) => {
          if (e.isComposing) return;
          if (e.key === 'Enter') done((e.target as HTMLInputElement).value);
          if (e.key === 'Escape') {
            setDraft(null);
            (e.target as HTMLInputElement).blur();
          }
        }} />
      <datalist id="dz-font-sizes">{FONT_SIZES.map((s) => <option key={s} value={s} />)}</datalist>
    </>
  );
}

export function FormatBar({ ctx }: { ctx: EditorContext }) {
  const { model } = ctx;
  const form = model.activeForm();
  const widget = form?.widgets.find((w) => w.id === model.state.selection);
  const has = widget ? formatKeys(widget.type) : new Set<string>();
  const eff = widget ? effectiveProps(widget) : {};
  const def = widget ? typeDef(widget.type) : undefined;
  const off = (k: string) => !widget || !has.has(k) || form?.locked === true;
  const apply = (key: string, value: unknown) => {
    if (!widget) return;
    void model.op('applyProp', { id: widget.id, key, value }).catch((err) => toast('err', (err as Error).message));
  };
  const families = def?.props.find((p) => p.key === 'fontFamily')?.options ?? [];
  const size = typeof eff.fontSize === 'number' ? eff.fontSize : 11;
  const toggle = (key: string, text: string, tip: string) => (
    <button type="button" class={`dz-fmt-toggle${eff[key] === true ? ' on' : ''}`} data-format={key} aria-pressed={eff[key] === true}
      disabled={off(key)} title={t(tip)} onClick={() => apply(key, eff[key] !== true)}>{text}</button>
  );
  const alignBtn = (v: string, glyph: string) => (
    <button type="button" class={`dz-fmt-toggle${eff.align === v ? ' on' : ''}`} data-format={`align-${v}`} aria-pressed={eff.align === v}
      disabled={off('align')} title={t(`format.align.${v}`)} onClick={() => apply('align', v)}>{glyph}</button>
  );
  const colour = (key: 'fg' | 'bg') => (
    <label class="dz-fmt-colour" title={t(`format.${key}`)}>
      <span>{key === 'fg' ? 'A' : '▧'}</span>
      <input type="color" data-format={key} disabled={off(key)} value={HEX.test(String(eff[key] ?? '')) ? String(eff[key]) : key === 'fg' ? '#000000' : '#ffffff'}
        onChange={(e) => apply(key, (e.target as HTMLInputElement).value)} />
    </label>
  );
  return (
    <div class="format-bar" role="toolbar" aria-label={t('editor.formatBar')} data-region="format-bar">
      <span class="dz-fmt-name" data-format="name" title={widget ? undefined : t('format.tip')}>{widget ? widget.name : t('format.none')}</span>
      <select data-format="fontFamily" disabled={off('fontFamily')} aria-label={t('format.family')} value={String(eff.fontFamily ?? '')}
        onChange={(e) => apply('fontFamily', (e.target as HTMLSelectElement).value)}>
        {(families.length ? families : [{ v: '', zh: '默认字体', en: 'Default' }]).map((o) => (
          <option key={String(o.v)} value={String(o.v)}>{o.v === '' ? t('format.defaultFont') : label(o)}</option>
        ))}
      </select>
      <button type="button" data-format="fontSize-" disabled={off('fontSize')} aria-label={t('format.smaller')} onClick={() => apply('fontSize', fontSizeValue(size, -1))}>−</button>
      <SizeField value={size} disabled={off('fontSize')} apply={(v) => apply('fontSize', v)} />
      <button type="button" data-format="fontSize+" disabled={off('fontSize')} aria-label={t('format.bigger')} onClick={() => apply('fontSize', fontSizeValue(size, 1))}>+</button>
      <span class="dz-fmt-sep" />
      {toggle('fontBold', 'B', 'format.bold')}
      {toggle('fontItalic', 'I', 'format.italic')}
      {toggle('fontUnderline', 'U', 'format.underline')}
      <span class="dz-fmt-sep" />
      {alignBtn('left', '⇤')}
      {alignBtn('center', '≡')}
      {alignBtn('right', '⇥')}
      <span class="dz-fmt-sep" />
      {colour('fg')}
      {colour('bg')}
      <button type="button" data-format="image" disabled={off('image')} title={t('format.image')} onClick={() => {
        // The image is chosen in the property panel's image field: switch there and focus it.
        designView(model).panelTab = 'props';
        model.notify();
        setTimeout(() => document.querySelector<HTMLElement>('[data-prop="image"]')?.focus(), 0);
      }}>{t('format.imageShort')}</button>
      <span class="dz-fmt-sep" />
      {toggle('visible', t('format.visibleShort'), 'format.visible')}
      {toggle('enabled', t('format.enabledShort'), 'format.enabled')}
      <span class="dz-fmt-type muted">{def ? label(def.label) : ''}</span>
    </div>
  );
}
