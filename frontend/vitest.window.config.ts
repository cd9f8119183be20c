// Window tests: the desktop build (WebKitGTK) on the X display of the run (xvfb-run), driven
// through the studio's test channel and xdotool.
import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['tests/window/**/*.test.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});
