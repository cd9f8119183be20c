// Event-panel actions that also change the form's handler file: unbinding with the question
// whether to delete the function, and inserting form calls and key checks. The host edits the
// file; unsaved code-view edits are written first and the code view reads the file again after.
import type { EditorContext } from '../editor/actions/types';
import { t } from '../i18n';
import { ask } from '../ui/modal';
import { toast } from '../ui/toast';

interface HandlerUse {
  name: string;
  file: string;
  where: string;
  others: number;
}

/** Runs a host edit of a handler file with the code view's pending edits written first. */
async function withHandlerFile<T>(ctx: EditorContext, edit: () => Promise<T>): Promise<T> {
  if (ctx.model.codeDirty.size > 0) await ctx.model.save();
  const value = await edit();
  ctx.model.reloadCode();
  return value;
}

/** Unbinds a widget event (`widgetId`) or a form event, asking whether its code goes too. */
export async function unbindWithQuestion(ctx: EditorContext, widgetId: string | null, key: string): Promise<void> {
  const target = widgetId ? { id: widgetId, key } : { key };
  try {
    const use = await ctx.model.op<HandlerUse | null>('handlerUse', target);
    if (!use) return;
    const lead = t('unbind.lead', use.where, use.name);
    const answer = use.others === 0
      ? await ask({
          name: 'unbind',
          title: t('unbind.title'),
          message: `${lead}\n${t('unbind.deleteToo', use.file, use.name)}\n${t('unbind.keepHint')}`,
          ok: t('unbind.delete'),
          extra: t('unbind.keep'),
          danger: true,
        })
      : await ask({
          name: 'unbind',
          title: t('unbind.title'),
          message: `${lead}\n${t('unbind.shared', use.others, use.name)}\n${t('unbind.onlyKeep')}`,
          ok: t('unbind.keep'),
        });
    if (answer === null) return;
    const deleteCode = use.others === 0 && answer === true;
    const done = await withHandlerFile(ctx, () =>
      ctx.model.op<{ name: string; removed: boolean }>('unbindHandler', { ...target, deleteCode }),
    );
    toast('ok', done.removed ? t('unbind.deleted', done.name) : t('unbind.kept', done.name));
  } catch (err) {
    toast('err', (err as Error).message);
  }
}

interface Inserted {
  name: string;
  rel: string;
  line: number;
  message: string;
}

export type FormCall = 'popup' | 'goto' | 'load';

/** Adds a form call to the handler of an event (bound first when needed) and opens it. */
export async function insertFormCall(
  ctx: EditorContext,
  widgetId: string | null,
  key: string,
  call: FormCall,
  form: string,
  widget = '',
): Promise<void> {
  try {
    const args: Record<string, unknown> = { key, call, form, widget };
    if (widgetId) args.id = widgetId;
    const done = await withHandlerFile(ctx, () => ctx.model.op<Inserted>('insertFormCall', args));
    toast('ok', done.message);
    ctx.model.openCode(done.rel, done.line);
  } catch (err) {
    toast('err', (err as Error).message);
  }
}

/** Adds `if event.keysym == "<key>":` to the form's key handler and opens it. */
export async function insertKeyCheck(ctx: EditorContext, key: 'keydown' | 'keyup', keysym: string): Promise<void> {
  try {
    const done = await withHandlerFile(ctx, () => ctx.model.op<Inserted>('insertKeyCheck', { key, keysym }));
    toast('ok', done.message);
    ctx.model.openCode(done.rel, done.line);
  } catch (err) {
    toast('err', (err as Error).message);
  }
}

/** Asks for a keysym not in the common list; null when cancelled. */
export async function askKeysym(): Promise<string | null> {
  const answer = await ask({
    name: 'keysym',
    title: t('keys.otherTitle'),
    message: t('keys.otherHint'),
    input: { placeholder: 'F1' },
  });
  return typeof answer === 'string' && answer.trim() ? answer.trim() : null;
}

interface Dropped {
  formId: string;
  form: string;
  rel: string;
  names: string[];
}

/**
 * Before an ordinary save: bound handlers the code view's edits deleted. Asks whether to unbind
 * them (then no stub is written again) or keep the bindings (the stubs come back).
 */
export async function checkDeletedHandlers(ctx: EditorContext): Promise<void> {
  if (ctx.model.codeEdits.size === 0) return;
  const edits = [...ctx.model.codeEdits].map(([rel, content]) => ({ rel, content }));
  const dropped = await ctx.model.op<Dropped[]>('deletedHandlers', { edits });
  if (dropped.length === 0) return;
  const names = dropped.flatMap((d) => d.names.map((n) => `${n}()`)).join('\n');
  const answer = await ask({
    name: 'deleted-handlers',
    title: t('deleted.title'),
    message: t('deleted.message', names),
    ok: t('deleted.confirm'),
    danger: true,
  });
  if (answer !== true) {
    toast('info', t('deleted.kept'));
    return;
  }
  for (const d of dropped) await ctx.model.op('unbindHandlers', { formId: d.formId, names: d.names });
}
