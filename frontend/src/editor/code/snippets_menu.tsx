// The code view's snippets menu: the bundled snippets by group, then "my functions" (pieces of
// code the user saved from the editor into the project's .kelo/functions.json), which can be
// inserted, removed, or added from the current selection. Placing the text is the editor's.
import { useEffect, useRef, useState } from 'preact/hooks';
import snippets from '../../../../data/editor/snippets.json';
import { myFunctions, type MyFunction } from '../../api/files';
import { getLang, t } from '../../i18n';
import { ask } from '../../ui/modal';
import { toast } from '../../ui/toast';

interface Group {
  id: string;
  zh: string;
  en: string;
  items: Array<{ zh: string; en: string; code: string }>;
}

const GROUPS = (snippets as { groups: Group[] }).groups;

export interface SnippetsMenuProps {
  dir: string;
  /** The selected text of the editor ('' when nothing is selected). */
  selection: () => string;
  onInsert: (code: string) => void;
}

export function SnippetsMenu({ dir, selection, onInsert }: SnippetsMenuProps) {
  const [open, setOpen] = useState(false);
  const [mine, setMine] = useState<MyFunction[] | null>(null);
  const [error, setError] = useState('');
  const root = useRef<HTMLDivElement>(null);
  const en = getLang() === 'en';

  useEffect(() => {
    if (!open) return;
    let live = true;
    myFunctions(dir, 'list')
      .then((list) => live && (setMine(list), setError('')))
      .catch((err) => live && setError((err as Error).message));
    const away = (e: MouseEvent) => {
      if (root.current && !root.current.contains(e.target as Node)) setOpen(false);
    };
    const esc = (e: KeyboardEvent) => e.key === 'Escape' && setOpen(false);
    document.addEventListener('mousedown', away);
    document.addEventListener('keydown', esc);
    return () => {
      live = false;
      document.removeEventListener('mousedown', away);
      document.removeEventListener('keydown', esc);
    };
  }, [open, dir]);

  const insert = (code: string) => {
    setOpen(false);
    onInsert(code);
  };

  const save = async () => {
    const code = selection();
    setOpen(false);
    if (code.trim() === '') return void toast('info', t('code.snip.selectFirst'));
    const name = await ask({ title: t('code.snip.saveTitle'), input: { label: t('code.snip.saveAsk') }, name: 'my-function' });
    if (typeof name !== 'string' || name.trim() === '') return;
    try {
      setMine(await myFunctions(dir, 'save', name, code));
      toast('ok', t('code.snip.saved', name.trim()));
    } catch (err) {
      toast('err', (err as Error).message);
    }
  };

  const remove = async (name: string) => {
    try {
      setMine(await myFunctions(dir, 'remove', name));
    } catch (err) {
      toast('err', (err as Error).message);
    }
  };

  return (
    <div class="snippets" ref={root}>
      <button type="button" class={open ? 'code-tool active' : 'code-tool'} data-action="code.snippets" aria-haspopup="menu"
        aria-expanded={open} onClick={() => setOpen(!open)}>
        {t('code.snip.button')}
      </button>
      {open && (
        <div class="snippets-menu" role="menu" data-snippets-menu>
          {GROUPS.map((g) => (
            <section key={g.id}>
              <div class="menu-head">{en ? g.en : g.zh}</div>
              {g.items.map((item, i) => (
                <button type="button" role="menuitem" class="snippet" data-snippet={`${g.id}/${i}`} title={item.code}
                  onClick={() => insert(item.code)}>
                  {en ? item.en : item.zh}
                </button>
              ))}
            </section>
          ))}
          <section>
            <div class="menu-head">{t('code.snip.mine')}</div>
            {error && <p class="form-error" data-message="err">{error}</p>}
            {mine?.length === 0 && <p class="muted">{t('code.snip.mineEmpty')}</p>}
            {mine?.map((f) => (
              <div class="snippet-row">
                <button type="button" role="menuitem" class="snippet" data-my-function={f.name} title={f.code} onClick={() => insert(f.code)}>
                  {f.name}
                </button>
                <button type="button" class="snippet-remove" data-action="myfn.remove" aria-label={t('code.snip.remove', f.name)}
                  title={t('code.snip.remove', f.name)} onClick={() => void remove(f.name)}>
                  ×
                </button>
              </div>
            ))}
            <button type="button" role="menuitem" class="snippet" data-action="myfn.save" onClick={() => void save()}>
              {t('code.snip.save')}
            </button>
          </section>
        </div>
      )}
    </div>
  );
}
