// The structure tree above the right panel's tabs: every form with its widgets nested by parent.
// Clicking a row activates its form and selects the row; double-clicking another form's row makes
// it the entry form; a widget row dragged away carries the widget's name (binding fields take it).
import { Component } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import type { EditorContext } from '../editor/actions/types';
import { t } from '../i18n';
import { Icon } from '../ui/icons';
import { toast } from '../ui/toast';
import { isSelected } from './selection';
import { ancestors, treeRows, type TreeRow } from './tree_rows';
import { designView } from './view_state';

export const TREE_MIN_H = 80;
/** A row's height in pixels (`.dz-tree-row` in app.css). */
const ROW_H = 22;

const failed = (err: unknown) => toast('err', (err as Error).message);

export function StructureTree({ ctx }: { ctx: EditorContext }) {
  const { model } = ctx;
  const view = designView(model);
  const box = useRef<HTMLDivElement>(null);
  const entry = String(model.state.meta.entryFormId ?? '');
  const form = model.activeForm();
  const sel = model.state.selection;
  // The first drawing holds only the rows the box shows, so that a big form reaches the screen
  // sooner; the rest follow right after that first paint.
  const [whole, setWhole] = useState(false);
  useEffect(() => setWhole(true), []);

  // Selecting a widget opens the nodes above it.
  useEffect(() => {
    if (!form || !sel) return;
    const up = ancestors(form, sel);
    if (up.some((id) => view.collapsed.has(id)) || view.collapsed.has(form.id)) {
      up.forEach((id) => view.collapsed.delete(id));
      view.collapsed.delete(form.id);
      model.notify();
    }
    box.current?.querySelector(`[data-tree-id="${CSS.escape(sel)}"]`)?.scrollIntoView({ block: 'nearest' });
  }, [sel, form?.id, whole]);

  const pick = async (r: TreeRow) => {
    if (r.formId !== model.state.activeFormId) await model.op('setActiveForm', { id: r.formId });
    await (r.kind === 'form' ? model.op('selectForm') : model.op('select', { id: r.id }));
  };
  // Forms other than the active one start folded (a big project's tree stays short); the caret
  // opens them.
  const folded = (id: string) => view.collapsed.has(id) || (model.state.formOrder.includes(id) && id !== model.state.activeFormId && !view.openForms.has(id));
  const toggle = (id: string) => {
    if (folded(id)) {
      view.collapsed.delete(id);
      view.openForms.add(id);
    } else {
      view.collapsed.add(id);
      view.openForms.delete(id);
    }
    model.notify();
  };

  // The splitter below the tree sets its height (80 px up to the panel's height less 180).
  const onSplit = (e: PointerEvent) => {
    e.preventDefault();
    const start = e.clientY;
    const h0 = view.treeHeight;
    const panel = box.current?.closest<HTMLElement>('[data-region="right-panel"]');
    const max = Math.max(TREE_MIN_H, (panel?.clientHeight ?? 600) - 180);
    const move = (ev: PointerEvent) => {
      view.treeHeight = Math.round(Math.min(max, Math.max(TREE_MIN_H, h0 + ev.clientY - start)));
      model.notify();
    };
    const up = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
  };

  const act: RowActs = {
    pick: (r) => void pick(r).catch(failed),
    toggle,
    makeEntry: (r) => void model.op('setEntryForm', { id: r.id }).catch(failed),
  };

  const hidden = new Set(view.collapsed);
  for (const id of model.state.formOrder) if (folded(id)) hidden.add(id);
  const all = treeRows(model.forms(), hidden);
  const rows = whole ? all : all.slice(0, Math.ceil(view.treeHeight / ROW_H) + 1);
  return (
    <section class="dz-tree" data-region="structure">
      <button type="button" class="dz-tree-head" aria-expanded={!view.treeClosed} onClick={() => {
        view.treeClosed = !view.treeClosed;
        model.notify();
      }}>
        <span class="dz-caret">{view.treeClosed ? '▸' : '▾'}</span>
        {t('designer.tree.title')}
      </button>
      {!view.treeClosed && (
        <>
          <div class="dz-tree-rows" role="tree" ref={box} style={{ height: `${view.treeHeight}px` }}>
            {rows.map((r) => {
              const on = r.kind === 'form'
                ? r.id === model.state.activeFormId && !sel
                : r.formId === model.state.activeFormId && isSelected(model.state, r.id);
              return <Row key={r.id} r={r} on={on} open={!hidden.has(r.id)} entry={r.id === entry} act={act} />;
            })}
            {rows.length < all.length && <div aria-hidden="true" style={{ height: `${(all.length - rows.length) * ROW_H}px` }} />}
          </div>
          <div class="dz-tree-split" role="separator" aria-orientation="horizontal" onPointerDown={onSplit} />
        </>
      )}
    </section>
  );
}

interface RowActs {
  pick(r: TreeRow): void;
  toggle(id: string): void;
  makeEntry(r: TreeRow): void;
}

interface RowProps {
  r: TreeRow;
  on: boolean;
  open: boolean;
  entry: boolean;
  act: RowActs;
}

const sameRow = (a: TreeRow, b: TreeRow) =>
  a.id === b.id && a.kind === b.kind && a.formId === b.formId && a.name === b.name && a.type === b.type && a.depth === b.depth && a.children === b.children;

// A row is drawn again only when what it shows changed (a big form's tree stays put while one
// widget is edited); its actions read the editor's state when they run.
class Row extends Component<RowProps> {
  override shouldComponentUpdate(n: RowProps): boolean {
    const p = this.props;
    return !(sameRow(p.r, n.r) && p.on === n.on && p.open === n.open && p.entry === n.entry);
  }

  override render({ r, on, open, entry }: RowProps) {
    const hasKids = r.children > 0;
    // The actions of the latest drawing of the tree, not of this row's last drawing.
    const act = () => this.props.act;
    return (
      <div role="treeitem" tabIndex={-1} class={`dz-tree-row${on ? ' on' : ''}`} aria-selected={on ? 'true' : 'false'}
        aria-expanded={hasKids ? open : undefined}
        data-tree-id={r.id} data-tree-form={r.kind === 'form' ? r.name : undefined} data-tree-widget={r.kind === 'widget' ? r.name : undefined}
        style={{ paddingLeft: `${4 + r.depth * 14}px` }}
        draggable={r.kind === 'widget'}
        onDragStart={(e) => {
          e.dataTransfer?.setData('text/plain', r.name);
          e.dataTransfer?.setData('application/x-kelo-widget-name', r.name);
        }}
        onClick={() => act().pick(this.props.r)}
        onDblClick={() => {
          if (r.kind === 'form' && !this.props.entry) act().makeEntry(this.props.r);
        }}>
        <span class="dz-caret" data-tree-caret onClick={(e) => {
          e.stopPropagation();
          if (hasKids) act().toggle(r.id);
        }}>{hasKids ? (open ? '▾' : '▸') : ''}</span>
        {r.kind === 'form' && <Icon name={entry ? 'home' : 'layers'} size={14} />}
        <span class="dz-tree-name">{r.name}</span>
        {r.kind === 'widget' && <span class="muted dz-tree-type">{r.type}</span>}
        {hasKids && <span class="dz-tree-count">{r.children}</span>}
      </div>
    );
  }
}
