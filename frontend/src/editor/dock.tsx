// The bottom dock: project files, run output and the assistant, one tab at a time; collapsible.
import { useEffect, useRef, useState } from 'preact/hooks';
import { debugCommand } from '../api/runner';
import { t } from '../i18n';
import type { EditorContext } from './actions/types';
import type { DockTab } from './model';

const TABS: DockTab[] = ['files', 'output', 'ai'];

function Output({ ctx }: { ctx: EditorContext }) {
  const { run } = ctx;
  const [input, setInput] = useState('');
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (box.current) box.current.scrollTop = box.current.scrollHeight;
  }, [run.lines.length]);
  return (
    <div class="output">
      <div class="console" data-console ref={box} role="log" aria-label={t('dock.output')}>
        {run.lines.map((l) => (
          <div class={`line ${l.stream}`}>{l.text}</div>
        ))}
      </div>
      <div class="console-row">
        <input value={input} placeholder={t('run.inputPlaceholder')} data-console-input disabled={!run.running}
          aria-label={t('run.inputPlaceholder')}
          onInput={(e) => setInput((e.target as HTMLInputElement).value)}
          onKeyDown={(e) => {
            if (e.key !== 'Enter' || e.isComposing) return;
            const line = input;
            setInput('');
            run.push('info', `> ${line}`);
            void debugCommand(line).catch((err) => run.push('stderr', (err as Error).message));
          }} />
        <button type="button" data-action="console.clear" onClick={() => run.clear()}>{t('run.clear')}</button>
      </div>
    </div>
  );
}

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
          {model.dockTab === 'output' ? <Output ctx={ctx} /> : <p class="muted pane-empty" data-message="info">{t('common.notYet')}</p>}
        </div>
      )}
    </section>
  );
}
