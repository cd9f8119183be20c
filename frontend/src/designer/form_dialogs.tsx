// Dialogs of the form menu and the form tab: the custom title bar (another form drawn in place
// of the system bar) and the window icon (an image file, or a preset glyph drawn here as a PNG
// that the host wraps into an icon file).
import iconTable from '../../../data/editor/icon_presets.json';
import type { FormDoc } from '../api/store';
import { pickFile } from '../api/files';
import type { EditorContext } from '../editor/actions/types';
import { pick, t } from '../i18n';
import { toast } from '../ui/toast';

const failed = (err: unknown) => toast('err', (err as Error).message);

function Veil({ name, title, onClose, children }: { name: string; title: string; onClose(): void; children: preact.ComponentChildren }) {
  return (
    <div class="modal-veil" onPointerDown={(e) => e.target === e.currentTarget && onClose()}>
      <div class="modal" role="dialog" aria-modal="true" data-dialog={name} aria-label={title} tabIndex={-1}
        ref={(el) => { if (el && !el.contains(document.activeElement)) el.focus(); }}
        onKeyDown={(e) => {
          if (e.key === 'Escape') {
            e.stopPropagation();
            onClose();
          }
        }}>
        <div class="modal-head"><h2>{title}</h2></div>
        {children}
      </div>
    </div>
  );
}

export function TitleBarDialog({ ctx, form, onClose }: { ctx: EditorContext; form: FormDoc; onClose(): void }) {
  const others = ctx.model.forms().filter((f) => f.id !== form.id);
  const current = typeof form.titleBarForm === 'string' ? form.titleBarForm : '';
  const set = (id: string | null) =>
    void ctx.model.op('updateForm', { patch: { titleBarForm: id }, key: '' })
      .then(() => {
        toast('ok', t(id ? 'titleBar.set' : 'titleBar.cleared'));
        onClose();
      }, failed);
  return (
    <Veil name="title-bar" title={t('titleBar.title')} onClose={onClose}>
      <p class="modal-msg muted">{t('titleBar.hint')}</p>
      <div class="dz-form-list">
        {others.map((f) => (
          <button type="button" key={f.id} data-form-choice={f.name} aria-pressed={f.id === current} class={f.id === current ? 'on' : ''} onClick={() => set(f.id)}>
            {t('titleBar.option', f.name, f.width, f.height)}
          </button>
        ))}
      </div>
      <footer class="modal-buttons">
        {current && <button type="button" data-action="titleBar.system" onClick={() => set(null)}>{t('titleBar.system')}</button>}
        <button type="button" onClick={onClose}>{t('common.cancel')}</button>
      </footer>
    </Veil>
  );
}

interface IconPreset {
  id: string;
  glyph: string;
  zh: string;
  en: string;
}

const PRESETS = iconTable.icons as IconPreset[];

/** A preset drawn as the table says: a rounded square of the background colour, the glyph in
 *  the foreground colour, centred; the PNG bytes as base64. */
export function drawPreset(glyph: string): string {
  const { size, radius, background, foreground } = iconTable;
  const canvas = document.createElement('canvas');
  canvas.width = size;
  canvas.height = size;
  const g = canvas.getContext('2d');
  if (!g) throw new Error(t('icon.failed'));
  g.fillStyle = background;
  g.beginPath();
  g.roundRect(0, 0, size, size, radius);
  g.fill();
  g.fillStyle = foreground;
  g.font = `bold ${Math.round(size * 0.6)}px "Noto Sans CJK SC", "Microsoft YaHei", "DejaVu Sans", sans-serif`;
  g.textAlign = 'center';
  g.textBaseline = 'middle';
  g.fillText(glyph, size / 2, size / 2 + 2);
  return canvas.toDataURL('image/png').replace(/^data:image\/png;base64,/, '');
}

export function IconDialog({ ctx, onClose }: { ctx: EditorContext; onClose(): void }) {
  const done = () => {
    toast('ok', t('icon.set'));
    onClose();
  };
  const open = async () => {
    const path = await pickFile(t('icon.pick'), ['png', 'ico']);
    if (!path) return;
    await ctx.model.op('setFormIcon', { path }).then(done, failed);
  };
  const preset = (p: IconPreset) => {
    let png: string;
    try {
      png = drawPreset(p.glyph);
    } catch (err) {
      failed(err);
      return;
    }
    void ctx.model.op('setFormIcon', { png }).then(done, failed);
  };
  return (
    <Veil name="form-icon" title={t('icon.dialog')} onClose={onClose}>
      <button type="button" data-action="icon.open" onClick={() => void open()}>{t('icon.open')}</button>
      <h4>{t('icon.presets')}</h4>
      <div class="dz-icon-presets">
        {PRESETS.map((p) => (
          <button type="button" key={p.id} class="dz-icon-preset" data-icon-preset={p.id} title={pick(p.zh, p.en)} aria-label={pick(p.zh, p.en)} onClick={() => preset(p)}>
            <span aria-hidden="true">{p.glyph}</span>
          </button>
        ))}
      </div>
      <footer class="modal-buttons">
        <button type="button" onClick={onClose}>{t('common.cancel')}</button>
      </footer>
    </Veil>
  );
}
