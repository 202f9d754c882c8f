// What the browser tests share: a static server for the built site on 127.0.0.1, Debian's
// Chromium headless through puppeteer-core (no browser download), a phone's viewport, and
// the page's console gathered for checks.
import { createServer } from 'node:http';
import { readFile, stat, mkdir } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';

export const BUILD = process.env.VORMEL_WEB_BUILD || resolve(import.meta.dirname ?? new URL('.', import.meta.url).pathname, '../../build-web');
export const SITE = join(BUILD, 'site');
export const SHOTS = process.env.VORMEL_WEB_SHOTS || join(BUILD, 'shots');
export const CHROMIUM = process.env.VORMEL_CHROMIUM || '/usr/bin/chromium';

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

// Serves `dir` on a free loopback port. `offline()` makes every later request fail, as a
// phone without network would see it; `online()` undoes it.
export async function serve(dir = SITE) {
  let down = false;
  const server = createServer(async (req, res) => {
    if (down) { req.socket.destroy(); return; }
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    let file = join(dir, path);
    if (!file.startsWith(dir)) { res.writeHead(403).end(); return; }
    try {
      if ((await stat(file)).isDirectory()) file = join(file, 'index.html');
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
      res.end(body);
    } catch {
      res.writeHead(404).end('not found');
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return { url, offline() { down = true; }, online() { down = false; },
    close: () => new Promise((ok) => { server.closeAllConnections?.(); server.close(ok); }) };
}

export async function launch() {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses its sandbox as root
  return puppeteer.launch({ executablePath: CHROMIUM, headless: true, args, protocolTimeout: 600000 });
}

// A page at the phone's size (844 x 390 landscape, touch, device pixel ratio 3) whose
// console lines are kept in `lines` (and errors in `errors`).
export async function phonePage(browser, { width = 844, height = 390, scale = 3, context } = {}) {
  const page = await (context || browser).newPage();
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: true, hasTouch: true, isLandscape: width > height });
  page.lines = [];
  page.errors = [];
  page.on('console', (m) => {
    page.lines.push(m.text());
    if (m.type() === 'error') page.errors.push(m.text());
  });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  return page;
}

// Waits until a console line matches `pattern`; returns it.
export async function waitForLine(page, pattern, timeout = 60000) {
  const start = Date.now();
  for (;;) {
    const hit = page.lines.find((l) => pattern.test(l));
    if (hit) return hit;
    if (Date.now() - start > timeout) throw new Error(`no console line matched ${pattern} in ${timeout} ms; the last: ${page.lines.slice(-8).join(' | ')}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

export async function shot(page, name) {
  await mkdir(SHOTS, { recursive: true });
  const path = join(SHOTS, name + '.png');
  await page.screenshot({ path });
  return path;
}

// The mean colour [r, g, b] (0..255) of a region of the page, in CSS pixels, decoded by the
// page's own image decoder from a screenshot of that region.
export async function meanColour(page, { x, y, w, h }) {
  const b64 = await page.screenshot({ clip: { x, y, width: w, height: h }, encoding: 'base64' });
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const sum = [0, 0, 0];
    for (let i = 0; i < px.length; i += 4) for (let k = 0; k < 3; ++k) sum[k] += px[i + k];
    const n = px.length / 4;
    return sum.map((s) => s / n);
  }, b64);
}

// The share (0..1) of a region's pixels that pass `test([r, g, b])`, as meanColour reads them.
export async function pixelShare(page, { x, y, w, h }, test) {
  const b64 = await page.screenshot({ clip: { x, y, width: w, height: h }, encoding: 'base64' });
  const px = await page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return Array.from(g.getImageData(0, 0, c.width, c.height).data);
  }, b64);
  let n = 0;
  for (let i = 0; i < px.length; i += 4) if (test([px[i], px[i + 1], px[i + 2]])) ++n;
  return n / (px.length / 4);
}

// A probed rectangle ([left, bottom, right, top] in the game's units, up from the bottom)
// as the page's box (CSS pixels, down from the top).
export const pageBox = (page, [l, b, r, t]) => ({ x: l, y: page.viewport().height - t, w: r - l, h: t - b });

// What the running game reports of an object ("tag:Player") or a store key ("store:coins").
export async function probe(page, what) {
  // Nothing to ask before the program has started.
  return page.evaluate((w) => (typeof Module !== 'undefined' && Module.calledRun
    ? JSON.parse(Module.ccall('vormel_probe', 'string', ['string'], [w])) : {}), what);
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A finger pressed at `from`, moved to `to` in steps, held there `holdMs`, then lifted,
// through the browser's touch input (as a phone's finger would).
export async function drag(page, from, to, { steps = 10, holdMs = 0, id = 0 } = {}) {
  const cdp = await page.target().createCDPSession();
  const point = (p) => [{ x: p[0], y: p[1], id }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  for (let i = 1; i <= steps; ++i) {
    const p = [from[0] + ((to[0] - from[0]) * i) / steps, from[1] + ((to[1] - from[1]) * i) / steps];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(p) });
    await sleep(30);
  }
  if (holdMs) await sleep(holdMs);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// ---- the game's menus, as a player's finger goes through them

// Places on the 844 x 390 screen (CSS pixels) that are not elements of a canvas: the
// simulated ads' close button, the stick's and the look area's places, the Play button's box.
export const AT = {
  adClose: [772, 39], stickArea: [120, 300], lookArea: [640, 220],
};

// An ad shown and not yet closed (the simulated networks log both).
const adOpen = (page) => {
  const shown = page.lines.filter((l) => /^ads: .* shows an? (interstitial|rewarded)/.test(l)).length;
  const closed = page.lines.filter((l) => /^ads: .*'s ad at .* (closed|finished)/.test(l)).length;
  return shown > closed;
};
export async function closeAds(page) {
  for (let i = 0; i < 3 && adOpen(page); ++i) {
    await sleep(600);
    await page.touchscreen.tap(...AT.adClose);
    await sleep(1200);
  }
}

// Waits until the element at `path` is shown and reachable; returns its centre.
export async function element(page, path, timeout = 60000) {
  const start = Date.now();
  for (;;) {
    await closeAds(page);
    const p = await probe(page, path);
    // The canvas's units run up from the bottom of the screen; the page's down from the top.
    if (p.active && p.reached) return [p.cx, page.viewport().height - p.cy];
    if (Date.now() - start > timeout) throw new Error(`${path} not shown and reachable: ${JSON.stringify(p)}`);
    await sleep(200);
  }
}
// A finger's tap on a canvas element, as a player finds it on the screen.
export async function tap(page, path) {
  await page.touchscreen.tap(...(await element(page, path)));
  await sleep(900);
}

// From the address to the main menu (the splash, any ad closed).
export async function toMainMenu(page, url) {
  await page.goto(url, { waitUntil: 'load' });
  await element(page, 'Canvas/MainMenu/BtnPlay');
  await sleep(1200);
  await closeAds(page);
}

// From the main menu into the house: Play, Normal, Free mode, the intro skipped.
export async function startGame(page) {
  await tap(page, 'Canvas/MainMenu/BtnPlay');
  await tap(page, 'Canvas/GameType/BtnNormal');
  await tap(page, 'Canvas/GameType/BtnFreeMode');
  for (let i = 0; i < 300 && (await probe(page, 'tag:Player')).scene !== 'GamePlay'; ++i) await sleep(100);
  // The intro: skipped where its Skip button shows; play begins with the gameplay panel.
  for (let i = 0; i < 300 && !(await probe(page, 'Canvas/GamePlayPanel')).active; ++i) {
    await closeAds(page);
    const skip = await probe(page, 'IntroCamera/IntroUI/BtnSkip');
    if (skip.active && skip.reached) await page.touchscreen.tap(skip.cx, page.viewport().height - skip.cy);
    await sleep(200);
  }
  await sleep(1500);
  await closeAds(page);
}
