// The game in a phone's browser: Debian's Chromium headless at 844 x 390, touch, device pixel
// ratio 3, over loopback. Screenshots go to $VORMEL_WEB_SHOTS (build-web/shots); checks probe
// regions of the page, and the running game's own positions through the page's probe.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, phonePage, waitForLine, shot, meanColour, probe, sleep, drag } from './support.mjs';

// Places on the 844 x 390 screen (CSS pixels).
const AT = {
  adClose: [772, 39], play: [422, 153], normal: [422, 93], freeMode: [230, 309], skip: [422, 337],
  playButton: { x: 330, y: 135, w: 170, h: 36 }, stickArea: [120, 300], lookArea: [640, 220],
};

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

// From the address to the main menu: the splash, the start-up ad closed.
async function toMainMenu(page, url = server.url) {
  await page.goto(url, { waitUntil: 'load' });
  await waitForLine(page, /didDisplayInterstitial at location MainMenuStart/);
  await sleep(500);
  await page.touchscreen.tap(...AT.adClose);
  await waitForLine(page, /didCloseInterstitial at location MainMenuStart/);
  await sleep(800);
}

// From the main menu into the house: Play, the ad closed, Normal, Free mode, the intro skipped.
async function startGame(page) {
  await page.touchscreen.tap(...AT.play);
  await waitForLine(page, /HandleInterstitialOpened|didDisplayInterstitial at location MainMenuEnd/);
  await sleep(600);
  await page.touchscreen.tap(...AT.adClose);
  await sleep(1200);
  await page.touchscreen.tap(...AT.normal);
  await sleep(500);
  await page.touchscreen.tap(...AT.freeMode);
  for (let i = 0; i < 200 && (await probe(page, 'tag:Player')).scene !== 'GamePlay'; ++i) await sleep(100);
  await sleep(1500);
  await page.touchscreen.tap(...AT.skip);
  await sleep(2500);
}

test('the page loads to the main menu with no console error, the first frame in good time', async () => {
  const page = await phonePage(browser);
  await toMainMenu(page);
  const first = await waitForLine(page, /first frame drawn at \d+ ms/);
  console.log(`# ${first}`);
  await shot(page, '01-main-menu');
  assert.ok(reddish(await meanColour(page, AT.playButton)), 'the Play button is drawn');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('taps through the menus start a game; the stick walks, the right half turns', async () => {
  const page = await phonePage(browser);
  await toMainMenu(page);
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
