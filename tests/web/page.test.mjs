// The game in a phone's browser: Debian's Chromium headless at 844 x 390, touch, device pixel
// ratio 3, over loopback. Screenshots go to $VORMEL_WEB_SHOTS (build-web/shots); checks probe
// regions of the page, and the running game's own positions through the page's probe.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  serve, launch, phonePage, waitForLine, shot, meanColour, pixelShare, pageBox, probe, sleep, drag, AT, closeAds, element, tap,
  toMainMenu, startGame,
} from './support.mjs';

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const reddish = ([r, g, b]) => r > 60 && r > g * 1.6 && r > b * 1.6;


// The page goes to the background as a phone's browser sends it there.
async function toBackground(page) {
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
}
const saves = (page) => page.evaluate(() => Module.vormelSaved || 0);

// The Play button's box, around its centre.
async function playBox(page) {
  const [x, y] = await element(page, 'Canvas/MainMenu/BtnPlay');
  return { x: x - 60, y: y - 10, w: 120, h: 20 };
}

test('the page loads to the main menu with no console error, the first frame in good time', async () => {
  const page = await phonePage(browser);
  await toMainMenu(page, server.url);
  const first = await waitForLine(page, /first frame drawn at \d+ ms/);
  console.log(first);
  await shot(page, '01-main-menu');
  assert.ok(reddish(await meanColour(page, await playBox(page))), 'the Play button is drawn');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('taps through the menus start a game; the stick walks, the right half turns', async () => {
  const page = await phonePage(browser);
  await toMainMenu(page, server.url);
  await startGame(page);
  await shot(page, '02-in-the-house');
  const start = await probe(page, 'tag:Player');
  assert.equal(start.scene, 'GamePlay');
  // The stick: a finger on the left half pushed up (forward) and held.
  await drag(page, AT.stickArea, [AT.stickArea[0], AT.stickArea[1] - 60], { holdMs: 1500 });
  const walked = await probe(page, 'tag:Player');
  const moved = Math.hypot(walked.x - start.x, walked.z - start.z);
  assert.ok(moved > 0.3, `the player walked ${moved.toFixed(2)} m`);
  await shot(page, '03-walked');
  // A drag on the right half turns the view.
  await drag(page, AT.lookArea, [AT.lookArea[0] - 150, AT.lookArea[1]], { steps: 15 });
  const turned = await probe(page, 'tag:Player');
  const yaw = Math.abs(((turned.yaw - walked.yaw + 540) % 360) - 180);
  assert.ok(yaw > 5, `the view turned ${yaw.toFixed(1)} degrees`);
  await shot(page, '04-turned');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The touch overlay's zone of that name, as the game draws it.
const zone = async (page, name) => (await probe(page, 'Canvas/TouchControls')).zones.find((z) => z.name === name);
// How far a door has swung from `from` (yaw in degrees).
const swung = (door, from) => Math.abs(((door.yaw - from + 540) % 360) - 180);
// The light grey of a touch button's ring and label (neither wallpaper, wood nor the dark).
const buttonGrey = ([r, g, b]) => r > 110 && g > 110 && b > 110 && Math.abs(r - b) < 40;

test('walked to a door with the stick, the action button shows and a tap on it opens the door once', async () => {
  const page = await phonePage(browser);
  await toMainMenu(page, server.url);
  await startGame(page);
  assert.equal((await zone(page, 'Action')).drawn, false, 'no action button with nothing in reach');
  const closed = (await probe(page, 'Doors/Door1')).yaw;
  // A finger pushes the stick straight up (forward, toward the bath's door) and holds it
  // until the action button shows.
  const [sx, sy] = await element(page, 'Canvas/TouchControls/JoyStick');
  const cdp = await page.target().createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: sx, y: sy, id: 0 }] });
  for (let i = 1; i <= 6; ++i) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: sx, y: sy - 10 * i, id: 0 }] });
    await sleep(30);
  }
  for (let i = 0; i < 150 && !(await zone(page, 'Action')).drawn; ++i) await sleep(100);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
  await sleep(500);
  const action = await zone(page, 'Action');
  assert.ok(action.drawn && action.producesKey, `the action button shows before the door: ${JSON.stringify(action)}`);
  await shot(page, '05-before-the-door');
  assert.ok(await pixelShare(page, pageBox(page, action.rect), buttonGrey) > 0.02, 'the action button is drawn where it takes presses');
  assert.ok(swung(await probe(page, 'Doors/Door1'), closed) < 2, 'the door is still closed');
  // One quick tap (its touch start and end may fall between two frames).
  await page.touchscreen.tap(action.cx, page.viewport().height - action.cy);
  let door = await probe(page, 'Doors/Door1');
  for (let i = 0; i < 50 && swung(door, closed) < 80; ++i, door = await probe(page, 'Doors/Door1')) await sleep(100);
  assert.ok(swung(door, closed) > 80, `the door swung ${swung(door, closed).toFixed(0)} degrees`);
  await sleep(2000);
  assert.ok(swung(await probe(page, 'Doors/Door1'), closed) > 80, 'it swung once: it stays open');
  await shot(page, '06-door-opened');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The page's background takes the window's focus-loss path, which also commits what the
// store holds uncommitted (the desktop's test of that path writes a key first; the game
// itself commits every change at once, so here there is nothing left to commit).
test('going to the background pauses the game', async () => {
  const page = await phonePage(browser);
  await toMainMenu(page, server.url);
  await startGame(page);
  assert.equal((await probe(page, 'Canvas/PausePanel')).active, false);
  await toBackground(page);
  const panel = await probe(page, 'Canvas/PausePanel');
  assert.equal(panel.active, true, 'the pause panel shows');
  assert.equal(panel.timeScale, 0, 'the game stands still');
  await shot(page, '07-background-paused');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('upright, the turn-your-phone screen covers a paused game; turned back, the game goes on', async () => {
  const page = await phonePage(browser);
  await toMainMenu(page, server.url);
  await startGame(page);
  const landscape = page.viewport();
  assert.equal((await probe(page, 'tag:Player')).timeScale, 1);
  await page.setViewport({ ...landscape, width: 390, height: 844, isLandscape: false });
  let turn = await probe(page, 'TurnYourPhone');
  for (let i = 0; i < 50 && !turn.active; ++i, turn = await probe(page, 'TurnYourPhone')) await sleep(100);
  assert.equal(turn.active, true, 'the turn-your-phone screen shows');
  assert.equal(turn.timeScale, 0, 'the game stands still under it');
  await sleep(500);
  await shot(page, '08-turn-your-phone');
  const glass = await probe(page, 'TurnYourPhone/Phone/Screen');
  assert.ok(reddish(await meanColour(page, pageBox(page, glass.rect))), 'the drawn phone is on the screen');
  await page.setViewport(landscape);
  for (let i = 0; i < 50 && (await probe(page, 'TurnYourPhone')).active; ++i) await sleep(100);
  assert.deepEqual(await probe(page, 'TurnYourPhone'), {}, 'the screen is gone');
  const player = await probe(page, 'tag:Player');
  assert.equal(player.timeScale, 1, 'the game goes on');
  assert.equal((await probe(page, 'Canvas/PausePanel')).active, false, 'as it was, not paused');
  await sleep(500);
  await shot(page, '09-turned-back');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('with a notch, the 3D view fills the screen and the buttons, panels and touch controls keep clear of it', async () => {
  const page = await phonePage(browser);
  const insets = { left: 47, right: 47, bottom: 21, top: 0 };
  const cdp = await page.target().createCDPSession();
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
  await toMainMenu(page, server.url);
  const { width, height } = page.viewport();
  const inside = (what, [l, b, r, t]) =>
    assert.ok(l >= insets.left - 0.5 && r <= width - insets.right + 0.5 && b >= insets.bottom - 0.5 && t <= height - insets.top + 0.5,
      `${what} [${l}, ${b}, ${r}, ${t}] keeps inside the safe area`);
  inside('the Play button', (await probe(page, 'Canvas/MainMenu/BtnPlay')).rect);
  await startGame(page);
  const frame = await probe(page, 'render');
  assert.equal(frame.drawableWidth, width * 3, 'the canvas fills the whole width, notch and all');
  const pause = await probe(page, 'Canvas/GamePlayPanel/BtnPause');
  inside('the pause button', pause.rect);
  inside('the stick', (await probe(page, 'Canvas/TouchControls/JoyStick')).rect);
  for (const z of (await probe(page, 'Canvas/TouchControls')).zones) if (z.drawn || z.name === 'Action') inside(`the ${z.name} zone`, z.rect);
  await shot(page, '10-safe-area');
  assert.ok(reddish(await meanColour(page, pageBox(page, pause.rect))), 'the pause button is drawn where it takes presses');
  await cdp.detach();
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a reload keeps the coins earned and a changed setting', async () => {
  const context = await browser.createBrowserContext();
  const page = await phonePage(browser, { context });
  await toMainMenu(page, server.url);
  // A setting: the field of view one step up.
  await tap(page, 'Canvas/MainMenu/BtnSettings');
  await tap(page, 'Canvas/Settings/Rows/fieldOfView/Plus');
  assert.deepEqual(await probe(page, 'store:settings.fieldOfView'), { text: '65' });
  await shot(page, '11-settings-changed');
  await tap(page, 'Canvas/Settings/BtnBack');
  // Coins: the store's free offer, one video watched.
  await tap(page, 'Canvas/MainMenu/BtnStore');
  await tap(page, 'Canvas/Store/BtnFreeCoins');
  await tap(page, 'Canvas/VideoStore/Slots/Slot0/watc0');
  await waitForLine(page, /Reward Received/);
  await sleep(1500);
  await closeAds(page);
  assert.deepEqual(await probe(page, 'store:coins'), { int: 50 });
  await shot(page, '12-coins-earned');
  // The game commits as it goes (and once more as the page leaves, if anything is left);
  // every commit is copied to IndexedDB.
  assert.ok((await saves(page)) > 0, 'commits were copied to IndexedDB');
  await toBackground(page);
  await sleep(1000);
  page.lines.length = 0;
  await page.reload({ waitUntil: 'load' });
  await element(page, 'Canvas/MainMenu/BtnPlay');
  assert.deepEqual(await probe(page, 'store:coins'), { int: 50 });
  assert.deepEqual(await probe(page, 'store:settings.fieldOfView'), { text: '65' });
  await sleep(1200);
  await closeAds(page);
  await shot(page, '13-after-reload');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('after a first visit the game starts offline, from the service worker\'s cache', async () => {
  const context = await browser.createBrowserContext();
  const page = await phonePage(browser, { context });
  await toMainMenu(page, server.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  for (let i = 0; i < 100 && !(await page.evaluate(() => !!navigator.serviceWorker.controller)); ++i) {
    if (i === 20) await page.reload({ waitUntil: 'load' });
    await sleep(100);
  }
  server.offline();
  try {
    page.lines.length = 0;
    await page.reload({ waitUntil: 'load' });
    await element(page, 'Canvas/MainMenu/BtnPlay');
    await sleep(1200);
    await closeAds(page);
    await shot(page, '14-offline-start');
    assert.ok(reddish(await meanColour(page, await playBox(page))), 'the main menu is drawn offline');
  } finally {
    server.online();
  }
  await context.close();
});

test('the autopilot plays a whole game in the page and escapes', async () => {
  const page = await phonePage(browser);
  const seed = 3;
  await page.goto(`${server.url}?autopilot=1&seed=${seed}`, { waitUntil: 'load' });
  await waitForLine(page, /day 1 begins/, 60000);
  await sleep(3000);
  await shot(page, '15-autopilot');
  const result = await waitForLine(page, /^RESULT /, 900000);
  console.log(result);
  assert.match(result, /escaped=1/);
  assert.deepEqual(page.errors, []);
  await page.close();
});
