// The interpreter that programs run with: the one chosen in the settings, or else the one the
// start-up detection finds (an interpreter with tkinter first). Detection probes every candidate
// and can take many seconds on a busy machine; a Run pressed meanwhile waits for it rather than
// answering that there is no Python.
import { detectPythons, inHost } from '../api';
import type { App } from './app';

let detecting: Promise<string> | null = null;

/** Starts the detection once when no interpreter is chosen; stores what it finds. */
export function detectInBackground(app: App): Promise<string> {
  if (app.settings.pythonPath || !inHost()) return Promise.resolve(app.settings.pythonPath);
  detecting ??= (async () => {
    const s = app.settings;
    const roots = [s.lastProjectDir, ...s.recentProjects.map((r) => r.path)].filter(Boolean);
    try {
      const found = await detectPythons('', roots);
      const best = found.find((p) => p.hasTkinter) ?? found[0];
      if (best && !app.settings.pythonPath) app.persist({ ...app.settings, pythonPath: best.path });
    } catch (err) {
      console.warn('detect_pythons failed', err);
    }
    detecting = null;
    return app.settings.pythonPath;
  })();
  return detecting;
}

/** Whether an answer from `chosenPython` will have to wait for the detection. */
export function pythonPending(app: App): boolean {
  return !app.settings.pythonPath && detecting !== null;
}

/** The interpreter to run with ('' when there is none), waiting for a detection under way. */
export async function chosenPython(app: App): Promise<string> {
  if (app.settings.pythonPath) return app.settings.pythonPath;
  return detecting ? detecting : '';
}
