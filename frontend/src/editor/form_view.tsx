// The active form drawn as a window: title bar and client area with its widgets at their
// places (relative axes resolved against the parent). Clicking selects. The full design
// surface (drag, resize, rubber band, zoom) builds on this drawing.
import type { FormDoc, WidgetDoc } from '../api/store';
import type { EditorModel } from './model';

export interface Box {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** Pixel rectangle of a widget inside a parent of `parent` size (axes marked relative are fractions). */
export function widgetBox(w: WidgetDoc, parent: { w: number; h: number }): Box {
  const rel = (w.rel && typeof w.rel === 'object' ? w.rel : {}) as Record<string, boolean>;
  const axis = (v: number, key: 'x' | 'y' | 'w' | 'h', size: number) => {
    const fraction = rel[key] === true || (v > 0 && v <= 1 && !Number.isInteger(v));
    return fraction ? v * size : v;
  };
  return { x: axis(w.x, 'x', parent.w), y: axis(w.y, 'y', parent.h), w: axis(w.w, 'w', parent.w), h: axis(w.h, 'h', parent.h) };
}

function textOf(w: WidgetDoc): string {
  const p = w.props ?? {};
  for (const key of ['text', 'title', 'value']) if (typeof p[key] === 'string') return p[key] as string;
  return '';
}

function WidgetBox({ w, all, parent, model }: { w: WidgetDoc; all: WidgetDoc[]; parent: { w: number; h: number }; model: EditorModel }) {
  const box = widgetBox(w, parent);
  const selected = model.state.selection === w.id || model.state.multi.includes(w.id);
  const children = all.filter((c) => c.parentId === w.id);
  const p = w.props ?? {};
  return (
    <div
      class={`w w-${w.type.toLowerCase()}${selected ? ' selected' : ''}`}
      data-widget-id={w.id}
      data-widget-name={w.name}
      aria-selected={selected ? 'true' : undefined}
      title={`${w.name} (${w.type})`}
      style={{
        left: `${box.x}px`, top: `${box.y}px`, width: `${box.w}px`, height: `${box.h}px`,
        background: typeof p.bg === 'string' ? p.bg : undefined,
        color: typeof p.fg === 'string' ? p.fg : undefined,
        fontSize: typeof p.fontSize === 'number' ? `${p.fontSize}px` : undefined,
        fontWeight: p.bold === true ? 'bold' : undefined,
      }}
      onMouseDown={(e) => {
        e.stopPropagation();
        void model.op('select', { id: w.id });
      }}
    >
      <span class="w-text">{textOf(w)}</span>
      {children.map((c) => (
        <WidgetBox key={c.id} w={c} all={all} parent={{ w: box.w, h: box.h }} model={model} />
      ))}
    </div>
  );
}

export function FormView({ form, model }: { form: FormDoc; model: EditorModel }) {
  const top = form.widgets.filter((w) => !w.parentId);
  return (
    <div class="form-window" style={{ width: `${form.width}px` }}>
      <div class="form-titlebar">
        <span>{typeof form.title === 'string' && form.title ? form.title : form.name}</span>
        <span class="form-buttons" aria-hidden="true">— ▢ ✕</span>
      </div>
      <div class="form-client" data-form-surface={form.name}
        style={{ width: `${form.width}px`, height: `${form.height}px`, background: form.bgColor ?? '#f8f9fa' }}
        onMouseDown={() => void model.op('selectForm')}>
        {top.map((w) => (
          <WidgetBox key={w.id} w={w} all={form.widgets} parent={{ w: form.width, h: form.height }} model={model} />
        ))}
      </div>
    </div>
  );
}
