// The automatic project icon: a rounded square with a diagonal gradient whose hue comes from
// the project name, and the title's first character in white.

function escapeXml(text: string): string {
  return text.replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&apos;' })[c]!);
}

export function iconHue(name: string): number {
  let sum = 0;
  for (const ch of name) sum += ch.codePointAt(0)!;
  return sum % 360;
}

export function projectIconSvg(name: string, title: string): string {
  const h = iconHue(name);
  const first = [...(title || name)][0];
  const letter = escapeXml(first ? first.toUpperCase() : 'K');
  return [
    '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">',
    '<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">',
    `<stop offset="0" stop-color="hsl(${h}, 72%, 58%)"/>`,
    `<stop offset="1" stop-color="hsl(${(h + 40) % 360}, 68%, 46%)"/>`,
    '</linearGradient></defs>',
    '<rect width="128" height="128" rx="26" ry="26" fill="url(#g)"/>',
    `<text x="64" y="64" dy="0.35em" text-anchor="middle" font-family="sans-serif" font-size="62" font-weight="bold" fill="#fff">${letter}</text>`,
    '</svg>',
    '',
  ].join('\n');
}
