// Going to definitions: the stack of positions left behind (30 at most), the name under the
// pointer, and the editor's Ctrl+hover underline, tooltip and Ctrl+click. Where a name is defined
// is the core's answer (`code_definitions`).
import { hoverTooltip, Decoration, EditorView, ViewPlugin, type DecorationSet, type ViewUpdate } from '@codemirror/view';
import type { EditorState, Extension } from '@codemirror/state';

export { NAV_STACK_SIZE, NavStack, type NavPos } from './nav_stack';

/** The identifier at a position, whether it follows "Fun." and whether it stands in a string. */
export interface Target {
  name: string;
  from: number;
  to: number;
  viaRuntime: boolean;
  inString: boolean;
}

export function targetAt(state: EditorState, pos: number): Target | null {
  const line = state.doc.lineAt(pos);
  const text = line.text;
  const col = pos - line.from;
  const word = /[A-Za-z_\u00c0-\uffff][\w\u00c0-\uffff]*/g;
  for (let m = word.exec(text); m; m = word.exec(text)) {
    if (col < m.index || col > m.index + m[0].length) continue;
    const before = text.slice(0, m.index);
    const quotes = (before.match(/["']/g) ?? []).length;
    return {
      name: m[0],
      from: line.from + m.index,
      to: line.from + m.index + m[0].length,
      viaRuntime: /\bFun\.$/.test(before),
      inString: quotes % 2 === 1 && /["']$/.test(before) && /^["']/.test(text.slice(m.index + m[0].length)),
    };
  }
  return null;
}

export interface NavHooks {
  /** What Ctrl+hover shows for a target, null when it leads nowhere. */
  describe(t: Target): { title: string; lines: string[] } | null;
  /** Ctrl+click: true when the target led somewhere. */
  go(t: Target): boolean;
}

const linkMark = Decoration.mark({ class: 'cm-nav-link' });

/** Ctrl+hover underlines a name that leads somewhere and explains it; Ctrl+click follows it. */
export function definitionNavigation(hooks: NavHooks): Extension {
  const underline = ViewPlugin.fromClass(
    class {
      decorations: DecorationSet = Decoration.none;
      constructor(readonly view: EditorView) {}
      update(u: ViewUpdate) {
        if (u.docChanged) this.decorations = Decoration.none;
      }
      set(deco: DecorationSet) {
        this.decorations = deco;
        this.view.dispatch({});
      }
    },
    {
      decorations: (v) => v.decorations,
      eventHandlers: {
        mousemove(e) {
          const pos = e.ctrlKey || e.metaKey ? this.view.posAtCoords({ x: e.clientX, y: e.clientY }) : null;
          const t = pos === null ? null : targetAt(this.view.state, pos);
          const next = t && hooks.describe(t) ? Decoration.set([linkMark.range(t.from, t.to)]) : Decoration.none;
          if (next.size !== this.decorations.size || (next.size && next.iter().from !== this.decorations.iter().from)) this.set(next);
        },
        keyup(e) {
          if ((e.key === 'Control' || e.key === 'Meta') && this.decorations.size) this.set(Decoration.none);
        },
        mouseleave() {
          if (this.decorations.size) this.set(Decoration.none);
        },
      },
    },
  );
  let ctrl = false;
  const tooltip = hoverTooltip(
    (view, pos) => {
      if (!ctrl) return null;
      const t = targetAt(view.state, pos);
      const info = t && hooks.describe(t);
      if (!t || !info) return null;
      return {
        pos: t.from,
        end: t.to,
        above: true,
        create: () => {
          const dom = document.createElement('div');
          dom.className = 'cm-nav-tip';
          dom.setAttribute('data-nav-tip', t.name);
          const title = document.createElement('strong');
          title.textContent = info.title;
          dom.append(title);
          for (const l of info.lines) {
            const p = document.createElement('div');
            p.textContent = l;
            dom.append(p);
          }
          return { dom };
        },
      };
    },
    { hoverTime: 200 },
  );
  const clicks = EditorView.domEventHandlers({
    mousemove(e) {
      ctrl = e.ctrlKey || e.metaKey;
      return false;
    },
    mousedown(e, view) {
      if (!(e.ctrlKey || e.metaKey) || e.button !== 0) return false;
      const pos = view.posAtCoords({ x: e.clientX, y: e.clientY });
      const t = pos === null ? null : targetAt(view.state, pos);
      if (!t || !hooks.go(t)) return false;
      e.preventDefault();
      return true;
    },
  });
  return [underline, tooltip, clicks];
}
