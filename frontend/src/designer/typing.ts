// What typing onto a widget stores: a one-line text takes line breaks as spaces.
export function typedText(value: string, kind: 'text' | 'area'): string {
  return kind === 'text' ? value.replace(/\r\n|\r|\n/g, ' ') : value;
}
