// One seed, one game in every build: the page and the desktop build, given the same --seed, prepare
// the first level with the same random draws. Both report where the level's hidden coins were
// placed before any physics step (the state dump's hiddenCoins); the two lists must be equal to
// the last bit of every coordinate. After the bank breaks the two builds part ways on purpose: the
// page steps its frames by the browser's clock, the headless build by exactly 1/60 s.
// Usage: node tests/web/determinism-test.mjs [--site DIR] [--native PROGRAM]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveSite } from '../../scripts/serve-web.mjs';
import { waitFor, launchBrowser } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
let site = path.join(here, '..', '..', 'build-web', 'site');
let native = path.join(here, '..', '..', 'build', 'breakbank');
const args = process.argv.slice(2);
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--site') site = args[++i];
  else if (args[i] === '--native') native = args[++i];
  else throw new Error(`unknown option ${args[i]}`);
}
const seeds = [3, 4, 9, 1234];


// The desktop build's first level for a seed: half a second on the menu (the level is prepared
// 0.1 s after start) in a data folder of its own.
function nativeLevel(seed) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'breakbank-determinism-'));
  try {
    const dump = path.join(folder, 'dump.json');
    execFileSync(native, ['--headless', '--seed', String(seed), '--frames', '30', '--data-dir',
      path.join(folder, 'data'), '--dump-state', dump], { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
    return JSON.parse(fs.readFileSync(dump, 'utf8'));
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

const server = await serveSite(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchBrowser();
let failed = false;
try {
  for (const seed of seeds) {
    const expected = nativeLevel(seed);
    if (!expected.hiddenCoins?.length) throw new Error(`the desktop build prepared no coins for seed ${seed}`);
    // A context of its own: no progress kept from another seed's page.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(`${url}?seed=${seed}`);
    const got = await waitFor(`the first level prepared behind the menu (seed ${seed})`, async () => {
      const s = await page.evaluate(() => (window.breakbank ? window.breakbank.state() : {}));
      return s.state === 'Menu' && s.hiddenCoins?.length && s;
    });
    await context.close();
    const same = got.levelName === expected.levelName &&
      JSON.stringify(got.hiddenCoins) === JSON.stringify(expected.hiddenCoins);
    if (!same) {
      failed = true;
      console.error(`seed ${seed}: the page prepared ${got.levelName} with\n${JSON.stringify(got.hiddenCoins)}\n` +
        `the desktop build ${expected.levelName} with\n${JSON.stringify(expected.hiddenCoins)}`);
    } else {
      console.log(`seed ${seed}: ${expected.levelName}, ${expected.hiddenCoins.length} hidden coins placed alike`);
    }
  }
} catch (error) {
  failed = true;
  console.error(`Determinism test failed: ${error.stack}`);
} finally {
  await browser.close();
  server.close();
}
console.log(failed ? 'Determinism test failed' : 'Determinism test passed');
process.exit(failed ? 1 : 0);
