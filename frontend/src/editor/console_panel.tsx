// The run console: the lines the host's console rules gave (classes drawn as colours, traceback
// frames of project files as links into the code view), the open line, the explanation of the
// last error, the input row while a program runs, copy and clear. Program output is drawn as text only.
import { useEffect, useRef, useState } from 'preact/hooks';
import { t } from '../i18n';
import { toast } from '../ui/toast';
import type { EditorContext } from './actions/types';
import { DebugBar } from './debug_bar';
import type { ConsoleLine, ErrorExplanation } from './run_state';

function Line({ ctx, line }: { ctx: EditorContext; line: ConsoleLine }) {
  const link = line.link;
  if (!link) return <div class={`line ${line.cls}`}>{line.text}</div>;
  const at = line.text.indexOf('"') + 1;
  const end = line.text.indexOf('"', at);
  return (
    <div class={`line ${line.cls}`}>
      {line.text.slice(0, at)}
      <a href="#" class="trace-link" title={t('run.openAt', link.rel, String(link.line))} data-trace-link={link.rel}
        onClick={(e) => {
          e.preventDefault();
          ctx.model.openCode(link.rel, link.line);
        }}>
        {line.text.slice(at, end)}
      </a>
      {line.text.slice(end)}
    </div>
  );
}

/** What went wrong, under the output: the error line, a plain explanation, where it broke. */
function ErrorBox({ ctx, error }: { ctx: EditorContext; error: ErrorExplanation }) {
  const site = error.site;
  return (
    <div class="error-box" data-error-box={error.type} role="note" aria-label={t('run.errorTitle')}>
      <div class="error-head">{t('run.errorTitle')}</div>
      <div class="error-summary">{error.summary}</div>
      {error.explanation && <div class="error-text">{error.explanation}</div>}
      {site && (
        <a href="#" class="trace-link" data-trace-link={site.rel} data-error-site={`${site.rel}:${site.line}`}
          onClick={(e) => {
            e.preventDefault();
            ctx.model.openCode(site.rel, site.line);
          }}>
          {t('run.openAt', site.rel, String(site.line))}
        </a>
      )}
    </div>
  );
}

async function copyText(text: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    const area = document.createElement('textarea');
    area.value = text;
    area.style.position = 'fixed';
    area.style.opacity = '0';
    document.body.appendChild(area);
    area.select();
    const ok = document.execCommand('copy');
    area.remove();
    return ok;
  }
}

export function ConsolePanel({ ctx }: { ctx: EditorContext }) {
  const { run } = ctx;
  const [input, setInput] = useState('');
  const box = useRef<HTMLDivElement>(null);
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (box.current) box.current.scrollTop = box.current.scrollHeight;
  }, [run.lines.length, run.open, run.explanation]);
  // A prompt takes the keyboard unless the user is typing in another field.
  useEffect(() => {
    const active = document.activeElement as HTMLElement | null;
    const busy = active && active !== document.body && (active.tagName === 'INPUT' || active.tagName === 'TEXTAREA');
    if (run.waiting && !busy) field.current?.focus();
  }, [run.waiting]);

  const copy = async () => {
    const text = run.text();
    if (!text) {
      toast('info', t('run.copyEmpty'));
      return;
    }
    const ok = await copyText(text);
    toast(ok ? 'ok' : 'err', ok ? t('run.copied', String(run.lines.length)) : t('run.copyFailed'));
  };

  return (
    <div class="output">
      {run.debugging && <DebugBar ctx={ctx} />}
      <div class="console-tools">
        <button type="button" data-action="console.copy" title={t('run.copyTip')} onClick={() => void copy()}>{t('run.copy')}</button>
        <button type="button" data-action="console.clear" onClick={() => run.clear()}>{t('run.clear')}</button>
      </div>
      <div class="console" data-console ref={box} role="log" aria-label={t('dock.output')}>
        {run.lines.map((l) => <Line ctx={ctx} line={l} />)}
        {run.open && <div class={`line open ${run.openCls}`}>{run.open}</div>}
        {run.explanation && <ErrorBox ctx={ctx} error={run.explanation} />}
      </div>
      {run.running && (
        <div class={run.waiting ? 'console-row waiting' : 'console-row'}>
          <span class="prompt" aria-hidden="true">›</span>
          <input ref={field} value={input} placeholder={t('run.inputPlaceholder')} data-console-input
            aria-label={t('run.inputPlaceholder')}
            onInput={(e) => setInput((e.target as HTMLInputElement).value)}
            onKeyDown={(e) => {
              if (e.key !== 'Enter' || e.isComposing || input.trim() === '') return;
              const line = input;
              setInput('');
              run.sendInput(line).catch((err) => toast('err', (err as Error).message));
            }} />
        </div>
      )}
    </div>
  );
}
