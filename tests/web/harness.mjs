// What the browser tests share: waiting for states, failing with a reason, the headless Chromium
// they drive, and which console errors are not the site's.
import puppeteer from 'puppeteer-core';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function check(condition, what) {
  if (!condition) throw new Error(what);
}

// Polls `probe` until it returns something truthy; fails with `what` after `ms`. Generous: the page
// draws on the CPU and may share a loaded machine; a fault still ends in a timeout.
export async function waitFor(what, probe, ms = 120000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

// Headless Chromium with WebGL 2 on the CPU (SwiftShader) and no sound device; the benchmarks give
// a longer protocol timeout for their long evaluations.
export function launchBrowser({ protocolTimeout = 300000 } = {}) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'];
  // Chromium's sandbox refuses to start as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args,
    timeout: 120000,
    protocolTimeout,
  });
}

// A console message that no page of the site caused: the browser asks for /favicon.ico on its own
// for a page that names no icon; and on a loaded machine it sends a touch as one that cannot be
// cancelled when the page's main thread answered late, then reports the page's (always made)
// request to cancel it, which changes nothing for a page with `touch-action: none`.
export function fromTheBrowserItself(message) {
  return (
    (message.location()?.url ?? '').endsWith('/favicon.ico') ||
    /^Ignored attempt to cancel a touch\w+ event with cancelable=false/.test(message.text())
  );
}
