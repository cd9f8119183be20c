// How each widget type looks on the surface: drawn close to what tkinter shows, with the
// widget's effective text, colours, font, alignment, items, state and value. Charts draw a small
// sample of their kind; components draw a chip with icon, name and tag.
import type { JSX } from 'preact';
import type { WidgetDoc } from '../api/store';
import { effectiveProps, label, typeDef } from './catalog';
import { t } from '../i18n';
import { menuListEntries } from './prop_actions';
import { iconDisplaySize, menuIconSize, useProjectImage } from './project_image';

type Props = Record<string, unknown>;

const str = (v: unknown, d = '') => (typeof v === 'string' ? v : typeof v === 'number' ? String(v) : d);
const num = (v: unknown, d: number) => (typeof v === 'number' && Number.isFinite(v) ? v : typeof v === 'string' && v.trim() !== '' && Number.isFinite(Number(v)) ? Number(v) : d);

function colour(v: unknown): string | undefined {
  const s = str(v);
  if (!s || s === 'transparent') return undefined;
  return s;
}

/** The family the generated program names when a widget names none. */
export const PROGRAM_FONT = 'Microsoft YaHei UI';

/**
 * The CSS family list for a widget's font: its family, else the program's, then what tkinter
 * falls back to where that family is missing (Latin text in DejaVu Sans, CJK text in Noto Sans
 * CJK), so that text takes the width it takes in the program.
 */
export function fontFamilies(family: string): string {
  return `"${(family || PROGRAM_FONT).replace(/["\\]/g, '')}", "DejaVu Sans", "Noto Sans CJK SC", sans-serif`;
}

/** The text style a widget's font properties give (points drawn as pixels × 4/3). */
export function fontStyle(p: Props): JSX.CSSProperties {
  const size = num(p.fontSize, 11);
  return {
    fontSize: `${Math.round((size * 4) / 3)}px`,
    fontFamily: fontFamilies(str(p.fontFamily)),
    fontWeight: p.fontBold === true ? 'bold' : undefined,
    fontStyle: p.fontItalic === true ? 'italic' : undefined,
    textDecoration: p.fontUnderline === true ? 'underline' : undefined,
    color: colour(p.fg),
  };
}

function justify(align: unknown): string {
  return align === 'center' ? 'center' : align === 'right' ? 'flex-end' : 'flex-start';
}

/** Items of a list-like property: a JSON list, or one item per line / comma. */
/** Which scrollbars a scrolled widget gets, as the generator reads its `scrollbar` property. */
export function scrollMode(v: unknown): 'none' | 'vertical' | 'horizontal' | 'both' {
  if (typeof v === 'boolean') return v ? 'vertical' : 'none';
  return v === 'none' || v === 'horizontal' || v === 'both' ? v : 'vertical';
}

/** Today as the program's date picker starts: YYYY-MM-DD. */
function today(): string {
  const d = new Date();
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}

/** One MenuList row: the mark column, the icon column when the icon is a picture the runtime
 *  can show (a child's dot gives way to it), then the text. */
function MenuListRow({ p, text, icon, child, mark }: { p: Props; text: string; icon: string; child: boolean; mark: string }) {
  const image = useProjectImage(icon, p);
  const iconSize = menuIconSize(num(p.iconSize, 16));
  const shown = image ? iconDisplaySize(image.width, image.height, iconSize) : null;
  return (
    <div class="pv-mlist-row" style={{ height: `${num(child ? p.childHeight : p.itemHeight, child ? 30 : 34)}px`, color: colour(child ? p.childFg : p.fg) }}>
      <span class="pv-mlist-mark" style={{ width: `${12 + (child ? num(p.indent, 20) : 0)}px`, textAlign: child ? 'right' : 'center' }}>{child && image ? '' : mark}</span>
      {image && shown && (
        <span class="pv-mlist-icon" style={{ minWidth: `${iconSize + 6}px` }}>
          <img src={image.url} alt="" data-menu-icon={icon} style={{ width: `${shown.width}px`, height: `${shown.height}px` }} />
        </span>
      )}
      <span>{text}</span>
    </div>
  );
}

/** The MenuList as its runtime draws it: top rows with an open or closed mark, children indented
 *  with a dot (all open unless `expandFirst` is off), icons from the project folder. */
function MenuListPreview({ p }: { p: Props }) {
  const entries = menuListEntries(p.menu, p.items);
  const font = fontStyle({ ...p, fg: undefined });
  const open = p.expandFirst !== false;
  const arrow = p.showArrow !== false;
  return (
    <div class="pv-mlist" style={{ ...font, background: colour(p.bg) ?? '#ffffff' }}>
      {entries.length === 0 && <div class="pv-mlist-empty">{t('designer.menuListEmpty')}</div>}
      {entries.map((e, i) => [
        <MenuListRow key={`t${i}`} p={p} text={e.text} icon={e.icon} child={false} mark={arrow && e.children.length ? (open ? '▾' : '▸') : ''} />,
        ...(open ? e.children.map((c, j) => <MenuListRow key={`c${i}.${j}`} p={p} text={c.text} icon={c.icon} child mark="·" />) : []),
      ])}
    </div>
  );
}

function Scrolled({ p, children }: { p: Props; children: JSX.Element }) {
  const mode = scrollMode(p.scrollbar);
  const v = mode === 'vertical' || mode === 'both';
  const h = mode === 'horizontal' || mode === 'both';
  return (
    <div class={`pv-scrolled${v ? ' v' : ''}${h ? ' h' : ''}`}>
      {children}
      {v && <div class="pv-vbar"><span>▴</span><span>▾</span></div>}
      {h && <div class="pv-hbar"><span>◂</span><span>▸</span></div>}
    </div>
  );
}

export function items(v: unknown): string[] {
  if (Array.isArray(v)) return v.map((x) => (typeof x === 'object' && x ? str((x as Props).text) : str(x)));
  const s = str(v).trim();
  if (!s) return [];
  if (s.startsWith('[')) {
    try {
      const parsed = JSON.parse(s) as unknown;
      if (Array.isArray(parsed)) return items(parsed);
    } catch {
      /* not JSON: lines */
    }
  }
  return s.split(/\r?\n|,/).map((x) => x.trim()).filter((x) => x !== '');
}

function Chart({ type, p }: { type: string; p: Props }) {
  const pts = [[10, 70], [30, 45], [50, 55], [70, 25], [90, 35]];
  let body: JSX.Element;
  switch (type) {
    case 'Bar':
    case 'Histogram':
      body = <g fill="#4e79a7">{[60, 35, 50, 20, 40].map((y, i) => <rect key={i} x={10 + i * 17} y={y} width={12} height={80 - y} />)}</g>;
      break;
    case 'Pie':
      body = (
        <g>
          <circle cx={50} cy={45} r={30} fill="#4e79a7" />
          <path d="M50 45 L50 15 A30 30 0 0 1 80 45 Z" fill="#f28e2b" />
          <path d="M50 45 L80 45 A30 30 0 0 1 35 71 Z" fill="#59a14f" />
        </g>
      );
      break;
    case 'Scatter':
      body = <g fill="#e15759">{pts.concat([[20, 60], [60, 40], [80, 50]]).map(([x, y], i) => <circle key={i} cx={x} cy={y} r={3} />)}</g>;
      break;
    default:
      body = <polyline points={pts.map((q) => q.join(',')).join(' ')} fill="none" stroke="#4e79a7" stroke-width={2} />;
  }
  return (
    <div class="pv-chart">
      {str(p.title) && <div class="pv-chart-title">{str(p.title)}</div>}
      <svg viewBox="0 0 100 80" preserveAspectRatio={type === 'Pie' ? 'xMidYMid meet' : 'none'} class="pv-chart-svg">
        <line x1={5} y1={75} x2={98} y2={75} stroke="#333" stroke-width={0.8} />
        <line x1={5} y1={2} x2={5} y2={75} stroke="#333" stroke-width={0.8} />
        {body}
      </svg>
    </div>
  );
}

/** The inside of a widget's box. */
export function Preview({ w }: { w: WidgetDoc }) {
  const def = typeDef(w.type);
  const p = effectiveProps(w);
  const text = str(p.text);
  const font = fontStyle(p);
  const bg = colour(p.bg);
  // The picture's place, marked with its file name (the file itself is shown by the program).
  const picture = str(p.image) ? <span class="pv-img" title={str(p.image)}>{`▣ ${str(p.image)}`}</span> : null;
  if (def?.nonVisual) {
    const tag = def.tagFrom ? `${str(p[def.tagFrom.key], def.tagFrom.fallback ?? '')}${def.tagFrom.suffix ?? ''}` : label(def.tag);
    return (
      <div class="pv-chip">
        <span class="pv-chip-icon" aria-hidden="true">◆</span>
        <span class="pv-chip-name">{w.name}</span>
        {tag && <span class="pv-chip-tag">{tag}</span>}
      </div>
    );
  }
  switch (def?.cat === 'chart' ? 'chart' : w.type) {
    case 'chart':
      return <Chart type={w.type} p={p} />;
    case 'Label':
    case 'StatusBar':
      return (
        <div class={`pv-label${w.type === 'StatusBar' ? ' pv-status' : ''}`} style={{ ...font, background: bg, justifyContent: justify(p.align), whiteSpace: p.wrap === true ? 'normal' : 'pre' }}>
          {picture}
          {text}
        </div>
      );
    case 'Button':
      return (
        <div class="pv-button" style={{ ...font, background: bg, justifyContent: justify(p.align ?? 'center') }}>
          {picture}
          {text}
        </div>
      );
    case 'Entry':
      return (
        <div class="pv-entry" style={{ ...font, background: bg, justifyContent: justify(p.align) }}>
          {p.password === true || str(p.show) ? '•'.repeat(Math.min(12, text.length)) : text || str(p.value)}
        </div>
      );
    case 'DatePicker':
      return <div class="pv-entry" style={{ ...font, background: bg, justifyContent: 'center' }}>{str(p.value) || today()}</div>;
    case 'Text':
      return <Scrolled p={p}><div class="pv-text" style={{ ...font, background: bg }}>{text}</div></Scrolled>;
    case 'CheckBox':
    case 'RadioButton':
    case 'ToggleSwitch': {
      const on = p.checked === true || p.value === true;
      const mark = w.type === 'RadioButton' ? <span class={`pv-radio${on ? ' on' : ''}`} /> : w.type === 'ToggleSwitch' ? <span class={`pv-toggle${on ? ' on' : ''}`} /> : <span class="pv-check">{on ? '✓' : ''}</span>;
      return <div class={`pv-label${w.type === 'ToggleSwitch' ? '' : ' pv-choice'}`} style={{ ...font, background: bg }}>{mark}<span>{text}</span></div>;
    }
    case 'ComboBox':
    case 'SpinBox':
      return (
        <div class="pv-entry" style={{ ...font, background: bg }}>
          <span class="pv-grow">{text || str(p.value) || items(p.items)[0] || ''}</span>
          <span class="pv-drop">{w.type === 'SpinBox' ? '⇅' : '▾'}</span>
        </div>
      );
    case 'ListBox':
      return <Scrolled p={p}><div class="pv-list" style={{ ...font, background: bg }}>{items(p.items).slice(0, 30).map((x, i) => <div key={i}>{x}</div>)}</div></Scrolled>;
    case 'TreeView': {
      const cols = items(p.columns);
      return (
        <div class="pv-tree" style={{ background: bg }}>
          <div class="pv-tree-head">{(cols.length ? cols : ['#']).map((c, i) => <span key={i}>{c}</span>)}</div>
        </div>
      );
    }
    case 'ProgressBar': {
      const max = num(p.max, 100) || 100;
      const pct = Math.max(0, Math.min(100, (num(p.value, 0) / max) * 100));
      return <div class="pv-progress"><div style={{ width: `${pct}%` }} /></div>;
    }
    case 'Slider': {
      const lo = num(p.min, 0);
      const hi = num(p.max, 100);
      const at = hi > lo ? Math.max(0, Math.min(1, (num(p.value, lo) - lo) / (hi - lo))) : 0;
      return <div class="pv-slider"><div class="pv-slider-trough" /><div class="pv-slider-knob" style={{ left: `calc(${at * 100}% - ${at * 28}px)` }} /></div>;
    }
    case 'Separator':
      return <div class="pv-separator" />;
    case 'PictureBox':
    case 'Canvas':
      return <div class={`pv-canvas${w.type === 'PictureBox' ? ' picture' : ''}`} style={{ background: bg }}>{picture}</div>;
    case 'LabelFrame':
      return <div class="pv-labelframe" style={{ background: bg }}><span class="pv-legend" style={font}>{text}</span></div>;
    case 'Frame':
    case 'PanedWindow':
      return <div class={`pv-frame${w.type === 'PanedWindow' ? ' paned' : ''}`} style={{ background: bg }} />;
    case 'MenuList':
      return <MenuListPreview p={p} />;
    case 'Notebook': {
      const pages = items(p.pages);
      return (
        <div class="pv-notebook">
          <div class="pv-tabs">{(pages.length ? pages : [t('designer.firstPage')]).map((x, i) => <span key={i} class={i === 0 ? 'on' : ''}>{x}</span>)}</div>
          <div class="pv-page" style={{ background: bg }} />
        </div>
      );
    }
    default:
      return (
        <div class="pv-generic" style={{ ...font, background: bg }}>
          {picture}
          {text || label(def?.label) || w.type}
        </div>
      );
  }
}
