import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  MemoryFs,
  copyProjectTree,
  importAssets,
  listDir,
  mkdir,
  pickFile,
  pickFiles,
  pickPythonExe,
  previewFs,
  readFileBytes,
  readText,
  renamePath,
  setFsBackend,
  writeFileBytes,
  writeProject,
  type FsBackend,
} from './files';
import { installTransport, type Transport } from './transport';

type Call = [string, Record<string, unknown>];

function fakeHost(kind: Transport['kind'], answer: (cmd: string) => unknown = () => null): Call[] {
  const calls: Call[] = [];
  installTransport({
    kind,
    post: async (cmd, args) => {
      calls.push([cmd, args]);
      return answer(cmd);
    },
    watch: () => {},
  });
  return calls;
}

afterEach(() => {
  installTransport(null);
  setFsBackend(null);
  vi.unstubAllGlobals();
});

describe('file commands through the host', () => {
  // A key the host table does not declare makes the command fail with a missing-key error.
  it('sends the argument keys and shapes the host table declares', async () => {
    const calls = fakeHost('serve', (cmd) => (cmd === 'read_file_bytes' ? [0, 255] : cmd === 'copy_project_tree' ? 7 : null));
    await mkdir('/p/a');
    await writeProject('/p', [{ rel: 'main.py', content: 'x' }]);
    await writeFileBytes('/p/b.bin', new Uint8Array([1, 2]));
    const bytes = await readFileBytes('/p/b.bin');
    await renamePath('/p/a', '/p/b');
    expect(await copyProjectTree('/p', '/q')).toBe(7);
    expect(bytes).toBeInstanceOf(Uint8Array);
    expect([...bytes]).toEqual([0, 255]);
    expect(calls).toEqual([
      ['ensure_dir', { path: '/p/a' }],
      ['write_project', { base: '/p', files: [{ rel: 'main.py', content: 'x' }] }],
      ['write_file_bytes', { path: '/p/b.bin', data: [1, 2] }],
      ['read_file_bytes', { path: '/p/b.bin' }],
      ['rename_path', { old: '/p/a', new: '/p/b' }],
      ['copy_project_tree', { src: '/p', dst: '/q' }],
    ]);
  });

  it('lets an installed backend take the file operations over', async () => {
    const calls = fakeHost('serve');
    const seen: string[] = [];
    const mem = new MemoryFs();
    // A backend without renamePath and copyTree: those stay with the host.
    const spy: FsBackend = {
      readText: async (path) => {
        seen.push(path);
        return 'from backend';
      },
      writeProject: (base, files) => mem.writeProject(base, files),
      writeText: (path, content) => mem.writeText(path, content),
      readFileBytes: (path) => mem.readFileBytes(path),
      writeFileBytes: (path, data) => mem.writeFileBytes(path, data),
      pathExists: (path) => mem.pathExists(path),
      projectFileExists: (base, rel) => mem.projectFileExists(base, rel),
      mkdir: (path) => mem.mkdir(path),
      listDir: (base, rel) => mem.listDir(base, rel),
      removePath: (path) => mem.removePath(path),
    };
    setFsBackend(spy);
    expect(await readText('/p/x')).toBe('from backend');
    await renamePath('/a', '/b'); // the backend has no renamePath: the host does it
    expect(seen).toEqual(['/p/x']);
    expect(calls).toEqual([['rename_path', { old: '/a', new: '/b' }]]);
  });
});

describe('pickers', () => {
  it('ask for a typed path in serve mode, without calling the host', async () => {
    const calls = fakeHost('serve');
    vi.stubGlobal('window', { prompt: vi.fn(() => ' /home/u/a.png \n/home/u/b.png ') });
    expect(await pickFiles('图片', ['png'])).toEqual(['/home/u/a.png', '/home/u/b.png']);
    vi.stubGlobal('window', { prompt: vi.fn(() => null) });
    expect(await pickFile('图片')).toBeNull();
    expect(await pickFiles('图片')).toEqual([]);
    expect(calls).toEqual([]);
  });

  it('use the host picker in the window, with the extensions as one named filter', async () => {
    const calls = fakeHost('window', (cmd) => (cmd === 'pick_files' ? ['/a.png'] : null));
    vi.stubGlobal('window', { webkit: { messageHandlers: { kelo: {} } } });
    vi.stubGlobal('navigator', { userAgent: 'Mozilla/5.0 (X11; Linux x86_64)' });
    expect(await pickFiles('图片', ['png', '.jpg'])).toEqual(['/a.png']);
    await pickPythonExe('解释器');
    expect(calls).toEqual([
      ['pick_files', { title: '图片', filters: [{ name: 'png/jpg', extensions: ['png', 'jpg'] }], multiple: true }],
      ['pick_files', { title: '解释器', filters: [], multiple: false }],
    ]);
  });
});

describe('the in-memory file system of the preview', () => {
  it('writes projects with the host rules and lists folders in file-tree order', async () => {
    const fs = new MemoryFs();
    await fs.writeProject('/p', [
      { rel: 'b.py', content: 'bb' },
      { rel: 'A.py', content: 'a' },
      { rel: 'ui\\Form1.py', content: '' },
      { rel: 'main.pyc', content: '' },
      { rel: '.git/config', content: '' },
      { rel: 'build/x', content: '' },
    ]);
    expect((await fs.listDir('/p', '')).map((e) => e.rel)).toEqual(['ui', 'A.py', 'b.py']);
    expect((await fs.listDir('/p', 'ui\\')).map((e) => e.rel)).toEqual(['ui/Form1.py']);
    await expect(fs.writeProject('/p', [{ rel: '..\\x.py', content: '' }])).rejects.toThrow('非法路径: ..\\x.py');
    await expect(fs.writeProject('/p', [{ rel: 'C:\\x.py', content: '' }])).rejects.toThrow('非法路径: C:\\x.py');
    await expect(fs.listDir('/p', '../')).rejects.toThrow('非法路径');
    await expect(fs.listDir('/p', 'nope')).rejects.toThrow('目录不存在');
    expect(await fs.pathExists('/x.py')).toBe(false);
  });

  it('is what the wrappers use outside the host', async () => {
    installTransport(null);
    const fs = previewFs();
    await fs.writeText('/src/logo.png', 'png');
    await fs.writeText('/other/logo.png', 'png2');
    expect(await importAssets('/p', ['/src/logo.png', '/missing.png', '/other/logo.png'])).toEqual([
      'Resources/logo.png',
      'Resources/logo_2.png',
    ]);
    expect(await readText('/p/Resources/logo_2.png')).toBe('png2');
    expect((await listDir('/p', 'Resources')).map((e) => e.name)).toEqual(['logo.png', 'logo_2.png']);
  });
});
