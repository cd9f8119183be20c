// The code view: the project's files as the store would generate them (nothing is written), a
// read-only badge on generated files, and the chosen file's text. Editing, completion and the
// debugger's gutter build on this place.
import { useEffect, useState } from 'preact/hooks';
import type { GeneratedFile } from '../api/store';
import { t } from '../i18n';
import type { EditorContext } from './actions/types';

export function CodeView({ ctx }: { ctx: EditorContext }) {
  const { model } = ctx;
  const [files, setFiles] = useState<GeneratedFile[] | null>(null);
  const [error, setError] = useState('');
  const revision = model.state.revision;

  // Stale requests are dropped: only the latest generation is shown.
  useEffect(() => {
    let live = true;
    model
      .op<GeneratedFile[]>('generate')
      .then((list) => {
        if (!live) return;
        setFiles(list);
        setError('');
      })
      .catch((err) => live && setError((err as Error).message));
    return () => {
      live = false;
    };
  }, [revision]);

  const list = files ?? [];
  const pick = () => {
    const wanted = list.find((f) => f.rel === model.codeFile);
    if (wanted) return wanted;
    const form = model.activeForm();
    const handler = form ? list.find((f) => !f.readonly && f.rel.toLowerCase() === `${form.name}_cmd.py`.toLowerCase()) : undefined;
    return handler ?? list.find((f) => !f.readonly) ?? list[0];
  };
  const open = pick();
  const line = model.codeFile === open?.rel ? model.initialLine() : undefined;

  useEffect(() => {
    if (!line) return;
    document.querySelector(`[data-code-line="${line}"]`)?.scrollIntoView({ block: 'center' });
  }, [open?.rel, line]);

  return (
    <section class="code-view" aria-label={t('editor.code')}>
      <nav class="code-files" aria-label={t('code.files')}>
        {files === null && !error && <p class="muted">{t('code.loading')}</p>}
        {error && <p class="form-error" data-message="err">{error}</p>}
        {list.map((f) => (
          <button type="button" class={f.rel === open?.rel ? 'code-file active' : 'code-file'} data-code-file={f.rel}
            onClick={() => model.openCode(f.rel)}>
            <span>{f.rel}</span>
            {f.readonly && <span class="badge">{t('code.readonly')}</span>}
          </button>
        ))}
      </nav>
      {open && (
        <div class="code-text" data-code-editor data-file={open.rel} tabIndex={0}>
          {open.content.split('\n').map((text, i) => (
            <div class={i + 1 === line ? 'code-line current' : 'code-line'} data-code-line={i + 1}>
              <span class="ln">{i + 1}</span>
              <span class="lt">{text}</span>
            </div>
          ))}
        </div>
      )}
    </section>
  );
}
