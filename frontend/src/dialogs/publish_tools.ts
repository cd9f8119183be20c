// Before packaging starts: the chosen interpreter must have the packager (and Cython for an
// encrypted PyInstaller build). A missing one is offered for installation with pip when pip can
// install there (a virtual environment, say); otherwise the user is told plainly why not and
// what to do. After an install the user starts packaging again.
import { hasModule, pipCanInstall, pipInstallWithRetry } from '../api/python';
import type { RunState } from '../editor/run_state';
import { t } from '../i18n';
import { ask } from '../ui/modal';

export interface ToolNeed {
  /** What `import` finds. */
  module: string;
  /** What pip installs. */
  pkg: string;
  display: string;
  question: string;
}

/** The modules a build with these options needs in the interpreter, in the order checked. */
export function toolNeeds(tool: 'pyinstaller' | 'nuitka', encrypt: boolean): ToolNeed[] {
  const needs: ToolNeed[] =
    tool === 'nuitka'
      ? [{ module: 'nuitka', pkg: 'nuitka', display: 'Nuitka', question: t('publish.needTool', 'Nuitka') }]
      : [{ module: 'PyInstaller', pkg: 'pyinstaller', display: 'PyInstaller', question: t('publish.needTool', 'PyInstaller') }];
  // Nuitka compiles the sources itself; only a PyInstaller build compiles them with Cython.
  if (encrypt && tool === 'pyinstaller') {
    needs.push({ module: 'Cython', pkg: 'cython', display: 'Cython', question: t('publish.needCython') });
  }
  return needs;
}

/**
 * 'ready' when the interpreter has everything; 'installed' after installing a missing module
 * (packaging is started again by the user); 'declined' when the user did not want it. Throws
 * with the user's message when pip cannot install there or the install failed.
 */
export async function ensureTools(
  python: string,
  dir: string,
  needs: ToolNeed[],
  run: RunState,
  showOutput: () => void,
): Promise<{ state: 'ready' | 'installed' | 'declined'; label?: string }> {
  for (const need of needs) {
    if (await hasModule(python, need.module)) continue;
    const pip = await pipCanInstall(python);
    if (!pip.ok) {
      throw new Error(t('publish.cannotInstall', need.display, t(`publish.pipBlock.${pip.reason || 'broken'}`), python, need.pkg));
    }
    const answer = await ask({ title: t('publish.title'), message: need.question, ok: t('publish.installNow') });
    if (answer !== true) return { state: 'declined' };
    run.dir = dir;
    showOutput();
    run.begin('run', t('publish.installing', need.display));
    const outcome = await pipInstallWithRetry(python, need.pkg, dir, [], (step, total, label) =>
      run.push(t('publish.installStep', step, total, label)),
    );
    if (!outcome.ok) throw new Error(t('publish.installFailed', need.display));
    return { state: 'installed', label: need.display };
  }
  return { state: 'ready' };
}
