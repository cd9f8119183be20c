// The code view's side panel (F4), chosen by the open file: the node tree of a JSON file, the
// functions of the runtime module, else the UI navigator; Python files can switch between the
// UI navigator and their own functions.
import { useEffect, useState } from 'preact/hooks';
import { codeBlocks, type PyBlock } from '../../api/code';
import { t } from '../../i18n';
import type { EditorContext } from '../actions/types';
import { jsonOutline, type JsonNode } from './json_outline';
import { UiNavigator } from './ui_navigator';

type Tab = 'ui' | 'functions' | 'nodes';

export interface SidePanelProps {
  ctx: EditorContext;
  rel: string;
  text: string;
  onInsert(code: string): void;
  onJump(line: number): void;
}

function tabsFor(rel: string): Tab[] {
  const lower = rel.toLowerCase();
  if (lower.endsWith('.json')) return ['nodes'];
  if (lower === 'fun.py' || lower.endsWith('/fun.py')) return ['functions', 'ui'];
  if (lower.endsWith('.py')) return ['ui', 'functions'];
  return ['ui'];
}

// The blocks come from the core's block rules; `text` follows the editor a moment after typing
// stops, and an answer for an older text is dropped.
function FunctionNavigator({ text, onJump }: { text: string; onJump(line: number): void }) {
  const [blocks, setBlocks] = useState<PyBlock[] | null>(null);
  useEffect(() => {
    let live = true;
    codeBlocks(text).then(
      (b) => live && setBlocks(b),
      () => live && setBlocks([]),
    );
    return () => {
      live = false;
    };
  }, [text]);
  if (blocks === null) return null;
  if (!blocks.length) return <p class="muted">{t('code.panel.noFunctions')}</p>;
  return (
    <div class="nav-functions">
      {blocks.map((b) => (
        <button key={`${b.line}`} type="button" class="nav-node" data-nav-function={b.name}
          style={{ paddingLeft: `${6 + 12 * Math.floor(b.indent / 4)}px` }} onClick={() => onJump(b.line)}>
          <span class="muted">{b.kind === 'class' ? 'class ' : 'def '}</span>{b.name}
          <span class="muted nav-line">{b.line}</span>
        </button>
      ))}
    </div>
  );
}

function Nodes({ nodes, depth, onJump }: { nodes: JsonNode[]; depth: number; onJump(line: number): void }) {
  return (
    <>
      {nodes.map((n, i) => (
        <>
          <button key={`${n.line}-${i}`} type="button" class="nav-node" data-nav-node={n.label} style={{ paddingLeft: `${6 + 12 * depth}px` }}
            onClick={() => onJump(n.line)}>
            {n.label || '·'} <span class="muted">{n.preview}</span>
          </button>
          {n.children.length > 0 && <Nodes nodes={n.children} depth={depth + 1} onJump={onJump} />}
        </>
      ))}
    </>
  );
}

function JsonTree({ text, onJump }: { text: string; onJump(line: number): void }) {
  const out = jsonOutline(text);
  if (out.error !== undefined) {
    return (
      <button type="button" class="nav-node form-error" onClick={() => onJump(out.line)}>
        {t('code.panel.jsonError', String(out.line), out.error)}
      </button>
    );
  }
  return (
    <div class="nav-json">
      <Nodes nodes={out.nodes} depth={0} onJump={onJump} />
    </div>
  );
}

export function SidePanel({ ctx, rel, text, onInsert, onJump }: SidePanelProps) {
  const tabs = tabsFor(rel);
  const [wanted, setWanted] = useState<Tab | null>(null);
  const tab = wanted && tabs.includes(wanted) ? wanted : tabs[0];
  return (
    <aside class="code-side" data-code-panel={tab} aria-label={t('code.panel.title')}>
      <div class="code-side-tabs" role="tablist">
        {tabs.map((k) => (
          <button key={k} type="button" role="tab" aria-selected={k === tab} class={k === tab ? 'active' : ''} data-panel-tab={k}
            onClick={() => setWanted(k)}>
            {t(`code.panel.${k}`)}
          </button>
        ))}
      </div>
      <div class="code-side-body">
        {tab === 'ui' && <UiNavigator ctx={ctx} onInsert={onInsert} />}
        {tab === 'functions' && <FunctionNavigator text={text} onJump={onJump} />}
        {tab === 'nodes' && <JsonTree text={text} onJump={onJump} />}
      </div>
    </aside>
  );
}
