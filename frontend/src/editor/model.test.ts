// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { FormDoc, StoreState } from '../api/store';
import { actionForKey } from './actions/registry';
import { EditorModel, mergeState, SaveRefused, type StoreApi } from './model';

const form = (id: string, n = 0): FormDoc => ({ id, name: id, width: 100, height: 100, widgets: [], n }) as FormDoc;
function state(rev: number, forms: FormDoc[], complete: boolean, order = forms.map((f) => f.id)): StoreState {
  return {
    dir: '/p', revision: rev, dirty: false, canUndo: false, canRedo: false, activeFormId: order[0] ?? '', selection: null,
    multi: [], memo: null, meta: { name: 'P' }, formOrder: order, forms: Object.fromEntries(forms.map((f) => [f.id, f])), complete,
  };
}

describe('editor model', () => {
  it('merges a partial state: named forms replaced, others kept, removed forms dropped', () => {
    const prev = state(1, [form('a'), form('b'), form('c')], true);
    const next = mergeState(prev, state(2, [form('b', 9)], false, ['a', 'b']));
    expect(Object.keys(next.forms)).toEqual(['a', 'b']);
    expect(next.forms.b.n).toBe(9);
    expect(next.forms.a).toBe(prev.forms.a);
  });

  it('opens with the active form and completes from a later fetch even when an edit overtook it', async () => {
    let answer: (s: StoreState) => void = () => undefined;
    const api: StoreApi = {
      op: (async () => ({ value: null, state: state(2, [form('a', 7)], false, ['a', 'b', 'c']) })) as unknown as StoreApi['op'],
      state: () => new Promise<StoreState>((r) => (answer = r)),
      onChange: () => () => undefined,
    };
    const model = new EditorModel(state(1, [form('a')], false, ['a', 'b', 'c']), 'zh', api);
    expect(model.forms().map((f) => f.id)).toEqual(['a']);
    const loading = model.loadAllForms();
    await model.op('widgetMove');
    expect(model.state.complete).toBe(false);
    // The full answer was read at revision 1, before the edit of form a.
    answer(state(1, [form('a'), form('b', 2), form('c', 3)], true));
    await loading;
    expect(model.forms().map((f) => f.id)).toEqual(['a', 'b', 'c']);
    expect(model.state.forms.a.n).toBe(7);
    expect(model.state.forms.b.n).toBe(2);
    expect(model.state.revision).toBe(2);
    expect(model.state.complete).toBe(true);
  });

  it('fetches only the changed forms of the next revision, everything after a gap, and ignores old ones', async () => {
    let emit: (c: { revision: number; forms: string[] | null }) => void = () => undefined;
    const asked: Array<string[] | undefined> = [];
    const api: StoreApi = {
      op: (async () => ({ value: null, state: state(0, [], false) })) as unknown as StoreApi['op'],
      state: async (forms?: string[]) => {
        asked.push(forms);
        return state(asked.length === 1 ? 2 : 5, [form('a')], forms === undefined);
      },
      onChange: (h) => {
        emit = h;
        return () => undefined;
      },
    };
    const model = new EditorModel(state(1, [form('a')], true), 'zh', api);
    emit({ revision: 1, forms: ['a'] });
    emit({ revision: 2, forms: ['a'] });
    await new Promise((r) => setTimeout(r, 0));
    emit({ revision: 5, forms: ['a'] });
    await new Promise((r) => setTimeout(r, 0));
    expect(asked).toEqual([['a'], undefined]);
    expect(model.state.revision).toBe(5);
  });

  // A refused save keeps the code edits, names the files from the disk check, and an overwrite
  // then sends the same edits; the next edits start from the text the save left on disk.
  it('keeps code edits through a refused save and sends them with their base', async () => {
    const calls: Array<[string, Record<string, unknown>]> = [];
    let refuse = true;
    const api: StoreApi = {
      op: (async (name: string, args: Record<string, unknown>) => {
        calls.push([name, args]);
        if (name === 'save' && refuse) {
          refuse = false;
          throw new Error('DISK_CHANGED');
        }
        const value = name === 'checkDisk' ? { folderGone: false, changed: ['P_cmd.py'] } : { code: { 'P_cmd.py': 'mine\n# stub\n' } };
        return { value, state: state(1, [form('a')], true) };
      }) as unknown as StoreApi['op'],
      state: async () => state(1, [form('a')], true),
      onChange: () => () => undefined,
    };
    const model = new EditorModel(state(1, [form('a')], true), 'zh', api);
    model.readCode('P_cmd.py', 'old\n');
    model.editCode('P_cmd.py', 'mine\n');
    const err = await model.save().catch((e: unknown) => e);
    expect(err).toBeInstanceOf(SaveRefused);
    expect((err as SaveRefused).code).toBe('DISK_CHANGED');
    expect((err as SaveRefused).files).toEqual(['P_cmd.py']);
    expect(calls[0]).toEqual(['save', { code: [{ rel: 'P_cmd.py', content: 'mine\n', base: 'old\n' }] }]);
    expect(calls[1]).toEqual(['checkDisk', { edits: [{ rel: 'P_cmd.py', base: 'old\n' }] }]);
    expect(model.codeEdits.get('P_cmd.py')).toBe('mine\n');

    await model.save(true);
    expect(calls[2]).toEqual(['save', { code: [{ rel: 'P_cmd.py', content: 'mine\n', base: 'old\n' }], overwrite: true }]);
    expect(model.codeEdits.size).toBe(0);
    expect(model.codeBase.get('P_cmd.py')).toBe('mine\n# stub\n');
  });

  // Our own operation's change event comes before its reply: fetching then would read the state
  // twice (the whole project after a gap); a change the reply did not cover is still fetched.
  it('leaves the change events of its own operations to their replies', async () => {
    let emit: (c: { revision: number; forms: string[] | null }) => void = () => undefined;
    const asked: Array<string[] | undefined> = [];
    let rev = 1;
    const api: StoreApi = {
      op: (async () => {
        rev++;
        emit({ revision: rev, forms: ['a'] });
        emit({ revision: rev + 5, forms: null }); // announced twice, once after a gap
        await new Promise((r) => setTimeout(r, 0));
        return { value: null, state: state(rev, [form('a', rev)], false) };
      }) as unknown as StoreApi['op'],
      state: async (forms?: string[]) => {
        asked.push(forms);
        return state(rev + 5, [form('a')], forms === undefined);
      },
      onChange: (h) => {
        emit = h;
        return () => undefined;
      },
    };
    const model = new EditorModel(state(1, [form('a')], true), 'zh', api);
    await Promise.all([model.op('setProp'), model.op('setProp')]);
    await new Promise((r) => setTimeout(r, 0));
    // Both replies applied; one fetch for the change no reply covered, none per event.
    expect(asked).toEqual([undefined]);
    expect(model.state.revision).toBe(rev + 5);
  });

  // Changes that arrive back to back (an outside tool's calls) must all reach the page: a model
  // that dropped the event announced while it was fetching would show a stale designer.
  it('asks again for a change announced while the state was on its way', async () => {
    let emit: (c: { revision: number; forms: string[] | null }) => void = () => undefined;
    let hostRevision = 2;
    const asked: Array<string[] | undefined> = [];
    const api: StoreApi = {
      op: (async () => ({ value: null, state: state(0, [], false) })) as unknown as StoreApi['op'],
      state: async (forms?: string[]) => {
        asked.push(forms);
        const answer = state(hostRevision, [form('a', hostRevision)], forms === undefined);
        if (asked.length === 1) {
          // The next change lands after the host answered but before the answer arrived.
          hostRevision = 3;
          emit({ revision: 3, forms: ['a'] });
        }
        return answer;
      },
      onChange: (h) => {
        emit = h;
        return () => undefined;
      },
    };
    const model = new EditorModel(state(1, [form('a')], true), 'zh', api);
    emit({ revision: 2, forms: ['a'] });
    await new Promise((r) => setTimeout(r, 0));
    await new Promise((r) => setTimeout(r, 0));
    expect(model.state.revision).toBe(3);
    expect(model.state.forms.a.n).toBe(3);
    expect(asked).toEqual([['a'], undefined]);
  });

  it('serialises saves: the second starts after the first finished', async () => {
    const log: string[] = [];
    let release: () => void = () => undefined;
    const api: StoreApi = {
      op: (async (name: string) => {
        log.push(`start ${name}`);
        if (log.length === 1) await new Promise<void>((r) => (release = r));
        log.push(`end ${name}`);
        return { value: null, state: state(1, [form('a')], true) };
      }) as unknown as StoreApi['op'],
      state: async () => state(1, [form('a')], true),
      onChange: () => () => undefined,
    };
    const model = new EditorModel(state(1, [form('a')], true), 'zh', api);
    const first = model.save();
    const second = model.save();
    await new Promise((r) => setTimeout(r, 0));
    expect(log).toEqual(['start save']);
    release();
    await Promise.all([first, second]);
    expect(log).toEqual(['start save', 'end save', 'start save', 'end save']);
  });
});

describe('global keys', () => {
  const key = (init: KeyboardEventInit, target?: EventTarget) => {
    const e = new KeyboardEvent('keydown', init);
    if (target) Object.defineProperty(e, 'target', { value: target });
    return e;
  };
  const input = { tagName: 'INPUT' } as unknown as EventTarget;
  it.each([
    [{ key: 's', ctrlKey: true }, undefined, false, 'save'],
    [{ key: 's', ctrlKey: true }, input, false, 'save'],
    [{ key: 's', ctrlKey: true }, undefined, true, 'save'],
    [{ key: 'F5' }, input, false, 'run'],
    [{ key: 'F5' }, undefined, true, null],
    [{ key: 'z', ctrlKey: true }, input, false, null],
    [{ key: 'z', ctrlKey: true }, undefined, false, 'undo'],
    [{ key: 'y', ctrlKey: true }, undefined, false, 'redo'],
    [{ key: 'Z', ctrlKey: true, shiftKey: true }, undefined, false, 'redo'],
    [{ key: 'b', ctrlKey: true }, undefined, false, 'backup.now'],
    [{ key: 'r', ctrlKey: true }, undefined, false, 'backup.open'],
    [{ key: 's', ctrlKey: true, isComposing: true }, undefined, false, null],
  ])('%j in field=%s dialog=%s runs %s', (init, target, dialog, expected) => {
    expect(actionForKey(key(init as KeyboardEventInit, target), dialog)?.name ?? null).toBe(expected);
  });
});
