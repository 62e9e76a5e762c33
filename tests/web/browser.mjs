// What the browser scripts share: where the builds are, and headless Chromium
// (Debian's, or $CHROMIUM) with the web build served on 127.0.0.1.
//   VORN_BUILD      the native build (default build/): vorn, VORN.EXE
//   VORN_WEB_BUILD  the web build (default build-web/)
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './server.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const nativeBuild = process.env.VORN_BUILD || path.join(root, 'build');
export const webBuild = process.env.VORN_WEB_BUILD || path.join(root, 'build-web');

// Resolves to { browser, url, close() }.
export async function openBrowser() {
  const server = await serve(webBuild);
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],   // root has no sandbox
  });
  return {
    browser,
    url: server.url,
    close: async () => {
      await browser.close();
      server.close();
    },
  };
}
