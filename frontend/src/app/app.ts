// The application object: the current settings with their write-behind persistence, and which
// screen is shown (the launcher, or the editor over one open project).
import { saveConfig, type Settings } from '../api';
import type { StoreState } from '../api/store';

type Listener = () => void;

export const PERSIST_DELAY_MS = 250;
const MAX_RECENT_DEFAULT = 12;

export type Screen = { kind: 'launcher'; message?: string } | { kind: 'opening'; name: string } | { kind: 'editor'; state: StoreState };

export class App {
  private current: Settings;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private readonly listeners = new Set<Listener>();
  screen: Screen = { kind: 'launcher' };

  constructor(
    settings: Settings,
    private readonly save: (s: Settings) => Promise<void> = saveConfig,
  ) {
    this.current = settings;
  }

  get settings(): Settings {
    return this.current;
  }

  /** Keeps `settings` as current and saves it 250 ms later; a newer call replaces the pending save. */
  persist(settings: Settings): void {
    this.current = settings;
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.timer = null;
      this.save(this.current).catch((err: unknown) => console.warn('save_config failed', err));
    }, PERSIST_DELAY_MS);
    this.notify();
  }

  /** Saves a pending change now (before the window closes). */
  async flush(): Promise<void> {
    if (this.timer === null) return;
    clearTimeout(this.timer);
    this.timer = null;
    await this.save(this.current);
  }

  /** Puts the project first in the recent list (kept to `maxRecent`) and persists. */
  addRecent(path: string, name: string): void {
    const key = path.replace(/\\/g, '/').toLowerCase();
    const old = this.current.recentProjects.find((r) => r.path.replace(/\\/g, '/').toLowerCase() === key);
    const rest = this.current.recentProjects.filter((r) => r !== old);
    const entry = { ...(old ?? {}), name, path, lastOpened: Date.now() };
    const max = this.current.maxRecent > 0 ? this.current.maxRecent : MAX_RECENT_DEFAULT;
    this.persist({ ...this.current, recentProjects: [entry, ...rest].slice(0, max) });
  }

  show(screen: Screen): void {
    this.screen = screen;
    this.notify();
  }

  subscribe(listener: Listener): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  private notify(): void {
    for (const l of [...this.listeners]) l();
  }
}
