// The guide's song page: the melody in numbered notation with its lyrics, played through the
// web view's audio output; the sounding note and its lyric line light up, and with "sing" on
// each line is spoken as it lights up. Leaving the page or closing the guide stops it.
import { useEffect, useRef, useState } from 'preact/hooks';
import { getLang, t } from '../i18n';
import {
  BARS_PER_LINE, beatSeconds, degreeFrequency, envelope, MASTER_GAIN, noteAt, parseNotation,
  SONG_KEY, SONG_MELODY, SONG_METER, type SongNote,
} from './song';

const NOTES = parseNotation(SONG_MELODY);
const LINES = SONG_MELODY.length;

function speechAvailable(): boolean {
  return typeof window !== 'undefined' && 'speechSynthesis' in window && typeof SpeechSynthesisUtterance !== 'undefined';
}

function speak(text: string): void {
  const u = new SpeechSynthesisUtterance(text);
  u.lang = getLang() === 'zh' ? 'zh-CN' : 'en-US';
  u.rate = 1.08;
  u.pitch = 1.06;
  window.speechSynthesis.speak(u);
}

/** Schedules every note on `ctx` from `start`; answers the master gain so that stopping can cut it. */
function schedule(ctx: AudioContext, notes: SongNote[], start: number): GainNode {
  const master = ctx.createGain();
  master.gain.value = MASTER_GAIN;
  master.connect(ctx.destination);
  const beat = beatSeconds();
  for (const n of notes) {
    const at = start + n.start * beat;
    const length = n.beats * beat;
    const osc = ctx.createOscillator();
    osc.type = 'triangle';
    osc.frequency.value = degreeFrequency(n.degree);
    const gain = ctx.createGain();
    for (const p of envelope(length)) {
      if (p.curve === 'set') gain.gain.setValueAtTime(p.level, at + p.at);
      else if (p.curve === 'linear') gain.gain.linearRampToValueAtTime(p.level, at + p.at);
      else gain.gain.exponentialRampToValueAtTime(p.level, at + p.at);
    }
    osc.connect(gain).connect(master);
    osc.start(at);
    osc.stop(at + length);
  }
  return master;
}

export function SongTab() {
  const [current, setCurrent] = useState(-1);
  const [playing, setPlaying] = useState(false);
  const [finished, setFinished] = useState(false);
  const [sing, setSing] = useState(speechAvailable());
  const stopRef = useRef<(() => void) | null>(null);
  const singRef = useRef(sing);
  singRef.current = sing;

  const stop = () => {
    stopRef.current?.();
    stopRef.current = null;
    setPlaying(false);
    setCurrent(-1);
  };
  useEffect(() => stop, []);

  const play = () => {
    if (stopRef.current) {
      stop();
      return;
    }
    setFinished(false);
    const ctx = new AudioContext();
    const start = ctx.currentTime + 0.08;
    const master = schedule(ctx, NOTES, start);
    let spokenLine = -1;
    const timer = window.setInterval(() => {
      const i = noteAt(NOTES, (ctx.currentTime - start) / beatSeconds());
      if (i >= NOTES.length) {
        stop();
        setFinished(true);
        return;
      }
      setCurrent(i);
      const line = i >= 0 ? NOTES[i].line : -1;
      if (line > spokenLine && singRef.current && speechAvailable()) {
        spokenLine = line;
        speak(t(`help.song.line${line + 1}`));
      }
    }, 30);
    stopRef.current = () => {
      window.clearInterval(timer);
      master.gain.cancelScheduledValues(ctx.currentTime);
      master.disconnect();
      void ctx.close().catch(() => {});
      if (speechAvailable()) window.speechSynthesis.cancel();
    };
    setPlaying(true);
  };

  const activeLine = current >= 0 ? NOTES[current].line : -1;
  return (
    <div class="song" data-region="song">
      <p class="muted">{t('help.song.intro')}</p>
      <div class="row">
        <span class="song-key">{SONG_KEY}</span>
        <span class="song-key">{SONG_METER}</span>
        <button type="button" class="primary" data-action="song.play" aria-pressed={playing} onClick={play}>
          {playing ? t('help.song.stop') : t('help.song.play')}
        </button>
        {speechAvailable() && (
          <label class="check">
            <input type="checkbox" checked={sing} data-field="song-sing" onChange={(e) => setSing((e.target as HTMLInputElement).checked)} />
            {t('help.song.sing')}
          </label>
        )}
      </div>
      <ol class="song-lines">
        {Array.from({ length: LINES }, (_, line) => (
          <li class={line === activeLine ? 'active' : ''} data-song-line={line}>
            <div class="song-notes">
              {NOTES.map((n, i) => (n.line !== line ? null : (
                <>
                  <span class={i === current ? 'song-note active' : 'song-note'} data-note={i}>
                    {n.degree}{' -'.repeat(n.beats - 1)}
                  </span>
                  {(n.start + n.beats) % 4 === 0 && (n.start + n.beats) % (4 * BARS_PER_LINE) !== 0 && <span class="song-bar">|</span>}
                </>
              )))}
              <span class="song-bar">‖</span>
            </div>
            <div class="song-lyric">{t(`help.song.line${line + 1}`)}</div>
          </li>
        ))}
      </ol>
      {finished && <p data-message="info">{t('help.song.again')}</p>}
    </div>
  );
}
