// The check before a run: full-width punctuation in code stops the run with a dialog that can fix
// the user's files (generated files cannot be fixed; they are regenerated from the designer).
import { codePunctuation } from '../api/code';
import { writeProject } from '../api/files';
import { storeOp, type GeneratedFile } from '../api/store';
import { t } from '../i18n';
import { ask } from '../ui/modal';
import { toast } from '../ui/toast';
import type { EditorContext } from './actions/types';

let open = false;

/** True when the run may go on. */
export async function checkPunctuation(ctx: EditorContext): Promise<boolean> {
  if (open) return false;
  const { model } = ctx;
  let files: GeneratedFile[];
  try {
    files = (await storeOp<GeneratedFile[]>('generate', {}, model.lang)).value;
  } catch {
    return true;
  }
  const py = files.filter((f) => f.rel.toLowerCase().endsWith('.py'));
  const byRel = new Map(py.map((f) => [f.rel, f]));
  let found;
  try {
    found = (await codePunctuation(py.map((f) => ({ rel: f.rel, content: f.content })))).map((x) => ({
      file: byRel.get(x.rel)!,
      hits: x.hits,
    }));
  } catch {
    // Without the check Python itself reports the character when it runs.
    return true;
  }
  if (found.length === 0) return true;
  const total = found.reduce((n, x) => n + x.hits.length, 0);
  const lines = found.slice(0, 3).map(({ file, hits }) => {
    const h = hits[0];
    let text = file.content.split('\n')[h.line - 1].trim();
    if (text.length > 64) text = `${text.slice(0, 64)}…`;
    return `${t('code.punctHit', file.rel, String(h.line), h.ch, h.ascii)}\n    ${text}`;
  });
  if (found.length > 3) lines.push(t('code.punctMore', String(total)));
  open = true;
  let answer;
  try {
    answer = await ask({
      title: t('code.punctTitle'),
      message: [...lines, '', t('code.punctWhy'), t('code.punctAsk')].join('\n'),
      ok: t('code.punctFix'),
      cancel: t('code.punctEdit'),
      name: 'punctuation',
    });
  } finally {
    open = false;
  }
  if (answer !== true) {
    const first = found[0];
    model.openCode(first.file.rel, first.hits[0].line);
    return false;
  }
  const mine = found.filter((x) => !x.file.readonly);
  if (mine.length === 0) {
    toast('err', t('code.punctGenerated'));
    return false;
  }
  const fixed = await codePunctuation(mine.map((x) => ({ rel: x.file.rel, content: x.file.content })), true);
  await writeProject(model.dir, fixed.map((x) => ({ rel: x.rel, content: x.fixed ?? byRel.get(x.rel)!.content })));
  model.reloadCode();
  toast('ok', t('code.punctFixed'));
  return mine.length === found.length;
}
