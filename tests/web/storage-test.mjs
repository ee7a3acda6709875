// The web build's storage in a real browser: two tabs of the game (the second says the game is open
// elsewhere and never saves over the first), a browser without IndexedDB or with one that cannot be
// opened (the game plays and says "Progress cannot be saved" on its menu), and malformed stored
// records (kept aside as "zqpp.bad" … before a new progress is written).
// Usage: node tests/web/storage-test.mjs [--site DIR] [--screenshots DIR]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveSite } from '../../scripts/serve-web.mjs';
import { sleep, waitFor, launchBrowser, check, fromTheBrowserItself } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
let site = path.join(here, '..', '..', 'build-web', 'site');
let shots = fs.mkdtempSync(path.join(os.tmpdir(), 'breakbank-storage-'));
const args = process.argv.slice(2);
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--site') site = args[++i];
  else if (args[i] === '--screenshots') shots = args[++i];
  else throw new Error(`unknown option ${args[i]}`);
}
fs.mkdirSync(shots, { recursive: true });
const phone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const kElsewhere = 'Game open elsewhere: progress not saved';
const kNotKept = 'Progress cannot be saved';


const server = await serveSite(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchBrowser();
const log = [];
const problems = [];

// A tab of the game in `context` with its console kept (each line prefixed with the tab's name).
async function openTab(context, name, { beforeLoad } = {}) {
  const page = await context.newPage();
  page.setDefaultTimeout(120000);
  const lines = [];
  let tab = null;
  page.on('console', (message) => {
    if (tab && tab.away) return; // a page of the site that is not the game
    const line = `[${name} ${message.type()}] ${message.text()}`;
    lines.push(message.text());
    log.push(line);
    // The planted page's 404 is not the game's either, however late its message comes.
    const planted = (message.location()?.url ?? '').endsWith('/no-game-here');
    if (message.type() === 'error' && !fromTheBrowserItself(message) && !planted) problems.push(line);
  });
  page.on('pageerror', (error) => problems.push(`[${name} page error] ${error.message}`));
  await page.emulate({ viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile' });
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  tab = {
    page,
    away: false,
    logged: (text) => lines.some((line) => line.includes(text)),
    state: () => page.evaluate(() => (window.breakbank ? window.breakbank.state() : {})),
    // The page's hooks are there once its script has run.
    stored: () => page.evaluate(() => (window.breakbank ? window.breakbank.storedProgress() : null)),
    storedFile: (file) => page.evaluate((f) => (window.breakbank ? window.breakbank.storedFile(f) : null), file),
    async menu() {
      return waitFor(`${name}: the menu with its level prepared`, async () => {
        const s = await tab.state();
        return s.state === 'Menu' && s.bankScreen && s;
      });
    },
  };
  return tab;
}

// What the page counts as "on screen" in the page's CSS pixels, from the game's screen pixels.
async function tap(tab, [x, y]) {
  const s = await tab.state();
  const rect = await tab.page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const [w, h] = s.screenSize;
  await tab.page.touchscreen.tap(rect.left + (x * rect.width) / w, rect.top + ((h - y) * rect.height) / h);
}

let failed = false;
try {
  // Two tabs. A plays (the bot) and saves its wins; B opens while A is open: it says so, plays, wins
  // and saves nothing. Switching between them makes A's pause save its own progress only: the
  // stored wins never go down. With A closed, B reloaded owns the storage again.
  {
    const context = await browser.createBrowserContext();
    const a = await openTab(context, 'A');
    await a.page.goto(`${url}?seed=3&autoplay`);
    const first = await waitFor('A: a win stored', async () => {
      const p = await a.stored();
      return p && p.Level >= 1 && p;
    }, 240000);
    check((await a.state()).saveWarning === '', 'A saves');

    const b = await openTab(context, 'B');
    await b.page.goto(`${url}?seed=5&autoplay&autoplay-levels=1`);
    await b.page.bringToFront();
    await waitFor('A hidden', () => a.page.evaluate(() => document.visibilityState === 'hidden'));
    const atB = await waitFor('B running', async () => {
      const s = await b.state();
      return s.state && s;
    });
    check(atB.saveWarning === kElsewhere, `B says the game is open elsewhere (${atB.saveWarning})`);
    check(b.logged('the game is open in another tab; playing on from its progress without saving'),
      'B says so in its log');
    check(atB.level >= first.Level, `B plays on from A's stored wins (${atB.level} >= ${first.Level})`);
    // A's pause on being hidden stores A's progress.
    const beforeB = await waitFor("A's pause stored", async () => {
      const [p, s] = [await b.stored(), await a.state()];
      return p && p.Level === s.level && p;
    });
    await waitFor('B: its win, then its end', async () => b.logged('The game has ended'), 240000);
    // The bot numbers levels from 1, as the screens do: the won level's number is the counter after it.
    check(b.logged(`autoplay: level ${atB.level + 1} `) && b.logged(' GameOverWin '), 'B won its level');
    const afterB = await b.stored();
    check(afterB.Level === beforeB.Level && afterB.coins === beforeB.coins,
      `B saved nothing over A's progress (${JSON.stringify(afterB)})`);

    // The switch that used to make the hidden tab's stale progress overwrite the other's.
    await a.page.bringToFront();
    await waitFor('A shown', () => a.page.evaluate(() => document.visibilityState === 'visible'));
    await sleep(2000);
    await b.page.bringToFront();
    await waitFor('A hidden again', () => a.page.evaluate(() => document.visibilityState === 'hidden'));
    const aLevel = (await a.state()).level;
    const afterSwitch = await waitFor("A's pause stored", async () => {
      const p = await b.stored();
      return p && p.Level === aLevel && p;
    });
    check(afterSwitch.Level >= afterB.Level, `no fewer won levels after the switch (${afterSwitch.Level})`);
    await b.page.screenshot({ path: path.join(shots, 'second-tab.png') });

    await a.page.close({ runBeforeUnload: false });
    const closed = await waitFor("A's quit stored", async () => {
      const p = await b.stored();
      return p && p.Level >= afterSwitch.Level && p;
    });
    await b.page.reload();
    const owned = await b.menu();
    check(owned.saveWarning === '', `B owns the storage once A is closed (${owned.saveWarning})`);
    check(owned.level === closed.Level, `B plays on from A's wins (${owned.level} of ${closed.Level})`);
    await context.close();
  }

  // No IndexedDB at all, and one that cannot be opened: the page plays, the menu says the progress
  // cannot be saved, and a reload is where a new player starts.
  const noStorage = [
    ['no IndexedDB', () => { Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }); }],
    ['IndexedDB that cannot be opened', () => {
      IDBFactory.prototype.open = function () { throw new DOMException('refused for the test', 'UnknownError'); };
    }],
  ];
  for (const [label, beforeLoad] of noStorage) {
    const context = await browser.createBrowserContext();
    const tab = await openTab(context, label, { beforeLoad });
    await tab.page.goto(`${url}?seed=3`);
    const menu = await tab.menu();
    check(menu.saveWarning === kNotKept, `${label}: the menu says "${kNotKept}" (${menu.saveWarning})`);
    check(!tab.logged('The game stopped'), `${label}: the page did not stop`);
    await tab.page.screenshot({ path: path.join(shots, `${label.replace(/ /g, '-')}.png`) });
    await tap(tab, menu.bankScreen);
    await waitFor(`${label}: the level started by a tap`, async () => (await tab.state()).state === 'Gameplay', 20000);
    await tab.page.reload();
    const again = await tab.menu();
    check(again.level === 0 && again.saveWarning === kNotKept, `${label}: a new progress after a reload`);
    await context.close();
  }

  // Malformed records where the save is stored, and a whole record holding a save that is not
  // JSON (the game's parser throws, the game catches it): each is kept aside under the next free
  // bad name (one is taken already in the null case), and a new progress is written.
  const record = btoa(JSON.stringify({ Level: 4, coins: 77 }));
  const cutShort = btoa('{"Level": 4, "coins":');
  const storeSays = (keptAs) => `The stored record of /data/zqpp is malformed; kept as /data/${keptAs}`;
  const malformed = [
    ['no time stamp', { mode: 33206, contents: record }, record, 'zqpp.bad', false, storeSays('zqpp.bad')],
    ['no mode', { timestamp: 'date', contents: record }, record, 'zqpp.bad', false, storeSays('zqpp.bad')],
    ['null', null, 'null', 'zqpp.bad.2', true, storeSays('zqpp.bad.2')],
    ['a save cut short', { timestamp: 'date', mode: 33206, contents: cutShort }, cutShort, 'zqpp.bad', false,
      'PlayerProgressHelper: /data/zqpp cannot be decoded; kept as /data/zqpp.bad'],
  ];
  for (const [label, bad, kept, keptAs, badTaken, said] of malformed) {
    const context = await browser.createBrowserContext();
    const tab = await openTab(context, label);
    // A page of the same address that is not the game plants the records in the storage's own form.
    tab.away = true;
    await tab.page.goto(`${url}no-game-here`);
    await tab.page.evaluate(
      (bad, badTaken) =>
        new Promise((resolve, reject) => {
          const open = indexedDB.open('/data', 21);
          open.onupgradeneeded = () => {
            open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
          };
          open.onerror = () => reject(open.error);
          open.onsuccess = () => {
            const bytes = (text) => new TextEncoder().encode(text);
            const transaction = open.result.transaction('FILE_DATA', 'readwrite');
            const store = transaction.objectStore('FILE_DATA');
            let value = bad;
            if (bad) {
              value = { ...bad, contents: bytes(bad.contents) };
              if (bad.timestamp) value.timestamp = new Date();
            }
            store.put(value, '/data/zqpp');
            if (badTaken) store.put({ timestamp: new Date(), mode: 33206, contents: bytes('older') }, '/data/zqpp.bad');
            transaction.oncomplete = () => {
              open.result.close();
              resolve();
            };
            transaction.onerror = () => reject(transaction.error);
          };
        }),
      bad,
      badTaken,
    );
    tab.away = false;
    await tab.page.goto(`${url}?seed=3`);
    const menu = await tab.menu();
    check(menu.saveWarning === '' && menu.level === 0, `${label}: a new progress that is saved`);
    check(tab.logged(said), `${label}: said so`);
    check((await tab.storedFile(keptAs)) === kept, `${label}: kept as ${keptAs}`);
    if (badTaken) check((await tab.storedFile('zqpp.bad')) === 'older', `${label}: the earlier bad file stays`);
    const saved = await waitFor(`${label}: the new progress stored`, () => tab.stored());
    check(saved.Level === 0, `${label}: the stored progress is the new one`);
    await context.close();
  }

  check(problems.length === 0, `errors in the pages:\n${problems.join('\n')}`);
  console.log(`Storage test passed (screenshots in ${shots})`);
} catch (error) {
  failed = true;
  console.error(`Storage test failed: ${error.stack}`);
  console.error('Page log:\n' + log.slice(-80).join('\n'));
} finally {
  await browser.close();
  server.close();
}
process.exit(failed ? 1 : 0);
