import { describe, expect, it } from 'vitest';
import { iconDisplaySize, imageCandidates, pictureSize } from './project_image';

describe('imageCandidates', () => {
  it.each([
    ['a bare name: the project folder, then Resources', 'new.png', ['/p/Demo/new.png', '/p/Demo/Resources/new.png']],
    ['a path under Resources is taken from the project folder only', 'Resources/icons/new.png', ['/p/Demo/Resources/icons/new.png']],
    ['backslashes and a leading ./ are the same file', '.\\icons\\new.png', ['/p/Demo/icons/new.png', '/p/Demo/Resources/icons/new.png']],
    ['surrounding blanks are ignored', '  new.png ', ['/p/Demo/new.png', '/p/Demo/Resources/new.png']],
    ['an absolute path leaves the project', '/etc/passwd', []],
    ['a drive path leaves the project', 'C:\\icons\\new.png', []],
    ['a parent step leaves the project', 'Resources/../../secret.png', []],
    ['nothing', '', []],
  ])('%s', (_what, name, expected) => {
    expect(imageCandidates('/p/Demo/', name)).toEqual(expected);
  });

  it('reads nothing without a project folder', () => {
    expect(imageCandidates('', 'new.png')).toEqual([]);
  });
});

describe('pictureSize', () => {
  const png = (w: number, h: number) => {
    const b = new Uint8Array(33);
    b.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
    new DataView(b.buffer).setUint32(16, w);
    new DataView(b.buffer).setUint32(20, h);
    return b;
  };
  const gif = (w: number, h: number) => new Uint8Array([...'GIF89a'].map((c) => c.charCodeAt(0)).concat([w & 255, w >> 8, h & 255, h >> 8, 0, 0, 0]));

  it('reads PNG and GIF sizes and refuses what the runtime cannot show', () => {
    expect(pictureSize(png(300, 20))).toEqual({ width: 300, height: 20, mime: 'image/png' });
    expect(pictureSize(gif(258, 16))).toEqual({ width: 258, height: 16, mime: 'image/gif' });
    expect(pictureSize(new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 0, 0, 0, 0, 0, 0, 0, 0]))).toBeNull(); // JPEG
    expect(pictureSize(png(1, 1).subarray(0, 20))).toBeNull(); // cut short
  });
});

describe('iconDisplaySize', () => {
  it.each([
    // [picture w, h, icon size, shown w, h]
    [64, 64, 16, 16, 16],
    [40, 40, 16, 20, 20], // factor 2: reduced by whole steps only
    [20, 20, 16, 20, 20], // factor 1: as it is
    [12, 12, 16, 12, 12], // smaller pictures are not enlarged
    [50, 25, 16, 17, 9], // factor 3, each side rounded up
    [64, 64, 4, 8, 8], // the icon size is at least 8
  ])('%i×%i at icon size %i → %i×%i', (w, h, size, ew, eh) => {
    expect(iconDisplaySize(w, h, size)).toEqual({ width: ew, height: eh });
  });
});
