// The one module through which the UI reaches the host. Each command family adds its wrappers
// in a file of its own and re-exports them here.
export { inHost, invokeCmd, listen, installTransport, detectTransport, transportKind } from './transport';
export type { Transport } from './transport';
export * from './settings';
export * from './window';
export * from './run_events';
export * from './runner';
export * from './python';
export * from './backups';
export * from './dbtool';
export * from './net';
export * from './files';
export * from './project';
export * from './store';
export * from './resources';
export * from './packaging';
export * from './panel';
export * from './code';
