import { afterEach, describe, expect, it } from 'vitest';
import cases from '../../../tests/cases/backup_names.json';
import { backupProject, renameBackup, sanitizeBackupName } from './backups';
import { installTransport, type Transport } from './transport';

interface NameCase {
  name: string;
  ok?: string;
  problem?: string;
}

describe('sanitizeBackupName', () => {
  // The host checks names with the same table (tests/cpp/backups); a drift between the two
  // would let the dialog accept a name the host then refuses.
  it.each((cases as NameCase[]).map((c) => [c.name, c.ok ?? null] as const))('%j → %j', (name, want) => {
    expect(sanitizeBackupName(name)).toBe(want);
  });
});

describe('backup commands', () => {
  afterEach(() => installTransport(null));

  it('sends the argument keys the host table declares', async () => {
    const calls: [string, Record<string, unknown>][] = [];
    const transport: Transport = {
      kind: 'serve',
      post: async (cmd, args) => {
        calls.push([cmd, args]);
        return cmd === 'backup_project' ? '/p/BackUp/n.zip' : null;
      },
      watch: () => {},
    };
    installTransport(transport);
    expect(await backupProject('/p', 'n', 10)).toBe('/p/BackUp/n.zip');
    await renameBackup('/p', 'a', 'b');
    expect(calls).toEqual([
      ['backup_project', { dir: '/p', name: 'n', keep: 10 }],
      ['rename_backup', { dir: '/p', old: 'a', new: 'b' }],
    ]);
  });
});
