// Line icons drawn as SVG (no icon font: the machines may have no emoji glyphs).
const PATHS: Record<string, string> = {
  terminal: 'M4 6l5 5-5 5M11 17h8',
  blank: 'M4 4h16v16H4z',
  login: 'M12 3a4 4 0 1 1 0 8a4 4 0 0 1 0-8M4 21c0-4 4-7 8-7s8 3 8 7',
  calc: 'M5 3h14v18H5zM8 7h8M8 11h2M12 11h0M14 11h2M8 15h2M14 15h2M8 18h8',
  sdi: 'M3 5h18v14H3zM3 9h18',
  mdi: 'M3 5h18v14H3zM3 9h18M9 9v10',
  school: 'M2 9l10-5 10 5-10 5zM6 11v5c3 2 9 2 12 0v-5',
  agent: 'M12 3v3M5 8h14v10H5zM9 12h0M15 12h0M9 15h6',
  server: 'M12 3a9 9 0 1 1 0 18a9 9 0 0 1 0-18M3 12h18M12 3c3 3 3 15 0 18M12 3c-3 3-3 15 0 18',
  film: 'M4 5h16v14H4zM4 9h16M8 5l-2 4M13 5l-2 4M18 5l-2 4',
  doctor: 'M12 4v16M4 12h16',
  folder: 'M3 6h7l2 2h9v11H3z',
  plus: 'M12 5v14M5 12h14',
  warn: 'M12 3l10 18H2zM12 10v5M12 18h0',
  project: 'M4 4h16v16H4zM4 8h16M8 12h8M8 16h5',
  file: 'M6 3h8l4 4v14H6zM14 3v4h4',
  code: 'M6 3h8l4 4v14H6zM14 3v4h4M10 12l-2 2 2 2M14 12l2 2-2 2',
  database: 'M5 6c0-3 14-3 14 0v12c0 3-14 3-14 0zM5 6c0 3 14 3 14 0M5 12c0 3 14 3 14 0',
  image: 'M4 5h16v14H4zM4 16l5-5 4 4 3-3 4 4M15 9h0',
  lock: 'M6 11h12v9H6zM8 11V8a4 4 0 0 1 8 0v3',
  home: 'M3 11l9-7 9 7M5 10v10h14V10M10 20v-6h4v6',
  layers: 'M12 3l9 5-9 5-9-5zM3 13l9 5 9-5',
};

export function Icon({ name, size = 24 }: { name: string; size?: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="1.7"
      stroke-linecap="round" stroke-linejoin="round" aria-hidden="true" class="icon">
      <path d={PATHS[name] ?? PATHS.blank} />
    </svg>
  );
}
