// Opening a project folder: probe what it is, open a Kelo project in the host's store (backing
// it up first when the settings say so), and hand its state to the editor. Folders of other
// kinds get a clear word on what is possible.
import { backupProject } from '../api/backups';
import { listDir, mkdir, openProjectStore, probeProject, projectFileExists } from '../api';
import { storeState, type StoreState } from '../api/store';
import { t } from '../i18n';
import { toast } from '../ui/toast';
import type { App } from './app';

/** The backup name for now: local time as YYYYMMDD_HHMMSS. */
export function backupStamp(now = new Date()): string {
  const p = (n: number) => String(n).padStart(2, '0');
  return `${now.getFullYear()}${p(now.getMonth() + 1)}${p(now.getDate())}_${p(now.getHours())}${p(now.getMinutes())}${p(now.getSeconds())}`;
}

/** The message for an open failure code, or the error's own text. */
export function openErrorText(message: string): string {
  if (message === 'LEGACY_GAME') return t('open.game');
  if (message === 'NOT_PROJECT' || message.startsWith('LEGACY_')) return t('open.notProject');
  return message;
}

/** "Visual Basic 6" or "Visual FoxPro" when the folder holds such a project's files, else "". */
export async function foreignKind(dir: string): Promise<string> {
  let names: string[] = [];
  try {
    names = (await listDir(dir, '')).map((e) => e.name.toLowerCase());
  } catch {
    return '';
  }
  if (names.some((n) => n.endsWith('.vbp') || n.endsWith('.frm'))) return 'Visual Basic 6';
  if (names.some((n) => n.endsWith('.pjx') || n.endsWith('.scx'))) return 'Visual FoxPro';
  return '';
}

/**
 * What the folder is. A folder with a project file is a Kelo project without reading it (the
 * store checks the file when it opens it); only other folders are probed.
 */
export async function folderKind(dir: string): Promise<{ kind: string; name: string; legacyForms: string[] }> {
  if (await projectFileExists(dir, 'project.kelo.json').catch(() => false)) return { kind: 'kelo', name: '', legacyForms: [] };
  const probe = await probeProject(dir);
  return { kind: probe.kind, name: probe.name, legacyForms: probe.legacyForms };
}

/** Throws the clear word on a folder that holds no Kelo project: what it is, what is possible. */
async function refuseOther(dir: string): Promise<never> {
  const probe = await probeProject(dir);
  if (probe.kind === 'game') throw new Error(t('open.game'));
  if (probe.kind === 'legacy') throw new Error(t('open.legacyLater', probe.name, probe.legacyForms.length));
  if (probe.kind === 'avg') throw new Error(t('open.dramaLater'));
  const foreign = await foreignKind(dir);
  throw new Error(foreign ? t('open.foreignLater', foreign) : t('open.notProject'));
}

/**
 * Opens `dir` in the host's store; answers the state with the active form (the editor fetches
 * the others after its first paint), or throws an Error whose text is for the user. Only a
 * folder without a project file is probed for what else it is.
 */
export async function openFolder(app: App, dir: string): Promise<StoreState> {
  const lang = app.settings.language === 'en' ? 'en' : 'zh';
  let opened;
  try {
    opened = await openProjectStore(dir, lang, true);
  } catch (err) {
    const message = (err as Error).message;
    if (message === 'NOT_PROJECT') await refuseOther(dir);
    throw new Error(openErrorText(message));
  }
  // A BackUp or Resources folder that is a link out of the project is refused by every
  // command: say so once here.
  for (const warning of opened.warnings ?? []) toast('err', warning);
  if (opened.readOnly) toast('err', t('disk.readOnlyOpen'));
  const state = opened.state ?? (await storeState());
  void mkdir(`${state.dir}/Resources`).catch(() => undefined);
  if (app.settings.backupOnOpen !== false) {
    const keep = app.settings.backupCount > 0 ? app.settings.backupCount : 10;
    // A failed backup never stops the opening.
    await backupProject(state.dir, backupStamp(), keep).catch((err) => console.warn('backup on open failed', err));
  }
  return state;
}
