// Speed of the web version in headless Chromium by the page's own timer, beside the same frames'
// native benchmarks: ./dev bench-web. Prints figures; asserts nothing (speed is not a test).
//
// Rendering: the test mode (?fps=60) renders the whole show on the capture clock, five times; each
// frame's time from its start to the surface copy (the scene's rendering) is taken from its fastest
// run, and a stretch of frames is quoted by its median frame. The machine's load average is printed
// before and after, since every figure here is slowed by what else runs. The wasm code alone: the
// same frames in the WebAssembly build under node (bench/web_frames.cpp), by processor time. Live:
// one whole showing with its music, paced by the display, for the frame rate and the share of the
// main thread the show leaves idle.
import { execFile } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

import { launchBrowser, nativeDir, openPage, startServer, waitForState, webDir } from './harness.mjs';

const run = promisify(execFile);
const kPageRuns = 5;
const kNativeRepetitions = 3;

// Stretches of music time: the same frames as the native benchmarks.
const stretches = [
    { name: 'intro with the logo', from: 9.0, to: 9.5, native: 'BM_Scenes_IntroFrameLogo' },
    { name: 'story, stage 3', from: 25.3, to: 25.8, native: 'BM_Scenes_StoryFrame' },
];

async function nativeTimes() {
    const filter = 'BM_Scenes_IntroFrameLogo|BM_Scenes_StoryFrame|BM_Credits_Frame/5[2-5][0-9]$|BM_Credits_FramePlainGeometry';
    const { stdout } = await run(path.join(nativeDir, 'bench', 'zemrik_bench'),
                                 [`--benchmark_filter=${filter}`, '--benchmark_format=json',
                                  `--benchmark_repetitions=${kNativeRepetitions}`], { maxBuffer: 1 << 24 });
    // The fastest repetition, as wall time (slowed like the page by other processes on a shared
    // machine) and as processor time (not slowed by them: a bound the page's timer cannot match).
    const times = {};
    for (const b of JSON.parse(stdout).benchmarks) {
        if (b.run_type !== 'iteration') continue;
        const scale = { ns: 1e-6, us: 1e-3, ms: 1 }[b.time_unit];
        const t = times[b.run_name] ?? { wall: Infinity, cpu: Infinity };
        times[b.run_name] = { wall: Math.min(t.wall, b.real_time * scale), cpu: Math.min(t.cpu, b.cpu_time * scale) };
    }
    return times;
}

// The same frames in the WebAssembly build under node by processor time: the wasm code's own speed,
// which the page's timer on a shared machine only bounds from above.
async function wasmTimes(tenths) {
    const program = path.join(webDir, 'bench', 'zemrik-web-bench.js');
    const { stdout } = await run(process.execPath, [program, nativeDir, ...tenths.map(String)]);
    return JSON.parse(stdout);
}

async function pageRuns(browser, url) {
    const runs = [];
    for (let i = 0; i < kPageRuns; ++i) {
        const { page } = await openPage(browser, `${url}?fps=60`);
        await waitForState(page, ['ended', 'error'], 300000);
        runs.push(await page.evaluate(() => ({
            isolated: crossOriginIsolated,
            render: Array.from(Zemrik.renderMs.subarray(0, Zemrik.lastFrame + 1)),
            music: Array.from(Zemrik.musicSeconds.subarray(0, Zemrik.lastFrame + 1)),
        })));
        await page.close();
    }
    return runs;
}

// Each frame's fastest time over the runs (the same frames on the same clock), then the median over
// the frames of the stretch: on a shared machine a frame that another process interrupted is slow in
// some run, and a stretch holds a few frames slow in every run.
function timeOver(runs, from, to) {
    const times = [];
    runs[0].music.forEach((t, n) => {
        if (n > 0 && t >= from && t < to) times.push(Math.min(...runs.map(r => r.render[n])));
    });
    times.sort((a, b) => a - b);
    return times.length ? times[times.length >> 1] : NaN;
}

async function liveRun(browser, url) {
    const { page } = await openPage(browser, url);
    await waitForState(page, ['ready']);
    await page.click('#action');
    await waitForState(page, ['ended', 'error'], 200000);
    const live = await page.evaluate(() => {
        const n = Zemrik.lastFrame;
        const intervals = [];
        for (let k = 2; k <= n; ++k) intervals.push(Zemrik.shownAt[k] - Zemrik.shownAt[k - 1]);
        let busy = 0;
        for (let k = 1; k <= n; ++k) busy += Zemrik.frameMs[k];
        const elapsed = Zemrik.shownAt[n] - Zemrik.firstFrameAt;
        return { frames: n, elapsed, busy, intervals, audio: Zemrik.audioState(), state: Zemrik.state };
    });
    await page.close();
    return live;
}

const fixed = (x, d = 2) => x.toFixed(d);
const load = () => `load average ${os.loadavg().map(x => fixed(x)).join(', ')} on ${os.cpus().length} processors`;
console.log(`Before: ${load()}`);
const server = await startServer();
const chromium = await launchBrowser();
try {
    const runs = await pageRuns(chromium.browser, server.url);
    const native = await nativeTimes();
    console.log(`Rendering per frame, ms (page: ${kPageRuns} runs of the test mode, each frame's fastest, median of a ` +
                `stretch; native: zemrik_bench, fastest of ${kNativeRepetitions} repetitions, wall and processor time)`);
    console.log('stretch                         page   native wall  ratio   native cpu  ratio');
    const line = (name, page, native) => console.log(
        `${name.padEnd(30)} ${fixed(page).padStart(5)}  ${fixed(native.wall, 3).padStart(11)}  ` +
        `${fixed(page / native.wall, 1).padStart(5)}x  ${fixed(native.cpu, 3).padStart(10)}  ${fixed(page / native.cpu, 1).padStart(5)}x`);
    for (const s of stretches) {
        const page = timeOver(runs, s.from, s.to);
        line(`${s.name}`, page, native[`${s.native}/avx2`] ?? native[`${s.native}/sse2`]);
        line(`  native plain loops`, page, native[`${s.native}/reference`]);
    }
    // The credits by tenths of a second through their busy start; the busiest on the page is quoted.
    let busiest = null;
    for (let tenth = 521; tenth <= 559; ++tenth) {
        const page = timeOver(runs, tenth / 10, (tenth + 1) / 10);
        if (!busiest || page > busiest.page) busiest = { tenth, page };
    }
    line(`credits, busiest (${busiest.tenth / 10} s)`, busiest.page, native[`BM_Credits_Frame/${busiest.tenth}`]);
    const page530 = timeOver(runs, 53.0, 53.1);
    line('credits at 53.0 s', page530, native['BM_Credits_Frame/530']);
    line('  native plain geometry', page530, native['BM_Credits_FramePlainGeometry/530']);
    console.log(`(page timer ${runs[0].isolated ? 'cross-origin isolated, 5 us' : 'not isolated, 100 us'} resolution)`);
    const whole = runs.map(r => r.render.reduce((a, b) => a + b, 0));
    const frames = runs[0].render.length - 1;
    let fastest = 0;
    for (let n = 1; n <= frames; ++n) fastest += Math.min(...runs.map(r => r.render[n]));
    console.log(`whole show rendered in the test mode: ${whole.map(ms => fixed(ms / 1000)).join(', ')} s (${frames} frames); ` +
                `each frame's fastest run: ${fixed(fastest / 1000)} s, ${fixed(fastest / frames)} ms a frame on average, ` +
                `${fixed(100 * fastest / frames / (1000 / 60), 1)}% of a 60 fps frame`);

    const wasm = await wasmTimes([busiest.tenth, 530]);
    console.log('\nThe same frames in the WebAssembly build under node, by processor time (fastest of 15 batches)');
    console.log('frame                           wasm   native cpu  ratio');
    const wasmLine = (name, ms, native) => console.log(
        `${name.padEnd(30)} ${fixed(ms, 3).padStart(6)}  ${fixed(native.cpu, 3).padStart(10)}  ${fixed(ms / native.cpu, 1).padStart(5)}x`);
    wasmLine('intro with the logo', wasm.intro, native['BM_Scenes_IntroFrameLogo/avx2'] ?? native['BM_Scenes_IntroFrameLogo/sse2']);
    wasmLine('story, stage 3', wasm.story, native['BM_Scenes_StoryFrame/avx2'] ?? native['BM_Scenes_StoryFrame/sse2']);
    wasmLine(`credits at ${busiest.tenth / 10} s`, wasm.credits[busiest.tenth], native[`BM_Credits_Frame/${busiest.tenth}`]);
    wasmLine('credits at 53.0 s', wasm.credits[530], native['BM_Credits_Frame/530']);

    const live = await liveRun(chromium.browser, server.url);
    const late = live.intervals.filter(ms => ms > 1.5 * 1000 / 60).length;
    const sorted = [...live.intervals].sort((a, b) => a - b);
    console.log(`\nLive showing (${live.audio} audio, ${live.state}): ${live.frames} frames in ${fixed(live.elapsed / 1000)} s = ` +
                `${fixed(live.frames / (live.elapsed / 1000), 1)} fps; frame interval median ${fixed(sorted[sorted.length >> 1])} ms, ` +
                `longer than 25 ms: ${late}`);
    console.log(`main thread busy with the show ${fixed(live.busy / 1000)} s of ${fixed(live.elapsed / 1000)} s: ` +
                `idle ${fixed(100 * (1 - live.busy / live.elapsed), 1)}%`);
    console.log(`After: ${load()}`);
} finally {
    await chromium.close();
    server.close();
}
