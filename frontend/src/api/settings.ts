// The settings record as the UI keeps it, its normaliser and the host round trip.
import { inHost, invokeCmd } from './transport';

export interface RecentProject {
  name: string;
  path: string;
  last_opened?: number;
  lastOpened?: number;
  icon?: string;
  lesson?: string;
  remark?: string;
}

export interface AiProfile {
  id: string;
  name: string;
  baseUrl: string;
  apiKey: string;
  model: string;
  temperature: number;
  fallbackModels: string[];
}

export interface AiConfig {
  baseUrl: string;
  apiKey: string;
  model: string;
  temperature: number;
  fallbackModels: string[];
  profiles: AiProfile[];
  activeProfileId: string;
}

export interface ArtConfig {
  provider: string;
  apiKey: string;
  baseUrl: string;
  model: string;
  videoModel: string;
}

export interface VideoConfig {
  provider: string;
  apiKey: string;
  baseUrl: string;
  model: string;
}

export interface Settings {
  recentProjects: RecentProject[];
  pythonPath: string;
  language: string;
  theme: string;
  maxRecent: number;
  lastProjectDir: string;
  gridSize: number;
  snapToGrid: boolean;
  showGrid: boolean;
  backupOnOpen: boolean;
  backupCount: number;
  ai?: AiConfig;
  art?: ArtConfig;
  video?: VideoConfig;
  matte?: unknown;
  [key: string]: unknown;
}

const str = (v: unknown): string => (typeof v === 'string' ? v : '');
const num = (v: unknown, fallback: number): number => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);
const strList = (v: unknown): string[] => (Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string') : []);
const obj = (v: unknown): Record<string, unknown> =>
  v && typeof v === 'object' && !Array.isArray(v) ? (v as Record<string, unknown>) : {};

/** Every member of the AI configuration present and of its type. */
export function normalizeAiConfig(value: unknown): AiConfig {
  const v = obj(value);
  const profiles = Array.isArray(v.profiles) ? v.profiles.map(obj) : [];
  return {
    baseUrl: str(v.baseUrl),
    apiKey: str(v.apiKey),
    model: str(v.model),
    temperature: num(v.temperature, 0.7),
    fallbackModels: strList(v.fallbackModels),
    profiles: profiles.map((p) => ({
      id: str(p.id),
      name: str(p.name),
      baseUrl: str(p.baseUrl),
      apiKey: str(p.apiKey),
      model: str(p.model),
      temperature: num(p.temperature, 0.7),
      fallbackModels: strList(p.fallbackModels),
    })),
    activeProfileId: str(v.activeProfileId),
  };
}

export function normalizeArtConfig(value: unknown): ArtConfig {
  const v = obj(value);
  return {
    provider: str(v.provider),
    apiKey: str(v.apiKey),
    baseUrl: str(v.baseUrl),
    model: str(v.model),
    videoModel: str(v.videoModel),
  };
}

export function normalizeVideoConfig(value: unknown): VideoConfig {
  const v = obj(value);
  return { provider: str(v.provider), apiKey: str(v.apiKey), baseUrl: str(v.baseUrl), model: str(v.model) };
}

export function normalizeMatteConfig(value: unknown): unknown {
  return value;
}

export function defaultSettings(): Settings {
  return {
    recentProjects: [],
    pythonPath: '',
    language: 'zh',
    theme: 'light',
    maxRecent: 12,
    lastProjectDir: '',
    gridSize: 8,
    snapToGrid: true,
    showGrid: true,
    backupOnOpen: true,
    backupCount: 10,
    ai: normalizeAiConfig(undefined),
  };
}

/**
 * A shallow copy with the AI, art, video and matte members normalised. Without a stored video
 * configuration, one is derived from the art configuration when a video model name is known.
 */
export function normalizeSettings(settings: Settings, videoModel?: string): Settings {
  const art = normalizeArtConfig(settings.art);
  let video: unknown = settings.video;
  const model = videoModel || art.videoModel;
  if (!video && model) {
    const doubao = art.provider === 'doubao';
    video = {
      provider: doubao ? 'doubao' : 'custom',
      apiKey: art.apiKey,
      baseUrl: doubao ? art.baseUrl : '',
      model,
    };
  }
  return {
    ...settings,
    ai: normalizeAiConfig(settings.ai),
    art,
    video: normalizeVideoConfig(video),
    matte: normalizeMatteConfig(settings.matte),
  };
}

const STORAGE_KEY = 'kelo.config';

/** The settings record, normalised; outside the host it comes from local storage. */
export async function loadConfig(): Promise<Settings | null> {
  if (!inHost()) {
    let stored: Settings = defaultSettings();
    try {
      const text = localStorage.getItem(STORAGE_KEY);
      if (text) stored = { ...defaultSettings(), ...(JSON.parse(text) as Partial<Settings>) };
    } catch {
      stored = defaultSettings();
    }
    return normalizeSettings(stored);
  }
  const cfg = await invokeCmd<Settings | null>('load_config');
  return cfg ? normalizeSettings(cfg) : null;
}

export async function saveConfig(settings: Settings): Promise<void> {
  const cfg = normalizeSettings(settings);
  if (!inHost()) {
    localStorage.setItem(STORAGE_KEY, JSON.stringify(cfg));
    return;
  }
  await invokeCmd('save_config', { cfg });
}
