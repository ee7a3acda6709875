// The browser build's figures, by hand (speed is measured here, never asserted in tests):
//   - the site's size, each file and in all, uncompressed and gzip -9;
//   - page load to the first drawn frame (the menu), in headless Chromium at a phone's viewport, on
//     loopback and under Chromium's "Slow 4G" emulation (1.6 Mbit/s, 560 ms round trips), each
//     load in a fresh browser profile (nothing cached; the server sends gzip, as static hosts do);
//   - the game's frame on a field of coins in a page (bench_field_frames as WebAssembly) next to
//     the same program built natively, the same field and the same frames.
// Usage: node bench/web/web-bench.mjs [--coins N] [--loads N] [--slow-loads N] [--rounds N] [--no-build]
// Needs the browser test's set-up (scripts/setup-web.sh --browser) and builds what it measures
// unless told not to.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { serveSite } from '../../scripts/serve-web.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const puppeteer = createRequire(path.join(root, 'tests', 'web', 'package.json'))('puppeteer-core');

let coins = 100, loads = 5, slowLoads = 3, rounds = 3, build = true;
const args = process.argv.slice(2);
for (let i = 0; i < args.length; ++i) {
  const number = () => {
    const value = Number(args[++i]);
    if (!Number.isInteger(value) || value < 1) throw new Error(`${args[i - 1]} needs a whole number above 0`);
    return value;
  };
  if (args[i] === '--coins') coins = number();
  else if (args[i] === '--loads') loads = number();
  else if (args[i] === '--slow-loads') slowLoads = number();
  else if (args[i] === '--rounds') rounds = number();
  else if (args[i] === '--no-build') build = false;
  else {
    console.error('usage: node bench/web/web-bench.mjs [--coins N] [--loads N] [--slow-loads N] [--rounds N] [--no-build]');
    process.exit(64);
  }
}

const site = path.join(root, 'build-web', 'site');
const fieldPage = path.join(root, 'build-web', 'game', 'bench-page');
const nativeField = path.join(root, 'build', 'bench', 'bench_field_frames');
if (build) {
  const run = (command, ...rest) => execFileSync(command, rest, { cwd: root, stdio: ['ignore', 'ignore', 'inherit'] });
  run('scripts/build-web.sh');
  run('cmake', '--build', 'build-web/game', '--target', 'bench_field_frames');
  run('cmake', '--build', '--preset', 'default', '--target', 'bench_field_frames');
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mb = (bytes) => (bytes / 1e6).toFixed(3);

// Size of the site.
let raw = 0, gzip = 0;
console.log('Site (build-web/site)       raw MB   gzip MB');
for (const name of fs.readdirSync(site).sort()) {
  const data = fs.readFileSync(path.join(site, name));
  const packed = zlib.gzipSync(data, { level: 9 }).length;
  raw += data.length;
  gzip += packed;
  console.log(`  ${name.padEnd(24)} ${mb(data.length).padStart(7)} ${mb(packed).padStart(9)}`);
}
console.log(`  ${'all'.padEnd(24)} ${mb(raw).padStart(7)} ${mb(gzip).padStart(9)}   (target: at most 0.9 MB gzip)`);

const launchArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'];
if (process.getuid && process.getuid() === 0) launchArgs.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: launchArgs,
  protocolTimeout: 600000,
});
try {
  // Page load to the first drawn frame (Module.firstFrameAt: milliseconds after navigation start).
  const siteServer = await serveSite(site);
  async function firstFrame(network) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.emulate({
      viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
      userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile',
    });
    if (network) await page.emulateNetworkConditions(network);
    await page.goto(`http://127.0.0.1:${siteServer.address().port}/?seed=3`);
    await page.waitForFunction(() => window.Module && Module.firstFrameAt, { timeout: 240000, polling: 50 });
    const ms = await page.evaluate(() => Module.firstFrameAt);
    await context.close();
    return ms;
  }
  const loadLines = [
    ['loopback', null, loads, 1],
    ['Slow 4G', puppeteer.PredefinedNetworkConditions['Slow 4G'], slowLoads, 8],
  ];
  console.log('');
  for (const [label, network, count, target] of loadLines) {
    const firstFrames = [];
    for (let i = 0; i < count; ++i) firstFrames.push(await firstFrame(network));
    const shown = firstFrames.map((ms) => (ms / 1000).toFixed(2)).join(' ');
    console.log(`First drawn frame, 390x844 at pixel ratio 3, ${label}: median ${(median(firstFrames) / 1000).toFixed(2)} s` +
      ` (each load: ${shown} s; target: at most ${target} s)`);
  }
  siteServer.close();

  // The coin field, native and in the page, alternately: the same program, the same field and the
  // same frames on both sides; the median of each side's runs (each run's figure is itself the
  // median of its rounds). The pile each side settled into is printed, to show it is the same one.
  const fieldServer = await serveSite(fieldPage);
  async function inPage() {
    const page = await browser.newPage();
    const line = new Promise((resolve, reject) => {
      page.on('console', (message) => {
        if (message.text().startsWith('{"coins"')) resolve(JSON.parse(message.text()));
      });
      page.on('pageerror', reject);
    });
    await page.goto(`http://127.0.0.1:${fieldServer.address().port}/?coins=${coins}&rounds=${rounds}`);
    const result = await line;
    await page.close();
    return result;
  }
  const native = () =>
    JSON.parse(execFileSync(nativeField, [String(coins), String(rounds)], { encoding: 'utf8' }).trim().split('\n').pop());
  const runs = { native: [], page: [] };
  for (let i = 0; i < 3; ++i) {
    runs.native.push(native());
    runs.page.push(await inPage());
  }
  fieldServer.close();
  const mid = (list, key) => median(list.map((r) => r[key]));
  console.log(`\nGame frame with ${coins} coins (median of 3 runs of ${rounds} rounds each)   native ms   page ms   page/native`);
  for (const [label, key] of [['spill, 3 s after the drop', 'spillFrameMs'], ['resting pile, 15 s after the drop', 'restingFrameMs']]) {
    const n = mid(runs.native, key), p = mid(runs.page, key);
    console.log(`  ${label.padEnd(44)} ${n.toFixed(4).padStart(9)} ${p.toFixed(4).padStart(9)} ${(p / n).toFixed(2).padStart(9)}x`);
  }
  const pile = (r) => `bodies ${r.bodies}, awake ${r.awake}, asleep after ${r.asleepSeconds} s, positions summed ${r.pile}`;
  console.log(`  native pile: ${pile(runs.native[0])}`);
  console.log(`  page pile:   ${pile(runs.page[0])}`);
  console.log('  (target: the page at most 2.5x the native frame)');
} finally {
  await browser.close();
}
