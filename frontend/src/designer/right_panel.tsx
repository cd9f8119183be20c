// The right-hand side of the design view: the properties, events and variables tabs for the
// selected widget or the active form.
import type { EditorContext } from '../editor/actions/types';
import { t } from '../i18n';
import { EventsPanel } from './events_panel';
import { StructureTree } from './structure_tree';
import { FormProps } from './form_props';
import { VarsPanel } from './vars_panel';
import { designView } from './view_state';
import { WidgetProps } from './widget_props';

type Tab = 'props' | 'events' | 'vars';

export function RightPanel({ ctx }: { ctx: EditorContext }) {
  // The tab is kept in the design view's state, so it survives a trip to the code view.
  const view = designView(ctx.model);
  const tab = view.panelTab;
  const setTab = (k: Tab) => {
    view.panelTab = k;
    ctx.model.notify();
  };
  const form = ctx.model.activeForm();
  const widget = form?.widgets.find((w) => w.id === ctx.model.state.selection);
  return (
    <aside class="right-panel dz-panel" aria-label={t('editor.properties')} data-region="right-panel">
      <StructureTree ctx={ctx} />
      <div class="dz-panel-tabs" role="tablist">
        {(['props', 'events', 'vars'] as Tab[]).map((k) => (
          <button type="button" role="tab" key={k} data-panel-tab={k} aria-selected={tab === k} class={tab === k ? 'on' : ''} onClick={() => setTab(k)}>
            {t(`props.tab.${k}`)}
          </button>
        ))}
      </div>
      {form && tab === 'props' && (widget ? <WidgetProps ctx={ctx} form={form} widget={widget} /> : <FormProps ctx={ctx} form={form} />)}
      {form && tab === 'events' && <EventsPanel ctx={ctx} form={form} widget={widget ?? null} />}
      {form && tab === 'vars' && <VarsPanel ctx={ctx} widget={widget ?? null} />}
    </aside>
  );
}
