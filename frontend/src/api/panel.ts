// The project files panel's own commands: the rules for delete and rename, new names, new
// folders, files and databases, and cleaning.
import { invokeCmd } from './transport';

export interface FileGuard {
  allowed: boolean;
  /** The refusal, when not allowed. */
  message: string;
  /** The confirmation to show, when allowed. */
  confirm: string;
  remove: string[];
  deleteFormId: string;
}

export function filesGuard(rel: string, isDir: boolean, action: 'delete' | 'rename', lang?: string): Promise<FileGuard> {
  return invokeCmd<FileGuard>('files_guard', lang ? { rel, isDir, action, lang } : { rel, isDir, action });
}

/** Carries out a confirmed delete by the same rules. */
export function filesDelete(
  rel: string,
  isDir: boolean,
  lang?: string,
): Promise<{ removed: string[]; deletedForm: boolean; revision: number }> {
  return invokeCmd('files_delete', lang ? { rel, isDir, lang } : { rel, isDir });
}

/** The typed name checked by the rename rules (a file name without a dot keeps `old`'s extension). */
export function filesCheckName(typed: string, old: string, isDir: boolean, lang?: string): Promise<string> {
  return invokeCmd<string>('files_check_name', lang ? { typed, old, isDir, lang } : { typed, old, isDir });
}

export function newFolder(base: string, folder: string, name: string): Promise<string> {
  return invokeCmd<string>('new_folder', { base, folder, name });
}

export function newFile(base: string, folder: string, name: string): Promise<string> {
  return invokeCmd<string>('new_file', { base, folder, name });
}

/** A SQLite database with the _kelo_meta table; db.py is written when the project has none. */
export function newDatabase(
  base: string,
  folder: string,
  name: string,
  python: string,
): Promise<{ rel: string; name: string; dbPy: boolean }> {
  return invokeCmd('new_database', { base, folder, name, python });
}

/** Removes __pycache__, build and .kelo; a build folder holding the user's files needs `confirmBuild`. */
export function cleanProject(
  base: string,
  confirmBuild = false,
): Promise<{ removed: number; needsConfirm: string[]; errors: string[] }> {
  return invokeCmd('clean_project', { base, confirmBuild });
}

/** Writes the open project's notes file (项目说明.md) at its root; answers its rel. */
export function projectNotes(): Promise<string> {
  return invokeCmd<string>('project_notes', {});
}
