// The page's frame rate as a player feels it, by hand (speed is measured here, never asserted in
// tests): headless Chromium at 390x844, pixel ratio 3, WebGL 2 on the CPU (SwiftShader), the bot
// playing from level 1 for a while, then, in the page loaded again at the level the bot reached, a
// finger breaks the bank and the page is left while the coins come to rest. Prints the page's
// animation frames a second (the game's frame counter, which advances once an animation frame) and
// the scene's resolution each second (its "Resolution:" log lines), with screenshots at moments of
// play and of rest.
// Usage: node bench/web/page-frame-rate.mjs [--site DIR] [--shots DIR] [--play S] [--rest S]
//        [--query Q]   (after scripts/build-web.sh --browser; Q is added to the page's query string)
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveSite } from '../../scripts/serve-web.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const puppeteer = createRequire(path.join(root, 'tests', 'web', 'package.json'))('puppeteer-core');

let site = path.join(root, 'build-web', 'site'), shots = path.join(root, 'build', 'page-frame-rate');
let play = 40, rest = 20, query = '';
const args = process.argv.slice(2);
for (let i = 0; i < args.length; ++i) {
  const seconds = () => {
    const value = Number(args[++i]);
    if (!Number.isInteger(value) || value < 1) throw new Error(`${args[i - 1]} needs a whole number above 0`);
    return value;
  };
  if (args[i] === '--site') site = args[++i];
  else if (args[i] === '--shots') shots = args[++i];
  else if (args[i] === '--play') play = seconds();
  else if (args[i] === '--rest') rest = seconds();
  else if (args[i] === '--query') query = args[++i];
  else {
    console.error('usage: node bench/web/page-frame-rate.mjs [--site DIR] [--shots DIR] [--play S] [--rest S] [--query Q]');
    process.exit(64);
  }
}
fs.mkdirSync(shots, { recursive: true });

const launchArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'];
if (process.getuid && process.getuid() === 0) launchArgs.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: launchArgs,
  protocolTimeout: 600000,
});
const server = await serveSite(site);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
try {
  const page = await browser.newPage();
  await page.emulate({
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile',
  });
  let started = 0, scale = '100 %';
  const changes = [];
  page.on('console', (message) => {
    const text = message.text();
    const found = /^Resolution: the scene at (\d+ %)/.exec(text);
    if (found) {
      scale = found[1];
      changes.push(`${((Date.now() - started) / 1000).toFixed(1)} s ${scale}`);
    }
  });
  // The bot plays from level 1; once it has played for `play` seconds the page is loaded again
  // without it (at the level it reached, from the saved progress), a finger starts the level and
  // breaks the bank, and the coins are left to come to rest.
  const base = `http://127.0.0.1:${server.address().port}/?seed=3${query ? `&${query}` : ''}`;
  const frame = () => page.evaluate(() => (window.breakbank ? window.breakbank.state().frame : 0));
  async function measure(label, seconds, shotAt) {
    const rates = [];
    let last = await frame(), lastAt = Date.now();
    for (let s = 1; s <= seconds; ++s) {
      await sleep(1000);
      const now = await frame(), at = Date.now();
      rates.push(((now - last) * 1000) / (at - lastAt));
      last = now;
      lastAt = at;
      console.log(`  ${label} ${String(s).padStart(3)} s  ${rates.at(-1).toFixed(1).padStart(5)} frames/s  scene ${scale}`);
      if (shotAt.includes(s)) await page.screenshot({ path: path.join(shots, `${label}-${s}s.png`) });
    }
    return rates;
  }
  started = Date.now();
  await page.goto(`${base}&autoplay`);
  await page.waitForFunction(() => window.breakbank && window.breakbank.state().frame > 0, { timeout: 120000 });
  const playing = await measure('play', play, [Math.round(play / 2), play]);
  await page.goto(base);
  const state = () => page.evaluate(() => (window.breakbank ? window.breakbank.state() : {}));
  // Screen pixels of the game (from the bottom left) to the page's CSS pixels.
  async function tap(at) {
    const [w, h] = (await state()).screenSize;
    const r = await page.evaluate(() => {
      const box = document.getElementById('canvas').getBoundingClientRect();
      return { left: box.left, top: box.top, width: box.width, height: box.height };
    });
    await page.touchscreen.tap(r.left + (at[0] * r.width) / w, r.top + ((h - at[1]) * r.height) / h);
  }
  const until = async (probe) => {
    for (const end = Date.now() + 120000; Date.now() < end; await sleep(100)) if (await probe(await state())) return;
    throw new Error('the page did not get there');
  };
  await until((s) => s.state === 'Menu' && s.bankScreen);
  await tap((await state()).bankScreen);
  await until((s) => s.screens?.includes('Gameplay'));
  await tap((await state()).bankScreen);
  await until((s) => !s.bankWhole);
  const resting = await measure('spill', rest, [2, rest]);
  console.log(`\nPlay: median ${median(playing).toFixed(1)} frames/s, mean ${(playing.reduce((a, b) => a + b, 0) / playing.length).toFixed(1)}`);
  console.log(`Spill and rest: median ${median(resting).toFixed(1)} frames/s; scene at ${scale} at the end`);
  console.log(`Resolution changes: ${changes.join(', ') || 'none'}`);
  console.log(`Screenshots in ${shots}`);
} finally {
  await browser.close();
  server.close();
}
