// The canvas menu's preset layouts (a data file) and their thumbnails: the form and its widgets
// as boxes at a tenth of their size or less.
import table from '../../../data/editor/presets.json';

export interface PresetItem {
  type: string;
  x: number;
  y: number;
  w?: number;
  h?: number;
  props?: Record<string, unknown>;
}

export interface Preset {
  id: string;
  zh: string;
  en: string;
  width: number;
  height: number;
  items: PresetItem[];
}

export const PRESETS: readonly Preset[] = (table as { presets: Preset[] }).presets;

const THUMB_W = 48;

export function PresetThumb({ preset }: { preset: Preset }) {
  const k = THUMB_W / preset.width;
  return (
    <svg class="dz-thumb" width={THUMB_W} height={Math.round(preset.height * k)} viewBox={`0 0 ${preset.width} ${preset.height}`} aria-hidden="true">
      <rect x="0" y="0" width={preset.width} height={preset.height} fill="var(--panel)" stroke="currentColor" stroke-width="8" />
      {preset.items.map((it, i) => {
        const bg = typeof it.props?.bg === 'string' ? it.props.bg : undefined;
        return <rect key={i} x={it.x} y={it.y} width={it.w ?? 40} height={it.h ?? 20} fill={bg ?? 'none'} stroke="currentColor" stroke-width="5" opacity=".7" />;
      })}
    </svg>
  );
}
