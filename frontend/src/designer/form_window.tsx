// The active form drawn as its window: title bar, menu bar preview, the client area with the
// grid and the widgets (parents before children, containers clipping), the primary selection's
// overlay with its eight handles, and the form's own resize handles.
import { Component } from 'preact';
import { useRef } from 'preact/hooks';
import type { FormDoc, WidgetDoc } from '../api/store';
import { getLang, t } from '../i18n';
import { typeDef } from './catalog';
import { HANDLES, type Placed } from './geometry';
import { Preview } from './previews';
import { redrawSet, type Drawn } from './redraw';

export const TITLE_H = 30;
export const MENU_H = 24;

/** Texts of the top-level menu items a menu bar preview lists (empty: no preview). */
export function menuPreview(form: FormDoc): string[] {
  const menu = Array.isArray(form.menu) ? (form.menu as Array<Record<string, unknown>>) : [];
  return menu.filter((m) => m && m.kind !== 'sep' && typeof m.text === 'string' && m.text !== '').map((m) => m.text as string);
}

interface NodeProps {
  w: WidgetDoc;
  kids: Map<string, WidgetDoc[]>;
  placed: Map<string, Placed>;
  selected: Set<string>;
  /** The widgets this drawing has to visit; the others keep their nodes as drawn. */
  redraw: Set<string>;
}

// A widget is drawn again only when it or something inside it changed: a property edit on a
// form of hundreds of widgets redraws one of them.
class WidgetNode extends Component<NodeProps> {
  override shouldComponentUpdate(next: NodeProps): boolean {
    return next.w !== this.props.w || next.redraw.has(next.w.id);
  }

  override render(props: NodeProps) {
    return <WidgetNodeImpl {...props} />;
  }
}

function WidgetNodeImpl({ w, kids, placed, selected, redraw }: NodeProps) {
  const p = placed.get(w.id);
  if (!p) return null;
  const def = typeDef(w.type);
  const sel = selected.has(w.id);
  return (
    <div
      class={`w w-${w.type.toLowerCase()}${sel ? ' selected' : ''}${def?.nonVisual ? ' nonvisual' : ''}`}
      data-widget-id={w.id}
      data-widget-name={w.name}
      data-container={def?.container ? 'true' : undefined}
      aria-selected={sel ? 'true' : undefined}
      style={{ left: `${p.box.x}px`, top: `${p.box.y}px`, width: `${p.box.w}px`, height: `${p.box.h}px` }}
    >
      <Preview w={w} />
      {(kids.get(w.id) ?? []).map((c) => (
        <WidgetNode key={c.id} w={c} kids={kids} placed={placed} selected={selected} redraw={redraw} />
      ))}
    </div>
  );
}

export function FormWindow({ form, placed, selected, primary, locked, grid }: {
  form: FormDoc;
  grid: { size: number; show: boolean };
  placed: Map<string, Placed>;
  selected: Set<string>;
  primary: string | null;
  locked: boolean;
}) {
  const ids = new Set(form.widgets.map((w) => w.id));
  const kids = new Map<string, WidgetDoc[]>();
  const top: WidgetDoc[] = [];
  for (const w of form.widgets) {
    if (w.parentId && ids.has(w.parentId) && w.parentId !== w.id) {
      const list = kids.get(w.parentId) ?? [];
      list.push(w);
      kids.set(w.parentId, list);
    } else top.push(w);
  }
  const drawn = useRef<{ lang: string; widgets: Map<string, Drawn> }>({ lang: '', widgets: new Map() });
  const now = new Map<string, Drawn>();
  const parentOf = new Map<string, string>();
  for (const w of form.widgets) {
    const p = placed.get(w.id);
    if (p) now.set(w.id, { w, box: p.box, selected: selected.has(w.id), kids: kids.get(w.id) ?? [] });
    if (w.parentId && kids.has(w.parentId)) parentOf.set(w.id, w.parentId);
  }
  const lang = getLang();
  const redraw = redrawSet(drawn.current.widgets, now, parentOf, lang !== drawn.current.lang);
  drawn.current = { lang, widgets: now };
  const menu = menuPreview(form);
  const title = typeof form.title === 'string' && form.title ? form.title : form.name;
  const dark = form.titleBarDark === true;
  const sel = primary ? placed.get(primary) : undefined;
  const gridStyle = grid;
  return (
    <div class="dz-window" style={{ width: `${form.width}px` }}>
      <div class={`dz-titlebar${dark ? ' dark' : ''}`} data-titlebar="true" title={t('designer.titleTip')} style={{ height: `${TITLE_H}px` }}>
        <span class="dz-icon" aria-hidden="true">{form.name.slice(0, 1).toUpperCase()}</span>
        <span class="dz-title">{title}</span>
        {locked && <span class="dz-locked">🔒 {t('designer.locked')}</span>}
        <span class="dz-size" data-form-size>{`${form.width} × ${form.height}`}</span>
        <span class="dz-buttons" aria-hidden="true">
          <span>─</span>
          <span>☐</span>
          <span>✕</span>
        </span>
      </div>
      {menu.length > 0 && (
        <div class="dz-menubar" data-menubar="true" title={t('designer.menuTip')} style={{ height: `${MENU_H}px` }}>
          {menu.map((m, i) => <span key={i}>{m}</span>)}
        </div>
      )}
      <div
        class="dz-client"
        data-form-surface={form.name}
        style={{
          width: `${form.width}px`,
          height: `${form.height}px`,
          backgroundColor: typeof form.bgColor === 'string' && form.bgColor ? form.bgColor : '#f0f0f0',
          backgroundImage: gridStyle?.show
            ? `linear-gradient(to right, rgba(0,0,0,.08) 1px, transparent 1px), linear-gradient(to bottom, rgba(0,0,0,.08) 1px, transparent 1px)`
            : undefined,
          backgroundSize: gridStyle?.show ? `${gridStyle.size}px ${gridStyle.size}px` : undefined,
        }}
      >
        {top.map((w) => <WidgetNode key={w.id} w={w} kids={kids} placed={placed} selected={selected} redraw={redraw} />)}
        {form.widgets.length === 0 && <div class="dz-empty" data-empty-hint>{t('designer.emptyHint')}</div>}
        {sel && (
          <div class="dz-overlay" data-overlay style={{ left: `${sel.abs.x}px`, top: `${sel.abs.y}px`, width: `${sel.abs.w}px`, height: `${sel.abs.h}px` }}>
            <span class="dz-tag">{sel.widget.name}</span>
            {HANDLES.map((h) => <span key={h} class={`dz-handle h-${h}`} data-handle={h} />)}
          </div>
        )}
        <div class="dz-band" data-band hidden />
      </div>
      {HANDLES.map((h) => <span key={h} class={`dz-fhandle h-${h}`} data-form-handle={h} />)}
    </div>
  );
}
