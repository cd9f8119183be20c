// The active form drawn as its window: title bar, menu bar preview, the client area with the
// grid and the widgets (parents before children, containers clipping), the primary selection's
// overlay with its eight handles, and the form's own resize handles.
import { Component } from 'preact';
import { useRef } from 'preact/hooks';
import type { FormDoc, WidgetDoc } from '../api/store';
import { getLang, t } from '../i18n';
import { typeDef } from './catalog';
import { HANDLES, layout, type Placed } from './geometry';
import { Preview } from './previews';
import { redrawSet, type Drawn } from './redraw';

export const TITLE_H = 30;
export const MENU_H = 24;

/**
 * The form a form imports as its title bar (`titleBarForm`), when it names another form of the
 * project: the program then hides the system title bar and shows that form's content instead.
 */
export function customBar(form: FormDoc, forms: Record<string, FormDoc>): FormDoc | null {
  const id = typeof form.titleBarForm === 'string' ? form.titleBarForm : '';
  const bar = id && id !== form.id ? forms[id] : undefined;
  return bar ?? null;
}

/** The height drawn above the client area for the title bar: the imported form's, else the system bar's. */
export function titleHeight(bar: FormDoc | null): number {
  return bar ? Math.max(1, Math.round(bar.height)) : TITLE_H;
}

/** A widget of the imported title bar form, drawn as the program shows it and never picked. */
function BarWidget({ w, kids, placed }: { w: WidgetDoc; kids: Map<string, WidgetDoc[]>; placed: Map<string, Placed> }) {
  const p = placed.get(w.id);
  const def = typeDef(w.type);
  if (!p || def?.nonVisual) return null;
  return (
    <div class={`w w-${w.type.toLowerCase()}`} style={{ left: `${p.box.x}px`, top: `${p.box.y}px`, width: `${p.box.w}px`, height: `${p.box.h}px` }}>
      <Preview w={w} />
      {(kids.get(w.id) ?? []).map((c) => <BarWidget key={c.id} w={c} kids={kids} placed={placed} />)}
    </div>
  );
}

/**
 * The imported title bar as the program builds it: a strip the window's width and the bar
 * form's height in the bar form's background, with the bar form's widgets laid out in it (their
 * relative sizes taken from the strip) and cut off at the window's edge.
 */
function CustomTitleBar({ form, bar }: { form: FormDoc; bar: FormDoc }) {
  const strip: FormDoc = { ...bar, width: form.width, height: titleHeight(bar) };
  const placed = layout(strip);
  const ids = new Set(bar.widgets.map((w) => w.id));
  const kids = new Map<string, WidgetDoc[]>();
  const top: WidgetDoc[] = [];
  for (const w of bar.widgets) {
    if (w.parentId && ids.has(w.parentId) && w.parentId !== w.id) kids.set(w.parentId, [...(kids.get(w.parentId) ?? []), w]);
    else top.push(w);
  }
  return (
    <div class="dz-titlebar custom" data-titlebar="true" data-titlebar-form={bar.name} title={t('designer.titleTip')}
      style={{ width: `${strip.width}px`, height: `${strip.height}px`, backgroundColor: typeof bar.bgColor === 'string' && bar.bgColor ? bar.bgColor : '#f8f9fa' }}>
      {top.map((w) => <BarWidget key={w.id} w={w} kids={kids} placed={placed} />)}
    </div>
  );
}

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

export function FormWindow({ form, bar, placed, selected, primary, locked, grid }: {
  form: FormDoc;
  /** The imported title bar form, when the form has one. */
  bar: FormDoc | null;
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
      {bar ? <CustomTitleBar form={form} bar={bar} /> : (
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
      )}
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
