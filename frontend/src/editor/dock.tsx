// The bottom dock: project files, run output and the assistant, one tab at a time; collapsible.
import { FilesPanel } from '../files/files_panel';
import { t } from '../i18n';
import type { EditorContext } from './actions/types';
import { ConsolePanel } from './console_panel';
import type { DockTab } from './model';

const TABS: DockTab[] = ['files', 'output', 'ai'];

export function Dock({ ctx }: { ctx: EditorContext }) {
  const { model } = ctx;
  return (
    <section class={model.dockOpen ? 'dock' : 'dock collapsed'} aria-label={t('dock.title')}>
      <div class="dock-tabs" role="tablist">
        {TABS.map((tab) => (
          <button type="button" role="tab" aria-selected={model.dockTab === tab} class={model.dockTab === tab ? 'tab active' : 'tab'}
            data-dock-tab={tab} onClick={() => model.setDock(tab)}>
            {t(`dock.${tab}`)}
          </button>
        ))}
        <span class="spacer" />
        <button type="button" class="icon-btn" aria-label={t('dock.toggle')} title={t('dock.toggle')}
          onClick={() => {
            model.dockOpen = !model.dockOpen;
            model.notify();
          }}>
          {model.dockOpen ? '▾' : '▴'}
        </button>
      </div>
      {model.dockOpen && (
        <div class="dock-body">
          {model.dockTab === 'output' ? (
            <ConsolePanel ctx={ctx} />
          ) : model.dockTab === 'files' ? (
            <FilesPanel ctx={ctx} />
          ) : (
            <p class="muted pane-empty" data-message="info">{t('common.notYet')}</p>
          )}
        </div>
      )}
    </section>
  );
}
