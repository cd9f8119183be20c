// The Kelo song: a melody in numbered notation (1–7 are the degrees of C major, "-" holds the
// note before it one beat longer, "|" ends a bar), one lyric line per four bars, and the timing
// and tone shape the guide plays it with.

export interface SongNote {
  degree: number;
  /** Start and length in beats from the start of the song. */
  start: number;
  beats: number;
  /** The lyric line this note belongs to (four bars a line). */
  line: number;
}

export const SONG_KEY = '1 = C';
export const SONG_METER = '4/4';
export const SONG_BPM = 108;
export const BARS_PER_LINE = 4;

/** The melody, one string per lyric line. */
export const SONG_MELODY = [
  '1 3 5 5 | 6 5 3 - | 4 3 2 3 | 1 - - - |',
  '3 5 6 5 | 4 3 2 - | 3 4 5 3 | 2 - - - |',
  '5 5 6 5 | 3 4 5 - | 6 5 4 3 | 2 3 4 - |',
  '5 3 4 2 | 3 1 2 - | 3 2 3 5 | 1 - - - |',
];

const SCALE = [0, 2, 4, 5, 7, 9, 11];

/** Reads numbered notation into notes; throws on a token it does not know or a hold with no note. */
export function parseNotation(lines: string[], barsPerLine = BARS_PER_LINE): SongNote[] {
  const notes: SongNote[] = [];
  let beat = 0;
  let bar = 0;
  for (const text of lines) {
    for (const token of text.trim().split(/\s+/).filter(Boolean)) {
      if (token === '|') {
        bar += 1;
      } else if (token === '-') {
        const last = notes[notes.length - 1];
        if (!last) throw new Error('a hold before any note');
        last.beats += 1;
        beat += 1;
      } else if (/^[1-7]$/.test(token)) {
        notes.push({ degree: Number(token), start: beat, beats: 1, line: Math.floor(bar / barsPerLine) });
        beat += 1;
      } else {
        throw new Error(`unknown notation "${token}"`);
      }
    }
  }
  return notes;
}

/** The pitch of a degree of C major starting at middle C, in hertz. */
export function degreeFrequency(degree: number): number {
  const midi = 60 + SCALE[degree - 1];
  return 440 * 2 ** ((midi - 69) / 12);
}

export function beatSeconds(bpm = SONG_BPM): number {
  return 60 / bpm;
}

/** Index of the note sounding at `beat` (-1 before the start, notes.length after the end). */
export function noteAt(notes: SongNote[], beat: number): number {
  if (beat < 0) return -1;
  for (let i = 0; i < notes.length; i += 1) {
    if (beat < notes[i].start + notes[i].beats) return i;
  }
  return notes.length;
}

export const MASTER_GAIN = 0.16;
const ATTACK = 0.014;
const SUSTAIN = 0.6;
const FLOOR = 0.0015;

/** The level of one note over time: up in 14 ms, down to 0.6, then dying away by 97 % of it. */
export function envelope(seconds: number): Array<{ at: number; level: number; curve: 'set' | 'linear' | 'exp' }> {
  const fall = Math.min(ATTACK + 0.06, seconds * 0.3);
  return [
    { at: 0, level: 0, curve: 'set' },
    { at: ATTACK, level: 1, curve: 'linear' },
    { at: Math.max(fall, ATTACK + 0.001), level: SUSTAIN, curve: 'linear' },
    { at: seconds * 0.97, level: FLOOR, curve: 'exp' },
  ];
}
