import { describe, expect, it } from 'vitest';
import { BARS_PER_LINE, degreeFrequency, envelope, noteAt, parseNotation, SONG_MELODY } from './song';

describe('numbered notation', () => {
  // Holds lengthen the note before them, bars and lines are counted from "|", and an unknown
  // token or a leading hold is refused rather than played as silence.
  it('reads degrees, holds, bars and lines', () => {
    const notes = parseNotation(['1 - 3 5 | 6 - - - |', '7 2 - 4 |'], 1);
    expect(notes.map((n) => [n.degree, n.start, n.beats, n.line])).toEqual([
      [1, 0, 2, 0], [3, 2, 1, 0], [5, 3, 1, 0], [6, 4, 4, 1], [7, 8, 1, 2], [2, 9, 2, 2], [4, 11, 1, 2],
    ]);
    expect(() => parseNotation(['- 1'])).toThrow('hold');
    expect(() => parseNotation(['1 8'])).toThrow('"8"');
  });

  // The song itself: every bar holds four beats and every lyric line four bars.
  it('gives the song four full lines of 4/4', () => {
    const notes = parseNotation(SONG_MELODY);
    const beats = notes.reduce((sum, n) => sum + n.beats, 0);
    expect(beats).toBe(SONG_MELODY.length * BARS_PER_LINE * 4);
    for (const n of notes) expect(n.line).toBe(Math.floor(n.start / (BARS_PER_LINE * 4)));
    for (const line of SONG_MELODY) expect(line.split('|').filter((b) => b.trim()).every((b) => b.trim().split(/\s+/).length === 4)).toBe(true);
  });
});

describe('playing', () => {
  it('tunes the degrees of C major from middle C', () => {
    const table: Array<[number, number]> = [[1, 261.63], [3, 329.63], [5, 392.0], [6, 440.0], [7, 493.88]];
    for (const [degree, hz] of table) expect(degreeFrequency(degree)).toBeCloseTo(hz, 1);
  });

  it('finds the sounding note by beat, before, inside a hold and after the end', () => {
    const notes = parseNotation(['1 - 3 5 |']);
    expect([-0.5, 0, 1.9, 2, 3.99, 4].map((b) => noteAt(notes, b))).toEqual([-1, 0, 0, 1, 2, 3]);
  });

  // An exponential ramp to zero is not allowed by the audio API, and the points must rise in time.
  it('shapes each note: attack, fall, decay by 97 %', () => {
    for (const seconds of [0.2, 0.56, 2.2]) {
      const points = envelope(seconds);
      expect(points.map((p) => p.level)).toEqual([0, 1, 0.6, 0.0015]);
      expect(points[1].at).toBeCloseTo(0.014);
      expect(points[3].at).toBeCloseTo(seconds * 0.97);
      for (let i = 1; i < points.length; i += 1) expect(points[i].at).toBeGreaterThan(points[i - 1].at);
    }
  });
});
