// Short notices at three levels. Each toast carries `data-message` (an automation hook).
import { useEffect, useState } from 'preact/hooks';

export type ToastLevel = 'ok' | 'info' | 'err';
interface Toast {
  id: number;
  level: ToastLevel;
  text: string;
}

const TOAST_MS = 3200;
let toasts: Toast[] = [];
let nextId = 1;
const listeners = new Set<() => void>();

function changed(): void {
  for (const l of [...listeners]) l();
}

export function toast(level: ToastLevel, text: string): void {
  const id = nextId++;
  toasts = [...toasts, { id, level, text }].slice(-4);
  changed();
  setTimeout(() => {
    toasts = toasts.filter((t) => t.id !== id);
    changed();
  }, level === 'err' ? TOAST_MS * 2 : TOAST_MS);
}

export function Toasts() {
  const [, setTick] = useState(0);
  useEffect(() => {
    const l = () => setTick((n) => n + 1);
    listeners.add(l);
    return () => {
      listeners.delete(l);
    };
  }, []);
  return (
    <div class="toasts" role="status" aria-live="polite">
      {toasts.map((t) => (
        <div key={t.id} class={`toast toast-${t.level}`} data-message={t.level}>
          {t.text}
        </div>
      ))}
    </div>
  );
}
