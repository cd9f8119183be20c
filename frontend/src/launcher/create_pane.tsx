// The create pane: template cards (ranked by the need the user describes), a preview of the
// chosen template, the project title and location, and Create.
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { listDir, projectFileExists } from '../api/files';
import { createProject } from '../api/store';
import type { App } from '../app/app';
import { openEditor } from '../app/screens';
import { t, type Lang } from '../i18n';
import { toast } from '../ui/toast';
import { choosePath, PathField } from '../ui/path_field';
import { FormThumb } from './form_thumb';
import { Icon } from '../ui/icons';
import { defaultLocation, isPlaceholderName, nextProjectName, parentDir } from './naming';
import { RANK_DELAY_MS, rankTemplates, shortReason } from './ranking';
import { VISIBLE_TEMPLATES, type TemplateInfo } from './templates';


async function isProjectDir(dir: string): Promise<boolean> {
  if (!dir) return false;
  return projectFileExists(dir, 'project.kelo.json').catch(() => false);
}

/** The chosen folder, moved up while it is itself a project (at most 6 times). */
async function outsideProjects(dir: string): Promise<string> {
  let d = dir;
  for (let i = 0; i < 6 && d && (await isProjectDir(d)); i++) d = parentDir(d);
  return d;
}

export function CreatePane({ app, lang }: { app: App; lang: Lang }) {
  const [chosen, setChosen] = useState<TemplateInfo>(VISIBLE_TEMPLATES.find((x) => x.id === 'blank') ?? VISIBLE_TEMPLATES[0]);
  const [need, setNeed] = useState('');
  const [ranked, setRanked] = useState(() => rankTemplates(VISIBLE_TEMPLATES, ''));
  const [name, setName] = useState('Project1');
  const [location, setLocation] = useState(() => defaultLocation(app.settings.lastProjectDir, app.settings.recentProjects));
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const nameTouched = useRef(false);

  useEffect(() => {
    const timer = setTimeout(() => setRanked(rankTemplates(VISIBLE_TEMPLATES, need)), RANK_DELAY_MS);
    return () => clearTimeout(timer);
  }, [need]);

  // The suggested name follows the folder: Project<N> after the largest there.
  useEffect(() => {
    if (!location || (nameTouched.current && !isPlaceholderName(name))) return;
    let live = true;
    void listDir(location, '')
      // The name may have been typed while the folder was listed: only a placeholder is replaced.
      .then((entries) => live && setName((current) => (isPlaceholderName(current) ? nextProjectName(entries.map((e) => e.name)) : current)))
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [location]);

  const changeLocation = async (dir: string) => {
    const outside = await outsideProjects(dir);
    setLocation(outside);
    if (outside) app.persist({ ...app.settings, lastProjectDir: outside });
  };

  const create = async (template = chosen) => {
    if (busy) return;
    setError('');
    if (!name.trim()) return setError(t('create.needName'));
    if (!location.trim()) return setError(t('create.needPath'));
    if (await isProjectDir(location.trim())) return setError(t('create.pathIsProject'));
    setBusy(true);
    try {
      const state = await createProject(name.trim(), location.trim(), template.id, lang);
      app.persist({ ...app.settings, lastProjectDir: location.trim() });
      toast('ok', t('create.done'));
      await openEditor(app, state);
    } catch (err) {
      const msg = (err as Error).message;
      setError(msg === 'EXISTS' ? t('create.exists') : msg === 'BAD_NAME' ? t('create.badName') : msg);
    } finally {
      setBusy(false);
    }
  };

  const form = chosen.forms[0];
  const preview = useMemo(
    () =>
      form ? (
        <FormThumb form={form} width={300} height={200} />
      ) : (
        <div class="thumb-sketch" aria-hidden="true"><Icon name={chosen.icon} size={72} /></div>
      ),
    [chosen],
  );

  return (
    <div class="create-pane">
      <section class="create-main">
        <label class="field wide">
          <span>{t('create.needLabel')}</span>
          <input value={need} placeholder={t('create.needPlaceholder')} data-field="need"
            onInput={(e) => setNeed((e.target as HTMLInputElement).value)} />
        </label>
        {need.trim() && <div class="rank-note">{t('create.ranked')}</div>}
        <div class="template-grid" role="listbox" aria-label={t('create.templates')}>
          {ranked.map(({ template, reason }) => (
            <button
              type="button"
              role="option"
              aria-selected={template.id === chosen.id}
              class={template.id === chosen.id ? 'template-card active' : 'template-card'}
              data-template={template.id}
              title={reason || template.desc[lang]}
              onClick={() => setChosen(template)}
              onDblClick={() => {
                setChosen(template);
                void create(template);
              }}
            >
              <span class="template-icon"><Icon name={template.icon} size={28} /></span>
              <span class="template-name">{template.name[lang]}</span>
              {reason && <span class="template-reason">{shortReason(reason)}</span>}
            </button>
          ))}
        </div>
        <div class="create-fields">
          <label class="field">
            <span>{t('create.nameLabel')}</span>
            <input value={name} placeholder={t('create.namePlaceholder')} data-field="project-name"
              onInput={(e) => {
                nameTouched.current = true;
                setName((e.target as HTMLInputElement).value);
              }}
              onKeyDown={(e) => e.key === 'Enter' && !e.isComposing && void create()} />
          </label>
          <div class="field">
            <span>{t('create.pathLabel')}</span>
            <div class="row">
              <PathField value={location} field="project-location" placeholder={t('create.pathPlaceholder')}
                onInput={setLocation} onEnter={() => void changeLocation(location)} label={t('create.pathLabel')} />
              <button type="button" data-action="location.change"
                onClick={async () => {
                  const dir = await choosePath(t('create.pathTitle'), { start: location });
                  if (dir) await changeLocation(dir);
                }}>
                {t('create.pathChange')}
              </button>
            </div>
          </div>
          {error && <div class="form-error" data-message="err" role="alert">{error}</div>}
          <div class="row end">
            <button type="button" class="ghost" data-action="ai.generate" onClick={() => toast('info', t('common.notYet'))}>
              {t('create.aiGenerate')}
            </button>
            <button type="button" class="primary" data-action="create" disabled={!name.trim() || busy} onClick={() => void create()}>
              {busy ? t('create.creating') : t('create.create')}
            </button>
          </div>
        </div>
      </section>
      <aside class="create-side">
        <div class="preview-box">{preview}</div>
        <h3>{chosen.name[lang]}</h3>
        <p class="muted">{chosen.desc[lang]}</p>
        <ol class="steps">
          {['1', '2', '3', '4'].map((n) => (
            <li>
              <b>{n}. {t(`create.step${n}`)}</b>
              <span class="muted">{t(`create.step${n}Desc`)}</span>
            </li>
          ))}
        </ol>
      </aside>
    </div>
  );
}
