// The pixel loops' tests built for WebAssembly (build-web/tests/zemrik-web-tests.js) under node: the
// wasm SIMD paths of the scenes' kernels and the fillers' spans give exactly the reference loops' bytes.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';

import { webDir } from './harness.mjs';

const run = promisify(execFile);

test('the pixel loops built for WebAssembly match their reference loops', async () => {
    const program = path.join(webDir, 'tests', 'zemrik-web-tests.js');
    const result = await run(process.execPath, [program], { maxBuffer: 1 << 24 }).catch(error => error);
    assert.equal(result.code ?? 0, 0, `${result.stdout}\n${result.stderr}`);
    assert.match(result.stdout, /\[  PASSED  \] \d+ tests?\./);
    assert.doesNotMatch(result.stdout, /SKIPPED|FAILED/);
});
