// The project menu of a recent project: edits of a closed project's file (read and written
// directly, two-space JSON), its icon, note, a copy, removal from the list and from the disk.
import type { RecentProject } from '../api/settings';
import { copyProjectTree, importFilesTo, mkdir, openInExplorer, pathExists, projectFileExists, readText, removePath, writeText } from '../api/files';
import type { App } from '../app/app';
import { t } from '../i18n';
import { ask } from '../ui/modal';
import { choosePath } from '../ui/path_field';
import { toast } from '../ui/toast';
import { projectIconSvg } from './icon';

const samePath = (a: string, b: string) => a.replace(/\\/g, '/').toLowerCase() === b.replace(/\\/g, '/').toLowerCase();

function updateRecent(app: App, path: string, patch: Partial<RecentProject> | null): void {
  const list = app.settings.recentProjects;
  const next = patch === null ? list.filter((r) => !samePath(r.path, path)) : list.map((r) => (samePath(r.path, path) ? { ...r, ...patch } : r));
  app.persist({ ...app.settings, recentProjects: next });
}

async function editProjectFile(dir: string, edit: (doc: Record<string, unknown>) => void): Promise<boolean> {
  let doc: Record<string, unknown>;
  try {
    doc = JSON.parse(await readText(`${dir}/project.kelo.json`)) as Record<string, unknown>;
    if (!doc || typeof doc !== 'object') throw new Error('bad');
  } catch {
    toast('err', t('recent.unreadable'));
    return false;
  }
  edit(doc);
  await writeText(`${dir}/project.kelo.json`, JSON.stringify(doc, null, 2));
  return true;
}

/** Path components of a folder ("/home/a" has two). */
export function pathDepth(path: string): number {
  return path.split(/[\\/]+/).filter((p) => p !== '' && !/^[A-Za-z]:$/.test(p)).length;
}

export type MenuAction = 'run' | 'folder' | 'rename' | 'icon' | 'autoIcon' | 'note' | 'copy' | 'remove' | 'front' | 'delete';
export const MENU_ACTIONS: MenuAction[] = ['run', 'folder', 'rename', 'icon', 'autoIcon', 'note', 'copy', 'front', 'remove', 'delete'];

export async function deleteFromDisk(app: App, path: string): Promise<void> {
  if (pathDepth(path) < 2) {
    toast('err', t('recent.notProjectDir'));
    return;
  }
  if (!(await projectFileExists(path, 'project.kelo.json').catch(() => false))) {
    updateRecent(app, path, null);
    toast('info', t('recent.noProjectFile'));
    return;
  }
  await removePath(path);
  updateRecent(app, path, null);
  toast('ok', t('recent.deleted'));
}

export async function runMenuAction(app: App, entry: RecentProject, action: MenuAction, open: (path: string) => void): Promise<void> {
  const dir = entry.path;
  switch (action) {
    case 'run':
      try {
        localStorage.setItem('kelo.autorun', '1');
      } catch {
        /* storage off */
      }
      open(dir);
      return;
    case 'folder':
      await openInExplorer(dir).catch((err) => toast('err', (err as Error).message));
      return;
    case 'rename': {
      const answer = await ask({ title: t('recent.rename'), input: { label: t('recent.renameLabel'), value: entry.name } });
      if (typeof answer !== 'string' || !answer.trim()) return;
      const name = answer.trim();
      const ok = await editProjectFile(dir, (doc) => {
        if (!doc.title || doc.title === doc.name) doc.title = name;
        doc.name = name;
      });
      if (ok) {
        updateRecent(app, dir, { name });
        toast('ok', t('recent.renamed'));
      }
      return;
    }
    case 'icon': {
      const file = await choosePath(t('recent.icon'), { files: true, exts: ['png', 'jpg', 'jpeg', 'svg', 'ico', 'bmp'], start: `${dir}/Resources/` });
      if (!file) return;
      await mkdir(`${dir}/Resources`).catch(() => undefined);
      const copied = await importFilesTo(`${dir}/Resources`, [file]).catch((err) => {
        toast('err', (err as Error).message);
        return null;
      });
      if (!copied || copied.length === 0) return;
      const base = copied[0].split(/[\\/]/).pop()!;
      const rel = `Resources/${base}`;
      if (await editProjectFile(dir, (doc) => (doc.icon = rel))) {
        updateRecent(app, dir, { icon: rel });
        toast('ok', t('recent.iconDone'));
      }
      return;
    }
    case 'autoIcon': {
      let title = entry.name;
      const ok = await editProjectFile(dir, (doc) => {
        if (typeof doc.title === 'string' && doc.title) title = doc.title;
        doc.icon = 'Resources/icon.svg';
      });
      if (!ok) return;
      await mkdir(`${dir}/Resources`).catch(() => undefined);
      await writeText(`${dir}/Resources/icon.svg`, projectIconSvg(entry.name, title));
      updateRecent(app, dir, { icon: 'Resources/icon.svg' });
      toast('ok', t('recent.autoIconDone'));
      return;
    }
    case 'note': {
      const answer = await ask({ title: t('recent.note'), input: { label: t('recent.noteLabel'), value: String(entry.remark ?? '') } });
      if (typeof answer !== 'string') return;
      const remark = answer.trim();
      if (await editProjectFile(dir, (doc) => (doc.remark = remark))) {
        updateRecent(app, dir, { remark } as Partial<RecentProject>);
        toast('ok', t('recent.noteDone'));
      }
      return;
    }
    case 'copy': {
      const parent = await choosePath(t('recent.copy'));
      if (!parent) return;
      const target = `${parent}/${dir.split(/[\\/]/).filter(Boolean).pop()}`;
      if (await pathExists(target)) {
        toast('err', t('recent.copyExists', target));
        return;
      }
      try {
        await copyProjectTree(dir, target);
        toast('ok', t('recent.copied', target));
      } catch (err) {
        toast('err', (err as Error).message);
      }
      return;
    }
    case 'front': {
      const list = app.settings.recentProjects;
      const found = list.find((r) => samePath(r.path, dir));
      if (found) app.persist({ ...app.settings, recentProjects: [found, ...list.filter((r) => r !== found)] });
      return;
    }
    case 'remove':
      updateRecent(app, dir, null);
      return;
    case 'delete': {
      const answer = await ask({ title: t('recent.deleteTitle'), message: t('recent.deleteMsg', dir), ok: t('recent.deleteOk'), danger: true, strict: true });
      if (answer === true) await deleteFromDisk(app, dir).catch((err) => toast('err', (err as Error).message));
      return;
    }
  }
}

/** The tile's remove mark: delete the folder, only drop it from the list, or cancel. */
export async function removeTile(app: App, entry: RecentProject, missing: boolean): Promise<void> {
  if (missing) {
    updateRecent(app, entry.path, null);
    toast('info', t('recent.missingDropped'));
    return;
  }
  const answer = await ask({
    title: t('recent.removeTitle'),
    message: t('recent.removeMsg', entry.path),
    ok: t('recent.removeListOnly'),
    extra: t('recent.removeDelete'),
    strict: true,
  });
  if (answer === true) updateRecent(app, entry.path, null);
  else if (answer === 'extra') {
    const sure = await ask({ title: t('recent.deleteTitle'), message: t('recent.deleteMsg', entry.path), ok: t('recent.deleteOk'), danger: true, strict: true });
    if (sure === true) await deleteFromDisk(app, entry.path).catch((err) => toast('err', (err as Error).message));
  }
}
