// Input fields that respect the user's typing: the value from the store is shown only while the
// field does not have the focus, and nothing is applied during an input-method composition.
import { useRef, useState } from 'preact/hooks';

interface FieldProps {
  value: string;
  onChange(value: string): void;
  multiline?: boolean;
  type?: string;
  disabled?: boolean;
  placeholder?: string;
  title?: string;
  attrs?: Record<string, string>;
  /** Apply on every keystroke (true) or on Enter / leaving the field. */
  live?: boolean;
}

export function Field({ value, onChange, multiline, type, disabled, placeholder, title, attrs, live = true }: FieldProps) {
  const [focused, setFocused] = useState(false);
  const [draft, setDraft] = useState(value);
  const composing = useRef(false);
  const shown = focused ? draft : value;
  const commit = (v: string) => {
    if (v !== value) onChange(v);
  };
  const common = {
    value: shown,
    disabled,
    placeholder,
    title,
    ...attrs,
    onFocus: () => {
      setDraft(value);
      setFocused(true);
    },
    onBlur: () => {
      setFocused(false);
      if (!live) commit(draft);
    },
    onCompositionStart: () => {
      composing.current = true;
    },
    onCompositionEnd: (e: Event) => {
      composing.current = false;
      const v = (e.target as HTMLInputElement).value;
      setDraft(v);
      if (live) commit(v);
    },
    onInput: (e: Event) => {
      const v = (e.target as HTMLInputElement).value;
      setDraft(v);
      if (live && !composing.current && !(e as InputEvent).isComposing) commit(v);
    },
    onKeyDown: (e: KeyboardEvent) => {
      if (e.key === 'Enter' && !multiline && !live && !e.isComposing) commit((e.target as HTMLInputElement).value);
      if (e.key === 'Escape') {
        setDraft(value);
        (e.target as HTMLElement).blur();
      }
    },
  };
  return multiline ? <textarea rows={4} {...common} /> : <input type={type ?? 'text'} {...common} />;
}
