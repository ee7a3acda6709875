// What a resting level costs in the page, by hand (speed is measured here, never asserted in tests):
// headless Chromium at a phone's viewport (390x844, at pixel ratios 3 and 1), WebGL 2 on the CPU
// (SwiftShader), level 3 from a stored progress, its bank broken by a finger and its coins left to
// come to rest; then, for --rest seconds with nothing touched: the CPU time of every process of
// the browser (/proc/<pid>/stat; the GL work runs in the GPU process), Chromium's own counters of
// the page's main thread (Performance.getMetrics), the animation frames run (the game's frame
// counter, one an animation frame) and those that drew (window.breakbank.drawnFrames(), where the
// site has it). Each run has a fresh browser of its own. With several sites the runs are
// interleaved, round by round, and each figure is the median of the rounds.
// Usage: node bench/web/page-idle.mjs [--site [LABEL=]DIR]... [--rounds N] [--rest S] [--ratio R]...
//        [--shots DIR]   (after scripts/build-web.sh --browser; the default site is build-web/site;
//        the last site is compared with the first; --shots keeps a picture of each run's rest)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveSite } from '../../scripts/serve-web.mjs';
import { launchBrowser, sleep, waitFor } from '../../tests/web/harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const usage =
  'usage: node bench/web/page-idle.mjs [--site [LABEL=]DIR]... [--rounds N] [--rest S] [--ratio R]... [--shots DIR]';

const sites = [], ratios = [];
let rounds = 3, rest = 10, shots = null;
const args = process.argv.slice(2);
for (let i = 0; i < args.length; ++i) {
  const number = () => {
    const value = Number(args[++i]);
    if (!Number.isInteger(value) || value < 1) throw new Error(`${args[i - 1]} needs a whole number above 0`);
    return value;
  };
  if (args[i] === '--site' && i + 1 < args.length) {
    const given = args[++i];
    const named = /^([A-Za-z0-9_.-]+)=(.+)$/.exec(given);
    const dir = path.resolve(named ? named[2] : given);
    if (!fs.existsSync(path.join(dir, 'index.html'))) throw new Error(`no site in ${dir}`);
    sites.push({ label: named ? named[1] : dir, dir });
  } else if (args[i] === '--rounds') rounds = number();
  else if (args[i] === '--rest') rest = number();
  else if (args[i] === '--ratio') ratios.push(number());
  else if (args[i] === '--shots' && i + 1 < args.length) shots = path.resolve(args[++i]);
  else {
    console.error(usage);
    process.exit(64);
  }
}
if (!sites.length) sites.push({ label: 'build-web/site', dir: path.join(root, 'build-web', 'site') });
if (!ratios.length) ratios.push(3, 1);
if (shots) fs.mkdirSync(shots, { recursive: true });

// The progress of a player who has won levels 1 and 2, as the game writes it (base64 of its JSON):
// the menu then prepares level 3.
const progress = Buffer.from(
  JSON.stringify({
    Level: 2, globalLevelDoneCount: 2, tutorialDone: false, coins: 15, prizeProgress: 0.0030099,
    musicOn: true, sfxOn: true, hapticOn: true, appQuitTime: 1065577186.1722444, finishedTutorials: 0,
  }),
).toString('base64');

const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim());

// The CPU time (user and system, seconds) of a process and all its descendants, by Chromium's
// process type (browser, renderer, gpu-process, utility, zygote...).
function treeCpu(rootPid) {
  const procs = new Map(); // pid -> { ppid, seconds }
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      // The fields after the command's name, which is in parentheses and may hold anything.
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const seconds = (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;
      procs.set(Number(name), { ppid: Number(fields[1]), seconds });
    } catch {
      // Gone meanwhile.
    }
  }
  const byType = {};
  const inTree = new Set([rootPid]);
  for (let grown = true; grown; ) {
    grown = false;
    for (const [pid, p] of procs)
      if (!inTree.has(pid) && inTree.has(p.ppid)) {
        inTree.add(pid);
        grown = true;
      }
  }
  for (const pid of inTree) {
    if (!procs.has(pid)) continue;
    let type = 'browser';
    try {
      const found = /--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').replaceAll('\0', ' '));
      if (found) type = found[1];
    } catch {
      continue;
    }
    byType[type] = (byType[type] ?? 0) + procs.get(pid).seconds;
  }
  return byType;
}

const metricNames = ['TaskDuration', 'ScriptDuration', 'LayoutDuration', 'RecalcStyleDuration'];

async function measure(site, ratio, round) {
  const server = await serveSite(site.dir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(error.message));
    await page.emulate({
      viewport: { width: 390, height: 844, deviceScaleFactor: ratio, isMobile: true, hasTouch: true },
      userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile',
    });
    // A page of the same address that is not the game stores the progress in the storage's own form
    // (the IndexedDB the page reads its data folder from).
    await page.goto(`${url}no-game-here`);
    await page.evaluate(
      (progress) =>
        new Promise((resolve, reject) => {
          const open = indexedDB.open('/data', 21);
          open.onupgradeneeded = () => {
            open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
          };
          open.onerror = () => reject(open.error);
          open.onsuccess = () => {
            const transaction = open.result.transaction('FILE_DATA', 'readwrite');
            transaction.objectStore('FILE_DATA').put(
              { timestamp: new Date(), mode: 33206, contents: new TextEncoder().encode(progress) }, '/data/zqpp');
            transaction.oncomplete = () => {
              open.result.close();
              resolve();
            };
            transaction.onerror = () => reject(transaction.error);
          };
        }),
      progress,
    );
    await page.goto(`${url}?seed=3`);
    const state = () => page.evaluate(() => (window.breakbank ? window.breakbank.state() : {}));
    const drawn = () =>
      page.evaluate(() => (window.breakbank && window.breakbank.drawnFrames ? window.breakbank.drawnFrames() : null));
    async function tap([x, y]) {
      const s = await state();
      const r = await page.evaluate(() => {
        const box = document.getElementById('canvas').getBoundingClientRect();
        return { left: box.left, top: box.top, width: box.width, height: box.height };
      });
      const [w, h] = s.screenSize;
      await page.touchscreen.tap(r.left + (x * r.width) / w, r.top + ((h - y) * r.height) / h);
    }
    const menu = await waitFor('the menu with level 3 prepared', async () => {
      const s = await state();
      return s.state === 'Menu' && s.level === 2 && s.bankScreen && s;
    });
    await tap(menu.bankScreen);
    await waitFor('the tap that starts the level', async () => (await state()).screens?.includes('Gameplay'), 30000);
    await tap((await state()).bankScreen);
    await waitFor('the tap that breaks the bank', async () => !(await state()).bankWhole, 30000);
    // At rest: no coin on the table has moved for 2 s.
    let before = null, still = 0;
    await waitFor('the coins at rest', async () => {
      const now = JSON.stringify((await state()).coins.filter((c) => c.where === 'field').map((c) => c.world));
      still = now === before ? still + 1 : 0;
      before = now;
      return still >= 20;
    });
    await sleep(2000);

    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const metrics = async () =>
      Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const pid = browser.process().pid;
    const m0 = await metrics(), cpu0 = treeCpu(pid), frame0 = (await state()).frame, drawn0 = await drawn();
    const t0 = process.hrtime.bigint();
    await sleep(rest * 1000);
    const m1 = await metrics(), cpu1 = treeCpu(pid), frame1 = (await state()).frame, drawn1 = await drawn();
    const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
    const end = await state();
    if (shots) await page.screenshot({ path: path.join(shots, `${site.label}-x${ratio}-${round}.png`) });
    if (problems.length) throw new Error(`the page failed: ${problems.join('; ')}`);
    const cpu = {};
    for (const type of new Set([...Object.keys(cpu0), ...Object.keys(cpu1)]))
      cpu[type] = (cpu1[type] ?? 0) - (cpu0[type] ?? 0);
    return {
      seconds,
      state: end.state,
      cpu,
      cpuAll: Object.values(cpu).reduce((a, b) => a + b, 0),
      metrics: Object.fromEntries(metricNames.map((n) => [n, m1[n] - m0[n]])),
      frames: frame1 - frame0,
      drawn: drawn0 === null ? null : drawn1 - drawn0,
    };
  } finally {
    await browser.close();
    server.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const runs = new Map(); // `${label} x${ratio}` -> results
for (let round = 1; round <= rounds; ++round)
  for (const ratio of ratios)
    for (const site of sites) {
      const result = await measure(site, ratio, round);
      const key = `${site.label} x${ratio}`;
      if (!runs.has(key)) runs.set(key, []);
      runs.get(key).push(result);
      const types = Object.entries(result.cpu)
        .filter(([, s]) => s > 0)
        .map(([t, s]) => `${t} ${s.toFixed(2)}`)
        .join(', ');
      console.log(`round ${round} ${key}: CPU ${result.cpuAll.toFixed(2)} s (${types}), ` +
        `task ${result.metrics.TaskDuration.toFixed(3)} s, frames ${result.frames}, drawn ${result.drawn ?? '-'}` +
        ` in ${result.seconds.toFixed(1)} s (${result.state})`);
    }

const types = [...new Set([...runs.values()].flat().flatMap((r) => Object.keys(r.cpu)))].sort();
console.log(`\n${rest} s of rest on level 3, medians of ${rounds} rounds (seconds of CPU; frames in the ${rest} s)`);
const head = ['site', 'all CPU', ...types, ...metricNames.map((n) => n.replace('Duration', '')), 'frames', 'drawn'];
console.log(head.map((h, i) => (i ? h.padStart(12) : h.padEnd(28))).join(''));
for (const [key, results] of runs) {
  const cells = [
    median(results.map((r) => r.cpuAll)).toFixed(2),
    ...types.map((t) => median(results.map((r) => r.cpu[t] ?? 0)).toFixed(2)),
    ...metricNames.map((n) => median(results.map((r) => r.metrics[n])).toFixed(3)),
    String(median(results.map((r) => r.frames))),
    results[0].drawn === null ? '-' : String(median(results.map((r) => r.drawn))),
  ];
  console.log(key.padEnd(28) + cells.map((c) => c.padStart(12)).join(''));
}
if (sites.length > 1) {
  const first = sites[0].label, last = sites.at(-1).label;
  for (const ratio of ratios) {
    const cpu = (label) => median(runs.get(`${label} x${ratio}`).map((r) => r.cpuAll));
    const task = (label) => median(runs.get(`${label} x${ratio}`).map((r) => r.metrics.TaskDuration));
    console.log(`x${ratio}: ${last} / ${first}: all CPU ${(cpu(last) / cpu(first)).toFixed(3)}x, ` +
      `main thread's tasks ${(task(last) / task(first)).toFixed(3)}x (target: at most 0.1x)`);
  }
}
