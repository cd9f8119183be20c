// The frame every dialog of the editor shares: a veil, a titled box carrying `data-dialog`,
// Escape to close and the focus moved inside.
import type { ComponentChildren } from 'preact';
import { useEffect, useRef } from 'preact/hooks';
import { t } from '../i18n';
import { useFocusTrap } from '../ui/focus_trap';
import { noticeOpen } from '../ui/modal';

export function DialogFrame(props: { name: string; title: string; onClose(): void; children: ComponentChildren; wide?: boolean }) {
  const box = useRef<HTMLDivElement>(null);
  useFocusTrap(box);
  useEffect(() => {
    box.current?.querySelector<HTMLElement>('input, button:not(.icon-btn)')?.focus();
  }, []);
  // Escape closes the dialog wherever the focus is (a notice above it answers Escape first).
  const close = useRef(props.onClose);
  close.current = props.onClose;
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || e.defaultPrevented || noticeOpen()) return;
      if ((e.target as HTMLElement | null)?.closest?.('[data-editing]')) return;
      e.preventDefault();
      close.current();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
  return (
    <div class="modal-veil" onMouseDown={(e) => e.target === e.currentTarget && props.onClose()}>
      <div ref={box} class={props.wide ? 'modal wide' : 'modal'} role="dialog" aria-modal="true" aria-label={props.title}
        data-dialog={props.name}
>
        <div class="modal-head">
          <h2>{props.title}</h2>
          <button type="button" class="icon-btn" aria-label={t('common.close')} data-action="dialog.close" onClick={props.onClose}>
            ×
          </button>
        </div>
        {props.children}
      </div>
    </div>
  );
}
