// The frame every dialog of the editor shares: a veil, a titled box carrying `data-dialog`,
// Escape to close and the focus moved inside.
import type { ComponentChildren } from 'preact';
import { useEffect, useRef } from 'preact/hooks';
import { t } from '../i18n';

export function DialogFrame(props: { name: string; title: string; onClose(): void; children: ComponentChildren; wide?: boolean }) {
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    box.current?.querySelector<HTMLElement>('input, button:not(.icon-btn)')?.focus();
  }, []);
  return (
    <div class="modal-veil" onMouseDown={(e) => e.target === e.currentTarget && props.onClose()}>
      <div ref={box} class={props.wide ? 'modal wide' : 'modal'} role="dialog" aria-modal="true" aria-label={props.title}
        data-dialog={props.name}
        onKeyDown={(e) => {
          if (e.key === 'Escape' && !(e.target as HTMLElement).closest('[data-editing]')) {
            e.stopPropagation();
            props.onClose();
          }
        }}>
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
