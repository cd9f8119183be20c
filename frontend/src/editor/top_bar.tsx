// The editor's top bar: product mark (back to the launcher), the project and its switcher,
// undo and redo, the design/code switch, save, run or stop, debug, publish, help.
import type { ComponentChildren } from 'preact';
import { openFolder } from '../app/open_flow';
import { openEditor } from '../app/screens';
import { t } from '../i18n';
import { ask } from '../ui/modal';
import { breakpointCount } from './actions/debug';
import { isEnabled, runAction } from './actions/registry';
import type { ActionName, EditorContext } from './actions/types';

export function ActionButton({ ctx, name, children, primary, title }: { ctx: EditorContext; name: ActionName; children?: ComponentChildren; primary?: boolean; title?: string }) {
  return (
    <button type="button" class={primary ? 'primary' : ''} data-action={name} disabled={!isEnabled(name, ctx)}
      title={title} onClick={() => runAction(name, ctx)}>
      {children ?? t(`editor.${name}`)}
    </button>
  );
}

function ProjectSwitch({ ctx }: { ctx: EditorContext }) {
  const { app, model } = ctx;
  const key = (p: string) => p.replace(/\\/g, '/').toLowerCase();
  const recent = app.settings.recentProjects.filter((r, i, all) => all.findIndex((x) => key(x.path) === key(r.path)) === i);
  const dirty = model.state.dirty || model.codeDirty.size > 0;
  const label = model.name + (dirty ? ' •' : '');
  if (recent.length < 2) return <span class="project-name" data-field="editor-project">{t('editor.project')} · {label}</span>;
  const current = recent.find((r) => key(r.path) === key(model.dir));
  return (
    <select class="project-switch" aria-label={t('editor.project')} data-field="editor-project" value={current?.path ?? model.dir}
      onChange={async (e) => {
        const path = (e.target as HTMLSelectElement).value;
        if (key(path) === key(model.dir)) return;
        if (model.state.dirty) await model.save().catch(() => undefined);
        await model.dispose();
        try {
          await openEditor(app, await openFolder(app, path));
        } catch (err) {
          await ask({ title: t('editor.openFailed'), message: `${path}\n${(err as Error).message}`, cancel: false });
          await openEditor(app, await openFolder(app, model.dir));
        }
      }}>
      {recent.map((r) => (
        <option value={r.path}>{key(r.path) === key(model.dir) ? label : r.name}</option>
      ))}
    </select>
  );
}

export function TopBar({ ctx }: { ctx: EditorContext }) {
  const { model, run } = ctx;
  const bp = breakpointCount(model.state.meta);
  return (
    <header class="top-bar" role="toolbar" aria-label={t('editor.toolbar')}>
      <button type="button" class="brand-mark" data-action="back" title={t('editor.back')} aria-label={t('editor.back')}
        onClick={() => runAction('back', ctx)}>
        K
      </button>
      <ProjectSwitch ctx={ctx} />
      <div class="group">
        <ActionButton ctx={ctx} name="undo" title="Ctrl+Z" />
        <ActionButton ctx={ctx} name="redo" title="Ctrl+Y" />
      </div>
      {!model.isConsole() && (
        <div class="segmented" role="group" aria-label={t('editor.viewSwitch')}>
          <button type="button" data-action="view.design" aria-pressed={model.view === 'design'}
            class={model.view === 'design' ? 'active' : ''} onClick={() => runAction('view.design', ctx)}>
            {t('editor.design')}
          </button>
          <button type="button" data-action="view.code" aria-pressed={model.view === 'code'}
            class={model.view === 'code' ? 'active' : ''} onClick={() => runAction('view.code', ctx)}>
            {t('editor.code')}
          </button>
        </div>
      )}
      <ActionButton ctx={ctx} name="save" title="Ctrl+S" />
      <span class="spacer" />
      {run.running ? <ActionButton ctx={ctx} name="stop" /> : <ActionButton ctx={ctx} name="run" primary title="F5" />}
      <ActionButton ctx={ctx} name="debug" title={t('editor.debugTip')}>
        {t('editor.debug')}{bp > 0 ? ` (${bp})` : ''}
      </ActionButton>
      <ActionButton ctx={ctx} name="publish" />
      <ActionButton ctx={ctx} name="backup.open" title="Ctrl+R">{t('backup.title')}</ActionButton>
      <ActionButton ctx={ctx} name="help" title="F1">{t('launcher.help')}</ActionButton>
    </header>
  );
}
