/** The application version; the host carries the same string. */
export const APP_VERSION = '2.0.11';
