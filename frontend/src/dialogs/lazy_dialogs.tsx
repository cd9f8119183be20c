// The dialogs that are opened now and then (the help guide with the runtime reference, the
// diagnostics log, packaging) come in chunks of their own, loaded when first opened.
import { lazyPart } from '../ui/lazy';

export const HelpDialog = lazyPart(() => import('./help_dialog').then((m) => m.HelpDialog));
export const DiagnosticsDialog = lazyPart(() => import('./diagnostics_dialog').then((m) => m.DiagnosticsDialog));
export const PublishDialog = lazyPart(() => import('./publish_dialog').then((m) => m.PublishDialog));
