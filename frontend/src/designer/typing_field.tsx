// Typing onto a widget: with one widget that has a text selected, a field just below it holds
// the keyboard focus (unless another input has it). It starts out holding the widget's text and
// stays invisible; the first key that changes it (after any input-method composition) shows it as
// an in-place editor. Enter (Ctrl+Enter for multi-line text) applies the text as one property
// edit, so the widget grows to fit; Escape puts the text back; leaving the field applies it.
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { WidgetDoc } from '../api/store';
import type { EditorContext } from '../editor/actions/types';
import { t } from '../i18n';
import { dialogOpen } from '../ui/modal';
import { toast } from '../ui/toast';
import { effectiveProps, typeDef } from './catalog';
import { typedText } from './typing';

/** The kind of the widget's `text` property when it is one that typing can change. */
export function typingKind(type: string): 'text' | 'area' | null {
  const p = typeDef(type)?.props.find((x) => x.key === 'text');
  return p && (p.kind === 'text' || p.kind === 'area') ? p.kind : null;
}

function otherInputFocused(self: HTMLElement): boolean {
  const a = document.activeElement as HTMLElement | null;
  if (!a || a === self || a === document.body) return false;
  return a.tagName === 'INPUT' || a.tagName === 'TEXTAREA' || a.tagName === 'SELECT' || a.isContentEditable;
}

// Whether the last key was Tab (and no pointer was pressed since): the focus then came from the
// keyboard, and the surface shows where it is.
let tabbed = false;
if (typeof window !== 'undefined') {
  window.addEventListener('keydown', (e) => {
    tabbed = e.key === 'Tab';
  }, true);
  window.addEventListener('pointerdown', () => {
    tabbed = false;
  }, true);
}

export function TypingField({ ctx, widget, canvas }: { ctx: EditorContext; widget: WidgetDoc; canvas: HTMLElement | null }) {
  const kind = typingKind(widget.type) ?? 'text';
  const text = String(effectiveProps(widget).text ?? '');
  const ref = useRef<HTMLInputElement & HTMLTextAreaElement>(null);
  const composing = useRef(false);
  const [editing, setEditing] = useState(false);
  const editingRef = useRef(false);
  editingRef.current = editing;
  const canvasRef = useRef(canvas);
  canvasRef.current = canvas;

  // Idle, the field holds the widget's text with the caret at its end, so typing appends.
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el || editing) return;
    el.value = text;
    el.setSelectionRange(text.length, text.length);
  }, [widget.id, text, editing]);

  // Just below the widget as drawn (in canvas pixels, whatever the zoom and pan).
  useLayoutEffect(() => {
    const el = ref.current;
    const box = canvas?.querySelector<HTMLElement>(`[data-widget-id="${CSS.escape(widget.id)}"]`);
    if (!el || !box || !canvas) return;
    const c = canvas.getBoundingClientRect();
    const r = box.getBoundingClientRect();
    el.style.left = `${Math.round(r.left - c.left)}px`;
    el.style.top = `${Math.round(r.bottom - c.top + 4)}px`;
    el.style.minWidth = `${Math.max(160, Math.round(r.width))}px`;
  });

  // The field takes the focus only from the page or the surface: a control the user reached
  // with Tab keeps it, so keyboard use of the panels is never pulled back to the widget.
  useEffect(() => {
    const el = ref.current;
    if (!el || dialogOpen() || document.activeElement === el) return;
    const a = document.activeElement;
    if (a && a !== document.body && !canvas?.contains(a)) return;
    el.focus({ preventScroll: true });
  });

  // A printable key pressed while a button or the page has the focus (before the redraw that
  // would have focused the field) still lands in the field: focus moves there before the key's
  // character is inserted.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const el = ref.current;
      if (!el || document.activeElement === el || e.key.length !== 1 || e.ctrlKey || e.metaKey || e.altKey) return;
      // Space on a focused control presses it.
      if (e.key === ' ' && document.activeElement !== document.body && !canvasRef.current?.contains(document.activeElement)) return;
      if (otherInputFocused(el) || dialogOpen()) return;
      el.focus({ preventScroll: true });
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, []);

  useEffect(() => () => canvasRef.current?.removeAttribute('data-key-focus'), []);

  const cancel = () => {
    setEditing(false);
    const el = ref.current;
    if (el) el.value = text;
  };
  const commit = () => {
    if (!editingRef.current) return;
    const value = typedText(ref.current?.value ?? text, kind);
    setEditing(false);
    if (value === text) return;
    void ctx.model.op('applyProp', { id: widget.id, key: 'text', value }).catch((err) => toast('err', (err as Error).message));
  };
  const changed = () => {
    if (composing.current) return;
    if (!editingRef.current && ref.current && ref.current.value !== text) setEditing(true);
  };

  const attrs = {
    ref,
    class: `dz-typing${editing ? ' on' : ''}`,
    'data-typing': editing ? 'editing' : 'idle',
    'aria-label': t('designer.typingLabel', widget.name),
    title: editing ? t(kind === 'area' ? 'designer.typingHintArea' : 'designer.typingHint') : undefined,
    spellcheck: false,
    onCompositionStart: () => {
      composing.current = true;
      setEditing(true);
    },
    onCompositionEnd: () => {
      composing.current = false;
      changed();
    },
    onInput: (e: Event) => {
      if (!(e as InputEvent).isComposing) changed();
    },
    onKeyDown: (e: KeyboardEvent) => {
      if (!editingRef.current || e.isComposing || e.keyCode === 229) return;
      if (e.key === 'Escape') {
        e.preventDefault();
        e.stopPropagation();
        cancel();
      } else if (e.key === 'Enter' && (kind === 'text' || e.ctrlKey || e.metaKey)) {
        e.preventDefault();
        e.stopPropagation();
        commit();
      }
    },
    // Idle, the field is invisible: reached with Tab, the selected widget wears the focus ring.
    onFocus: () => {
      if (tabbed) canvasRef.current?.setAttribute('data-key-focus', '');
    },
    onBlur: () => {
      canvasRef.current?.removeAttribute('data-key-focus');
      commit();
    },
    onPointerDown: (e: PointerEvent) => e.stopPropagation(),
  };
  return kind === 'area' ? <textarea rows={3} {...attrs} /> : <input type="text" {...attrs} />;
}
