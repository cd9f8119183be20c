// The packaging dialog's bundle list: the project's resource files to two folder levels, with
// the ones to embed in the program ticked (encrypted containers always are), a summary, and
// importing files from outside into Resources.
import { useEffect, useState } from 'preact/hooks';
import { importAssets } from '../api/files';
import { publishBundleList, type BundleFile } from '../api/packaging';
import { formatSize } from '../files/file_kinds';
import { t } from '../i18n';
import { choosePath } from '../ui/path_field';
import { toast } from '../ui/toast';

/** The summary line under the list. */
export function bundleSummary(files: BundleFile[], ticked: ReadonlySet<string>): string {
  const chosen = files.filter((f) => f.encrypted || ticked.has(f.rel));
  if (chosen.length === 0) return t('publish.bundleNone');
  const total = chosen.reduce((sum, f) => sum + f.size, 0);
  return t('publish.bundleSummary', chosen.length, files.length, formatSize(total));
}

/** What the driver gets: every ticked file plus every encrypted one, in list order. */
export function bundleChoice(files: BundleFile[], ticked: ReadonlySet<string>): string[] {
  return files.filter((f) => f.encrypted || ticked.has(f.rel)).map((f) => f.rel);
}

export function BundleList({ dir, ticked, onTicked, onFiles }: {
  dir: string;
  ticked: ReadonlySet<string>;
  onTicked(next: Set<string>): void;
  onFiles(files: BundleFile[]): void;
}) {
  const [files, setFiles] = useState<BundleFile[] | null>(null);

  const load = async (): Promise<BundleFile[]> => {
    const list = await publishBundleList(dir).catch(() => [] as BundleFile[]);
    setFiles(list);
    onFiles(list);
    return list;
  };
  useEffect(() => {
    void load();
  }, [dir]);

  const toggle = (rel: string, on: boolean) => {
    const next = new Set(ticked);
    if (on) next.add(rel);
    else next.delete(rel);
    onTicked(next);
  };

  const importExternal = async () => {
    const path = await choosePath(t('publish.importExternal'), { files: true });
    if (!path) return;
    try {
      const added = await importAssets(dir, [path]);
      await load();
      if (added.length > 0) {
        onTicked(new Set([...ticked, added[0]]));
        toast('ok', t('publish.imported', added[0]));
      }
    } catch (err) {
      toast('err', (err as Error).message);
    }
  };

  return (
    <div class="field publish-bundle" data-region="publish-bundle">
      <span>{t('publish.bundle')}</span>
      <ul class="bundle-list">
        {files !== null && files.length === 0 && <li class="muted">{t('publish.bundleEmpty')}</li>}
        {(files ?? []).map((f) => (
          <li>
            <label class="check" title={f.encrypted ? t('publish.bundleLocked') : f.rel}>
              <input type="checkbox" data-bundle={f.rel} checked={f.encrypted || ticked.has(f.rel)} disabled={f.encrypted}
                onChange={(e) => toggle(f.rel, (e.target as HTMLInputElement).checked)} />
              <span class="bundle-name">{f.rel}</span>
              <span class="muted">{formatSize(f.size)}</span>
            </label>
          </li>
        ))}
      </ul>
      <p class="muted" data-field="bundle-summary">{bundleSummary(files ?? [], ticked)}</p>
      <button type="button" data-action="publish.import" onClick={() => void importExternal()}>{t('publish.importExternal')}</button>
    </div>
  );
}
