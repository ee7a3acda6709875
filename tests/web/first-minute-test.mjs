// The browser build's first minute in headless Chromium at a phone's viewport: the loading bar from
// the first paint on an emulated slow mobile connection, sound running from the first touch, a mouse
// let go beside the canvas, a page hidden and shown again coming back to the pause popup with the
// countdown stopped, the hint to turn a phone held sideways, and the browser's back leaving the page
// from the menu.
// Usage: node tests/web/first-minute-test.mjs [--site DIR] [--screenshots DIR] [--case WORDS]
// (--case: only the cases whose name holds WORDS)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { PredefinedNetworkConditions } from 'puppeteer-core';
import { serveSite } from '../../scripts/serve-web.mjs';
import { sleep, waitFor, launchBrowser, check, fromTheBrowserItself } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
let site = path.join(here, '..', '..', 'build-web', 'site');
let shots = fs.mkdtempSync(path.join(os.tmpdir(), 'breakbank-first-minute-'));
let only = '';
const args = process.argv.slice(2);
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--site') site = args[++i];
  else if (args[i] === '--screenshots') shots = args[++i];
  else if (args[i] === '--case') only = args[++i];
  else throw new Error(`unknown option ${args[i]}`);
}
fs.mkdirSync(shots, { recursive: true });
const userAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile';
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const sideways = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
// A desktop window, wider than the game's column: room beside the canvas for the mouse.
const desktop = { width: 1200, height: 800, deviceScaleFactor: 1 };


const server = await serveSite(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchBrowser();
const problems = [];
const log = [];
let failed = false;

// A page of its own browser context (no cache, no service worker, no storage from another case).
async function openPage(viewport, name) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.setDefaultTimeout(120000);
  page.on('console', (message) => {
    const line = `[${name}] [${message.type()}] ${message.text()}`;
    log.push(line);
    if (message.type() === 'error' && !fromTheBrowserItself(message)) problems.push(line);
  });
  page.on('pageerror', (error) => problems.push(`[${name}] [page error] ${error.message}`));
  await page.emulate({ viewport, userAgent });
  return page;
}
const state = (page) => page.evaluate(() => (window.breakbank ? window.breakbank.state() : {}));
// Screen pixels of the game (from the bottom left) to the page's CSS pixels.
async function toPage(page, [x, y]) {
  const s = await state(page);
  const rect = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const [w, h] = s.screenSize;
  return [rect.left + (x * rect.width) / w, rect.top + ((h - y) * rect.height) / h];
}
const atMenu = (page) =>
  waitFor('the menu with the level prepared', async () => {
    const s = await state(page);
    return s.state === 'Menu' && s.bankScreen && s.trayScreen && s;
  });
// Two animation frames: the game's frame after the events so far has run.
const nextFrame = (page) =>
  page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
const soundState = (page) =>
  page.evaluate(() => {
    const sdl = window.Module && window.Module.SDL2;
    return sdl && sdl.audioContext ? sdl.audioContext.state : 'none';
  });
async function coinsAtRest(page) {
  let before = null;
  await waitFor('the coins at rest', async () => {
    const now = (await state(page)).coins.filter((c) => c.where === 'field').map((c) => c.world);
    const still =
      before && now.length > 0 && now.length === before.length &&
      now.every((p, i) => p.every((v, k) => Math.abs(v - before[i][k]) < 0.01));
    before = now;
    if (!still) await sleep(300);
    return still;
  });
}

// The bar of bytes loaded, drawn with the first paint and growing until the menu, on Chromium's
// "Slow 4G" (1.6 Mbit/s, 560 ms round trips).
async function loadingBarOnASlowConnection() {
  const page = await openPage(phone, 'slow 4G');
  const conditions = PredefinedNetworkConditions['Slow 4G'];
  await page.emulateNetworkConditions(conditions);
  const started = Date.now();
  await page.goto(`${url}?seed=3`, { waitUntil: 'domcontentloaded' });
  const samples = [];
  let shot = false;
  await waitFor(
    'the menu over the slow connection',
    async () => {
      const sample = await page.evaluate(() => {
        const bar = document.getElementById('bar');
        const fill = document.getElementById('bar-fill');
        const note = document.getElementById('note');
        const box = bar ? bar.getBoundingClientRect() : null;
        const paint = performance.getEntriesByName('first-contentful-paint')[0];
        return {
          at: performance.now(),
          firstPaint: paint ? paint.startTime : null,
          pageArrived: performance.getEntriesByType('navigation')[0].responseEnd,
          drawn: !!box && box.width > 0 && box.height > 0 && getComputedStyle(note).display !== 'none',
          fraction: bar && fill ? fill.getBoundingClientRect().width / (bar.clientWidth - 6) : -1,
          menu: !!(window.breakbank && window.breakbank.state().state === 'Menu'),
        };
      });
      samples.push(sample);
      if (!shot && sample.fraction > 0.2) {
        shot = true;
        await page.screenshot({ path: path.join(shots, 'loading.png') });
      }
      return sample.menu;
    },
    240000,
  );
  const seconds = (Date.now() - started) / 1000;
  const first = samples[0];
  const paint = samples.find((s) => s.firstPaint !== null)?.firstPaint;
  console.log(`Slow 4G: first paint at ${Math.round(paint)} ms, the menu after ${seconds.toFixed(1)} s, ` +
    `${samples.length} looks at the bar`);
  // The emulation is in force when the site's bytes took at least as long as the preset's rate
  // allows (the download alone, whatever the site's size).
  const transferred = await page.evaluate(() =>
    performance.getEntriesByType('resource').reduce((sum, entry) => sum + entry.transferSize, 0));
  const fastest = transferred / conditions.download;
  check(seconds >= 0.9 * fastest,
    `the slow connection is in force (the menu after ${seconds.toFixed(1)} s, ${transferred} bytes need ${fastest.toFixed(1)} s)`);
  // Counted from the page's own arrival (one emulated round trip, about 600 ms, which no page can
  // shorten); on a loaded machine the paint itself can come a few hundred ms after that.
  check(paint !== undefined && paint - first.pageArrived < 1000,
    `the page's first paint within 1 s of its arrival (${paint} ms; the page arrived at ${Math.round(first.pageArrived)} ms)`);
  check(first.drawn, `the bar drawn from the first look at the page (${Math.round(first.at)} ms)`);
  const loading = samples.filter((s) => !s.menu);
  const fractions = loading.map((s) => s.fraction);
  for (let i = 1; i < fractions.length; ++i)
    check(fractions[i] >= fractions[i - 1] - 1e-6, `the bar never shrinks (${fractions[i - 1]} then ${fractions[i]})`);
  const steps = new Set(fractions.filter((f) => f > 0 && f < 0.999).map((f) => f.toFixed(3))).size;
  check(steps >= 5, `the bar grows in steps (${steps} distinct fills on the way)`);
  // Full within a pixel of the bar (the fill's width is laid out in whole device pixels).
  check(fractions[fractions.length - 1] > 0.98, `the bar is full before the menu (${fractions[fractions.length - 1]})`);
  await page.browserContext().close();
}

// The first touch on the bank breaks it with its sound: the page's sound runs by the next frame,
// with the finger still down.
async function soundFromTheFirstPress() {
  const page = await openPage(phone, 'sound');
  await page.goto(`${url}?seed=3`);
  const menu = await atMenu(page);
  check((await soundState(page)) !== 'running', 'no sound runs before the first touch');
  const [x, y] = await toPage(page, menu.bankScreen);
  await page.touchscreen.touchStart(x, y);
  await nextFrame(page);
  await nextFrame(page);
  const sound = await soundState(page);
  const pressed = await state(page);
  await page.touchscreen.touchEnd();
  check(!pressed.bankWhole, 'the press broke the bank');
  check(sound === 'running', `the sound runs by the frame after the press (${sound})`);
  await page.browserContext().close();
}

// A coin dragged with the mouse and let go beside the canvas falls; the next click picks again.
async function mouseLetGoBesideTheCanvas() {
  const page = await openPage(desktop, 'mouse');
  await page.goto(`${url}?seed=3`);
  const menu = await atMenu(page);
  const [bx, by] = await toPage(page, menu.bankScreen);
  await page.mouse.click(bx, by);
  await waitFor('the level in play with its coins', async () => {
    const s = await state(page);
    return s.state === 'Gameplay' && !s.bankWhole && s.coins.filter((c) => c.where === 'field').length >= 2;
  });
  await coinsAtRest(page);
  const canvas = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
  });
  check(canvas.left > 150, `room beside the canvas (${canvas.left} px)`);
  const coin = (await state(page)).coins.find((c) => c.where === 'field');
  const [cx, cy] = await toPage(page, coin.screen);
  await page.mouse.move(cx, cy);
  await page.mouse.down();
  await waitFor('the coin held', async () => (await state(page)).coins.some((c) => c.where === 'held'), 10000);
  const outside = [canvas.left - 100, cy];
  for (let step = 1; step <= 10; ++step) {
    await page.mouse.move(cx + ((outside[0] - cx) * step) / 10, cy);
    await sleep(30);
  }
  await page.mouse.up();
  await waitFor('the coin let go', async () => !(await state(page)).coins.some((c) => c.where === 'held'), 10000);
  await page.screenshot({ path: path.join(shots, 'mouse-let-go.png') });
  // The next click on a coin is a press, not the lift of the one before.
  await coinsAtRest(page);
  const next = (await state(page)).coins.find((c) => c.where === 'field');
  const [nx, ny] = await toPage(page, next.screen);
  await page.mouse.move(nx, ny);
  await page.mouse.down();
  await waitFor('the next click picks a coin', async () => (await state(page)).coins.some((c) => c.where === 'held'),
    10000);
  // A release the page never hears (another window took it): the next move, with the button up,
  // lets go.
  const client = await page.createCDPSession();
  await client.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: nx + 20, y: ny, button: 'none', buttons: 0 });
  await waitFor('the coin let go at the next move', async () =>
    !(await state(page)).coins.some((c) => c.where === 'held'), 10000);
  await page.mouse.up();
  await page.browserContext().close();
}

// A timed level (the sixth: its save written into a data folder of the page's memory before the game
// starts) hidden during play and shown again: the pause popup, the countdown standing.
async function hiddenAndShownDuringPlay() {
  const page = await openPage(phone, 'hidden');
  await page.evaluateOnNewDocument(() => {
    // The page sets Module, and the game's script sets it again to itself.
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get: () => module,
      set: (value) => {
        module = value;
        module.preRun = module.preRun || [];
        if (module.preRun.presetSave) return;
        module.preRun.presetSave = true;
        module.preRun.push(() => {
          FS.mkdir('/preset');
          FS.writeFile('/preset/zqpp', btoa('{"Level":5,"tutorialDone":true}'));
        });
      },
    });
  });
  await page.goto(`${url}?seed=3&data-dir=/preset`);
  const menu = await atMenu(page);
  check(menu.levelName === 'Level06' && typeof menu.timeLeft === 'number', `the timed level (${menu.levelName})`);
  const [x, y] = await toPage(page, menu.bankScreen);
  await page.touchscreen.tap(x, y);
  const playing = await waitFor('the countdown running', async () => {
    const s = await state(page);
    return s.state === 'Gameplay' && !s.bankWhole && s.timeLeft < menu.timeLeft - 0.5 && s;
  });
  const other = await page.browserContext().newPage();
  await other.bringToFront();
  await waitFor('the page hidden', () => page.evaluate(() => document.visibilityState === 'hidden'));
  await sleep(1000);
  await page.bringToFront();
  await waitFor('the page shown again', () => page.evaluate(() => document.visibilityState === 'visible'));
  await other.close();
  const back = await waitFor('the pause popup', async () => {
    const s = await state(page);
    return s.popups?.includes('Pause') && s;
  });
  check(back.state === 'Pause', `the game paused (${back.state})`);
  check(back.timeLeft <= playing.timeLeft, 'the countdown did not run on');
  // Ten frames and a second under the popup (the page draws on the CPU: frames may be slow).
  const shownAt = Date.now();
  const later = await waitFor('frames under the popup', async () => {
    const s = await state(page);
    return s.frame > back.frame + 10 && Date.now() > shownAt + 1000 && s;
  });
  check(later.timeLeft === back.timeLeft, `the countdown stands (${back.timeLeft} then ${later.timeLeft})`);
  await page.screenshot({ path: path.join(shots, 'shown-again.png') });
  // The back key is the popup's Resume: the countdown runs again.
  await page.keyboard.press('Escape');
  await waitFor('the countdown running again', async () => {
    const s = await state(page);
    return s.state === 'Gameplay' && s.timeLeft < later.timeLeft - 0.3;
  });
  await page.browserContext().close();
}

// A phone held sideways is asked to turn upright; upright, the game shows again.
async function turnYourPhone() {
  const page = await openPage(sideways, 'sideways');
  await page.goto(`${url}?seed=3`);
  await waitFor('the game running', async () => (await state(page)).state === 'Menu');
  const hint = () =>
    page.evaluate(() => {
      const turn = document.getElementById('turn');
      const box = turn.getBoundingClientRect();
      return { shown: getComputedStyle(turn).display !== 'none', width: box.width, height: box.height,
        text: turn.textContent.trim() };
    });
  const shown = await hint();
  check(shown.shown && shown.width === sideways.width && shown.height === sideways.height,
    `the hint covers the page (${JSON.stringify(shown)})`);
  check(/turn your phone/i.test(shown.text), `the hint says what to do (${shown.text})`);
  await page.screenshot({ path: path.join(shots, 'sideways.png') });
  await page.emulate({ viewport: phone, userAgent });
  await waitFor('the hint gone upright', async () => !(await hint()).shown, 10000);
  await nextFrame(page);
  await page.screenshot({ path: path.join(shots, 'upright.png') });
  await page.browserContext().close();
}

// The browser's back from the menu goes to the page before; during play it is the game's own.
async function backLeavesFromTheMenu() {
  const page = await openPage(phone, 'back');
  await page.goto('about:blank');
  await page.goto(`${url}?seed=3`);
  await atMenu(page);
  // A key arms the back (browsers skip history entries a page made before it was used).
  await page.keyboard.press('KeyA');
  await sleep(300);
  await page.goBack();
  await waitFor('the page before', async () => page.url() === 'about:blank', 20000);
  await page.browserContext().close();

  const playing = await openPage(phone, 'back in play');
  await playing.goto('about:blank');
  await playing.goto(`${url}?seed=3`);
  const menu = await atMenu(playing);
  const [x, y] = await toPage(playing, menu.bankScreen);
  await playing.touchscreen.tap(x, y);
  await waitFor('the level in play', async () => (await state(playing)).state === 'Gameplay');
  // The game's back acts only once the HUD is in (on a slow page, a few tries); each back the game
  // takes is an entry made again, so the page never runs out of them.
  await waitFor('the pause popup from the back', async () => {
    if ((await state(playing)).state === 'Pause') return true;
    check(playing.url() !== 'about:blank', 'the back during play stays on the game');
    await playing.goBack();
    await sleep(1500);
    return false;
  });
  check(playing.url() !== 'about:blank', 'the game stays');
  await playing.browserContext().close();
}

try {
  for (const [name, run] of [
    ['the loading bar on a slow connection', loadingBarOnASlowConnection],
    ['sound from the first press', soundFromTheFirstPress],
    ['the mouse let go beside the canvas', mouseLetGoBesideTheCanvas],
    ['hidden and shown during play', hiddenAndShownDuringPlay],
    ['turn your phone', turnYourPhone],
    ['back leaves from the menu', backLeavesFromTheMenu],
  ]) {
    if (!name.includes(only)) continue;
    const started = Date.now();
    await run();
    console.log(`ok: ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  }
  check(problems.length === 0, `errors in the page:\n${problems.join('\n')}`);
  console.log(`First-minute browser test passed (screenshots in ${shots})`);
} catch (error) {
  failed = true;
  console.error(`First-minute browser test failed: ${error.stack}`);
  if (problems.length) console.error('Errors in the page:\n' + problems.join('\n'));
  console.error('Page log:\n' + log.slice(-60).join('\n'));
} finally {
  await browser.close();
  server.close();
}
process.exit(failed ? 1 : 0);
