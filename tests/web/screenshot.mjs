// Takes the README's picture of the page: headless Chromium, mode 4, a
// moment into scene SCENE.   node screenshot.mjs OUT.png [SCENE] [SECONDS]
import { openBrowser } from './browser.mjs';

const [out, scene = '5', seconds = '4'] = process.argv.slice(2);
const chromium = await openBrowser();
const page = await chromium.browser.newPage({ viewport: { width: 1200, height: 800 } });
await page.goto(chromium.url);
await page.waitForFunction(() => window.vornState === 'ready');
await page.click('#stage');
await page.waitForFunction(() => window.vornRetrace >= 0);
for (let i = 0; i < 4; ++i) await page.keyboard.press('ArrowDown');
await page.keyboard.press('Enter');
await page.waitForFunction((s) => window.vornScene >= s, Number(scene), { timeout: 0, polling: 100 });
await page.waitForTimeout(Number(seconds) * 1000);
await page.screenshot({ path: out });
await chromium.close();
