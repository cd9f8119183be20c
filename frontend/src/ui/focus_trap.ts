// Keyboard focus for a modal box: Tab and Shift+Tab go round the box's own controls (the page
// behind the veil is out of reach), and closing gives the focus back to where it was, usually
// the button that opened the box.
import type { RefObject } from 'preact';
import { useEffect } from 'preact/hooks';

const FOCUSABLE = 'button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), a[href], [tabindex]:not([tabindex="-1"]), [contenteditable="true"]';

/** The controls of `box` that Tab reaches, in order (hidden ones left out). */
export function tabStops(box: HTMLElement): HTMLElement[] {
  return [...box.querySelectorAll<HTMLElement>(FOCUSABLE)].filter((el) => el.offsetParent !== null || el === document.activeElement);
}

/** Keeps Tab inside the box while it is shown and restores the focus when it goes away. */
export function useFocusTrap(box: RefObject<HTMLElement>): void {
  useEffect(() => {
    const before = document.activeElement as HTMLElement | null;
    const el = box.current;
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Tab' || !el) return;
      const stops = tabStops(el);
      if (stops.length === 0) return void e.preventDefault();
      const at = stops.indexOf(document.activeElement as HTMLElement);
      const next = e.shiftKey ? (at <= 0 ? stops.length - 1 : at - 1) : at === -1 || at === stops.length - 1 ? 0 : at + 1;
      e.preventDefault();
      stops[next]!.focus();
    };
    el?.addEventListener('keydown', onKey);
    return () => {
      el?.removeEventListener('keydown', onKey);
      // Give the focus back only when the closing box held it (another box may have taken it).
      const inside = !document.activeElement || document.activeElement === document.body || el?.contains(document.activeElement);
      if (inside && before && before.isConnected) before.focus();
    };
  }, []);
}
