import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';

// The page is served from memory by the host; relative asset paths keep it
// independent of the address it is served from.
export default defineConfig({
  base: './',
  publicDir: '../assets',
  plugins: [react(), tailwindcss()],
  build: {
    outDir: process.env.VENCORA_UI_OUT ?? 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 2000,
  },
  test: {
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx'],
  },
});
