// The "+" tab's name rules: the suggested "Form<N>" and the check against the forms there are
// (names compared ignoring case, as the file names they become).
export function defaultFormName(names: readonly string[]): string {
  const taken = new Set(names.map((n) => n.toLowerCase()));
  let n = names.length + 1;
  while (taken.has(`form${n}`)) n++;
  return `Form${n}`;
}

export function formNameTaken(name: string, names: readonly string[]): boolean {
  const k = name.trim().toLowerCase();
  return names.some((n) => n.toLowerCase() === k);
}
