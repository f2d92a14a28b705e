// The web build in Debian's Chromium: the page draws, the keys and a gamepad
// lead from the splash and the title into a run and the catch to the game-over
// screen, the keyboard plays a seeded run, the player's files live in page storage and come back after a
// reload, bad page storage and a page without WebGL2 are met with a clear
// message, and a seeded run played in the page ends exactly as the desktop's.
// Prints the page's figures, then "N passed, N failed" (exit status 1 on any
// failure).
//
//   node web-test.mjs --url http://127.0.0.1:PORT/ --page DIR [--desktop-probe LINE]
//                     [--chromium PATH] [--shots DIR] [--shard-service URL] [--hall-service URL]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { changedShare, decodePng, pictureFigures } from './png.mjs';

const opt = { chromium: process.env.CHROMIUM || 'chromium' };
for (let i = 2; i < process.argv.length; i += 2) opt[process.argv[i].replace(/^--/, '').replace(/-/g, '_')] = process.argv[i + 1];
if (!opt.url || !opt.page) {
  console.error('usage: node web-test.mjs --url URL --page DIR [--desktop-probe LINE] [--chromium PATH] [--shots DIR]');
  process.exit(2);
}
const base = opt.url.endsWith('/') ? opt.url : opt.url + '/';
const PROBE_SEED = 4242, PROBE_FRAMES = 3600;

// ------------------------------------------------------------------ browser

const flags = [
  '--use-angle=swiftshader', '--enable-unsafe-swiftshader',  // WebGL2 without a GPU
  '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-quic', '--disable-extensions',
  '--mute-audio', '--autoplay-policy=no-user-gesture-required',
];
if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');  // Chromium refuses root otherwise

const profiles = [];
/// A browser on its own fresh profile (its own page storage).
async function browser() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mk-web-test-'));
  profiles.push(dir);
  return puppeteer.launch({ executablePath: opt.chromium, headless: true, userDataDir: dir, args: flags,
                            protocolTimeout: 120000 });
}

/// Runs `fn` with a fresh browser, closed afterwards whatever happens.
async function inBrowser(fn) {
  const b = await browser();
  try {
    return await fn(b);
  } finally {
    await b.close();
  }
}

/// A page at 960 × 540 whose console lines and errors are kept.
async function openPage(b, { before } = {}) {
  const page = await b.newPage();
  await page.setViewport({ width: 960, height: 540 });
  await page.emulateTimezone('UTC');
  page.log = [];
  page.on('console', (m) => page.log.push(m.text()));
  page.on('pageerror', (e) => page.log.push('pageerror: ' + e.message));
  if (before) await page.evaluateOnNewDocument(before);
  return page;
}

async function frames(page, n, timeout = 30000) {
  await page.waitForFunction((k) => window.mkStats && window.mkStats.frames >= k, { timeout }, n);
}

/// `n` frames more than the page has drawn so far.
async function moreFrames(page, n, timeout = 30000) {
  const now = await page.evaluate(() => (window.mkStats ? window.mkStats.frames : 0));
  await frames(page, now + n, timeout);
}

async function picture(page, name) {
  const png = await page.screenshot({ type: 'png' });
  if (opt.shots) fs.writeFileSync(path.join(opt.shots, name + '.png'), png);
  return decodePng(Buffer.from(png));
}

function pageErrors(page) {
  return page.log.filter((l) => l.startsWith('pageerror') || /Aborted|RuntimeError/.test(l));
}

/// The stored files of the page's origin: { name: text } (run on a page of that origin).
function storedFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const req = indexedDB.open('mirkhaven', 1);
    req.onupgradeneeded = () => req.result.createObjectStore('files');
    req.onerror = () => reject(String(req.error));
    req.onsuccess = () => {
      const out = {}, tx = req.result.transaction(['files'], 'readonly');
      const cur = tx.objectStore('files').openCursor();
      cur.onsuccess = () => {
        const c = cur.result;
        if (!c) return;
        out[c.key] = c.value instanceof Uint8Array ? new TextDecoder().decode(c.value) : { kind: typeof c.value };
        c.continue();
      };
      tx.oncomplete = () => { req.result.close(); resolve(out); };
    };
  }));
}

/// Puts files into the page storage of the page's origin (values: text, or any value as is).
function storeFiles(page, files) {
  return page.evaluate((entries) => new Promise((resolve, reject) => {
    const req = indexedDB.open('mirkhaven', 1);
    req.onupgradeneeded = () => req.result.createObjectStore('files');
    req.onerror = () => reject(String(req.error));
    req.onsuccess = () => {
      const tx = req.result.transaction(['files'], 'readwrite');
      for (const [k, v] of Object.entries(entries)) tx.objectStore('files').put(typeof v === 'string' ? new TextEncoder().encode(v) : v, k);
      tx.oncomplete = () => { req.result.close(); resolve(); };
      tx.onerror = () => reject(String(tx.error));
    };
  }), files);
}

/// A page of the game's origin that is not the game (for reading and seeding its storage).
async function originPage(b) {
  const page = await openPage(b);
  await page.goto(base + 'no-such-page');
  return page;
}

// ------------------------------------------------------------------ checks

const results = [];
const figures = {};
async function check(name, fn) {
  // MK_WEB_ONLY=pattern runs only the checks whose name matches (while developing one).
  if (process.env.MK_WEB_ONLY && !new RegExp(process.env.MK_WEB_ONLY).test(name)) return;
  const t0 = Date.now();
  try {
    await fn();
    results.push(true);
    console.log(`ok - ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push(false);
    console.log(`FAIL - ${name}: ${e && e.message ? e.message : e}`);
  }
}
function expect(cond, what) {
  if (!cond) throw new Error(what);
}
function messageText(page) {
  return page.evaluate(() => {
    const m = document.getElementById('mk-message');
    return m && m.style.display !== 'none' ? m.textContent : '';
  });
}

await check('the page loads its data, draws the game and starts its sound at the first key press', () => inBrowser(async (b) => {
  const page = await openPage(b);
  await page.goto(base + 'index.html');
  await frames(page, 60);
  const stats = await page.evaluate(() => ({ first: window.mkStats.firstFrameMs,
    loading: document.getElementById('mk-loading').hidden,
    size: [document.getElementById('canvas').width, document.getElementById('canvas').height] }));
  figures.first_frame_ms = stats.first;
  expect(stats.loading, 'the loading panel is still shown');
  expect(stats.size[0] === 960 && stats.size[1] === 540, `canvas is ${stats.size}`);
  const pic = pictureFigures(await picture(page, 'page'));
  expect(pic.mean > 8 && pic.varied > 0.2, `the canvas looks blank (mean ${pic.mean.toFixed(1)}, varied ${pic.varied.toFixed(2)})`);
  // Sound waits for the player's first key press, then the mixer is pulled (the drone is heard).
  expect(await page.evaluate(() => window.mkAudio && window.mkAudio.ctx === null), 'sound started before any input');
  await page.keyboard.press('KeyM');
  await page.waitForFunction(() => window.mkAudio.ctx && window.mkAudio.ctx.state === 'running' && window.mkAudio.pulled > 22050 / 4 && window.mkAudio.peak > 0.01,
                             { timeout: 10000 });
  expect(pageErrors(page).length === 0, 'page errors: ' + pageErrors(page).join('; '));
}));

await check('a taller window shows the frame full width with bands, a wider one with bars', () => inBrowser(async (b) => {
  const page = await openPage(b);
  await page.setViewport({ width: 540, height: 960 });
  await page.goto(base + 'index.html');
  await frames(page, 10);
  const tall = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  expect(tall[0] === 540 && tall[1] === 960, `canvas is ${tall} in a 540 × 960 window`);
  await page.setViewport({ width: 1200, height: 400 });
  await frames(page, 20);
  const img = await picture(page, 'wide');
  // 400 px high → the 960 × 540 frame is 711 px wide, centred: bars of 244 px.
  const column = (x) => { let s = 0; for (let y = 0; y < img.height / 2; ++y) { const o = (y * img.width + x) * 4; s += img.data[o] + img.data[o + 1] + img.data[o + 2]; } return s / (img.height / 2); };
  expect(column(20) < 3 && column(1180) < 3, 'no dark bars at the sides of a wide window');
  expect(column(600) > 10, 'the middle of a wide window is dark');
}));

await check('a page without WebGL2 shows one clear message instead of a blank canvas', () => inBrowser(async (b) => {
  const page = await openPage(b, { before: () => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) { return kind === 'webgl2' ? null : get.call(this, kind, ...rest); };
  } });
  await page.goto(base + 'index.html');
  await page.waitForFunction(() => document.getElementById('mk-message').style.display === 'block', { timeout: 20000 });
  const state = await page.evaluate(() => ({ text: document.getElementById('mk-message').textContent,
    canvasHidden: document.getElementById('canvas').hidden, loadingHidden: document.getElementById('mk-loading').hidden }));
  expect(/WebGL 2/.test(state.text), 'message: ' + state.text);
  expect(state.canvasHidden && state.loadingHidden, 'the canvas or the loading panel is still shown');
  expect(pageErrors(page).length === 0, 'page errors: ' + pageErrors(page).join('; '));
}));

await check('a page without storage says so and still plays', () => inBrowser(async (b) => {
  const page = await openPage(b, { before: () => { Object.defineProperty(window, 'indexedDB', { value: undefined }); } });
  await page.goto(base + 'index.html');
  await frames(page, 30);
  const text = await messageText(page);
  expect(/keeps no storage/.test(text), 'message: ' + text);
  expect(pageErrors(page).length === 0, 'page errors: ' + pageErrors(page).join('; '));
}));

await check('a damaged save in page storage is kept aside, never lost; a full storage keeps the old set', () => inBrowser(async (b) => {
  const origin = await originPage(b);
  const damaged = '{"version": 2, "shards": 12';  // cut short
  await storeFiles(origin, { 'mirkhaven_save.json': damaged, 'odd-entry': 17 });
  // The first visit's storage refuses every write: the load still works.
  const page = await openPage(b, { before: () => {
    const put = IDBObjectStore.prototype.put;
    window.mkRefuse = true;
    IDBObjectStore.prototype.put = function (...a) {
      if (window.mkRefuse) throw new DOMException('the page storage is full', 'QuotaExceededError');
      return put.apply(this, a);
    };
  } });
  await page.goto(base + 'index.html');
  await frames(page, 30);
  await page.waitForFunction(() => /full or refused/.test(document.getElementById('mk-message').textContent), { timeout: 10000 });
  expect(page.log.some((l) => /kept aside|set aside|renamed/i.test(l) || /corrupt/.test(l)), 'no line says the save was kept aside:\n' + page.log.join('\n'));
  let stored = await storedFiles(origin);
  expect(stored['mirkhaven_save.json'] === damaged, 'the refused write changed page storage: ' + JSON.stringify(Object.keys(stored)));
  // Space again: the next try stores the set-aside copy; the unreadable entry is left alone.
  await page.evaluate(() => { window.mkRefuse = false; });
  await page.waitForFunction(() => /saved again/.test(document.getElementById('mk-message').textContent), { timeout: 15000 });
  stored = await storedFiles(origin);
  const aside = Object.keys(stored).filter((k) => k.startsWith('mirkhaven_save.json.corrupt-'));
  expect(aside.length === 1 && stored[aside[0]] === damaged, 'no set-aside copy holds the damaged text: ' + JSON.stringify(Object.keys(stored)));
  expect(stored['odd-entry'] && stored['odd-entry'].kind === 'number', 'the unreadable entry was not left as it was');
  expect(pageErrors(page).length === 0, 'page errors: ' + pageErrors(page).join('; '));
}));

function median(list) {
  const v = list.slice().sort((a, b) => a - b);
  return v.length ? v[v.length >> 1] : NaN;
}
function waitLine(page, pattern, timeout) {
  return page.waitForFunction((p) => (window.mkLines || []).find((l) => new RegExp(p).test(l)), { timeout }, pattern.source)
    .then((h) => h.jsonValue());
}

await check('the page bridge: script values as text, page errors as none, callbacks delivered on the next frame', () => inBrowser(async (b) => {
  const page = await openPage(b);
  await page.goto(base + 'index.html?probes=1');
  const evals = await waitLine(page, /^bridge eval:/, 30000);
  expect(evals === 'bridge eval: 42|<empty>|<error>|same', evals);
  await waitLine(page, /^bridge set: yes$/, 5000);
  const during = await page.evaluate(() => {
    window.mkEcho('x', 2, { a: [1, null] }, undefined);
    return (window.mkLines || []).some((l) => l.startsWith('bridge call'));
  });
  expect(!during, 'the callback ran inside the page\'s call, not on the frame loop');
  const call = await waitLine(page, /^bridge call:/, 5000);
  expect(call === 'bridge call: ["x",2,{"a":[1,null]},null]', call);
  expect(pageErrors(page).length === 0, 'page errors: ' + pageErrors(page).join('; '));
}));

await check('mouse, touch and the page being hidden reach the game, positions in logical units in wide and tall windows', () => inBrowser(async (b) => {
  const page = await openPage(b);
  await page.setViewport({ width: 1920, height: 1080 });  // twice the frame: no bars
  await page.goto(base + 'index.html?probes=1');
  await waitLine(page, /^bridge set:/, 30000);
  await page.mouse.click(960, 540, { button: 'right' });
  await waitLine(page, /^input mouse-up 3 at 480,270$/, 5000);
  // The page hidden and shown again (headless Chromium never hides a tab by itself).
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await waitLine(page, /^input hidden$/, 5000);
  await setHidden(false);
  await waitLine(page, /^input shown$/, 5000);
  // A touch screen (the page loads again with it), tall: 960 wide, 1707 high.
  await page.setViewport({ width: 540, height: 960, hasTouch: true, isMobile: true });
  await page.goto(base + 'index.html?probes=1');
  await waitLine(page, /^bridge set:/, 30000);
  await frames(page, 3);
  await page.touchscreen.touchStart(270, 450);
  await page.touchscreen.touchMove(270, 500);
  await page.touchscreen.touchEnd();
  await waitLine(page, /^input touch-up 0 /, 5000);
  const lines = await page.evaluate(() => window.mkLines.filter((l) => l.startsWith('input touch')));
  expect(lines[0] === 'input touch-down 0 at 480,800', 'touch down: ' + lines.join(' | '));
  const drag = lines.find((l) => l.startsWith('input touch-drag'));
  expect(drag && / by 0,\d+$/.test(drag) && Number(/by 0,(\d+)/.exec(drag)[1]) > 60, 'drag: ' + lines.join(' | '));
  expect(lines[lines.length - 1] === 'input touch-up 0 at 480,889', 'touch up: ' + lines.join(' | '));
  const mouse = await page.evaluate(() => window.mkLines.filter((l) => l.startsWith('input mouse')));
  expect(mouse.length === 0, 'a touch made up mouse events too: ' + mouse.join(' | '));
}));

await check('the keyboard plays a seeded run; the profile is saved in page storage and comes back after a reload', () => inBrowser(async (b) => {
  const page = await openPage(b);
  await page.goto(base + 'index.html?run=7');
  const start = await waitLine(page, /^run start:/, 30000);
  expect(/runs=0$/.test(start), 'a fresh page began with: ' + start);
  await frames(page, 20);
  const before = await picture(page, 'run-start');
  // Jumps and slides from the page's keyboard, then the runner is left to the Morvath.
  const stats0 = await page.evaluate(() => window.mkStats.frames);
  for (let i = 0; i < 6; ++i) {
    await page.keyboard.down('Space');
    await new Promise((r) => setTimeout(r, 150));
    await page.keyboard.up('Space');
    await new Promise((r) => setTimeout(r, 450));
    if (i % 2 === 1) {
      // Well after the landing (a slide starts only on the ground, however slow the frames).
      await new Promise((r) => setTimeout(r, 600));
      await page.keyboard.press('ArrowDown');
    }
  }
  const during = await picture(page, 'run');
  expect(changedShare(before, during) > 0.05, 'the canvas hardly changed while the run went on');
  expect(pictureFigures(during).varied > 0.2, 'the run looks blank');
  const over = await waitLine(page, /^run over:/, 90000);
  const nums = Object.fromEntries([...over.matchAll(/(\w+)=(\d+)/g)].map((m) => [m[1], Number(m[2])]));
  const keys = /keys=(\d+)\/(\d+)/.exec(over);
  expect(keys && Number(keys[1]) === 6 && Number(keys[2]) === 3, 'the page keys did not reach the game as jump and slide: ' + over);
  expect(nums.jumps > 0 && nums.slides > 0, 'the keys did not make the runner jump and slide: ' + over);
  expect(nums.runs === 1, 'the run was not recorded: ' + over);
  const st = await page.evaluate((k) => ({ work: window.mkStats.workMs.slice(k), interval: window.mkStats.intervalMs.slice(k) }), stats0);
  figures.median_work_ms = median(st.work);
  figures.median_interval_ms = median(st.interval);
  figures.run_frames = st.work.length;
  // The save reaches page storage at the end of the frame that made it.
  await new Promise((r) => setTimeout(r, 500));
  const stored = await storedFiles(page);
  let save = null;
  try { save = JSON.parse(stored['mirkhaven_save.json']); } catch (e) {}
  expect(save && save.runs_completed === 1, 'page storage holds no profile with the run: ' + JSON.stringify(Object.keys(stored)));
  const mirror = await page.evaluate(() => window.localStorage.getItem('skelkin'));
  let exported = null;
  try { exported = JSON.parse(mirror); } catch (e) {}
  expect(exported && exported.game === 'mirkhaven' && exported.runs_completed === 1, 'the "skelkin" copy is missing or wrong: ' + mirror);
  // A new visit finds the profile in page storage.
  await page.reload();
  await page.waitForFunction(() => (window.mkLines || []).some((l) => /^run start:/.test(l)), { timeout: 30000 });
  const again = await waitLine(page, /^run start:/, 1000);
  expect(/runs=1$/.test(again), 'after a reload the profile did not come back: ' + again);
  expect(pageErrors(page).length === 0, 'page errors: ' + pageErrors(page).join('; '));
}));

await check('the keys lead from the splash through the name rite and the title into a run, and the catch to the game-over screen', () => inBrowser(async (b) => {
  const page = await openPage(b);
  await page.goto(base + 'index.html');
  await waitLine(page, /^screen: splash$/, 30000);
  await moreFrames(page, 40);  // past the splash's grace, when a key skips it
  await page.keyboard.press('Enter');
  await waitLine(page, /^screen: title$/, 10000);
  await moreFrames(page, 40);
  const rite = pictureFigures(await picture(page, 'name-rite'));
  expect(rite.mean > 4 && rite.varied > 0.02, `the name rite looks blank (mean ${rite.mean.toFixed(1)}, varied ${rite.varied.toFixed(3)})`);
  await page.keyboard.press('Enter');  // "I AM ...": the accept button has the focus
  await moreFrames(page, 10);
  await page.keyboard.press('Enter');  // then the title's play button
  await waitLine(page, /^screen: run$/, 10000);
  const over = await waitLine(page, /^screen: game over$/, 90000);  // left to the Morvath
  expect(over, 'no game-over screen');
  await moreFrames(page, 90);
  const shot = pictureFigures(await picture(page, 'game-over'));
  expect(shot.mean > 4 && shot.varied > 0.02, `the game-over screen looks blank (mean ${shot.mean.toFixed(1)}, varied ${shot.varied.toFixed(3)})`);
  await page.keyboard.press('Enter');  // RUN AGAIN has the focus by now
  await page.waitForFunction(() => (window.mkLines || []).filter((l) => l === 'screen: run').length === 2, { timeout: 10000 });
  await new Promise((r) => setTimeout(r, 500));
  const stored = await storedFiles(page);
  let save = null;
  try { save = JSON.parse(stored['mirkhaven_save.json']); } catch (e) {}
  expect(save && typeof save.viking_name === 'string' && save.viking_name.length > 0 && save.runs_completed >= 1,
         'the named runner and the run are not in page storage');
  expect(pageErrors(page).length === 0, 'page errors: ' + pageErrors(page).join('; '));
}));

await check('the shell in the page: a typed and a pasted name, the ad portal paying a revive, a silent portal left by Escape, a declining one turning into the card, the links dialog opening its address', () => inBrowser(async (b) => {
  // The page's ad portal and window.open, as a host page would offer them, with what they saw.
  const page = await openPage(b, { before: () => {
    window.mkAds = { calls: [], answer: true };
    window.MorvathAds = {
      gameReady() { window.mkAds.calls.push('ready'); },
      portal() { window.mkAds.calls.push('portal'); return 'test portal'; },
      showRewarded(cb) {
        const a = window.mkAds.answer;
        window.mkAds.calls.push('show:' + (typeof cb));
        if (a !== 'never') setTimeout(() => cb(a), 300);
      },
    };
    window.mkOpened = [];
    window.open = (url) => { window.mkOpened.push(url); return {}; };
  } });
  const count = () => page.evaluate(() => (window.mkLines || []).length);
  // The first line matching `pattern` printed at index `from` or later.
  const after = (from, pattern, timeout = 10000) => page.waitForFunction(
    (k, p) => (window.mkLines || []).slice(k).find((l) => new RegExp(p).test(l)), { timeout }, from, pattern.source)
    .then((h) => h.jsonValue())
    .catch(async (e) => {
      const lines = await page.evaluate((k) => (window.mkLines || []).slice(k), from);
      throw new Error(`${e.message} waiting for ${pattern}; the page printed: ${lines.join(' | ')}`);
    });
  const focusNow = () => page.evaluate(() => {
    const l = (window.mkLines || []).filter((x) => x.startsWith('shell focus: '));
    return l.length ? l[l.length - 1].slice('shell focus: '.length) : '';
  });
  // Walks the focus with `key` until it stands on a control whose text matches.
  const focusTo = async (pattern, key = 'Tab') => {
    for (let i = 0; i < 30; ++i) {
      if (pattern.test(await focusNow())) return;
      await page.keyboard.press(key);
      await moreFrames(page, 3);
    }
    throw new Error(`the keys never reached ${pattern}; the focus is on "${await focusNow()}"`);
  };
  const paste = (text) => page.evaluate((t) => {
    const data = new DataTransfer();
    data.setData('text/plain', t);
    document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
  }, text);

  await page.goto(base + 'index.html?shell=1&catch=150');
  await waitLine(page, /^screen: splash$/, 30000);
  await moreFrames(page, 40);
  await page.keyboard.press('Enter');
  await waitLine(page, /^screen: title$/, 10000);
  // The name rite: a name typed, then replaced by a pasted one (blanks and the line end dropped).
  await waitLine(page, /^shell focus: I AM /, 5000);
  await focusTo(/^OwnName$/);
  let n = await count();
  // Typed on a Nordic keyboard: its Å key, then s and a.
  await page.evaluate(() => {
    for (const type of ['keydown', 'keyup']) window.dispatchEvent(new KeyboardEvent(type, { key: 'Å', code: 'BracketLeft', bubbles: true }));
  });
  await page.keyboard.type('sa');
  await after(n, /^shell entry: Åsa$/);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await paste('  Ragnhild the Grim\n');
  await after(n, /^shell entry: +Ragnhild the Grim *$/);
  await moreFrames(page, 5);
  await picture(page, 'shell-name-rite');
  n = await count();
  await page.keyboard.press('Enter');
  await after(n, /^shell name: Ragnhild the Grim$/);
  await after(n, /^shell focus: ENTER THE MOUND$/);

  // A run, caught by the probe; on the game-over screen the keys go up to the revive.
  n = await count();
  await page.keyboard.press('Enter');
  await after(n, /^screen: run$/);
  await after(n, /^screen: game over$/, 30000);
  await after(n, /^shell focus: RUN AGAIN$/, 5000);
  await focusTo(/^CHEAT DEATH: OPT-IN AD$/, 'ArrowUp');
  // A portal that never answers: the wait says so and Escape leaves it; nothing is paid.
  await page.evaluate(() => { window.mkAds.answer = 'never'; });
  n = await count();
  await page.keyboard.press('Enter');
  await after(n, /^shell ad: waiting$/);
  await moreFrames(page, 20);
  await picture(page, 'shell-ad-waiting');
  await page.keyboard.press('Escape');
  await after(n, /^shell ad: none$/);
  await moreFrames(page, 10);
  expect(!(await page.evaluate((k) => (window.mkLines || []).slice(k).some((l) => l.startsWith('shell granted')), n)),
         'a portal that never answered paid a reward');
  // The portal pays: the revive is granted without a card, and the run goes on until the next catch.
  await page.evaluate(() => { window.mkAds.answer = true; });
  await focusTo(/^CHEAT DEATH: OPT-IN AD$/, 'ArrowUp');
  n = await count();
  await page.keyboard.press('Enter');
  await after(n, /^shell granted: revive$/);
  await after(n, /^screen: game over$/, 30000);
  expect(!(await page.evaluate((k) => (window.mkLines || []).slice(k).includes('shell ad: card'), n)),
         'the simulated card opened although the portal paid');
  // A portal that declines turns into the simulated card; its skip opens after 5 s and pays.
  await after(n, /^shell focus: RUN AGAIN$/, 5000);
  await focusTo(/^DOUBLE SHARDS: OPT-IN AD$/, 'ArrowUp');
  await page.evaluate(() => { window.mkAds.answer = false; });
  n = await count();
  await page.keyboard.press('Enter');
  await after(n, /^shell ad: card$/);
  await moreFrames(page, 30);
  await picture(page, 'shell-ad-card');
  await after(n, /^shell focus: SKIP  >>$/, 9000);
  await page.keyboard.press('Enter');
  await after(n, /^shell granted: double_shards$/);
  const calls = await page.evaluate(() => window.mkAds.calls);
  expect(calls[0] === 'ready' && calls.filter((c) => c === 'ready').length === 1 && calls.includes('show:function'),
         'the portal saw: ' + JSON.stringify(calls));

  // Back to the title, and the links dialog from MORE: a link opens its address, Escape closes it.
  await focusTo(/^TITLE$/);
  n = await count();
  await page.keyboard.press('Enter');
  await after(n, /^screen: title$/);
  await after(n, /^shell focus: CONTINUE THE FLIGHT$/);
  await focusTo(/^MORE/);
  await page.keyboard.press('Enter');
  await focusTo(/^FOLLOW THE SKELKIN$/);
  n = await count();
  await page.keyboard.press('Enter');
  await after(n, /^shell focus: BACK$/);
  await focusTo(/^THE LOREWELL$/);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.mkOpened.length === 1, { timeout: 5000 });
  expect(/^https?:\/\//.test(await page.evaluate(() => window.mkOpened[0])), 'opened: ' + await page.evaluate(() => window.mkOpened[0]));
  await moreFrames(page, 5);
  await picture(page, 'shell-links');
  n = await count();
  await page.keyboard.press('Escape');
  await after(n, /^shell focus: CONTINUE THE FLIGHT$/);

  await new Promise((r) => setTimeout(r, 500));
  const stored = await storedFiles(page);
  let save = null;
  try { save = JSON.parse(stored['mirkhaven_save.json']); } catch (e) {}
  expect(save && save.viking_name === 'Ragnhild the Grim', 'the pasted name is not in page storage: ' + (save && save.viking_name));
  expect(pageErrors(page).length === 0, 'page errors: ' + pageErrors(page).join('; '));
}));

await check('the 3D showcase draws in WebGL2 and turns by mouse and by touch', () => inBrowser(async (b) => {
  // The set sits in the middle of the 860 × 250 view at (50, 145): the walker, the plinth's red ring, the raven.
  const look = async (page, name) => {
    const img = await picture(page, name);
    let ring = 0, ghost = 0, lit = 0;
    for (let y = 145; y < 395; ++y)
      for (let x = 300; x < 660; ++x) {
        const o = (y * img.width + x) * 4, r = img.data[o], g = img.data[o + 1], bl = img.data[o + 2];
        ring += r > 150 && g < 70 && bl < 80;
        ghost += bl > 150 && g > 120 && r > 80;  // the spectral raven, ice-blue
        lit += r + g + bl > 90;
      }
    return { ring, ghost, lit, img };
  };
  const page = await openPage(b);
  await page.goto(base + 'index.html?showcase=einherji&raven=spectral');
  const ready = await waitLine(page, /^showcase ready:/, 30000);
  expect(ready === 'showcase ready: walker=einherji raven=spectral', ready);
  await frames(page, 20);
  const before = await look(page, 'showcase');
  expect(before.ring > 300, `no glowing ring on the plinth (${before.ring} red pixels)`);
  expect(before.ghost > 20, `no see-through raven (${before.ghost} ice-blue pixels)`);
  expect(before.lit > 4000, `the walker and its plinth are missing (${before.lit} lit pixels)`);
  // A mouse drag 100 px to the right: 1.2 rad at once.
  await page.mouse.move(480, 270);
  await page.mouse.down();
  await page.mouse.move(530, 270, { steps: 5 });
  await page.mouse.move(580, 270, { steps: 5 });
  await page.mouse.up();
  const turn = async () => {
    const end = Number(/: (-?[\d.]+)$/.exec(await waitLine(page, /^showcase turned:/, 5000))[1]);
    const start = Number(/: (-?[\d.]+)$/.exec(await waitLine(page, /^showcase drag from:/, 5000))[1]);
    return end - start;
  };
  const turned = await turn();
  expect(Math.abs(turned - 1.2) < 0.002, 'a 100 px drag turned the walker by ' + turned);
  const after = await look(page, 'showcase-turned');
  expect(changedShare(before.img, after.img) > 0.002, 'the picture did not change with the turn');
  // A touch drag on a touch screen turns it too (the page loads again with one).
  await page.setViewport({ width: 960, height: 540, hasTouch: true, isMobile: true });
  await page.goto(base + 'index.html?showcase=default');
  await waitLine(page, /^showcase ready: walker=default raven=huginn$/, 30000);
  await frames(page, 5);
  await page.touchscreen.touchStart(480, 270);
  await page.touchscreen.touchMove(505, 271);
  await page.touchscreen.touchMove(530, 272);
  await page.touchscreen.touchEnd();
  const touched = await turn();
  expect(Math.abs(touched - 0.6) < 0.002, 'a 50 px touch drag turned the walker by ' + touched);
  expect(pageErrors(page).length === 0, 'page errors: ' + pageErrors(page).join('; '));
}));

if (opt.shard_service) await check('the shard link screen in the page: typed and pasted codes reach the service by fetch; an error status that says ok links, a huge or non-JSON answer fails with its text', async () => {
  const svc = opt.shard_service;
  // The screen talking to one case of the service, in a fresh browser (so a fresh profile).
  const withScreen = (kase, fn) => inBrowser(async (b) => {
    const page = await openPage(b);
    await page.goto(base + 'index.html?link=' + encodeURIComponent(`${svc}/${kase}/api/shards`));
    await waitLine(page, /^link ready$/, 30000);
    await frames(page, 5);
    await fn(page);
    expect(pageErrors(page).length === 0, 'page errors: ' + pageErrors(page).join('; '));
  });
  // A wait that says what the page printed when it fails.
  const saw = (page, pattern, timeout) => waitLine(page, pattern, timeout).catch(async (e) => {
    const lines = await page.evaluate(() => (window.mkLines || []).filter((l) => l.startsWith('link')));
    throw new Error(`${e.message} waiting for ${pattern}; the page printed: ${lines.join(' | ')}`);
  });
  const result = (page, text) => saw(page, new RegExp('^link result: ' + text.replace(/[.+?()]/g, '\\$&') + '$'), 20000);
  // Typed on the page's keyboard (the entry has the focus), then Enter.
  await withScreen('bal/120', async (page) => {
    await page.keyboard.type('xk7q2m');
    await saw(page, /^link entry: xk7q2m$/, 5000);
    await page.keyboard.press('Enter');
    await result(page, 'The hoard opens. +120 BONE SHARDS.');
    await saw(page, /^link shards: 120$/, 5000);
    await picture(page, 'link-linked');
  });
  // Pasted into the page: the blanks around it are dropped.
  await withScreen('rec', async (page) => {
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', '  ab12cd \n');
      document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
    });
    await saw(page, /^link entry: ab12cd$/, 5000);
    await picture(page, 'link-pasted');
    await page.keyboard.press('Enter');
    await result(page, 'The hoard opens. +5 BONE SHARDS.');
  });
  const seen = await (await fetch(`${svc}/seen/`)).json();
  const codes = seen.filter((r) => r.method === 'POST').map((r) => JSON.parse(r.body).code);
  expect(codes.includes('AB12CD') && seen.every((r) => r.content_type === 'application/json'),
         'the service saw: ' + JSON.stringify(seen));
  for (const [kase, text] of [['status500ok', 'The hoard opens. +7 BONE SHARDS.'],
                              ['huge', 'The grave is silent. Check your connection.'],
                              ['notjson', 'That code opens nothing.'],
                              ['okfalse_error', 'That code was spent long ago.']]) {
    await withScreen(kase, async (page) => {
      await page.keyboard.type('abcdef');
      await page.keyboard.press('Enter');
      await result(page, text);
    });
  }
});

await check('the between-runs screens in the page: opened by clicks on the title, typed into, rebound by a key press that outlives a reload', () => inBrowser(async (b) => {
  const page = await openPage(b);
  // Tall enough (at 960 wide) for the whole settings screen to be in view, one CSS pixel a logical unit.
  await page.setViewport({ width: 960, height: 1700 });
  await page.goto(base + 'index.html?screens=1');
  await waitLine(page, /^screens: title$/, 30000);
  const at = (pattern) => page.evaluate((p) => {
    const l = (window.mkLines || []).filter((x) => new RegExp(p).test(x)).pop();
    const m = l && / at (\d+),(\d+)$/.exec(l) || l && / (\d+),(\d+)$/.exec(l);
    return m ? [Number(m[1]), Number(m[2])] : null;
  }, pattern.source);
  const lineCount = () => page.evaluate(() => (window.mkLines || []).length);
  const waitAfter = (from, pattern, timeout = 10000) => page.waitForFunction((n, p) =>
    (window.mkLines || []).slice(n).find((l) => new RegExp(p).test(l)), { timeout }, from, pattern.source).then((h) => h.jsonValue());
  const open = async (button, name) => {
    // A button with the attention mark reads "STREAK (!)".
    const xy = await at(new RegExp('^screens: button ' + button.replace(/[.*+?^${}()|[\]\\]/g, '\\$&') + '( \\(!\\))? at '));
    expect(xy, 'the title shows no ' + button);
    const n = await lineCount();
    await page.mouse.click(xy[0], xy[1]);
    await waitAfter(n, new RegExp('^screens: open ' + name + '$'));
    await frames(page, (await page.evaluate(() => window.mkStats.frames)) + 20);
  };
  const close = async () => {
    const n = await lineCount();
    await page.keyboard.press('Escape');
    await waitAfter(n, /^screens: closed$/);
    await waitAfter(n, /^screens: title$/);
  };
  // Each screen draws over the title.
  const title = await picture(page, 'screens-title');
  for (const [button, name] of [['STORE', 'StoreScreen'], ['STREAK', 'StreakScreen'], ['CODEX', 'CodexScreen'],
                                ['HALL OF DEEDS', 'AchievementHallScreen'], ["MORVATH'S CACHE", 'CacheScreen']]) {
    await open(button, name);
    const shot = await picture(page, 'screens-' + name);
    expect(changedShare(title, shot) > 0.2, name + ' drew little over the title');
    await close();
  }
  // A rune code typed in the page's keyboard pays.
  await open('RUNE-CODE', 'RedeemScreen');
  const entry = await at(/^screens: at code /);
  let n = await lineCount();
  await page.mouse.click(entry[0], entry[1]);
  // Typed once a frame has seen the click: the page turns keys into text while an entry has the focus.
  await waitAfter(n, /^screens: focus code$/);
  await page.keyboard.type(' huginn');
  await waitAfter(n, /^screens: text code= huginn$/);
  n = await lineCount();
  await page.keyboard.press('Enter');
  const paid = await waitAfter(n, /^screens: text result=/);
  expect(paid === 'screens: text result="Thought flies ahead of you": the runes answer. +100 BONE SHARDS.', paid);
  await close();
  // A refused purchase in the store shows its reason (100 shards: Muninn costs 150).
  await open('STORE', 'StoreScreen');
  // First its 3D showcase: drawn by WebGL2 in its place with the equipped skins (the plinth's
  // glowing ring), and turned 1.2 rad by a 100 px mouse drag over it.
  const place = await page.evaluate(() => (window.mkLines || []).filter((l) => l.startsWith('screens: showcase at ')).pop());
  const box = place && /^screens: showcase at (\d+),(\d+) (\d+)x(\d+) walker=default raven=huginn$/.exec(place);
  expect(box, 'the store tells no showcase of the equipped skins: ' + place);
  const [sx, sy, sw, sh] = box.slice(1).map(Number);
  expect(sh >= 250 && sw > 800, 'the showcase is ' + sw + 'x' + sh);
  const shown = await picture(page, 'screens-store-showcase');
  let ring = 0;
  for (let y = sy; y < sy + sh; ++y)
    for (let x = sx; x < sx + sw; ++x) {
      const o = (y * shown.width + x) * 4;
      ring += shown.data[o] > 150 && shown.data[o + 1] < 70 && shown.data[o + 2] < 80;
    }
  expect(ring > 300, `no glowing ring on the showcase's plinth in the store (${ring} red pixels)`);
  n = await lineCount();
  await page.mouse.move(sx + sw / 2, sy + sh / 2);
  await page.mouse.down();
  await page.mouse.move(sx + sw / 2 + 50, sy + sh / 2, { steps: 5 });
  await page.mouse.move(sx + sw / 2 + 100, sy + sh / 2, { steps: 5 });
  await page.mouse.up();
  const angle = async (pattern) => Number(/: (-?[\d.]+)$/.exec(await waitAfter(n, pattern, 5000))[1]);
  const turned = (await angle(/^screens: showcase turned:/)) - (await angle(/^screens: showcase drag from:/));
  expect(Math.abs(turned - 1.2) < 0.002, 'a 100 px drag over the showcase in the store turned the walker by ' + turned);
  await page.mouse.move(480, 900);
  n = await lineCount();
  for (let i = 0; i < 30; ++i) {
    const seen = await page.evaluate((k) => (window.mkLines || []).slice(k).some((l) => /^screens: at main:raven-muninn /.test(l)), n);
    if (seen) break;
    await page.mouse.wheel({ deltaY: 120 });
    await frames(page, (await page.evaluate(() => window.mkStats.frames)) + 2);
  }
  const muninn = await at(/^screens: at main:raven-muninn /);
  expect(muninn, 'the Muninn card never came into view');
  n = await lineCount();
  await page.mouse.click(muninn[0], muninn[1]);
  const refused = await waitAfter(n, /^screens: text status=/);
  expect(refused === 'screens: text status=not enough bone shards', refused);
  await close();
  // Rebinding: ADD KEY, then J on the page's keyboard.
  await open('SETTINGS', 'SettingsScreen');
  const add = await at(/^screens: at add:jump /);
  expect(add, 'ADD KEY of jump is not in view');
  await page.mouse.click(add[0], add[1]);
  n = await lineCount();
  await page.keyboard.press('KeyJ');
  const keys = await waitAfter(n, /^screens: text keys:jump=/);
  expect(keys === 'screens: text keys:jump=SPACE  \u00b7  W  \u00b7  UP  \u00b7  J', keys);
  await close();
  // The bindings come back after a reload (their file is in page storage).
  await frames(page, (await page.evaluate(() => window.mkStats.frames)) + 5);
  await page.reload();
  const loaded = await waitLine(page, /^screens: keys /, 30000);
  expect(loaded === 'screens: keys jump=SPACE  \u00b7  W  \u00b7  UP  \u00b7  J slide=DOWN  \u00b7  S pause=ESCAPE  \u00b7  P', loaded);
  expect(pageErrors(page).length === 0, 'page errors: ' + pageErrors(page).join('; '));
}));

// The page only ever asks navigator.getGamepads: a pad of the standard layout whose buttons the test sets.
function fakePad() {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0], buttons };
  window.mkPad = (i, down) => { buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 }; pad.timestamp += 1; };
  window.mkStick = (x, y) => { pad.axes = [x, y, 0, 0]; pad.timestamp += 1; };
  Object.defineProperty(Navigator.prototype, 'getGamepads', { value: () => [pad, null, null, null], configurable: true });
}
const PAD_A = 0, PAD_B = 1, PAD_DOWN = 13, PAD_RIGHT = 15;
/// A press of the fake pad's button held for three frames, then let go for three.
async function padPress(page, button) {
  await page.evaluate((i) => window.mkPad(i, true), button);
  await moreFrames(page, 3);
  await page.evaluate((i) => window.mkPad(i, false), button);
  await moreFrames(page, 3);
}

await check('a gamepad leads the page from the splash through the name rite and the title into a run, and from game over into the next', () => inBrowser(async (b) => {
  const page = await openPage(b, { before: fakePad });
  await page.goto(base + 'index.html');
  await waitLine(page, /^screen: splash$/, 30000);
  await moreFrames(page, 40);  // past the splash's grace
  await padPress(page, PAD_A);
  await waitLine(page, /^screen: title$/, 10000);
  await moreFrames(page, 40);
  await padPress(page, PAD_A);  // "I AM ...": the accept button has the focus
  await moreFrames(page, 10);
  await padPress(page, PAD_A);  // then the title's play button
  await waitLine(page, /^screen: run$/, 10000);
  await waitLine(page, /^screen: game over$/, 90000);
  await moreFrames(page, 90);
  await padPress(page, PAD_A);  // RUN AGAIN has the focus by now
  await page.waitForFunction(() => (window.mkLines || []).filter((l) => l === 'screen: run').length === 2, { timeout: 10000 });
  expect(pageErrors(page).length === 0, 'page errors: ' + pageErrors(page).join('; '));
}));

await check('a gamepad in the page: its pad moves the focus over the title, A opens the store, the pad and the stick move in it, B closes it', () => inBrowser(async (b) => {
  const page = await openPage(b, { before: fakePad });
  await page.goto(base + 'index.html?screens=1');
  await waitLine(page, /^screens: title$/, 30000);
  const lineCount = () => page.evaluate(() => (window.mkLines || []).length);
  const linesSince = (n) => page.evaluate((k) => (window.mkLines || []).slice(k), n);
  const press = (button) => padPress(page, button);
  const [A, B, DOWN, RIGHT] = [PAD_A, PAD_B, PAD_DOWN, PAD_RIGHT];
  const focusLines = async (n) => (await linesSince(n)).filter((l) => l.startsWith('screens: focus '));
  // Down the title's buttons (then right along a row) until STORE has the focus.
  let n = await lineCount();
  for (let i = 0; i < 24 && !(await focusLines(n)).includes('screens: focus STORE'); ++i) await press(i < 12 ? DOWN : RIGHT);
  const walked = await focusLines(n);
  expect(walked.includes('screens: focus STORE'), 'the pad never brought the focus to STORE: ' + walked.join(' | '));
  expect(walked.length >= 2, 'the pad moved the focus only once: ' + walked.join(' | '));
  n = await lineCount();
  await press(A);
  expect((await linesSince(n)).includes('screens: open StoreScreen'), 'A on STORE opened no store: ' + (await linesSince(n)).join(' | '));
  n = await lineCount();
  await press(DOWN);
  await press(DOWN);
  const inStore = await focusLines(n);
  expect(inStore.length >= 1 && !inStore.includes('screens: focus none'), 'the pad moved no focus in the store: ' + inStore.join(' | '));
  // The left stick leaned up and let go moves it back as the pad's up does.
  n = await lineCount();
  await page.evaluate(() => window.mkStick(0.1, -0.9));
  await moreFrames(page, 3);
  await page.evaluate(() => window.mkStick(0, 0));
  await moreFrames(page, 3);
  const leaned = await focusLines(n);
  expect(leaned.length === 1 && leaned[0] === inStore[inStore.length - 2], 'the stick did not move the focus back up: ' + leaned.join(' | ') + ' after ' + inStore.join(' | '));
  n = await lineCount();
  await press(B);
  await moreFrames(page, 30);
  const after = await linesSince(n);
  expect(after.includes('screens: closed') && after.includes('screens: title'), 'B did not close the store: ' + after.join(' | '));
  expect(pageErrors(page).length === 0, 'page errors: ' + pageErrors(page).join('; '));
}));

if (opt.hall_service) await check('the online hall in the page: a run the hall answers in riddles waits in page storage; the next goes to the real hall, is checked by replay and entered with the waiting one; the leaderboard shows the hall\'s board with the player\'s place, and a notice when the hall answers in riddles', () => inBrowser(async (b) => {
  const hall = opt.hall_service, svc = opt.shard_service;
  const printed = (page) => page.evaluate(() => (window.mkLines || []).filter((l) => /^(run|social) /.test(l)));
  const saw = (page, pattern, timeout = 20000) => waitLine(page, pattern, timeout).catch(async (e) => {
    throw new Error(`${e.message} waiting for ${pattern}; the page printed: ${(await printed(page)).join(' | ')}`);
  });
  const origin = await originPage(b);
  // The profile's hall address, changed while no game page is open.
  const pointAt = async (address) => {
    const stored = await storedFiles(origin);
    const save = stored['mirkhaven_save.json'] ? JSON.parse(stored['mirkhaven_save.json']) : { version: 2 };
    save.hall_address = address;
    await storeFiles(origin, { 'mirkhaven_save.json': JSON.stringify(save) });
  };
  const pending = async () => JSON.parse((await storedFiles(origin))['hall_pending.json'] || '[]');
  // A seeded run left to the Morvath; what the page printed of it and of the hall.
  const play = async (seed) => {
    const page = await openPage(b);
    await page.goto(base + `index.html?run=${seed}`);
    const over = await saw(page, /^run over:/, 90000);
    const sent = await saw(page, /^run hall: /, 30000);
    await new Promise((r) => setTimeout(r, 500));  // stored at the frame's end
    expect(pageErrors(page).length === 0, 'page errors: ' + pageErrors(page).join('; '));
    await page.close();
    return { dist: Number(/dist=(\d+)m/.exec(over)[1]), sent };
  };

  await pointAt(`${svc}/status404`);
  const first = await play(7);
  expect(first.sent === 'run hall: The hall answered in riddles. Your own board is shown.', first.sent);
  expect((await pending()).length === 1, 'the run the hall missed is not waiting in page storage');

  await pointAt(hall);
  const second = await play(8);
  expect(second.sent === 'run hall: entered', 'the hall did not enter the page\'s run: ' + second.sent);
  await new Promise((r) => setTimeout(r, 3000));  // the waiting run follows the entered one
  expect((await pending()).length === 0, 'the waiting run was not sent with the next');
  const identity = JSON.parse((await storedFiles(origin))['hall.json'] || '{}');
  const board = await (await fetch(`${hall}/api/hall/boards/distance?day=all&limit=10&player=${identity.player}`)).json();
  const best = Math.max(first.dist, second.dist);
  expect(board.ok && board.you && board.you.value === best && board.rows.length === 1,
         `the hall's board after the page's runs (${first.dist} m, ${second.dist} m): ` + JSON.stringify(board));

  const ranks = async (check) => {
    const page = await openPage(b);
    await page.goto(base + 'index.html?social=ranks');
    await saw(page, /^social ready$/, 30000);
    await check(page);
    expect(pageErrors(page).length === 0, 'page errors: ' + pageErrors(page).join('; '));
    await page.close();
  };
  await ranks(async (page) => {
    const line = await saw(page, /^social hall: .*YOUR PLACE IN THE HALL/);
    expect(line.includes(`YOUR PLACE IN THE HALL: #1 with ${best}m`) && line.includes('<- YOU'), line);
    await frames(page, (await page.evaluate(() => window.mkStats.frames)) + 3);
    await picture(page, 'hall-ranks');
  });
  await pointAt(`${svc}/notjson`);
  await ranks(async (page) => {
    await saw(page, /^social hall: THE HALL OF THE DEAD \| The hall answered in riddles\. Your own board is shown\.$/);
  });
}));

await check('the warband hall, the gifts, the leaderboard and the share card in the page: typed names, a gift sent and a friend invited, a pasted run code, the warband mirror, the share sheet', async () => {
  const withScreen = (what, fn, before) => inBrowser(async (b) => {
    const page = await openPage(b, { before });
    await page.goto(base + 'index.html?social=' + what);
    await waitLine(page, /^social ready$/, 30000);
    await frames(page, 5);
    await fn(page);
    expect(pageErrors(page).length === 0, 'page errors: ' + pageErrors(page).join('; '));
  });
  const saw = (page, pattern, timeout = 10000) => waitLine(page, pattern, timeout).catch(async (e) => {
    const lines = await page.evaluate(() => (window.mkLines || []).filter((l) => l.startsWith('social')));
    throw new Error(`${e.message} waiting for ${pattern}; the page printed: ${lines.join(' | ')}`);
  });
  // The hall: the name entry has the focus; a name typed on the page's keyboard and Enter
  // found the warband, whose mirror lands in page storage under "skelkin_hird".
  await withScreen('hall', async (page) => {
    await page.keyboard.type('Wolves of Ash');
    await saw(page, /^social entry: Wolves of Ash$/);
    await page.keyboard.press('Enter');
    await saw(page, /^social hird: Wolves of Ash HIRD-[A-Z]+-\d{4}$/);
    await frames(page, (await page.evaluate(() => window.mkStats.frames)) + 3);
    await picture(page, 'social-hall');
    const mirror = JSON.parse(await page.evaluate(() => window.localStorage.getItem('skelkin_hird')) || '{}');
    expect(mirror.hird && mirror.hird.name === 'Wolves of Ash' && mirror.members === 4 && mirror.weekly && mirror.weekly.target === 10000,
           'the warband mirror: ' + JSON.stringify(mirror));
  });
  // Whether the last focus the probe told of matches.
  const printed = (page, pattern) => page.evaluate((src) => {
    const told = (window.mkLines || []).filter((l) => l.startsWith('social focus: '));
    return told.length > 0 && new RegExp(src).test(told[told.length - 1]);
  }, pattern.source);
  // The gifts: Enter sends the focused gift to Astrid; a friend's name typed into the
  // invitation entry and Enter add a friend.
  await withScreen('gifts', async (page) => {
    await saw(page, /^social gifts: left=5 friends=2$/);
    await page.keyboard.press('Enter');
    await saw(page, /^social gifts: left=4 friends=2$/);
    for (let i = 0; i < 20 && !(await printed(page, /^social focus: invite_name$/)); ++i) {
      await page.keyboard.press('Tab');
      await frames(page, (await page.evaluate(() => window.mkStats.frames)) + 2);
    }
    await page.keyboard.type('Ingrid');
    await saw(page, /^social entry: Ingrid$/);
    await page.keyboard.press('Enter');
    await saw(page, /^social gifts: left=4 friends=3$/);
    await frames(page, (await page.evaluate(() => window.mkStats.frames)) + 3);
    await picture(page, 'social-gifts');
  });
  // The leaderboard: a run code pasted into the page races its ghost; a damaged one is refused.
  const code = 'MKH1-' + Buffer.from('{"d":60,"e":[[600,"jump"],[1400,"slide"]],"jm":100,"seed":42,"sm":100,"v":1}').toString('base64');
  const paste = (page, text) => page.evaluate((t) => {
    const data = new DataTransfer();
    data.setData('text/plain', t);
    document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
  }, text);
  await withScreen('ranks', async (page) => {
    await paste(page, code.slice(0, 20));
    await page.keyboard.press('Enter');
    await saw(page, /^social refused: That run code is damaged or cut short: copy it whole\.$/);
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    await paste(page, '  ' + code + '\n');
    await page.keyboard.press('Enter');
    await saw(page, /^social race: seed=42 events=2$/);
  });
  // The share card: drawn by the page's WebGL, written into the page's files, its text shared.
  await withScreen('share', async (page) => {
    const line = await saw(page, /^social card: /, 20000);
    const m = /^social card: (\S+) (\d+)$/.exec(line);
    expect(m && /score-cards\/card-\d+\.png$/.test(m[1]) && Number(m[2]) > 10000, 'the card: ' + line);
    await page.waitForFunction(() => window.mkShared && window.mkShared.length > 0, { timeout: 10000 });
    const shared = await page.evaluate(() => window.mkShared);
    expect(shared[0] === 'The Morvath took me at 812m in Mirkhaven. 40 bone shards. Can you run farther? #Mirkhaven #TheMorvath',
           'the share sheet got: ' + JSON.stringify(shared));
    await frames(page, (await page.evaluate(() => window.mkStats.frames)) + 3);  // stored at the frame's end
    const files = await storedFiles(page);
    expect(Object.keys(files).some((k) => /^score-cards\/card-\d+\.png$/.test(k)), 'stored files: ' + Object.keys(files).join(', '));
  }, () => {
    window.mkShared = [];
    navigator.share = (d) => { window.mkShared.push(d.text); return Promise.resolve(); };
  });
});

await check('a seeded scripted run in the page ends exactly as on the desktop', () => inBrowser(async (b) => {
  expect(opt.desktop_probe, 'no desktop result to compare with');
  const page = await openPage(b);
  await page.goto(base + `index.html?probe=${PROBE_SEED}&frames=${PROBE_FRAMES}&batch=12`);
  const line = await waitLine(page, /^probe /, 120000);
  expect(line === opt.desktop_probe, `the page and the desktop differ:\n  page:    ${line}\n  desktop: ${opt.desktop_probe}`);
  console.log('  ' + line);
}));

// ------------------------------------------------------------------ figures

function sizes() {
  const out = {};
  let raw = 0, gz = 0;
  for (const f of ['index.html', 'index.js', 'index.wasm', 'index.data']) {
    const bytes = fs.readFileSync(path.join(opt.page, f));
    const z = gzipSync(bytes, { level: 9 }).length;
    out[f] = [bytes.length, z];
    raw += bytes.length;
    gz += z;
  }
  return { out, raw, gz };
}
const s = sizes();
const mb = (n) => (n / 1048576).toFixed(2) + ' MB';
console.log('figures (' + os.cpus().length + ' cores):');
for (const [f, [r, z]] of Object.entries(s.out)) console.log(`  ${f.padEnd(11)} ${mb(r).padStart(9)}  gzip ${mb(z).padStart(9)}`);
console.log(`  download: ${mb(s.raw)}, gzip ${mb(s.gz)} (budget < 8 MB compressed)`);
if (figures.first_frame_ms !== undefined) console.log(`  navigation to first drawn frame: ${figures.first_frame_ms.toFixed(0)} ms (budget < 2000 ms)`);
if (figures.median_work_ms !== undefined) {
  console.log(`  scripted run in the page, ${figures.run_frames} frames: median frame ${figures.median_interval_ms.toFixed(1)} ms ` +
              `between drawn frames (Chromium's software GL included), ${figures.median_work_ms.toFixed(2)} ms of it in the game`);
}
if (s.gz >= 8 * 1048576) {
  console.log('FAIL - the page is over its download budget');
  results.push(false);
}

for (const d of profiles) fs.rmSync(d, { recursive: true, force: true });
const passed = results.filter(Boolean).length, failed = results.length - passed;
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
