// The form tab's window icon (shown, cleared, or set in the icon dialog) and its skin picker
// (one of the project skins, applied with recolouring).
import skinData from '../../../data/skins/skins.json';
import type { FormDoc } from '../api/store';
import type { EditorContext } from '../editor/actions/types';
import { pick, t } from '../i18n';
import { toast } from '../ui/toast';
import { designView } from './view_state';

interface Skin {
  skinId: string;
  name: { zh: string; en: string };
  bg: string;
  primary: string;
}

const SKINS = skinData.skins as Skin[];

/** Dark skins (background darker than the data's limit) start a new run after a separator. */
export function isDark(hex: string): boolean {
  const m = /^#?([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(hex);
  if (!m) return false;
  const [r, g, b] = [m[1], m[2], m[3]].map((x) => parseInt(x, 16));
  return 0.299 * r + 0.587 * g + 0.114 * b < skinData.darkLumaBelow;
}

export function IconRow({ ctx, form }: { ctx: EditorContext; form: FormDoc }) {
  const icon = typeof form.icon === 'string' ? form.icon : '';
  const failed = (err: unknown) => toast('err', (err as Error).message);
  const shown = icon === '' ? t('icon.none') : icon.startsWith('preset:') ? t('icon.preset') : icon.split('/').pop();
  return (
    <>
      <div class="dz-row"><span>{t('icon.label')}</span>
        <span class="muted" data-prop="f.icon" title={icon}>{shown}</span>
        <span class="dz-actions">
          <button type="button" data-action="icon.set" onClick={() => designView(ctx.model).openFormDialog('icon')}>{t('icon.setButton')}</button>
          {icon !== '' && <button type="button" class="icon-btn" data-action="icon.clear" title={t('icon.clear')} aria-label={t('icon.clear')}
            onClick={() => void ctx.model.op('updateForm', { patch: { icon: '' }, key: 'f.icon' }).catch(failed)}>✕</button>}
        </span>
      </div>
      {icon.startsWith('preset:') && <p class="muted dz-hint">{t('icon.oldPreset')}</p>}
    </>
  );
}

export function SkinPicker({ ctx }: { ctx: EditorContext }) {
  const theme = ctx.model.state.meta.theme as { skinId?: string } | undefined;
  const current = theme?.skinId ?? skinData.defaultSkin;
  const skin = SKINS.find((s) => s.skinId === current);
  const apply = (id: string) => {
    const chosen = SKINS.find((s) => s.skinId === id);
    if (!chosen) return;
    void ctx.model.op('applyTheme', { skin: id })
      .then(() => toast('ok', t('skin.applied', pick(chosen.name.zh, chosen.name.en))))
      .catch((err) => toast('err', (err as Error).message));
  };
  return (
    <label class="dz-row"><span>{t('skin.label')}</span>
      <span class="dz-color">
        <span class="dz-swatch" style={{ background: skin?.bg ?? '#fff', borderColor: skin?.primary ?? '#888' }} />
        <select data-prop="f.skin" value={current} onChange={(e) => apply((e.target as HTMLSelectElement).value)}>
          {SKINS.map((s, i) => {
            const darkStart = isDark(s.bg) && (i === 0 || !isDark(SKINS[i - 1].bg));
            return [
              darkStart ? <option key={`sep-${s.skinId}`} disabled>──────</option> : null,
              <option key={s.skinId} value={s.skinId}>{pick(s.name.zh, s.name.en)}</option>,
            ];
          })}
        </select>
      </span>
    </label>
  );
}
