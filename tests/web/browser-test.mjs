// The web build in a real browser: headless Chromium at a phone's viewport with touch plays level 1
// with touches, wins, keeps the progress in the page's storage through a hide and a reload, and
// logs no error on the way.
// Usage: node tests/web/browser-test.mjs [--site DIR] [--screenshots DIR]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { serveSite } from '../../scripts/serve-web.mjs';
import { sleep, waitFor, launchBrowser, check, fromTheBrowserItself } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
let site = path.join(here, '..', '..', 'build-web', 'site');
let shots = fs.mkdtempSync(path.join(os.tmpdir(), 'breakbank-browser-'));
const args = process.argv.slice(2);
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--site') site = args[++i];
  else if (args[i] === '--screenshots') shots = args[++i];
  else throw new Error(`unknown option ${args[i]}`);
}
fs.mkdirSync(shots, { recursive: true });
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };


// The RGBA pixels of a PNG as Chromium writes it (8 bits per channel, RGB or RGBA, no interlace).
function decodePng(buffer) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      check(body[8] === 8 && body[12] === 0, 'screenshot is an 8-bit non-interlaced PNG');
      channels = { 2: 3, 6: 4 }[body[9]];
      check(channels, `screenshot colour type ${body[9]}`);
    } else if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  const previous = Buffer.alloc(stride), line = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? line[x - channels] : 0, b = previous[x];
      const c = x >= channels ? previous[x - channels] : 0;
      let v = src[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = v & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 3; ++k) pixels[(y * width + x) * 4 + k] = line[x * channels + k];
      pixels[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    line.copy(previous);
  }
  return { width, height, pixels };
}

// Share of the pixels in the rows [top, bottom) (fractions of the height) that are clearly green,
// the colour of the win screen's Next button.
function greenShare(image, top, bottom) {
  let green = 0, all = 0;
  for (let y = Math.floor(image.height * top); y < Math.floor(image.height * bottom); ++y)
    for (let x = 0; x < image.width; ++x) {
      const i = (y * image.width + x) * 4;
      const [r, g, b] = [image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]];
      if (g > 120 && g > r + 40 && g > b + 40) ++green;
      ++all;
    }
  return green / all;
}

const server = await serveSite(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchBrowser();
const problems = [];
const log = [];
let failed = false;
try {
  const page = await browser.newPage();
  page.setDefaultTimeout(120000);
  page.on('console', (message) => {
    const line = `[${message.type()}] ${message.text()}`;
    log.push(line);
    if (message.type() === 'error' && !fromTheBrowserItself(message)) problems.push(line);
  });
  page.on('pageerror', (error) => problems.push(`[page error] ${error.message}`));
  page.on('requestfailed', (request) => problems.push(`[request failed] ${request.url()}`));
  await page.emulate({ viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile' });

  const state = () => page.evaluate(() => (window.breakbank ? window.breakbank.state() : {}));
  const logged = (text) => log.some((line) => line.includes(text));
  // Screen pixels of the game (from the bottom left) to the page's CSS pixels.
  async function toPage([x, y]) {
    const s = await state();
    const rect = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
    const [w, h] = s.screenSize;
    return [rect.left + (x * rect.width) / w, rect.top + ((h - y) * rect.height) / h];
  }

  await page.goto(`${url}?seed=3`);
  const menu = await waitFor('the menu with level 1 prepared', async () => {
    const s = await state();
    return s.state === 'Menu' && s.levelName === 'Level01' && s.bankScreen && s.trayScreen && s;
  });
  check(menu.screenSize[0] === phone.width * 3 && menu.screenSize[1] === phone.height * 3,
    `canvas of ${menu.screenSize} pixels fills the 390x844 viewport at pixel ratio 3`);
  const menuShot = decodePng(await page.screenshot({ path: path.join(shots, 'menu.png') }));
  // Once the menu is still, the page runs its animation frames without drawing them, but for one a
  // second: a page that draws them all never gets there.
  const frames = () => page.evaluate(() => [window.breakbank.state().frame, window.breakbank.drawnFrames()]);
  let stillness = '';
  await waitFor('animation frames undrawn on the still menu', async () => {
    const [ran0, drew0] = await frames();
    const from = Date.now();
    await sleep(2000);
    const [ran1, drew1] = await frames();
    const seconds = (Date.now() - from) / 1000;
    stillness = `${drew1 - drew0} of ${ran1 - ran0} frames drawn in ${seconds.toFixed(1)} s`;
    return drew1 - drew0 <= Math.ceil(seconds) + 1 && ran1 - ran0 > 2 * (drew1 - drew0);
  }, 30000).catch((error) => {
    throw new Error(`${error.message} (last: ${stillness})`);
  });

  // Taps shorter than a frame: the first starts the level, the next breaks the bank. Each must take.
  await page.touchscreen.tap(...(await toPage(menu.bankScreen)));
  await waitFor('the first tap to start the level', async () => (await state()).screens?.includes('Gameplay'), 20000);
  const playing = await state();
  await page.touchscreen.tap(...(await toPage(playing.bankScreen)));
  await waitFor('the tap on the bank to break it', async () => !(await state()).bankWhole, 20000);
  check(logged('GameManager state change from PreGameplay to Gameplay'), 'the level started');
  await waitFor('two coins on the table', async () => {
    const s = await state();
    return s.coins.filter((c) => c.where === 'field').length === 2;
  });
  // The coins come to rest before a finger picks them up.
  let before = null;
  await waitFor('the coins at rest', async () => {
    const now = (await state()).coins.filter((c) => c.where === 'field').map((c) => c.world);
    const still =
      before && now.length === before.length &&
      now.every((p, i) => p.every((v, k) => Math.abs(v - before[i][k]) < 0.01));
    before = now;
    if (!still) await sleep(300);
    return still;
  });

  // Drag each coin into the tray with a finger: each drag must take, and the second makes the pair merge.
  for (let dragged = 1; dragged <= 2; ++dragged) {
    const s = await state();
    const loose = s.coins.find((c) => c.where === 'field');
    // On a slow machine the first drag can sweep the other coin into the tray with it.
    if (!loose && dragged === 2) break;
    check(loose && s.state === 'Gameplay', `a loose coin to drag (drag ${dragged})`);
    const [fromX, fromY] = await toPage(loose.screen);
    const [toX, toY] = await toPage(s.trayScreen);
    await page.touchscreen.touchStart(fromX, fromY);
    const [heldRan0, heldDrew0] = await frames();
    for (let step = 1; step <= 12; ++step) {
      await sleep(40);
      await page.touchscreen.touchMove(fromX + ((toX - fromX) * step) / 12, fromY + ((toY - fromY) * step) / 12);
    }
    await sleep(200);
    // A finger on the glass draws every frame.
    const [heldRan1, heldDrew1] = await frames();
    check(heldRan1 > heldRan0 && heldDrew1 - heldDrew0 === heldRan1 - heldRan0,
      `drag ${dragged}: ${heldDrew1 - heldDrew0} of ${heldRan1 - heldRan0} frames drawn with the finger down`);
    await page.touchscreen.touchEnd();
    await waitFor(`drag ${dragged} to put its coin in the tray`, async () =>
      (await state()).coins.filter((c) => c.where === 'field').length <= 2 - dragged, 20000);
  }
  await waitFor('the win', async () => logged('GameManager state change from Gameplay to GameOverWin'), 240000);
  await waitFor('the win screen', async () => (await state()).screens?.includes('GameoverWin'));
  const won = await waitFor('the reward paid into the wallet', async () => {
    const s = await state();
    return s.wallet > 0 && s;
  });
  // The Next button is green (once the panel is in); nothing on the menu is.
  let winShot = null, winGreen = 0;
  await waitFor('the green Next button on the win screen', async () => {
    winShot = decodePng(await page.screenshot({ path: path.join(shots, 'win.png') }));
    winGreen = greenShare(winShot, 0.5, 0.85);
    if (winGreen <= 0.02) await sleep(500);
    return winGreen > 0.02;
  });
  check(winShot.width === phone.width * 3 && winShot.height === phone.height * 3, 'a full-resolution screenshot');
  const menuGreen = greenShare(menuShot, 0.5, 0.85);
  check(menuGreen < 0.002, `the menu shows no green (${(menuGreen * 100).toFixed(2)} % green)`);

  // The page hidden (another tab in front) is the app's pause: it saves, into IndexedDB.
  const savedLevel = () => page.evaluate(() => window.breakbank.storedProgress()).then((p) => p && p.Level);
  const other = await browser.newPage();
  await other.bringToFront();
  await waitFor('the page hidden', () => page.evaluate(() => document.visibilityState === 'hidden'));
  check(await waitFor('the pause to save level 2 into the page storage', async () => (await savedLevel()) === 1),
    'saved on pause');
  await page.bringToFront();
  await waitFor('the page shown again', () => page.evaluate(() => document.visibilityState === 'visible'));
  await other.close();
  const resumed = await state();
  check(resumed.screens.includes('GameoverWin') && resumed.level === 1, 'the game is where it was after being shown again');
  await waitFor('the game running frames again after the page is shown', async () =>
    (await state()).frame > resumed.frame + 10);

  // The progress is kept across a reload: the menu offers level 2.
  await page.reload();
  const second = await waitFor('the menu after the reload', async () => {
    const s = await state();
    return s.state === 'Menu' && s.bankScreen && s;
  });
  check(second.level === 1 && second.levelName === 'Level02', `level 2 on the menu after a reload (${second.levelName})`);
  check(second.wallet === won.wallet, `the wallet kept across the reload (${second.wallet})`);
  await page.screenshot({ path: path.join(shots, 'menu-after-reload.png') });

  check(problems.length === 0, `errors in the page:\n${problems.join('\n')}`);
  console.log(`Browser test passed (screenshots in ${shots})`);
} catch (error) {
  failed = true;
  console.error(`Browser test failed: ${error.stack}`);
  console.error('Page log:\n' + log.slice(-60).join('\n'));
} finally {
  await browser.close();
  server.close();
}
process.exit(failed ? 1 : 0);
