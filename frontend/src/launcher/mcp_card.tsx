// The outside AI tool card: the configuration an MCP-speaking tool needs to edit a Kelo project
// through `kelo mcp`, with a copy button; in serve mode also the studio's own endpoint, which
// acts on the project open in the editor.
import { useEffect, useState } from 'preact/hooks';
import { invokeCmd, mcpEndpoint } from '../api/transport';
import type { App } from '../app/app';
import { t } from '../i18n';
import { toast } from '../ui/toast';

/** The tool configuration for a project folder. */
export function mcpConfig(kelo: string, projectDir: string): string {
  return JSON.stringify({ mcpServers: { kelo: { command: kelo, args: ['mcp', '--dir', projectDir] } } }, null, 2);
}

/** The tool configuration for the studio's endpoint (serve mode). */
export function mcpHttpConfig(url: string, token: string): string {
  return JSON.stringify({ mcpServers: { 'kelo-studio': { type: 'http', url, headers: { 'X-Kelo-Token': token } } } }, null, 2);
}

function CopyButton({ text, action }: { text: string; action: string }) {
  return (
    <button type="button" data-action={action} onClick={async () => {
      try {
        await navigator.clipboard.writeText(text);
        toast('ok', t('mcp.copied'));
      } catch {
        toast('err', t('mcp.copyFailed'));
      }
    }}>{t('mcp.copy')}</button>
  );
}

export function McpCard({ app }: { app: App }) {
  const [kelo, setKelo] = useState('kelo');
  useEffect(() => {
    void invokeCmd<string>('cli_path').then(setKelo).catch(() => undefined);
  }, []);
  const dir = app.settings.recentProjects[0]?.path ?? t('mcp.projectPlaceholder');
  const text = mcpConfig(kelo, dir);
  const endpoint = mcpEndpoint();
  const http = endpoint ? mcpHttpConfig(endpoint.url, endpoint.token) : '';
  return (
    <section class="card">
      <h3>{t('mcp.title')}</h3>
      <p class="muted">{t('mcp.note')}</p>
      <pre class="cmd" data-field="mcp-config">{text}</pre>
      <div class="row end">
        <CopyButton text={text} action="mcp.copy" />
      </div>
      {endpoint && (
        <>
          <p class="muted">{t('mcp.httpNote')}</p>
          <pre class="cmd" data-field="mcp-http-config">{http}</pre>
          <div class="row end">
            <CopyButton text={http} action="mcp.copyHttp" />
          </div>
        </>
      )}
    </section>
  );
}
