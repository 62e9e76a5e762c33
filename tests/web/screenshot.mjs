// Takes the README's picture of the page: headless Chromium, mode 4, a
// moment into scene SCENE.   node screenshot.mjs OUT.png [SCENE] [SECONDS]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './server.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const [out, scene = '5', seconds = '4'] = process.argv.slice(2);
const server = await serve(process.env.VORN_WEB_BUILD || path.join(root, 'build-web'));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
});
const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
await page.goto(server.url);
await page.waitForFunction(() => window.vornState === 'ready');
await page.click('#stage');
await page.waitForFunction(() => window.vornRetrace >= 0);
for (let i = 0; i < 4; ++i) await page.keyboard.press('ArrowDown');
await page.keyboard.press('Enter');
await page.waitForFunction((s) => window.vornScene >= s, Number(scene), { timeout: 0, polling: 100 });
await page.waitForTimeout(Number(seconds) * 1000);
await page.screenshot({ path: out });
await browser.close();
server.close();
