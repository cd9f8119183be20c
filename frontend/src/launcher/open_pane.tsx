// The open pane: the "load project" tile, one tile per recent project (kind, icon, note,
// missing mark, remove mark, project menu), and a typed path with Open.
import { useEffect, useState } from 'preact/hooks';
import { pathExists } from '../api';
import type { RecentProject } from '../api/settings';
import type { App } from '../app/app';
import { folderKind, openFolder } from '../app/open_flow';
import { openEditor } from '../app/screens';
import { t } from '../i18n';
import { ActionMenu } from '../ui/action_menu';
import { Icon } from '../ui/icons';
import { choosePath, PathField } from '../ui/path_field';
import { MENU_ACTIONS, removeTile, runMenuAction, type MenuAction } from './recent_menu';

const KIND_ICON: Record<string, string> = { kelo: 'project', avg: 'film', legacy: 'folder', game: 'film', '': 'folder' };

export function OpenPane({ app }: { app: App }) {
  const [path, setPath] = useState('');
  const [busy, setBusy] = useState('');
  const [error, setError] = useState('');
  const [menu, setMenu] = useState<{ entry: RecentProject; x: number; y: number } | null>(null);
  const recent = app.settings.recentProjects;

  const open = async (dir: string) => {
    if (!dir.trim() || busy) return;
    setError('');
    setBusy(dir);
    try {
      const state = await openFolder(app, dir.trim());
      await openEditor(app, state);
    } catch (err) {
      setError((err as Error).message);
    } finally {
      setBusy('');
    }
  };

  return (
    <div class="open-pane">
      <div class="recent-grid">
        <button type="button" class="recent-tile load-tile" data-action="open.folder"
          onClick={async () => {
            const dir = await choosePath(t('open.chooseTitle'));
            if (dir) await open(dir);
          }}>
          <span class="tile-icon"><Icon name="plus" /></span>
          <span class="tile-name">{t('open.load')}</span>
        </button>
        {recent.map((entry) => (
          <RecentTile key={entry.path} entry={entry} selected={path === entry.path} busy={busy === entry.path}
            onSelect={() => setPath(entry.path)} onOpen={() => void open(entry.path)}
            onMenu={(x, y) => setMenu({ entry, x, y })}
            onRemove={(missing) => void removeTile(app, entry, missing)} />
        ))}
      </div>
      {recent.length === 0 && <p class="muted">{t('open.noRecent')}</p>}
      <div class="open-row">
        <PathField value={path} onInput={setPath} onEnter={() => void open(path)} field="open-path"
          placeholder={t('open.pathPlaceholder')} label={t('open.pathPlaceholder')} />
        <button type="button" class="primary" data-action="open" disabled={!path.trim() || !!busy} onClick={() => void open(path)}>
          {busy ? t('open.opening') : t('open.open')}
        </button>
      </div>
      {busy && <div class="progress-line" data-message="info">{t('open.reading')}</div>}
      {error && <div class="form-error" data-message="err" role="alert">{error}</div>}
      {menu && (
        <ActionMenu x={menu.x} y={menu.y} title={menu.entry.name} name="recent" onClose={() => setMenu(null)}
          items={MENU_ACTIONS.map((a: MenuAction) => ({
            action: `recent.${a}`,
            label: t(`recent.${a}`),
            danger: a === 'delete',
            run: () => void runMenuAction(app, menu.entry, a, (d) => void open(d)),
          }))} />
      )}
    </div>
  );
}

interface TileProps {
  entry: RecentProject;
  selected: boolean;
  busy: boolean;
  onSelect(): void;
  onOpen(): void;
  onMenu(x: number, y: number): void;
  onRemove(missing: boolean): void;
}

function RecentTile({ entry, selected, busy, onSelect, onOpen, onMenu, onRemove }: TileProps) {
  const [kind, setKind] = useState<string | null>(null);
  const [missing, setMissing] = useState(false);
  useEffect(() => {
    let live = true;
    void pathExists(entry.path)
      .then(async (exists) => {
        if (!live) return;
        setMissing(!exists);
        if (exists) {
          const probe = await folderKind(entry.path);
          if (live) setKind(probe.kind);
        }
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [entry.path]);
  return (
    <div
      class={`recent-tile${selected ? ' active' : ''}${missing ? ' missing' : ''}`}
      data-recent={entry.path}
      role="button"
      tabIndex={0}
      aria-label={entry.name}
      title={missing ? `${entry.path} ${t('open.missing')}` : entry.path}
      onClick={onSelect}
      onDblClick={onOpen}
      onKeyDown={(e) => {
        if (e.target !== e.currentTarget) return;
        if (e.key === 'Enter') onOpen();
        else if (e.key === ' ') {
          e.preventDefault();
          onSelect();
        } else if (e.key === 'ContextMenu' || (e.key === 'F10' && e.shiftKey)) {
          // The menu key opens the project menu under the tile.
          e.preventDefault();
          const r = (e.currentTarget as HTMLElement).getBoundingClientRect();
          onMenu(r.left + 12, r.bottom - 8);
        }
      }}
      onContextMenu={(e) => {
        e.preventDefault();
        onMenu(e.clientX, e.clientY);
      }}
    >
      <span class="tile-icon"><Icon name={missing ? 'warn' : KIND_ICON[kind ?? 'kelo'] ?? 'project'} /></span>
      <span class="tile-name">{entry.name}</span>
      {entry.remark && <span class="tile-note">{entry.remark}</span>}
      <span class="tile-path muted">{busy ? t('open.opening') : entry.path}</span>
      <button type="button" class="tile-remove" aria-label={t('recent.remove')} title={t('recent.remove')}
        onClick={(e) => {
          e.stopPropagation();
          onRemove(missing);
        }}>
        ×
      </button>
    </div>
  );
}
