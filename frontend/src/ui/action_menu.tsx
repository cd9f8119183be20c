// A small context menu of named actions (the recent project menu, the files panel's menu): opened
// at the pointer but kept inside the window, usable from the keyboard (the first item takes the
// focus, the arrow keys, Home and End move, Enter or Space runs an item, Escape or Tab closes the
// menu and gives the focus back to where it was). A press anywhere else closes it.
import { useEffect, useLayoutEffect, useRef } from 'preact/hooks';

export interface ActionItem {
  /** The item's `data-action`. */
  action: string;
  label: string;
  run(): void;
  danger?: boolean;
}

interface Props {
  items: ActionItem[];
  x: number;
  y: number;
  /** A heading row (the project's name). */
  title?: string;
  /** The menu's `data-menu` hook. */
  name?: string;
  onClose(): void;
}

const MARGIN = 4;

export function ActionMenu({ items, x, y, title, name, onClose }: Props) {
  const box = useRef<HTMLUListElement>(null);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;

  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    const r = el.getBoundingClientRect();
    el.style.left = `${Math.max(MARGIN, Math.min(x, window.innerWidth - r.width - MARGIN))}px`;
    el.style.top = `${Math.max(MARGIN, Math.min(y, window.innerHeight - r.height - MARGIN))}px`;
  }, [x, y]);

  useEffect(() => {
    const before = document.activeElement as HTMLElement | null;
    box.current?.querySelector<HTMLElement>('[role="menuitem"]')?.focus({ preventScroll: true });
    const away = (e: Event) => {
      if (!(e.target instanceof Node && box.current?.contains(e.target))) closeRef.current();
    };
    window.addEventListener('mousedown', away, true);
    window.addEventListener('blur', away);
    const el = box.current;
    return () => {
      window.removeEventListener('mousedown', away, true);
      window.removeEventListener('blur', away);
      // The focus goes back to the opener only when it was in the menu that is going away (a
      // click elsewhere keeps the focus where it went).
      const now = document.activeElement;
      const inMenu = !now || now === document.body || (el !== null && el.contains(now));
      if (before && before.isConnected && inMenu) before.focus({ preventScroll: true });
    };
  }, []);

  const run = (item: ActionItem) => {
    closeRef.current();
    item.run();
  };

  const onKey = (e: KeyboardEvent) => {
    const list = Array.from(box.current?.querySelectorAll<HTMLElement>('[role="menuitem"]') ?? []);
    const at = list.indexOf(document.activeElement as HTMLElement);
    const n = list.length;
    let to = -1;
    if (e.key === 'ArrowDown') to = (at + 1) % n;
    else if (e.key === 'ArrowUp') to = (at - 1 + n) % n;
    else if (e.key === 'Home') to = 0;
    else if (e.key === 'End') to = n - 1;
    else if ((e.key === 'Enter' || e.key === ' ') && at >= 0) run(items[at]);
    else if (e.key === 'Escape' || e.key === 'Tab') closeRef.current();
    else return;
    e.preventDefault();
    e.stopPropagation();
    if (to >= 0) list[to]?.focus();
  };

  return (
    <ul class="context-menu" role="menu" ref={box} data-menu={name} aria-label={title} style={{ left: `${x}px`, top: `${y}px` }}
      onKeyDown={onKey} onContextMenu={(e) => e.preventDefault()}>
      {title && <li class="menu-head" role="presentation">{title}</li>}
      {items.map((item) => (
        <li key={item.action} role="menuitem" tabIndex={-1} class={item.danger ? 'danger' : ''} data-action={item.action}
          onClick={() => run(item)}>
          {item.label}
        </li>
      ))}
    </ul>
  );
}
