// Binding events and opening their handlers: the store binds (keeping an existing name), the
// project is saved so that the generator writes the stub, and the handler file is shown.
import type { EditorContext } from '../editor/actions/types';
import { toast } from '../ui/toast';
import { typeDef } from './catalog';

const IDENT = /^[A-Za-z_][A-Za-z0-9_]*$/;

/** A handler name must be a Python identifier (and not a keyword). */
export function validHandlerName(name: string): boolean {
  return IDENT.test(name) && !PY_KEYWORDS.has(name);
}

const PY_KEYWORDS = new Set(
  'False None True and as assert async await break class continue def del elif else except finally for from global if import in is lambda nonlocal not or pass raise return try while with yield'.split(' '),
);

/** The generated handler file of the active form that defines `name` (after a save). */
async function handlerFile(ctx: EditorContext, name: string): Promise<{ rel: string; line: number } | null> {
  const files = await ctx.model.op<Array<{ rel: string; content: string }>>('generate');
  const def = new RegExp(`^def ${name}\\(`, 'm');
  for (const f of files) {
    if (!f.rel.endsWith('_cmd.py')) continue;
    const m = def.exec(f.content);
    if (m) return { rel: f.rel, line: f.content.slice(0, m.index).split('\n').length };
  }
  return null;
}

/** Saves when needed and shows the handler in the code view. */
export async function openHandler(ctx: EditorContext, name: string): Promise<void> {
  try {
    if (ctx.model.state.dirty) await ctx.model.save();
    const at = await handlerFile(ctx, name);
    if (at) ctx.model.openCode(at.rel, at.line);
  } catch (err) {
    toast('err', (err as Error).message);
  }
}

/** Binds a widget event (the store keeps an existing name) and opens its handler. */
export async function bindAndOpen(ctx: EditorContext, widgetId: string, key: string): Promise<string> {
  const name = await ctx.model.op<string>('bindEvent', { id: widgetId, key });
  if (name) await openHandler(ctx, name);
  return name;
}

/** Double-clicking a widget: its type's first event. */
export async function openPrimaryHandler(ctx: EditorContext, widgetId: string): Promise<void> {
  const w = ctx.model.activeForm()?.widgets.find((x) => x.id === widgetId);
  const first = w ? typeDef(w.type)?.events[0] : undefined;
  if (!w || !first) return;
  await bindAndOpen(ctx, widgetId, first.key).catch((err) => toast('err', (err as Error).message));
}
