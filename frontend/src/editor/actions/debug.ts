import { debugRun } from '../../api/runner';
import { t } from '../../i18n';
import { ask } from '../../ui/modal';
import { prepareRun } from './prepare_run';
import type { EditorAction } from './types';

/** Breakpoints of the open project, file → lines. */
export function breakpointsOf(meta: Record<string, unknown>): Record<string, number[]> {
  const table = meta.breakpoints;
  if (!table || typeof table !== 'object' || Array.isArray(table)) return {};
  return table as Record<string, number[]>;
}

export function breakpointCount(meta: Record<string, unknown>): number {
  return Object.values(breakpointsOf(meta)).reduce((n, lines) => n + (Array.isArray(lines) ? lines.length : 0), 0);
}

/** Saves, then runs the program under the tracer; without breakpoints it explains how to set one. */
export const debug: EditorAction = {
  name: 'debug',
  label: 'editor.debug',
  enabled: ({ run }) => !run.running,
  async perform(ctx) {
    const { model, run } = ctx;
    if (breakpointCount(model.state.meta) === 0) {
      const answer = await ask({
        title: t('debug.noBreakpoints'),
        message: t('debug.noBreakpointsHint'),
        ok: t('debug.goToCode'),
      });
      if (answer === true) model.setView('code');
      return;
    }
    const python = await prepareRun(ctx);
    if (python === null) return;
    model.setDock('output');
    run.begin('debug', t('debug.starting'));
    try {
      await debugRun(model.dir, python, breakpointsOf(model.state.meta));
    } catch (err) {
      run.failed((err as Error).message);
    }
  },
};
