// The design surface: the canvas area with the active form at the current zoom and pan, and
// every pointer gesture on it (select, move, resize, rubber band, pan, form resize, dropping a
// toolbox entry, wheel zoom). A gesture runs in the page, moving the drawn boxes directly, and
// commits once on release as one store operation.
import { useEffect, useLayoutEffect, useRef } from 'preact/hooks';
import type { FormDoc } from '../api/store';
import type { EditorContext } from '../editor/actions/types';
import { t } from '../i18n';
import { toast } from '../ui/toast';
import { isNonVisual, typeDef } from './catalog';
import { FormWindow, MENU_H, customBar, menuPreview, titleHeight } from './form_window';
import { setImageRoot } from './project_image';
import {
  BAND_THRESHOLD, MOVE_THRESHOLD, bandBox, clampInside, fitZoom, layout, moveBox, pinStatusBar, reparentSpot, resizeBox,
  resizeForm, snap, subtree, touches, wheelZoom, zoomAround, type Box, type Grid, type Handle, type Placed,
} from './geometry';
import { isSelected, selectedIds, toggled } from './selection';
import { openPrimaryHandler } from './handlers';
import { designView } from './view_state';
import { TypingField, typingKind } from './typing_field';
import { ContextMenu } from './context_menu';
import { canvasMenu, formMenu, widgetMenu } from './surface_menus';

export const DRAG_TYPE = 'application/x-kelo-widget';

type Gesture =
  | { kind: 'move'; id: string; ids: string[]; sx: number; sy: number; starts: Map<string, Box>; started: boolean; last: Map<string, Box>; ghost?: HTMLElement }
  | { kind: 'resize'; id: string; handle: Handle; sx: number; sy: number; start: Box; started: boolean; last: Box }
  | { kind: 'band'; sx: number; sy: number; fx: number; fy: number; last: Box; far: boolean }
  | { kind: 'pan'; sx: number; sy: number; pan: { x: number; y: number }; moved: boolean }
  | { kind: 'form'; handle: Handle; sx: number; sy: number; start: { w: number; h: number }; last: { w: number; h: number } };

export function gridOf(ctx: EditorContext): Grid & { show: boolean } {
  const s = ctx.app.settings;
  return { size: s.gridSize || 8, snap: s.snapToGrid !== false, show: s.showGrid !== false };
}

export function Surface({ ctx, form }: { ctx: EditorContext; form: FormDoc }) {
  const { model } = ctx;
  const view = designView(model);
  const canvas = useRef<HTMLDivElement>(null);
  const gesture = useRef<Gesture | null>(null);
  const redraw = () => model.notify();
  view.changed = redraw;
  const grid = gridOf(ctx);
  const placed = layout(form);
  const locked = form.locked === true;
  const bar = customBar(form, model.state.forms);
  const chromeH = titleHeight(bar) + (menuPreview(form).length ? MENU_H : 0);
  setImageRoot(model.state.dir);

  const fit = (forced: boolean) => {
    const el = canvas.current;
    if (!el) return;
    if (forced) {
      view.userZoom = false;
      view.userPan = false;
    }
    const r = el.getBoundingClientRect();
    view.zoom = fitZoom(r.width, r.height, form.width, form.height);
    view.pan = { x: Math.round((r.width - form.width * view.zoom) / 2), y: Math.round((r.height - (form.height + chromeH) * view.zoom) / 2) };
    view.fittedFor = form.id;
    redraw();
  };
  view.fit = fit;
  view.visibleCentre = () => {
    const el = canvas.current;
    if (!el) return null;
    const r = el.getBoundingClientRect();
    return { x: (r.width / 2 - view.pan.x) / view.zoom, y: (r.height / 2 - view.pan.y) / view.zoom - chromeH };
  };

  useLayoutEffect(() => {
    if (view.fittedFor !== form.id && !(view.userZoom || view.userPan)) fit(false);
    else if (view.fittedFor !== form.id) {
      view.fittedFor = form.id;
      fit(false);
    }
  }, [form.id]);

  useEffect(() => {
    const el = canvas.current;
    if (!el || typeof ResizeObserver === 'undefined') return;
    const ro = new ResizeObserver(() => {
      if (!view.userZoom && !view.userPan) fit(false);
    });
    ro.observe(el);
    return () => ro.disconnect();
  }, [form.id, form.width, form.height]);

  // Wheel zoom around the pointer (a non-passive listener, so the page does not scroll).
  useEffect(() => {
    const el = canvas.current;
    if (!el) return;
    const onWheel = (e: WheelEvent) => {
      e.preventDefault();
      const next = wheelZoom(view.zoom, e.deltaY, e.deltaMode);
      if (next === null) return;
      const r = el.getBoundingClientRect();
      view.pan = zoomAround(view.pan, view.zoom, next, e.clientX - r.left, e.clientY - r.top);
      view.zoom = next;
      view.userZoom = true;
      redraw();
    };
    el.addEventListener('wheel', onWheel, { passive: false });
    return () => el.removeEventListener('wheel', onWheel);
  }, []);

  const client = () => canvas.current?.querySelector<HTMLElement>('[data-form-surface]') ?? null;
  /** A screen point in form pixels. */
  const toForm = (cx: number, cy: number) => {
    const r = client()!.getBoundingClientRect();
    return { x: (cx - r.left) / view.zoom, y: (cy - r.top) / view.zoom };
  };
  const elOf = (id: string) => canvas.current?.querySelector<HTMLElement>(`[data-widget-id="${CSS.escape(id)}"]`) ?? null;
  const place = (el: HTMLElement | null, b: Box) => {
    if (!el) return;
    el.style.left = `${b.x}px`;
    el.style.top = `${b.y}px`;
    el.style.width = `${b.w}px`;
    el.style.height = `${b.h}px`;
  };
  // During a move the boxes travel by a transform on their own layer (no layout, no repaint of
  // the form); `settle` writes the final place into the box itself.
  const shift = (el: HTMLElement | null, b: Box) => {
    if (!el) return;
    const x = parseFloat(el.style.left) || 0;
    const y = parseFloat(el.style.top) || 0;
    el.style.transform = `translate(${b.x - x}px, ${b.y - y}px)`;
    if (parseFloat(el.style.width) !== b.w) el.style.width = `${b.w}px`;
    if (parseFloat(el.style.height) !== b.h) el.style.height = `${b.h}px`;
  };
  const settle = (el: HTMLElement | null, b: Box) => {
    if (!el) return;
    el.style.transform = '';
    place(el, b);
  };
  const overlay = () => canvas.current?.querySelector<HTMLElement>('[data-overlay]') ?? null;
  const failed = (err: unknown) => toast('err', (err as Error).message);

  const pinned = (id: string, b: Box): Box => {
    const w = form.widgets.find((x) => x.id === id);
    return w && w.type === 'StatusBar' && !w.parentId ? pinStatusBar(b, { w: form.width, h: form.height }) : b;
  };

  const onPointerDown = (e: PointerEvent) => {
    const target = e.target as HTMLElement;
    if (e.button === 1) {
      gesture.current = { kind: 'pan', sx: e.clientX, sy: e.clientY, pan: { ...view.pan }, moved: false };
    } else if (e.button !== 0) {
      return;
    } else if (target.closest('[data-form-handle]')) {
      const handle = target.closest<HTMLElement>('[data-form-handle]')!.dataset.formHandle as Handle;
      gesture.current = { kind: 'form', handle, sx: e.clientX, sy: e.clientY, start: { w: form.width, h: form.height }, last: { w: form.width, h: form.height } };
    } else if (target.closest('[data-handle]') && model.state.selection) {
      const handle = target.closest<HTMLElement>('[data-handle]')!.dataset.handle as Handle;
      const p = placed.get(model.state.selection);
      if (!p) return;
      if (locked) return void toast('info', t('designer.lockedMsg'));
      gesture.current = { kind: 'resize', id: p.widget.id, handle, sx: e.clientX, sy: e.clientY, start: p.box, started: false, last: p.box };
    } else if (target.closest('[data-widget-id]')) {
      const id = target.closest<HTMLElement>('[data-widget-id]')!.dataset.widgetId!;
      if (locked) return void toast('info', t('designer.lockedMsg'));
      if (e.altKey) {
        // Alt: a copy of the widget (with its children) is dragged; the widget stays.
        const p = placed.get(id);
        const src = elOf(id);
        if (!p || !src) return;
        const ghost = src.cloneNode(true) as HTMLElement;
        ghost.classList.add('dz-ghost-copy');
        ghost.querySelectorAll('[data-widget-id]').forEach((el) => el.removeAttribute('data-widget-id'));
        ghost.removeAttribute('data-widget-id');
        ghost.removeAttribute('aria-selected');
        ghost.hidden = true;
        src.after(ghost);
        gesture.current = { kind: 'move', id, ids: [id], sx: e.clientX, sy: e.clientY, starts: new Map([[id, p.box]]), started: false, last: new Map([[id, p.box]]), ghost };
      } else if (e.ctrlKey || e.shiftKey || e.metaKey) {
        void model.op('selectMany', { ids: toggled(model.state, id) }).catch(failed);
        return;
      } else {
        if (!isSelected(model.state, id)) void model.op('select', { id }).catch(failed);
        const ids = isSelected(model.state, id) ? selectedIds(model.state) : [id];
        const starts = new Map<string, Box>();
        for (const x of ids) {
          const p = placed.get(x);
          if (p) starts.set(x, p.box);
        }
        gesture.current = { kind: 'move', id, ids: [...starts.keys()], sx: e.clientX, sy: e.clientY, starts, started: false, last: new Map(starts) };
      }
    } else if (target.closest('[data-titlebar], [data-menubar]')) {
      void model.op('selectForm').catch(failed);
      return;
    } else if (target.closest('[data-form-surface]')) {
      const f = toForm(e.clientX, e.clientY);
      gesture.current = { kind: 'band', sx: e.clientX, sy: e.clientY, fx: f.x, fy: f.y, last: { x: f.x, y: f.y, w: 0, h: 0 }, far: false };
    } else {
      gesture.current = { kind: 'pan', sx: e.clientX, sy: e.clientY, pan: { ...view.pan }, moved: false };
    }
    e.preventDefault();
    (document.activeElement as HTMLElement | null)?.blur?.();
    // The rest of the gesture is followed on the window, so it goes on outside the canvas.
    const move = (ev: PointerEvent) => onPointerMove(ev);
    const up = (ev: PointerEvent) => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
      window.removeEventListener('pointercancel', cancel);
      onPointerUp(ev);
    };
    const cancel = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
      window.removeEventListener('pointercancel', cancel);
      onCancel();
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
    window.addEventListener('pointercancel', cancel);
  };

  const onPointerMove = (e: PointerEvent) => {
    const g = gesture.current;
    if (!g) return;
    const dx = (e.clientX - g.sx) / view.zoom;
    const dy = (e.clientY - g.sy) / view.zoom;
    if (g.kind === 'pan') {
      if (!g.moved && Math.abs(e.clientX - g.sx) < 1 && Math.abs(e.clientY - g.sy) < 1) return;
      g.moved = true;
      view.pan = { x: g.pan.x + e.clientX - g.sx, y: g.pan.y + e.clientY - g.sy };
      view.userPan = true;
      const stage = canvas.current?.querySelector<HTMLElement>('.dz-stage');
      if (stage) stage.style.transform = `translate(${view.pan.x}px, ${view.pan.y}px) scale(${view.zoom})`;
      return;
    }
    if (g.kind === 'form') {
      g.last = resizeForm(g.start, g.handle, dx, dy);
      const c = client();
      if (c) {
        c.style.width = `${g.last.w}px`;
        c.style.height = `${g.last.h}px`;
        (c.parentElement as HTMLElement).style.width = `${g.last.w}px`;
      }
      const label = canvas.current?.querySelector<HTMLElement>('[data-form-size]');
      if (label) label.textContent = `${g.last.w} × ${g.last.h}`;
      return;
    }
    if (g.kind === 'band') {
      const f = toForm(e.clientX, e.clientY);
      g.far ||= Math.abs(f.x - g.fx) > BAND_THRESHOLD || Math.abs(f.y - g.fy) > BAND_THRESHOLD;
      g.last = bandBox({ x: g.fx, y: g.fy }, f);
      const band = canvas.current?.querySelector<HTMLElement>('[data-band]');
      if (band && g.far) {
        band.hidden = false;
        place(band, g.last);
      }
      return;
    }
    if (!g.started) {
      if (Math.abs(dx) < MOVE_THRESHOLD && Math.abs(dy) < MOVE_THRESHOLD) return;
      g.started = true;
      canvas.current?.classList.add('dragging');
      const ids = g.kind === 'move' ? g.ids : [g.id];
      if (g.kind === 'move' && g.ghost) g.ghost.hidden = false;
      else for (const id of ids) elOf(id)?.classList.add('dragged');
    }
    const grid0 = gridOf(ctx);
    if (g.kind === 'resize') {
      g.last = pinned(g.id, resizeBox(g.start, g.handle, dx, dy, grid0));
      place(elOf(g.id), g.last);
      const p = placed.get(g.id);
      if (p) place(overlay(), { x: p.abs.x - p.box.x + g.last.x, y: p.abs.y - p.box.y + g.last.y, w: g.last.w, h: g.last.h });
      return;
    }
    const lead = g.starts.get(g.id)!;
    const moved = moveBox(lead, dx, dy, grid0);
    const ox = moved.x - lead.x;
    const oy = moved.y - lead.y;
    for (const [id, start] of g.starts) {
      const b = pinned(id, id === g.id ? moved : { ...start, x: Math.max(0, start.x + ox), y: Math.max(0, start.y + oy) });
      g.last.set(id, b);
      shift(g.ghost ?? elOf(id), b);
    }
    const p = placed.get(g.id);
    const b = g.last.get(g.id)!;
    if (p) shift(overlay(), { x: p.abs.x - p.box.x + b.x, y: p.abs.y - p.box.y + b.y, w: b.w, h: b.h });
  };

  const endDrag = () => {
    canvas.current?.classList.remove('dragging');
    canvas.current?.querySelectorAll('.dragged').forEach((el) => el.classList.remove('dragged'));
  };

  // A committed move: the boxes stay where they were dropped until the reply redraws them.
  const drop = (g: Extract<Gesture, { kind: 'move' }>) => {
    for (const [id, b] of g.last) settle(elOf(id), b);
    const p = placed.get(g.id);
    const b = g.last.get(g.id);
    if (p && b) settle(overlay(), { x: p.abs.x - p.box.x + b.x, y: p.abs.y - p.box.y + b.y, w: b.w, h: b.h });
  };

  // Puts the drawn boxes back where the document has them (a gesture that commits nothing).
  const restore = (ids: string[]) => {
    for (const id of ids) {
      const p = placed.get(id);
      if (p) settle(elOf(id), p.box);
    }
    const p = model.state.selection ? placed.get(model.state.selection) : undefined;
    if (p) settle(overlay(), p.abs);
  };

  const onCancel = () => {
    const g = gesture.current;
    gesture.current = null;
    endDrag();
    if (g && g.kind === 'move' && g.ghost) g.ghost.remove();
    if (g && (g.kind === 'move' || g.kind === 'resize')) restore(g.kind === 'move' ? g.ids : [g.id]);
    if (g && g.kind === 'pan') redraw();
  };

  const onPointerUp = (e: PointerEvent) => {
    const g = gesture.current;
    gesture.current = null;
    if (!g) return;
    if (g.kind === 'pan') {
      if (g.moved) redraw();
      return;
    }
    if (g.kind === 'form') {
      if (g.last.w !== g.start.w || g.last.h !== g.start.h) {
        void model.op('updateForm', { patch: { width: g.last.w, height: g.last.h }, key: `form-size:${form.id}` }).catch(failed);
      }
      return;
    }
    if (g.kind === 'band') {
      const band = canvas.current?.querySelector<HTMLElement>('[data-band]');
      if (band) band.hidden = true;
      if (!g.far) return void model.op('selectForm').catch(failed);
      const hits = form.widgets.filter((w) => !isNonVisual(w.type) && placed.has(w.id) && touches(g.last, placed.get(w.id)!.abs)).map((w) => w.id);
      void model.op(hits.length ? 'selectMany' : 'selectForm', hits.length ? { ids: hits } : {}).catch(failed);
      return;
    }
    if (g.kind === 'move' && g.ghost) {
      // An Alt-copy: the store copies and places the copy in one step (in place when not dragged).
      g.ghost.remove();
      endDrag();
      const start = g.starts.get(g.id)!;
      const b = g.last.get(g.id)!;
      const p = placed.get(g.id);
      if (p) settle(overlay(), { x: p.abs.x - p.box.x + b.x, y: p.abs.y - p.box.y + b.y, w: b.w, h: b.h });
      const offset = g.started ? { dx: b.x - start.x, dy: b.y - start.y } : { dx: 0, dy: 0 };
      void model.op('duplicateSubtree', { id: g.id, how: 'alt', ...offset }).catch(failed);
      return;
    }
    if (!g.started) return;
    if (g.kind === 'resize') {
      endDrag();
      const b = g.last;
      void model.op('moveWidgets', { moves: [{ id: g.id, x: b.x, y: b.y, w: b.w, h: b.h }] }).catch((err) => {
        restore([g.id]);
        failed(err);
      });
      return;
    }
    // A move: find what lies under the pointer now that the dragged boxes let it through.
    const under = document.elementFromPoint(e.clientX, e.clientY) as HTMLElement | null;
    endDrag();
    drop(g);
    const inside = subtree(form, g.id);
    let targetEl = under?.closest<HTMLElement>('[data-container="true"]') ?? null;
    while (targetEl && inside.has(targetEl.dataset.widgetId ?? '')) targetEl = targetEl.parentElement?.closest<HTMLElement>('[data-container="true"]') ?? null;
    const onForm = !!under?.closest('[data-form-surface]');
    const dragged = form.widgets.find((w) => w.id === g.id)!;
    const targetId = targetEl ? targetEl.dataset.widgetId! : onForm ? '' : null;
    const grid0 = gridOf(ctx);
    let moves: Array<Record<string, unknown>>;
    if (targetId !== null && targetId !== (dragged.parentId ?? '')) {
      const f = toForm(e.clientX, e.clientY);
      const origin = targetId ? placed.get(targetId)!.abs : { x: 0, y: 0 };
      const size = g.starts.get(g.id)!;
      const spot = reparentSpot({ x: f.x - origin.x, y: f.y - origin.y }, size.w, grid0);
      moves = [{ id: g.id, x: spot.x, y: spot.y, w: size.w, h: size.h, parentId: targetId }];
      restore(g.ids.filter((id) => id !== g.id));
    } else {
      moves = [...g.last].map(([id, b]) => ({ id, x: b.x, y: b.y }));
    }
    void model.op('moveWidgets', { moves }).catch((err) => {
      restore(g.ids);
      failed(err);
    });
  };

  // Dropping a toolbox entry: into the container under the pointer, else onto the form.
  const onDragOver = (e: DragEvent) => {
    if (e.dataTransfer?.types.includes(DRAG_TYPE) || e.dataTransfer?.types.includes('text/plain')) e.preventDefault();
  };
  const onDrop = (e: DragEvent) => {
    e.preventDefault();
    const type = e.dataTransfer?.getData(DRAG_TYPE) || e.dataTransfer?.getData('text/plain') || '';
    const def = typeDef(type);
    if (!def) return;
    if (locked) return void toast('info', t('designer.lockedMsg'));
    const target = e.target as HTMLElement;
    const containerEl = target.closest<HTMLElement>('[data-container="true"]');
    if (!containerEl && !target.closest('[data-form-surface]')) return;
    const parentId = containerEl?.dataset.widgetId;
    const f = toForm(e.clientX, e.clientY);
    const origin = parentId ? placed.get(parentId)!.abs : { x: 0, y: 0, w: form.width, h: form.height };
    const ghost = { w: Math.max(12, def.w * view.zoom) / view.zoom, h: Math.max(12, def.h * view.zoom) / view.zoom };
    const g0 = gridOf(ctx);
    const x = snap(f.x - origin.x - ghost.w / 2, g0);
    const y = snap(f.y - origin.y - ghost.h / 2, g0);
    const at = clampInside(x, y, def.w, def.h, origin.w, origin.h);
    void model.op('addWidget', parentId ? { type, x: at.x, y: at.y, parentId } : { type, x: at.x, y: at.y }).catch(failed);
  };

  // Right-click: the widget menu (selecting the widget), the form menu on the title bar, else
  // the canvas menu at the clicked point.
  const onContextMenu = (e: MouseEvent) => {
    e.preventDefault();
    const target = e.target as HTMLElement;
    const id = target.closest<HTMLElement>('[data-widget-id]')?.dataset.widgetId;
    if (id) {
      if (locked) return void toast('info', t('designer.lockedMsg'));
      if (!isSelected(model.state, id)) void model.op('select', { id }).catch(failed);
      view.menu = { kind: 'widget', x: e.clientX, y: e.clientY, widgetId: id };
    } else if (target.closest('[data-titlebar], [data-menubar]')) {
      view.menu = { kind: 'form', x: e.clientX, y: e.clientY };
    } else {
      const f = client() ? toForm(e.clientX, e.clientY) : { x: form.width / 2, y: form.height / 2 };
      view.menu = { kind: 'canvas', x: e.clientX, y: e.clientY, formX: f.x, formY: f.y };
    }
    redraw();
  };
  const closeMenu = () => {
    view.menu = null;
    redraw();
  };
  const menu = view.menu;
  const menuWidget = menu?.kind === 'widget' ? form.widgets.find((w) => w.id === menu.widgetId) : undefined;

  const selected = new Set(selectedIds(model.state));
  const only = selected.size === 1 && !locked ? form.widgets.find((w) => w.id === model.state.selection) : undefined;
  return (
    <div
      class="dz-canvas"
      ref={canvas}
      data-region="canvas"
      title={t('designer.canvasTip')}
      onPointerDown={onPointerDown}
      onDblClick={(e) => {
        const id = (e.target as HTMLElement).closest<HTMLElement>('[data-widget-id]')?.dataset.widgetId;
        if (id) void openPrimaryHandler(ctx, id);
      }}
      onDragOver={onDragOver}
      onDrop={onDrop}
      onContextMenu={onContextMenu}
    >
      <div class="dz-stage" style={{ transform: `translate(${view.pan.x}px, ${view.pan.y}px) scale(${view.zoom})` }}>
        <FormWindow form={form} bar={bar} placed={placed} selected={selected} primary={model.state.selection} locked={locked} grid={{ size: grid.size, show: grid.show }} />
      </div>
      {only && typingKind(only.type) && !menu && <TypingField key={only.id} ctx={ctx} widget={only} canvas={canvas.current} />}
      {menu?.kind === 'widget' && menuWidget && (
        <ContextMenu name="widget" title={`${menuWidget.name} · ${menuWidget.type}`} x={menu.x} y={menu.y} items={widgetMenu(ctx, form, menuWidget)} onClose={closeMenu} />
      )}
      {menu?.kind === 'canvas' && (
        <ContextMenu name="canvas" title={form.name} x={menu.x} y={menu.y} items={canvasMenu(ctx, form, { x: menu.formX ?? 0, y: menu.formY ?? 0 })} onClose={closeMenu} />
      )}
      {menu?.kind === 'form' && <ContextMenu name="form" title={`${form.name} · ${t('designer.formWord')}`} x={menu.x} y={menu.y} items={formMenu(ctx, form)} onClose={closeMenu} />}
    </div>
  );
}

export type { Placed };
