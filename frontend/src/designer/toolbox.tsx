// The toolbox: the catalog's tabs (widgets with category headings, charts, components), each
// entry draggable onto the surface (carrying its type name) or clicked to add at a free spot.
import { useState } from 'preact/hooks';
import type { EditorContext } from '../editor/actions/types';
import { getLang, t } from '../i18n';
import { toast } from '../ui/toast';
import { label, toolboxTabs, typeDef } from './catalog';
import { freeSpot, resolveBox } from './geometry';
import { gridOf, DRAG_TYPE } from './surface';
import { designView } from './view_state';

/** Adds a widget of the type at the free spot of the active form. */
export function addAtFreeSpot(ctx: EditorContext, type: string): void {
  const form = ctx.model.activeForm();
  const def = typeDef(type);
  if (!form || !def) return;
  if (form.locked === true) return void toast('info', t('designer.lockedMsg'));
  const top = form.widgets.filter((w) => !w.parentId);
  const others = top.map((w) => resolveBox(w, { w: form.width, h: form.height }));
  const centre = designView(ctx.model).visibleCentre() ?? { x: form.width / 2, y: form.height / 2 };
  const at = freeSpot({ w: def.w, h: def.h }, { w: form.width, h: form.height }, others, {
    nonVisual: def.nonVisual,
    nonVisualCount: form.widgets.filter((w) => typeDef(w.type)?.nonVisual).length,
    centre,
    grid: gridOf(ctx),
  });
  void ctx.model.op('addWidget', { type, x: at.x, y: at.y }).catch((err) => toast('err', (err as Error).message));
}

function helpOf(type: string): string {
  const tip = typeDef(type)?.helpTip;
  const lang = getLang();
  const h = tip?.[lang] ?? tip?.zh;
  return h ? [h.title, ...(h.about ?? []), ...(h.usage ?? [])].join('\n') : type;
}

export function Toolbox({ ctx }: { ctx: EditorContext }) {
  const tabs = toolboxTabs();
  const [tab, setTab] = useState(tabs[0]?.key ?? 'widgets');
  const current = tabs.find((x) => x.key === tab) ?? tabs[0];
  return (
    <aside class="toolbox dz-toolbox" aria-label={t('editor.toolbox')} data-region="toolbox">
      <div class="dz-tool-tabs" role="tablist">
        {tabs.map((x) => (
          <button type="button" role="tab" key={x.key} data-toolbox-tab={x.key} aria-selected={x.key === tab} class={x.key === tab ? 'on' : ''} onClick={() => setTab(x.key)}>
            {label(x.label)}
          </button>
        ))}
      </div>
      <div class="dz-tool-list">
        {current?.sections.map((sec) => (
          <div key={sec.cat}>
            {current.headings && <h4>{label(sec.label)}</h4>}
            {sec.types.map((type) => {
              const def = typeDef(type);
              if (!def || def.hidden) return null;
              return (
                <div
                  key={type}
                  class="dz-tool"
                  role="button"
                  tabIndex={0}
                  draggable
                  data-toolbox-type={type}
                  title={helpOf(type)}
                  onDragStart={(e) => {
                    const dt = e.dataTransfer;
                    if (!dt) return;
                    dt.setData(DRAG_TYPE, type);
                    dt.setData('text/plain', type);
                    dt.effectAllowed = 'copy';
                    const zoom = designView(ctx.model).zoom;
                    const ghost = document.createElement('div');
                    ghost.className = 'dz-ghost';
                    ghost.style.width = `${Math.max(12, def.w * zoom)}px`;
                    ghost.style.height = `${Math.max(12, def.h * zoom)}px`;
                    document.body.appendChild(ghost);
                    dt.setDragImage(ghost, Math.max(12, def.w * zoom) / 2, Math.max(12, def.h * zoom) / 2);
                    setTimeout(() => ghost.remove(), 0);
                  }}
                  onClick={() => addAtFreeSpot(ctx, type)}
                  onKeyDown={(e) => {
                    // Enter and Space, as on any button.
                    if (e.key !== 'Enter' && e.key !== ' ') return;
                    e.preventDefault();
                    addAtFreeSpot(ctx, type);
                  }}
                >
                  <span class="dz-tool-icon" aria-hidden="true">{def.label.en.slice(0, 1)}</span>
                  <span>{label(def.label)}</span>
                </div>
              );
            })}
          </div>
        ))}
      </div>
      <p class="muted dz-tool-foot">{t('designer.toolboxFoot')}</p>
    </aside>
  );
}
