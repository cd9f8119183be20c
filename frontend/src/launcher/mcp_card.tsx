// The outside AI tool card: the configuration an MCP-speaking tool needs to edit a Kelo project
// through `kelo mcp`, with a copy button.
import { useEffect, useState } from 'preact/hooks';
import { invokeCmd } from '../api/transport';
import type { App } from '../app/app';
import { t } from '../i18n';
import { toast } from '../ui/toast';

/** The tool configuration for a project folder. */
export function mcpConfig(kelo: string, projectDir: string): string {
  return JSON.stringify({ mcpServers: { kelo: { command: kelo, args: ['mcp', '--dir', projectDir] } } }, null, 2);
}

export function McpCard({ app }: { app: App }) {
  const [kelo, setKelo] = useState('kelo');
  useEffect(() => {
    void invokeCmd<string>('cli_path').then(setKelo).catch(() => undefined);
  }, []);
  const dir = app.settings.recentProjects[0]?.path ?? t('mcp.projectPlaceholder');
  const text = mcpConfig(kelo, dir);
  return (
    <section class="card">
      <h3>{t('mcp.title')}</h3>
      <p class="muted">{t('mcp.note')}</p>
      <pre class="cmd" data-field="mcp-config">{text}</pre>
      <div class="row end">
        <button type="button" data-action="mcp.copy" onClick={async () => {
          try {
            await navigator.clipboard.writeText(text);
            toast('ok', t('mcp.copied'));
          } catch {
            toast('err', t('mcp.copyFailed'));
          }
        }}>{t('mcp.copy')}</button>
      </div>
    </section>
  );
}
