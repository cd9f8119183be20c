// What Run and Debug do before the program starts: an interpreter must be chosen and the
// project (code edits first) saved. Answers the interpreter, or null when the start is off.
import { chosenPython, pythonPending } from '../../app/python_choice';
import { storeOp, type GeneratedFile } from '../../api/store';
import { t } from '../../i18n';
import { toast } from '../../ui/toast';
import { reportSaveFailure } from '../save_failure';
import type { EditorContext } from './types';

export async function prepareRun(ctx: EditorContext): Promise<string | null> {
  const { app, model, run } = ctx;
  if (pythonPending(app)) toast('info', t('run.findingPython'));
  const python = await chosenPython(app);
  if (!python) {
    toast('err', t('run.noPython'));
    return null;
  }
  try {
    await model.save();
  } catch (err) {
    reportSaveFailure(ctx, err);
    return null;
  }
  // Traceback links leave the generated files alone.
  try {
    const files = (await storeOp<GeneratedFile[]>('generate', {}, model.lang)).value;
    run.generated = files.filter((f) => f.readonly).map((f) => f.rel);
  } catch {
    run.generated = [];
  }
  run.dir = model.dir;
  return python;
}
