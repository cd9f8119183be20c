// Parts of the page that the launcher and the design view do not need (the code view, the help
// guide, big dialogs) live in chunks of their own, loaded on first use or ahead of it in idle
// time. A lazy part draws its loading state until its chunk is there, and then itself in place.
import type { ComponentType, JSX } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { t } from '../i18n';

export interface LazyPart<P> {
  (props: P): JSX.Element;
  /** Starts loading the chunk (once); resolves when the part can be drawn at once. */
  preload(): Promise<ComponentType<P>>;
}

/**
 * A component drawn by the one that `load` brings. `loading` is drawn meanwhile (nothing by
 * default). A chunk that failed to load says so, and the next drawing tries again.
 */
export function lazyPart<P extends object>(load: () => Promise<ComponentType<P>>, loading?: (props: P) => JSX.Element | null): LazyPart<P> {
  let loaded: ComponentType<P> | null = null;
  let pending: Promise<ComponentType<P>> | null = null;
  const preload = () => {
    pending ??= load().then(
      (component) => (loaded = component),
      (err: unknown) => {
        pending = null;
        throw err;
      },
    );
    return pending;
  };
  function Lazy(props: P): JSX.Element {
    const [, setReady] = useState(0);
    const [error, setError] = useState('');
    useEffect(() => {
      if (loaded) return;
      let live = true;
      preload().then(
        () => live && setReady((n) => n + 1),
        (err: unknown) => live && setError(err instanceof Error ? err.message : String(err)),
      );
      return () => {
        live = false;
      };
    }, []);
    if (loaded) {
      const Part = loaded;
      return <Part {...props} />;
    }
    if (error) return <p class="form-error" data-message="err" role="alert">{t('app.partFailed', error)}</p>;
    return loading?.(props) ?? <></>;
  }
  return Object.assign(Lazy, { preload });
}

/** Runs `work` once the page is idle after the next paint (or a moment later where there are no idle callbacks). */
export function whenIdle(work: () => void): () => void {
  let cancel = () => {};
  const frame = requestAnimationFrame(() => {
    if (typeof requestIdleCallback === 'function') {
      const idle = requestIdleCallback(() => work(), { timeout: 2000 });
      cancel = () => cancelIdleCallback(idle);
    } else {
      const timer = setTimeout(work, 200);
      cancel = () => clearTimeout(timer);
    }
  });
  return () => {
    cancelAnimationFrame(frame);
    cancel();
  };
}
