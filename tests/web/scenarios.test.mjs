// Every scenario file the desktop runs (tests/scenarios/<area>.cmake lists them) played by
// the scenario runner built for WebAssembly, in node, reading the content folder and the
// scenario files through node: the same game logic passes in the browser's machine.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFileSync, readdirSync, existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { BUILD } from './support.mjs';

const run = promisify(execFile);
const ROOT = resolve(new URL('.', import.meta.url).pathname, '../..');
const SCENARIOS = join(ROOT, 'tests/scenarios');
const RUNNER = join(BUILD, 'vormel-scenario.js');
const JOBS = Math.max(1, Number(process.env.VORMEL_JOBS) || 2);

const files = readdirSync(SCENARIOS).filter((f) => f.endsWith('.cmake')).sort()
  .flatMap((f) => [...readFileSync(join(SCENARIOS, f), 'utf8').matchAll(/([a-z_]+\/[a-z0-9_]+\.json)/g)].map((m) => m[1]));

// Node's own fetch would take the program's file for an address; the runner reads files itself.
const play = (file) => run(process.execPath, ['--no-experimental-fetch', RUNNER, join(SCENARIOS, file)], { maxBuffer: 1 << 26 })
  .then(({ stdout }) => ({ code: 0, stdout }), (e) => ({ code: e.code, stdout: `${e.stdout}${e.stderr}` }));

test('the scenario runner for WebAssembly is built', () => {
  assert.ok(existsSync(RUNNER), `${RUNNER} (./run web builds it)`);
  assert.ok(files.length >= 20, `${files.length} scenario files listed`);
});

test('every scenario file passes under WebAssembly', async (t) => {
  const results = new Map();
  const queue = [...files];
  await Promise.all(Array.from({ length: JOBS }, async () => {
    while (queue.length) {
      const file = queue.shift();
      results.set(file, await play(file));
    }
  }));
  for (const file of files) {
    await t.test(file, () => {
      const r = results.get(file);
      assert.equal(r.code, 0, r.stdout);
      assert.match(r.stdout, /^\d+ passed, 0 failed$/m);
    });
  }
});
