// The game in a phone's browser: Debian's Chromium headless at 844 x 390, touch, device pixel
// ratio 3, over loopback. Screenshots go to $VORMEL_WEB_SHOTS (build-web/shots); checks probe
// regions of the page, and the running game's own positions through the page's probe.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  serve, launch, phonePage, waitForLine, shot, meanColour, probe, sleep, drag, AT, closeAds, element, tap, toMainMenu, startGame,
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

test('going to the background pauses the game', async () => {
  const page = await phonePage(browser);
  await toMainMenu(page, server.url);
  await startGame(page);
  assert.equal((await probe(page, 'Canvas/PausePanel')).active, false);
  await toBackground(page);
  const panel = await probe(page, 'Canvas/PausePanel');
  assert.equal(panel.active, true, 'the pause panel shows');
  assert.equal(panel.timeScale, 0, 'the game stands still');
  await shot(page, '05-background-paused');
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
  await shot(page, '06-settings-changed');
  await tap(page, 'Canvas/Settings/BtnBack');
  // Coins: the store's free offer, one video watched.
  await tap(page, 'Canvas/MainMenu/BtnStore');
  await tap(page, 'Canvas/Store/BtnFreeCoins');
  await tap(page, 'Canvas/VideoStore/Slots/Slot0/watc0');
  await waitForLine(page, /Reward Received/);
  await sleep(1500);
  await closeAds(page);
  assert.deepEqual(await probe(page, 'store:coins'), { int: 50 });
  await shot(page, '07-coins-earned');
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
  await shot(page, '08-after-reload');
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
    await shot(page, '09-offline-start');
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
  await shot(page, '10-autopilot');
  const result = await waitForLine(page, /^RESULT /, 900000);
  console.log(result);
  assert.match(result, /escaped=1/);
  assert.deepEqual(page.errors, []);
  await page.close();
});
