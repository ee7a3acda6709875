// A picture of the browser build in a phone-sized headless Chromium (390x844 CSS pixels at pixel
// ratio 2, touch), the bot playing from level 1, taken once it has `frames` frames behind it.
// Usage: node scripts/web-picture.mjs OUT.png [--frames N] [--seed N]   (after scripts/build-web.sh
// --browser)
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveSite } from './serve-web.mjs';
import { launchBrowser } from '../tests/web/harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

const args = process.argv.slice(2);
let out = null, frames = 240, seed = 4;
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--frames' && /^\d+$/.test(args[i + 1] ?? '')) frames = Number(args[++i]);
  else if (args[i] === '--seed' && /^\d+$/.test(args[i + 1] ?? '')) seed = Number(args[++i]);
  else if (!out && !args[i].startsWith('--')) out = args[i];
  else out = null, (i = args.length);
}
if (!out) {
  console.error('usage: node scripts/web-picture.mjs OUT.png [--frames N] [--seed N]');
  process.exit(64);
}

const server = await serveSite(path.join(root, 'build-web', 'site'));
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.emulate({
    viewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile',
  });
  await page.goto(`http://127.0.0.1:${server.address().port}/?seed=${seed}&autoplay&full-resolution`);
  const end = Date.now() + 300000;
  while (!((await page.evaluate(() => window.breakbank && window.breakbank.state().frame)) >= frames)) {
    if (Date.now() > end) throw new Error(`the game did not reach frame ${frames}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  await page.screenshot({ path: out });
  console.log(`${out}: frame ${(await page.evaluate(() => window.breakbank.state().frame))}`);
} finally {
  await browser.close();
  server.close();
}
