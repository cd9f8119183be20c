// A context menu at the pointer, usable from the keyboard: the first item takes the focus, the
// arrow keys move between items, Right or Enter opens a submenu, Left or Escape closes it, Enter
// runs an item. Any press outside the menu closes it.
import type { ComponentChildren } from 'preact';
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';

export interface MenuItem {
  label: string;
  /** Runs the item (the menu closes first). */
  run?: () => void;
  disabled?: boolean;
  highlight?: boolean;
  separator?: boolean;
  /** A heading row inside a submenu (not an item). */
  heading?: boolean;
  children?: MenuItem[];
  /** Drawn before the label (a preset's thumbnail). */
  picture?: ComponentChildren;
  hook?: string;
}

export const MENU_WIDTH = 210;

/** Where a menu of `rows` items opens: at the pointer, but inside the window. */
export function menuSpot(x: number, y: number, rows: number, win: { w: number; h: number }): { x: number; y: number } {
  return { x: Math.max(0, Math.min(x, win.w - MENU_WIDTH)), y: Math.max(0, Math.min(y, win.h - 30 * rows - 16)) };
}

function List({ items, x, y, title, close, back, name }: {
  items: MenuItem[]; x: number; y: number; title?: string; close(): void; back?: () => void; name?: string;
}) {
  const box = useRef<HTMLDivElement>(null);
  const [open, setOpen] = useState<number | null>(null);
  const enabled = (i: number) => !items[i].separator && !items[i].heading && !items[i].disabled;
  const buttons = () => Array.from(box.current?.querySelectorAll<HTMLButtonElement>(':scope > [role="menuitem"]') ?? []);

  useLayoutEffect(() => {
    // A long submenu is lifted so that its foot stays inside the window.
    const el = box.current;
    if (el) {
      const over = el.getBoundingClientRect().bottom - (window.innerHeight - 8);
      if (over > 0) el.style.top = `${y - over}px`;
    }
    const first = buttons().find((b) => !b.disabled);
    first?.focus({ preventScroll: true });
  }, []);

  const openSub = (i: number) => {
    if (items[i].children && enabled(i)) setOpen(i);
  };
  const onKey = (e: KeyboardEvent) => {
    if (e.target instanceof Node && !box.current?.contains(e.target)) return;
    if (open !== null && (e.target as HTMLElement).closest('[data-submenu]')) return;
    const list = buttons().filter((b) => !b.disabled);
    const at = list.indexOf(document.activeElement as HTMLButtonElement);
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      const n = list.length;
      if (n) list[(at + (e.key === 'ArrowDown' ? 1 : n - 1) + n) % n].focus();
    } else if (e.key === 'ArrowRight') {
      const i = Number((document.activeElement as HTMLElement)?.dataset.index);
      if (Number.isFinite(i)) openSub(i);
    } else if (e.key === 'ArrowLeft' && back) {
      back();
    } else if (e.key === 'Escape') {
      if (back) back();
      else close();
    } else if (e.key === 'Tab') {
      close();
      return;
    } else {
      // Other keys stay in the menu: the surface's shortcuts must not act behind it.
      if (e.key !== 'Enter' && e.key !== ' ') e.stopPropagation();
      return;
    }
    e.preventDefault();
    e.stopPropagation();
  };

  return (
    <div class="dz-menu" role="menu" ref={box} data-context-menu={name} data-submenu={back ? 'true' : undefined} style={{ left: `${x}px`, top: `${y}px` }} onKeyDown={onKey}
      onPointerDown={(e) => e.stopPropagation()} onContextMenu={(e) => e.preventDefault()}>
      {title && <div class="dz-menu-title">{title}</div>}
      {items.map((it, i) =>
        it.separator ? (
          <div key={i} class="dz-menu-sep" role="separator" />
        ) : it.heading ? (
          <div key={i} class="dz-menu-heading">{it.label}</div>
        ) : (
          <button key={i} type="button" role="menuitem" data-index={i} data-context-item={it.hook ?? it.label} disabled={it.disabled}
            class={`${it.highlight ? 'hl' : ''}${open === i ? ' open' : ''}`} aria-haspopup={it.children ? 'menu' : undefined} aria-expanded={it.children ? open === i : undefined}
            onPointerEnter={() => setOpen(it.children ? i : null)}
            onClick={() => {
              if (it.children) return openSub(i);
              close();
              it.run?.();
            }}>
            {it.picture}
            <span>{it.label}</span>
            {it.children && <span class="dz-menu-more">▸</span>}
          </button>
        ),
      )}
      {open !== null && items[open].children && (
        <SubList items={items[open].children!} parent={box} index={open} close={close} back={() => {
          setOpen(null);
          buttons().find((b) => b.dataset.index === String(open))?.focus();
        }} />
      )}
    </div>
  );
}

function SubList({ items, parent, index, close, back }: { items: MenuItem[]; parent: { current: HTMLDivElement | null }; index: number; close(): void; back(): void }) {
  const row = parent.current?.querySelector<HTMLElement>(`[data-index="${index}"]`);
  const top = row ? row.offsetTop - 4 : 0;
  const right = parent.current && parent.current.getBoundingClientRect().right + MENU_WIDTH > window.innerWidth;
  return <List items={items} x={right ? -MENU_WIDTH + 4 : (parent.current?.offsetWidth ?? MENU_WIDTH) - 4} y={top} close={close} back={back} />;
}

export function ContextMenu({ items, x, y, title, onClose, name }: { items: MenuItem[]; x: number; y: number; title: string; onClose(): void; name: string }) {
  useEffect(() => {
    const away = () => onClose();
    const blur = () => onClose();
    window.addEventListener('pointerdown', away);
    window.addEventListener('blur', blur);
    return () => {
      window.removeEventListener('pointerdown', away);
      window.removeEventListener('blur', blur);
    };
  }, [onClose]);
  const rows = items.length + 1;
  const at = menuSpot(x, y, rows, { w: window.innerWidth, h: window.innerHeight });
  return (
    <div class="dz-menu-layer">
      <List items={items} x={at.x} y={at.y} title={title} close={onClose} name={name} />
    </div>
  );
}
