// Output and exit of the tracked child process.
import { listen } from './transport';

export interface RunOutput {
  stream: 'stdout' | 'stderr';
  text: string;
}

export interface RunExit {
  code: number | null;
}

export function onRunOutput(handler: (payload: RunOutput) => void): () => void {
  return listen('run:output', (p) => handler(p as RunOutput));
}

export function onRunExit(handler: (payload: RunExit) => void): () => void {
  return listen('run:exit', (p) => handler(p as RunExit));
}
