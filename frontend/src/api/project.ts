// The project the host holds open for the editor: probing a folder before opening it, opening
// and closing the editor's project, and running one project command line against it.
import { fsBackend, type FsBackend } from './files';
import type { StoreState } from './store';
import { invokeCmd } from './transport';

/** What a folder is (kind "kelo", "avg", "legacy", "game", or "" for nothing recognised). */
export interface ProjectProbe {
  path: string;
  name: string;
  /** The text of project.kelo.json for kind "kelo"; null otherwise. */
  file: string | null;
  /** "empty" comes from the in-memory preview outside the host. */
  kind: 'kelo' | 'avg' | 'legacy' | 'game' | 'empty' | '';
  /** Only for kind "kelo" when the project file holds a text `runtime`. */
  runtime?: string;
  /** Form names of a 1.x project (kind "legacy"). */
  legacyForms: string[];
}

/** The result envelope of one project command. */
export type CommandResult =
  | { ok: true; cmd: string; data: unknown }
  | { ok: false; cmd: string; error: { code: string; message: string; hint?: string } };

/** The state of the project opened for the editor. */
export interface OpenedProject {
  dir: string;
  revision: number;
  /** Left out when opened with `brief`. */
  project?: Record<string, unknown>;
  /** With `brief`: the store's state holding the active form only. */
  state?: StoreState;
  /** Texts to show once: the project's BackUp or Resources folder is a link out of it. */
  warnings: string[];
  /** The folder takes no writes: saving will fail. */
  readOnly?: boolean;
}

/**
 * Tells what the folder holds; never fails. An installed file back end answers itself when it
 * can; outside the host the in-memory preview recognises a project file and a drama folder only.
 */
export async function probeProject(dir: string): Promise<ProjectProbe> {
  const backend = fsBackend();
  if (!backend) return invokeCmd<ProjectProbe>('probe_project', { dir });
  if (backend.probeProject) return (await backend.probeProject(dir)) as ProjectProbe;
  return previewProbe(backend, dir);
}

async function previewProbe(fs: FsBackend, dir: string): Promise<ProjectProbe> {
  const parts = dir.split(/[\\/]+/).filter((p) => p !== '');
  const probe: ProjectProbe = { path: dir, name: parts[parts.length - 1] ?? '未命名', file: null, kind: 'empty', legacyForms: [] };
  try {
    if (await fs.projectFileExists(dir, 'project.kelo.json')) {
      const file = await fs.readText(`${dir}/project.kelo.json`);
      let runtime = '';
      try {
        const parsed = JSON.parse(file) as { name?: unknown; runtime?: unknown };
        if (typeof parsed.name === 'string' && parsed.name !== '') probe.name = parsed.name;
        if (typeof parsed.runtime === 'string') runtime = parsed.runtime;
      } catch {
        // an unreadable project file is still a project file
      }
      return { path: probe.path, name: probe.name, file, kind: 'kelo', runtime, legacyForms: [] };
    }
    for (const entry of await fs.listDir(dir, 'Resources')) {
      if (entry.isDir || !entry.name.endsWith('.json')) continue;
      const text = await fs.readText(`${dir}/${entry.rel}`);
      if (text.includes('"scene_name"')) return { ...probe, kind: 'avg' };
    }
  } catch {
    // nothing readable: nothing recognised
  }
  return probe;
}

/** Opens the folder as the editor's project; fails with "NOT_PROJECT" or the load error. */
export function openProjectStore(dir: string, lang?: 'zh' | 'en', brief = false): Promise<OpenedProject> {
  const args: Record<string, unknown> = lang ? { dir, lang } : { dir };
  if (brief) args.brief = true;
  return invokeCmd<OpenedProject>('project_open', args);
}

/** Closes the editor's project. */
export function closeProjectStore(): Promise<void> {
  return invokeCmd<void>('project_close', {});
}

/**
 * Runs one command line ("widget add --type Button --text 确定") against the editor's project.
 * A failing command answers an envelope with ok false; nothing is saved here.
 */
export function runProjectCommand(line: string, lang?: 'zh' | 'en'): Promise<CommandResult> {
  return invokeCmd<CommandResult>('project_command', lang ? { line, lang } : { line });
}
