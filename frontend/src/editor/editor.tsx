// The editor window: top bar, format bar, the main row (toolbox, centre, right panel), the
// bottom dock and the status bar, around the host's store of the open project. It redraws from
// the model and dispatches the global keys; disposal leaves no listener or timer behind.
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { App } from '../app/app';
import type { StoreState } from '../api/store';
import { BackupDialog } from '../dialogs/backup_dialog';
import { DiskChangedDialog, SaveElsewhereDialog } from '../dialogs/disk_dialogs';
import { DiagnosticsDialog, HelpDialog, PublishDialog } from '../dialogs/lazy_dialogs';
import { t } from '../i18n';
import { whenIdle } from '../ui/lazy';
import { dialogOpen } from '../ui/modal';
import { toast } from '../ui/toast';
import { actionForKey, runAction } from './actions/registry';
import type { DialogName, EditorContext } from './actions/types';
import { Centre, CodeView } from './centre';
import { installCloseGuard } from './close_guard';
import { Dock } from './dock';
import { EditorModel } from './model';
import { FormatBar } from '../designer/format_bar';
import { RightPanel } from '../designer/right_panel';
import { RunState } from './run_state';
import { StatusBar } from './status_bar';
import { Toolbox } from '../designer/toolbox';
import { TopBar } from './top_bar';

export function Editor({ app, initial, lang }: { app: App; initial: StoreState; lang: 'zh' | 'en' }) {
  const model = useMemo(() => new EditorModel(initial, lang), [initial]);
  const run = useMemo(() => new RunState(), []);
  const [dialog, setDialog] = useState<DialogName>(null);
  const [, setTick] = useState(0);

  useEffect(() => {
    const redraw = () => setTick((n) => n + 1);
    const unsubs = [model.subscribe(redraw), run.subscribe(redraw)];
    return () => {
      unsubs.forEach((u) => u());
      void model.dispose();
      run.dispose();
    };
  }, [model, run]);

  useEffect(() => {
    model.lang = lang;
  }, [lang]);

  // The editor opens with the active form drawn; the other forms follow after the first paint,
  // and the code view's chunk once the page is idle, so that the first switch to code has no wait.
  useEffect(() => {
    void model.loadAllForms();
    return whenIdle(() => void CodeView.preload().catch(() => undefined));
  }, [model]);

  // A stop of the debugger opens its file at its line; a stop outside the project is a line.
  useEffect(() => {
    run.onStop = (stop) => {
      model.setDock('output');
      if (stop.file) {
        model.debugLine = { file: stop.file, line: stop.line };
        model.openCode(stop.file, stop.line);
      } else {
        run.push(t('debug.hit', stop.file ?? '?', String(stop.line)), 'sys');
      }
    };
    run.onExit = () => {
      model.debugLine = null;
      model.notify();
    };
  }, [model, run]);

  const ctx: EditorContext = { app, model, run, dialog, openDialog: setDialog };
  const ctxRef = useRef(ctx);
  ctxRef.current = ctx;
  useEffect(() => installCloseGuard(() => ctxRef.current), []);
  // "Run" from the launcher's project menu: run once the editor is up.
  useEffect(() => {
    let autorun = false;
    try {
      autorun = localStorage.getItem('kelo.autorun') === '1';
      localStorage.removeItem('kelo.autorun');
    } catch {
      autorun = false;
    }
    if (autorun) runAction('run', ctxRef.current);
  }, []);

  // Coming back to the window: a change another writer made meanwhile is looked for now rather
  // than at the next save. With nothing unsaved here the disk's version is simply taken.
  useEffect(() => {
    let checking = false;
    const onFocus = async () => {
      if (checking || ctxRef.current.dialog !== null) return;
      checking = true;
      try {
        const report = await model.checkDisk();
        if (report.folderGone) {
          ctxRef.current.openDialog('folder-gone');
        } else if (report.changed.length > 0) {
          if (model.state.dirty || model.codeDirty.size > 0) {
            model.diskChanged = report.changed;
            ctxRef.current.openDialog('disk-changed');
          } else {
            await model.reloadFromDisk();
            toast('ok', t('disk.changedOutside'));
          }
        }
      } catch (err) {
        console.warn('disk check failed', err);
      } finally {
        checking = false;
      }
    };
    const listener = () => void onFocus();
    window.addEventListener('focus', listener);
    return () => window.removeEventListener('focus', listener);
  }, [model]);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const action = actionForKey(e, dialog !== null || dialogOpen(), undefined, ctx);
      if (!action) return;
      if (action.enabled && !action.enabled(ctx)) return;
      e.preventDefault();
      runAction(action.name, ctx, e);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  });

  const design = model.view === 'design' && !model.isConsole();
  return (
    <div class={`editor${design ? ' design' : ' code'}`} data-screen="editor" data-view={model.view}>
      <TopBar ctx={ctx} />
      {design && <FormatBar ctx={ctx} />}
      <div class="editor-main">
        {design && <Toolbox ctx={ctx} />}
        <Centre ctx={ctx} />
        {design && <RightPanel ctx={ctx} />}
      </div>
      <Dock ctx={ctx} />
      <StatusBar ctx={ctx} />
      {dialog === 'backup' && <BackupDialog ctx={ctx} onClose={() => setDialog(null)} />}
      {dialog === 'help' && <HelpDialog onClose={() => setDialog(null)} />}
      {dialog === 'publish' && <PublishDialog ctx={ctx} onClose={() => setDialog(null)} />}
      {dialog === 'disk-changed' && <DiskChangedDialog ctx={ctx} onClose={() => setDialog(null)} />}
      {dialog === 'folder-gone' && <SaveElsewhereDialog ctx={ctx} reason="gone" onClose={() => setDialog(null)} />}
      {dialog === 'read-only' && <SaveElsewhereDialog ctx={ctx} reason="read-only" onClose={() => setDialog(null)} />}
      {dialog === 'diagnostics' && <DiagnosticsDialog settings={app.settings} onClose={() => setDialog(null)} />}
    </div>
  );
}
