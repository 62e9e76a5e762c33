// The web version in headless Chromium, checked against the native program:
// the page's retraces must be the pixels the headless host records for the
// same screens.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { PNG } from 'pngjs';
import { nativeBuild, openBrowser } from './browser.mjs';

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-web-test-'));

// Runs the native program headless and returns the recorded frames as RGBA
// (base64), by retrace number; 'last' is the screen the show ended on.
function recordNative(name, args, { cwd = scratch, status = 0 } = {}) {
  const dir = path.join(scratch, name);
  const run = spawnSync(path.join(nativeBuild, 'vorn'), ['--headless', '--record', dir, ...args], { cwd, stdio: 'ignore' });
  assert.equal(run.status, status, `native vorn ${args.join(' ')}`);
  const files = fs.readdirSync(dir).filter((f) => f.startsWith('frame-')).sort();
  const read = (f) => Buffer.from(PNG.sync.read(fs.readFileSync(path.join(dir, f))).data).toString('base64');
  return { at: (n) => read(`frame-${String(n).padStart(6, '0')}.png`), last: () => read(files[files.length - 1]) };
}

let chromium;

before(async () => {
  chromium = await openBrowser();
});

after(async () => {
  await chromium?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// A fresh page; `data` replaces the data file the server has (null: none).
async function openPage(data) {
  const page = await chromium.browser.newPage({ viewport: { width: 960, height: 760 } });
  const problems = [];
  page.on('console', (m) => m.type() === 'error' && problems.push(m.text()));
  page.on('pageerror', (e) => problems.push(String(e)));
  if (data !== undefined) {
    await page.route('**/VORN.EXE', (route) =>
      data === null ? route.fulfill({ status: 404, body: '' }) : route.fulfill({ status: 200, body: data }));
  }
  await page.goto(chromium.url);
  await page.waitForFunction(() => window.vornState === 'ready');
  assert.equal(await page.textContent('#prompt'), 'click or press a key to start');
  return { page, problems };
}

// Waits until the page's 640 x 400 retrace is exactly `rgba` (base64). The
// text screens blink, so a screen may take a moment to match.
async function waitForPicture(page, rgba, what, timeout = 20000) {
  await page.evaluate((b64) => {
    window.wanted = Uint8ClampedArray.from(atob(b64), (c) => c.charCodeAt(0));
  }, rgba);
  try {
    await page.waitForFunction(() => {
      const got = document.getElementById('frame').getContext('2d').getImageData(0, 0, 640, 400).data;
      return got.every((v, i) => v === window.wanted[i]);
    }, null, { timeout, polling: 50 });
  } catch (e) {
    await page.screenshot({ path: path.join(os.tmpdir(), `vorn-web-test-${what}.png`) });
    throw new Error(`${what} never appeared on the page (screenshot in ${os.tmpdir()})`);
  }
}

test('the page plays the show: menu, a mode chosen with Down and Enter, scene 2, Esc to the end screen', async () => {
  const native = recordNative('show', ['--keys', '5:down,10:enter', '--frames', '200']);
  const { page, problems } = await openPage();
  await page.click('#stage');

  await waitForPicture(page, native.at(0), 'menu');
  // The visible canvas is the retrace enlarged by whole pixels, in a 4:3 box.
  const shown = await page.evaluate(() => {
    const screen = document.getElementById('screen');
    const k = screen.width / 640;
    const big = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    const small = document.getElementById('frame').getContext('2d').getImageData(0, 0, 640, 400).data;
    let differ = 0;
    for (let y = 0; y < 400; ++y)
      for (let x = 0; x < 640; ++x)
        for (let c = 0; c < 3; ++c)
          if (big[((y * k + (k >> 1)) * screen.width + x * k + (k >> 1)) * 4 + c] !== small[(y * 640 + x) * 4 + c]) ++differ;
    const box = screen.getBoundingClientRect();
    return { k, heightRatio: screen.height / 400, differ, aspect: box.width / box.height, note: document.getElementById('note').textContent };
  });
  assert.ok(Number.isInteger(shown.k) && shown.k === shown.heightRatio, `scale ${shown.k}`);
  assert.equal(shown.differ, 0);
  assert.ok(Math.abs(shown.aspect - 4 / 3) < 0.01, `aspect ${shown.aspect}`);
  assert.equal(shown.note, '', 'the sound should be playing');

  await page.keyboard.press('ArrowDown');
  await waitForPicture(page, native.at(8), 'menu-second-line');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.vornScene >= 2, null, { timeout: 60000 });

  // For the log: how the page kept up (retraces are skipped when the
  // machine is too busy to give the show its 70 a second).
  const scenes = await page.evaluate(() => window.vornStats.scenes);
  for (const s of scenes)
    console.log(`scene ${s.scene}: ${s.retraces} retraces shown, ${s.skipped} skipped, ` +
      `${(s.busyMs / Math.max(1, s.retraces)).toFixed(2)} ms of work each, loudest sample ${s.peak}`);
  // The song reaches Web Audio (whose playing paces the show, so reaching
  // scene 2 shows that the worklet plays what it gets).
  assert.ok(scenes.find((s) => s.scene === 1).peak > 1000, 'the song should be playing in scene 1');

  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.vornState === 'ended', null, { timeout: 20000 });
  await waitForPicture(page, native.last(), 'end-screen');
  assert.deepEqual(problems, []);
  await page.close();
});

// The data file's faults give the show's own messages, as in the window.
const broken = [
  { name: 'missing', bytes: () => null, native: () => recordNative('missing', ['--data', path.join(scratch, 'none.exe'), '--keys', '5:enter'], { status: 1 }) },
  {
    name: 'damaged',
    bytes: () => fs.readFileSync(path.join(nativeBuild, 'VORN.EXE')).subarray(0, 100000),
    native(bytes) {
      // Found in the current directory, as on the page: the same name in the message.
      const dir = path.join(scratch, 'damaged-cwd');
      fs.mkdirSync(dir, { recursive: true });
      fs.writeFileSync(path.join(dir, 'VORN.EXE'), bytes);
      return recordNative('damaged', ['--keys', '5:enter'], { cwd: dir, status: 1 });
    },
  },
];

for (const c of broken) {
  test(`a ${c.name} data file: the show's message on the page`, async () => {
    const bytes = c.bytes();
    const native = c.native(bytes);
    const { page, problems } = await openPage(bytes);
    await page.keyboard.press('Enter');   // starts the page
    await waitForPicture(page, native.at(0), `${c.name}-menu`);
    await page.keyboard.press('Enter');   // answers the menu
    await page.waitForFunction(() => window.vornState === 'ended', null, { timeout: 20000 });
    await waitForPicture(page, native.last(), `${c.name}-message`);
    assert.match(await page.textContent('#note'), /stopped \(status 1\)/);
    // The browser reports the missing file itself; nothing else may go wrong.
    assert.deepEqual(problems.filter((p) => !(bytes === null && /404/.test(p))), []);
    await page.close();
  });
}
