// The runtime's functions for the help guide, from the runtime's own index data.
export interface FunEntry {
  name: string;
  signature: string;
  text: string;
  example?: string;
}

export function funReference(): FunEntry[] {
  return [];
}
