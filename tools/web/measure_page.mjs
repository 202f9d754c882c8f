// The drawn house in headless Chromium (software WebGL), as a phone's player sees it: the
// page over loopback at 844 x 390 with touch, a game started by taps through the menus, then
// the frames sampled through the page's probe while the player stands in the first room.
// Prints the frame time's median and 90th percentile, the busy part of the frame (the
// game's step and drawing, without the wait for the next animation frame), and the 3D
// view's automatic render scale where it settled. Numbers only, no verdict.
//   node tools/web/measure_page.mjs [RATIO [SECONDS]]   (device pixel ratio, default 3; 10 s)
// Needs the browser tests' packages (cd tests/web && npm ci) and a built build-web/
// (VORMEL_WEB_BUILD names another); hold it to two cores with taskset to measure a phone.
import { serve, launch, phonePage, probe, sleep, toMainMenu, startGame } from '../../tests/web/support.mjs';

const ratio = Number(process.argv[2] || 3);
const seconds = Number(process.argv[3] || 10);
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const p90 = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length * 0.9)];

const server = await serve();
const browser = await launch();
try {
  const page = await phonePage(browser, { scale: ratio });
  await toMainMenu(page, server.url);
  await startGame(page);
  await sleep(5000);  // the governor settles (it steps every 0.2 s at most)
  const frames = [], busy = [], scales = [];
  let last = null;
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const r = await probe(page, 'render');
    frames.push(r.frameMs);
    busy.push(r.busyMs);
    scales.push(r.scale);
    last = r;
    await sleep(100);
  }
  const heap = await page.evaluate(() => (typeof HEAP8 !== 'undefined' ? HEAP8.length : Module.HEAP8?.length) || 0);
  const counts = {};
  for (const s of scales) counts[s] = (counts[s] || 0) + 1;
  console.log(`the house at 844 x 390, device pixel ratio ${ratio} (drawable ${last.drawableWidth} x ${last.drawableHeight}): ` +
    `frame median ${median(frames).toFixed(1)} ms (p90 ${p90(frames).toFixed(1)} ms), busy median ${median(busy).toFixed(1)} ms, ` +
    `render scale ${median(scales).toFixed(2)} (samples per scale: ${JSON.stringify(counts)}; 3D view ${last.viewWidth} x ${last.viewHeight}), ` +
    `heap ${(heap / 1048576).toFixed(0)} MiB`);
  await page.close();
} finally {
  await browser.close();
  await server.close();
}
