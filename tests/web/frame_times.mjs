// Measures the work per retrace of the first scenes in mode 4, in headless
// Chromium next to the native program (headless, as fast as it goes), and
// prints a table. Not a test: the numbers depend on the machine and its load.
//   node frame_times.mjs [LAST_SCENE]     (default 6)
import { spawn } from 'node:child_process';
import path from 'node:path';
import { nativeBuild, openBrowser } from './browser.mjs';

const lastScene = Number(process.argv[2] || 6);

// Native: the wall time between the scene starts that --trace prints.
function nativeTimes() {
  return new Promise((resolve) => {
    const vorn = spawn(path.join(nativeBuild, 'vorn'), ['--headless', '--mode', '4', '--trace'], { cwd: nativeBuild });
    const starts = [];
    let text = '';
    vorn.stderr.on('data', (chunk) => {
      const now = performance.now();
      const lines = (text + chunk).split('\n');
      text = lines.pop();
      for (const line of lines) {
        const m = /^scene (\d+) retrace (\d+)/.exec(line);
        if (!m) continue;
        starts.push({ scene: Number(m[1]), retrace: Number(m[2]), at: now });
        if (Number(m[1]) > lastScene) vorn.kill();
      }
    });
    vorn.on('close', () => {
      const times = {};
      for (let i = 0; i + 1 < starts.length; ++i)
        times[starts[i].scene] = (starts[i + 1].at - starts[i].at) / (starts[i + 1].retrace - starts[i].retrace);
      resolve(times);
    });
  });
}

async function browserTimes() {
  const chromium = await openBrowser();
  const page = await chromium.browser.newPage();
  await page.goto(chromium.url);
  await page.waitForFunction(() => window.vornState === 'ready');
  await page.click('#stage');
  await page.waitForFunction(() => window.vornRetrace >= 0);
  for (let i = 0; i < 4; ++i) await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.waitForFunction((last) => window.vornScene > last, lastScene, { timeout: 0, polling: 500 });
  const scenes = await page.evaluate(() => window.vornStats.scenes);
  await chromium.close();
  return scenes;
}

const scenes = await browserTimes();
const native = await nativeTimes();
console.log('scene  native ms/retrace  browser ms/retrace  browser retraces shown  skipped');
for (const s of scenes) {
  if (s.scene < 1 || s.scene > lastScene) continue;
  const browser = s.busyMs / s.retraces;
  console.log(`${String(s.scene).padStart(5)}  ${native[s.scene].toFixed(2).padStart(17)}  ${browser.toFixed(2).padStart(18)}` +
    `  ${String(s.retraces).padStart(22)}  ${String(s.skipped).padStart(7)}`);
}
