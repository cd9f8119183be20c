// The application object: the current settings and their write-behind persistence.
import { saveConfig, type Settings } from '../api';

type Listener = () => void;

export const PERSIST_DELAY_MS = 250;

export class App {
  private current: Settings;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private readonly listeners = new Set<Listener>();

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
