// A typed path with completion of folder (and file) names from the host's directory listing,
// and the chooser that uses it where no native picker exists (serve mode in a browser).
import { useEffect, useRef, useState } from 'preact/hooks';
import { hasNativePickers, listDir, pickDirectory, pickFile, type DirEntry } from '../api/files';
import { t } from '../i18n';
import { useFocusTrap } from './focus_trap';

export function splitPath(typed: string): { base: string; prefix: string } {
  const cut = Math.max(typed.lastIndexOf('/'), typed.lastIndexOf('\\'));
  if (cut < 0) return { base: '', prefix: typed };
  return { base: typed.slice(0, cut) || '/', prefix: typed.slice(cut + 1) };
}

/** Completions for a typed path: entries of its folder whose names start with the last part. */
export async function completePath(typed: string, files: boolean, exts: string[] = []): Promise<string[]> {
  const { base, prefix } = splitPath(typed);
  if (!base) return [];
  let entries: DirEntry[];
  try {
    entries = await listDir(base, '');
  } catch {
    return [];
  }
  const low = prefix.toLowerCase();
  const join = base.endsWith('/') ? base : base + '/';
  return entries
    .filter((e) => !e.name.startsWith('.') || low.startsWith('.'))
    .filter((e) => e.name.toLowerCase().startsWith(low))
    .filter((e) => e.isDir || (files && (exts.length === 0 || exts.some((x) => e.name.toLowerCase().endsWith('.' + x)))))
    .sort((a, b) => Number(b.isDir) - Number(a.isDir) || a.name.localeCompare(b.name))
    .slice(0, 12)
    .map((e) => join + e.name + (e.isDir ? '/' : ''));
}

interface FieldProps {
  value: string;
  onInput(value: string): void;
  onEnter?(): void;
  placeholder?: string;
  field: string;
  files?: boolean;
  exts?: string[];
  label?: string;
}

export function PathField(props: FieldProps) {
  const [options, setOptions] = useState<string[]>([]);
  const [active, setActive] = useState(-1);
  const seq = useRef(0);
  const update = (value: string) => {
    props.onInput(value);
    const mine = ++seq.current;
    void completePath(value, !!props.files, props.exts).then((list) => {
      if (mine === seq.current) {
        setOptions(list);
        setActive(-1);
      }
    });
  };
  const choose = (value: string) => {
    setOptions([]);
    update(value);
  };
  const onKey = (e: KeyboardEvent) => {
    if (e.isComposing) return;
    if (e.key === 'ArrowDown' && options.length) {
      e.preventDefault();
      setActive((a) => (a + 1) % options.length);
    } else if (e.key === 'ArrowUp' && options.length) {
      e.preventDefault();
      setActive((a) => (a <= 0 ? options.length - 1 : a - 1));
    } else if ((e.key === 'Tab' || e.key === 'Enter') && active >= 0 && options[active]) {
      e.preventDefault();
      choose(options[active]);
    } else if (e.key === 'Enter') {
      setOptions([]);
      props.onEnter?.();
    } else if (e.key === 'Escape' && options.length) {
      e.stopPropagation();
      setOptions([]);
    }
  };
  return (
    <div class="path-field">
      <input
        value={props.value}
        placeholder={props.placeholder}
        aria-label={props.label ?? props.placeholder}
        data-field={props.field}
        spellcheck={false}
        autocomplete="off"
        onInput={(e) => update((e.target as HTMLInputElement).value)}
        onKeyDown={onKey}
        onBlur={() => {
          // A listing still on its way must not open the list again after the field was left.
          seq.current += 1;
          setTimeout(() => setOptions([]), 150);
        }}
      />
      {options.length > 0 && (
        <ul class="path-options" role="listbox">
          {options.map((o, i) => (
            <li
              key={o}
              role="option"
              aria-selected={i === active}
              class={i === active ? 'active' : ''}
              onMouseDown={(e) => {
                e.preventDefault();
                choose(o);
              }}
            >
              {o}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

// ---- the chooser --------------------------------------------------------------------------

interface Pending {
  title: string;
  files: boolean;
  exts: string[];
  start: string;
  resolve(path: string | null): void;
}
let pending: Pending | null = null;
const listeners = new Set<() => void>();

/** A folder (or file) chosen by the user: the native dialog in the window, a typed path here. */
export async function choosePath(title: string, opts: { files?: boolean; exts?: string[]; start?: string } = {}): Promise<string | null> {
  if (hasNativePickers()) {
    return opts.files ? pickFile(title, opts.exts, opts.start) : pickDirectory(title);
  }
  return new Promise((resolve) => {
    pending = { title, files: !!opts.files, exts: opts.exts ?? [], start: opts.start ?? '', resolve };
    listeners.forEach((l) => l());
  });
}

function finish(value: string | null): void {
  const p = pending;
  pending = null;
  listeners.forEach((l) => l());
  p?.resolve(value ? value.replace(/[\\/]+$/, '') || '/' : null);
}

export function PathChooserHost() {
  const [, setTick] = useState(0);
  useEffect(() => {
    const l = () => setTick((n) => n + 1);
    listeners.add(l);
    return () => {
      listeners.delete(l);
    };
  }, []);
  return pending ? <PathChooser key={pending.title + pending.start} p={pending} /> : null;
}

function PathChooser({ p }: { p: Pending }) {
  const [value, setValue] = useState(p.start);
  const box = useRef<HTMLDivElement>(null);
  useFocusTrap(box);
  // The path is what the user came to type: the field has the focus (and with it, Escape works).
  useEffect(() => box.current?.querySelector<HTMLInputElement>('input')?.focus(), []);
  return (
    <div class="modal-veil">
      <div class="modal" role="dialog" aria-modal="true" aria-label={p.title} data-dialog="path" ref={box}
        onKeyDown={(e) => e.key === 'Escape' && finish(null)}>
        <div class="modal-head">
          <h2>{p.title}</h2>
        </div>
        <p class="modal-msg">{t('path.typeHint')}</p>
        <PathField value={value} onInput={setValue} onEnter={() => value.trim() && finish(value.trim())}
          field="path-choice" files={p.files} exts={p.exts} placeholder={t('path.placeholder')} />
        <div class="modal-buttons">
          <button type="button" data-action="path.cancel" onClick={() => finish(null)}>{t('common.cancel')}</button>
          <button type="button" class="primary" data-action="path.ok" disabled={!value.trim()} onClick={() => finish(value.trim())}>
            {t('common.ok')}
          </button>
        </div>
      </div>
    </div>
  );
}
