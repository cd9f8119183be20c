// Full-width punctuation typed through a Chinese input method: the table (shared data, which the
// core's check before a run reads too), loaded with the page so that typing converts at once.
import table from '../../../../data/editor/punctuation.json';

export const PUNCTUATION: Readonly<Record<string, string>> = table;
