// The preview probe outside the host: a project file or a drama folder in the in-memory disk.
import { describe, expect, it } from 'vitest';
import { writeProject, writeText } from './files';
import { probeProject } from './project';

describe('probeProject outside the host', () => {
  it('recognises a project file and its runtime', async () => {
    await writeProject('/w/Shop', [{ rel: 'project.kelo.json', content: '{"name": "Shop", "forms": []}' }]);
    const probe = await probeProject('/w/Shop');
    expect(probe.kind).toBe('kelo');
    expect(probe.name).toBe('Shop');
    expect(probe.runtime).toBe('');
    expect(probe.file).toContain('"forms"');
  });

  it('recognises a drama marker and reports anything else as empty', async () => {
    await writeText('/w/Story/Resources/ch1.json', '[{"scene_name": "开场"}]');
    expect((await probeProject('/w/Story')).kind).toBe('avg');
    expect((await probeProject('/w/Nothing')).kind).toBe('empty');
  });
});
