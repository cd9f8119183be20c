// Project backups: zip archives in the project's BackUp folder.
import { invokeCmd } from './transport';

export interface BackupEntry {
  name: string;
  /** Last change of the archive, seconds since 1970 (UTC). */
  time: number;
  /** Entries of the archive (files of an old folder backup); 0 when unreadable. */
  files: number;
}

// The white space the host trims: ASCII 9–13, space, U+0085 and the Unicode space, line and
// paragraph separators (String.prototype.trim differs: it also drops U+FEFF and keeps U+0085).
const EDGE_SPACE =
  /^[\t\n\v\f\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]+|[\t\n\v\f\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]+$/g;

/**
 * The backup name the host will accept, trimmed, or null when it would refuse it: empty, "." or
 * "..", any of / \ : * ? " < > |, two dots in a row, or a leading or trailing dot.
 */
export function sanitizeBackupName(name: string): string | null {
  const trimmed = name.replace(EDGE_SPACE, '');
  if (trimmed === '' || trimmed === '.' || trimmed === '..') return null;
  if (/[/\\:*?"<>|]/.test(trimmed) || trimmed.includes('..')) return null;
  if (trimmed.startsWith('.') || trimmed.endsWith('.')) return null;
  return trimmed;
}

/** Backs the project up as BackUp/{name}.zip; answers the archive's path. */
export function backupProject(dir: string, name: string, keep: number): Promise<string> {
  return invokeCmd<string>('backup_project', { dir, name, keep });
}

/** The project's backups, newest first. */
export function listBackups(dir: string): Promise<BackupEntry[]> {
  return invokeCmd<BackupEntry[]>('list_backups', { dir });
}

/** Restores a backup over the project: files are overwritten, none are deleted. */
export async function restoreBackup(dir: string, name: string): Promise<void> {
  await invokeCmd('restore_backup', { dir, name });
}

export async function renameBackup(dir: string, oldName: string, newName: string): Promise<void> {
  await invokeCmd('rename_backup', { dir, old: oldName, new: newName });
}
