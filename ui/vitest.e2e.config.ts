import { defineConfig } from 'vitest/config';
import path from 'node:path';

// Browser tests live in ../tests/e2e; they drive Debian's Chromium against
// `vencora --servidor`, one fresh data folder per test.
const ui = import.meta.dirname;
export default defineConfig({
  root: path.resolve(ui, '..'),
  resolve: {
    alias: { 'playwright-core': path.join(ui, 'node_modules/playwright-core') },
  },
  test: {
    include: ['tests/e2e/**/*.test.ts'],
    testTimeout: 60000,
    hookTimeout: 60000,
    fileParallelism: false,
    // Polled assertions wait as long as a loaded machine may need; they end as soon as they hold.
    expect: { poll: { timeout: 15000, interval: 50 } },
    pool: 'forks',
  },
});
