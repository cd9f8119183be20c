// The debug bar above the console: where the program stopped, the stepping buttons and the
// variables of the stopped frame; while it runs between stops, a waiting note and Stop.
import { t } from '../i18n';
import { runAction } from './actions/registry';
import type { EditorContext } from './actions/types';
import { ActionButton } from './top_bar';

export function DebugBar({ ctx }: { ctx: EditorContext }) {
  const { stop } = ctx.run;
  return (
    <div class="debug-bar" role="toolbar" aria-label={t('debug.bar')}>
      {stop ? (
        <>
          <span class="debug-where" data-debug-where>{`${stop.file ?? '?'}:${stop.line}`}</span>
          <span class="debug-func">{`${stop.func}()`}</span>
          <ActionButton ctx={ctx} name="debug.continue">{t('debug.continue')}</ActionButton>
          <ActionButton ctx={ctx} name="debug.over">{t('debug.over')}</ActionButton>
          <ActionButton ctx={ctx} name="debug.into">{t('debug.into')}</ActionButton>
          <ActionButton ctx={ctx} name="debug.out">{t('debug.out')}</ActionButton>
        </>
      ) : (
        <span class="muted">{t('debug.waiting')}</span>
      )}
      <button type="button" onClick={() => runAction('stop', ctx)}>{t('editor.stop')}</button>
      {stop && (
        <dl class="debug-vars" data-debug-vars>
          {Object.keys(stop.vars).length === 0 && <span class="muted">{t('debug.noVars')}</span>}
          {Object.entries(stop.vars).map(([name, value]) => (
            <div class="var" title={value}>
              <dt>{name}</dt>
              <dd>{value}</dd>
            </div>
          ))}
        </dl>
      )}
    </div>
  );
}
