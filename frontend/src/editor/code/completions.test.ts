// The completion helpers decide from the text before the cursor alone. The faults these catch: a
// bracket or comma inside a string or comment miscounting the argument, a value offered in the
// middle of a text argument, the wrong parameter taken for a widget or form name, a variable
// reassigned to something else still offering widget methods.
import { describe, expect, it } from 'vitest';
import {
  acceptedTypes,
  argKind,
  argValueSet,
  callAt,
  ColumnCache,
  memberTarget,
  namedWidget,
  sqlCallAt,
  sqlTable,
  variablesAlias,
  widgetMembers,
  type RuntimeFn,
} from './completions';

describe('callAt', () => {
  const cases: Array<[string, Partial<ReturnType<typeof callAt>> | null]> = [
    ['Fun.set_text(', { callee: 'Fun.set_text', argIndex: 0, quote: null, prefix: '', atValue: true }],
    // After a closed quote no value starts until the next comma.
    ['Fun.set_text("Label1"', { argIndex: 0, atValue: false }],
    ['Fun.set_text("La', { callee: 'Fun.set_text', argIndex: 0, quote: '"', prefix: 'La' }],
    ["Fun.set_text('Label1', ", { callee: 'Fun.set_text', argIndex: 1, quote: null, prefix: '' }],
    // Brackets and commas inside strings do not count.
    ['Fun.set_text("a(b, c)", "x', { callee: 'Fun.set_text', argIndex: 1, quote: '"', prefix: 'x' }],
    // A string that does not start the value (joined with +) is no place for a name.
    ['Fun.set_text("Label1", "a" + "hel', { argIndex: 1, quote: null, prefix: '', atValue: false }],
    ['Fun.get_text(uiName="Form2", name="E', { keyword: 'name', quote: '"', prefix: 'E', literals: { uiName: 'Form2' } }],
    // The innermost open call counts; a closed one is gone.
    ['print(Fun.get_text("Entry1"), Fun.set_enabled(', { callee: 'Fun.set_enabled', argIndex: 0 }],
    ['x = Fun.get_text("Entry1")', null],
    // A comparison is no keyword.
    ['Fun.show(x == ', { keyword: null }],
    // The call opened on an earlier line still holds the cursor.
    ['Fun.add_row(\n    "Tree1",\n    ', { callee: 'Fun.add_row', argIndex: 1 }],
    ['# Fun.set_text("', null],
    // Positional text arguments are kept by position: the widget a user-data call names.
    ['Fun.GetUserData(uiName, "Label1", "', { argIndex: 2, quote: '"', literals: { '#1': 'Label1' } }],
  ];
  it.each(cases)('%j', (text, want) => {
    const got = callAt(text);
    if (want === null) expect(got).toBeNull();
    else expect(got).toMatchObject(want);
  });
});

describe('argKind', () => {
  const fns: Record<string, RuntimeFn> = {
    set_text: { name: 'set_text', params: 'name, text, uiName=None', widgetArg: 0 },
    GetText: { name: 'GetText', params: 'uiName, elementName', widgetArg: 1 },
    embed_form: { name: 'embed_form', params: 'parent, form_name, minsize=160' },
    select_page: { name: 'select_page', params: 'name, title', widgetArg: 0 },
    GetUserData: { name: 'GetUserData', params: "uiName, elementName, dataName=''", widgetArg: 1 },
  };
  const cases: Array<[string, number, string | null, string | null]> = [
    ['set_text', 0, null, 'widget'],
    ['set_text', 1, null, null],
    ['set_text', 0, 'uiName', 'form'],
    ['GetText', 0, null, 'form'],
    ['GetText', 1, null, 'widget'],
    ['embed_form', 0, null, 'widget'],
    ['embed_form', 1, null, 'form'],
    ['embed_form', 2, null, null],
    ['select_page', 1, null, 'page'],
    ['set_text', 5, null, null],
    // A variable's name ends in "name" too, but names no widget.
    ['GetUserData', 2, null, 'data'],
    ['GetUserData', 0, 'dataName', 'data'],
    ['GetUserData', 1, null, 'widget'],
  ];
  it.each(cases)('%s arg %i (%s) → %s', (fn, index, keyword, kind) => {
    expect(argKind(fns[fn], index, keyword)).toBe(kind);
  });

  it('narrows widget arguments by the types a function accepts, families by their prefix', () => {
    expect(acceptedTypes('embed_form')).toEqual(['Frame', 'LabelFrame', 'Notebook', 'PanedWindow']);
    expect(acceptedTypes('canvas_line')).toEqual(['Canvas']);
    expect(acceptedTypes('set_text')).toBeNull();
  });
});

describe('argument values from the runtime index', () => {
  const fn: RuntimeFn = {
    name: 'SetFont',
    params: "uiName, elementName, fontFamily='', fontSize=0, fontWeight='normal', fontSlant='roman'",
    widgetArg: 1,
    values: { fontWeight: 'fontWeight', fontSlant: 'fontSlant' },
  };
  it.each([
    [4, null, 'fontWeight'],
    [0, 'fontSlant', 'fontSlant'],
    // A keyword decides over the position it is written at.
    [4, 'fontSize', null],
    [1, null, null],
  ] as Array<[number, string | null, string | null]>)('arg %i (%s) → %s', (index, keyword, set) => {
    expect(argValueSet(fn, index, keyword)).toBe(set);
  });

  it('finds the widget a call names by keyword or by position', () => {
    expect(namedWidget(fn, { literals: { '#1': 'Label1' } })).toBe('Label1');
    expect(namedWidget(fn, { literals: { elementName: 'Label2', '#1': 'x' } })).toBe('Label2');
    expect(namedWidget({ name: 'info', params: 'text' }, { literals: { '#0': 'hi' } })).toBeNull();
  });

  it('finds the name the variables module is imported as', () => {
    const cases: Array<[string, string | null]> = [
      ['import Fun\nimport variables as v\n', 'v'],
      ['import variables  # the project\'s\n', 'variables'],
      ['import variables_extra as v\n', null],
      ['# import variables as v\n', null],
    ];
    for (const [head, want] of cases) expect(variablesAlias(head), head).toBe(want);
  });
});

describe('memberTarget', () => {
  const cases: Array<[string, string, ReturnType<typeof memberTarget>]> = [
    ['Fun.get("Entry1").ge', '', { target: { widget: 'Entry1' }, prefix: 'ge' }],
    ['    e.', 'e = Fun.get("Entry1")\n', { target: { widget: 'Entry1' }, prefix: '' }],
    // The last assignment decides: a variable reassigned to a number has no widget members.
    ['    e.', 'e = Fun.get("Entry1")\ne = 5\n', null],
    ['x = random.ra', '', { target: { module: 'random' }, prefix: 'ra' }],
    // A local that shadows a module name is not the module.
    ['    random.', 'random = []\n', null],
    ['Fun.', '', null],
    ['self.', '', null],
    ['obj.attr.', '', null],
  ];
  it.each(cases)('%j', (before, above, want) => {
    expect(memberTarget(before, () => above + before)).toEqual(want);
  });

  it('lists a runtime object\'s members from the runtime index and a widget class\'s own methods before the common ones', () => {
    const runtime = [
      { name: 'Timer.start', params: 'interval=None' },
      { name: 'Timer.running', params: null },
      { name: 'Database.query', params: 'sql, params=()' },
    ];
    expect(widgetMembers('Timer', runtime).map((m) => m.name)).toEqual(['start', 'running']);
    const entry = widgetMembers('Entry', runtime).map((m) => m.name);
    expect(entry.slice(0, 2)).toEqual(['get', 'delete']);
    expect(entry).toContain('configure');
    expect(widgetMembers('NoSuchType', runtime)).toEqual([]);
  });
});

describe('SQL columns', () => {
  it('finds the database call and the table a column belongs to', () => {
    expect(sqlCallAt('rows = db.query("select na')).toEqual({ widget: null, variable: 'db', sql: 'select na' });
    expect(sqlCallAt('Fun.get("DB1").execute("update goods set ')).toMatchObject({ widget: 'DB1', sql: 'update goods set ' });
    expect(sqlCallAt('db.query("x", (1,)) + y')).toBeNull();
    const cases: Array<[string, ReturnType<typeof sqlTable>]> = [
      ['select * from goods where pr', { table: 'goods', prefix: 'pr' }],
      ['select * from goods g join "orders" o on o.', { table: 'orders', prefix: '' }],
      ['insert into 商品 (', { table: '商品', prefix: '' }],
      // The table's own name is being typed: no columns yet.
      ['select * from goo', null],
      ['select 1', null],
    ];
    for (const [sql, want] of cases) expect(sqlTable(sql), sql).toEqual(want);
  });

  it('reads a table\'s columns once in ten seconds and forgets a failure after that', async () => {
    let clock = 0;
    const reads: string[] = [];
    const cache = new ColumnCache(async (w, table) => {
      reads.push(`${w}.${table}`);
      if (table === 'bad') throw new Error('no such table');
      return ['id', 'name'];
    }, () => clock);
    expect(await cache.columns('DB1', 'goods')).toEqual(['id', 'name']);
    clock = 9_999;
    await cache.columns('DB1', 'goods');
    expect(await cache.columns('DB1', 'bad')).toEqual([]);
    expect(reads).toEqual(['DB1.goods', 'DB1.bad']);
    clock = 10_000;
    await cache.columns('DB1', 'goods');
    expect(reads).toEqual(['DB1.goods', 'DB1.bad', 'DB1.goods']);
  });
});
