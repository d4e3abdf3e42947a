// Speed of the web version in headless Chromium by the page's own timer, beside the same frames'
// native benchmarks: ./dev bench-web. Prints figures; asserts nothing (speed is not a test).
//
// Rendering: the test mode (?fps=60) renders the whole show on the capture clock, three times; each
// frame's time from its start to the surface copy (the scene's rendering) is taken from its fastest
// run, and a stretch of frames is quoted by its median frame. Live: one whole showing with its music,
// paced by the display, for the frame rate and the share of the main thread the show leaves idle.
import { execFile } from 'node:child_process';
import path from 'node:path';
import { promisify } from 'node:util';

import { launchBrowser, nativeDir, openPage, startServer, waitForState } from './harness.mjs';

const run = promisify(execFile);
const kRuns = 3;

// Stretches of music time: the same frames as the native benchmarks.
const stretches = [
    { name: 'intro with the logo', from: 9.0, to: 9.5, native: 'BM_Scenes_IntroFrameLogo' },
    { name: 'story, stage 3', from: 25.3, to: 25.8, native: 'BM_Scenes_StoryFrame' },
];

async function nativeTimes() {
    const filter = 'BM_Scenes_IntroFrameLogo|BM_Scenes_StoryFrame|BM_Credits_Frame/5[2-5][0-9]$|BM_Credits_FramePlainGeometry';
    const { stdout } = await run(path.join(nativeDir, 'bench', 'zemrik_bench'),
                                 [`--benchmark_filter=${filter}`, '--benchmark_format=json',
                                  `--benchmark_repetitions=${kRuns}`], { maxBuffer: 1 << 24 });
    // The fastest repetition: on a shared machine the others are slowed by other work.
    const times = {};
    for (const b of JSON.parse(stdout).benchmarks) {
        if (b.run_type !== 'iteration') continue;
        const ms = b.real_time * { ns: 1e-6, us: 1e-3, ms: 1 }[b.time_unit];
        times[b.run_name] = Math.min(times[b.run_name] ?? Infinity, ms);
    }
    return times;
}

async function pageRuns(browser, url) {
    const runs = [];
    for (let i = 0; i < kRuns; ++i) {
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
const server = await startServer();
const chromium = await launchBrowser();
try {
    const runs = await pageRuns(chromium.browser, server.url);
    const native = await nativeTimes();
    console.log(`Rendering per frame, ms (page: ${kRuns} runs of the test mode, each frame's fastest, median of a stretch; ` +
                `native: zemrik_bench, fastest of ${kRuns} repetitions)`);
    console.log('stretch                         page   native(best)  ratio   native(plain)  ratio');
    for (const s of stretches) {
        const page = timeOver(runs, s.from, s.to);
        const best = native[`${s.native}/avx2`] ?? native[`${s.native}/sse2`];
        const plain = native[`${s.native}/reference`];
        console.log(`${s.name.padEnd(30)} ${fixed(page).padStart(5)}  ${fixed(best, 3).padStart(12)}  ` +
                    `${fixed(page / best, 1).padStart(5)}x  ${fixed(plain, 3).padStart(13)}  ${fixed(page / plain, 1).padStart(5)}x`);
    }
    // The credits by tenths of a second through their busy start; the busiest on the page is quoted.
    let busiest = null;
    for (let tenth = 521; tenth <= 559; ++tenth) {
        const page = timeOver(runs, tenth / 10, (tenth + 1) / 10);
        if (!busiest || page > busiest.page) busiest = { tenth, page };
    }
    const creditsNative = native[`BM_Credits_Frame/${busiest.tenth}`];
    console.log(`${`credits, busiest (${busiest.tenth / 10} s)`.padEnd(30)} ${fixed(busiest.page).padStart(5)}  ` +
                `${fixed(creditsNative, 3).padStart(12)}  ${fixed(busiest.page / creditsNative, 1).padStart(5)}x`);
    const creditsPlain = native['BM_Credits_FramePlainGeometry/530'];
    const page530 = timeOver(runs, 53.0, 53.1);
    console.log(`${'credits at 53.0 s'.padEnd(30)} ${fixed(page530).padStart(5)}  ` +
                `${fixed(native['BM_Credits_Frame/530'], 3).padStart(12)}  ${fixed(page530 / native['BM_Credits_Frame/530'], 1).padStart(5)}x  ` +
                `${fixed(creditsPlain, 3).padStart(13)}  ${fixed(page530 / creditsPlain, 1).padStart(5)}x (plain geometry)`);
    console.log(`(page timer ${runs[0].isolated ? 'cross-origin isolated, 5 us' : 'not isolated, 100 us'} resolution)`);
    const whole = runs.map(r => r.render.reduce((a, b) => a + b, 0));
    const frames = runs[0].render.length - 1;
    let fastest = 0;
    for (let n = 1; n <= frames; ++n) fastest += Math.min(...runs.map(r => r.render[n]));
    console.log(`whole show rendered in the test mode: ${whole.map(ms => fixed(ms / 1000)).join(', ')} s (${frames} frames); ` +
                `each frame's fastest run: ${fixed(fastest / 1000)} s, ${fixed(fastest / frames)} ms a frame on average, ` +
                `${fixed(100 * fastest / frames / (1000 / 60), 1)}% of a 60 fps frame`);

    const live = await liveRun(chromium.browser, server.url);
    const late = live.intervals.filter(ms => ms > 1.5 * 1000 / 60).length;
    const sorted = [...live.intervals].sort((a, b) => a - b);
    console.log(`\nLive showing (${live.audio} audio, ${live.state}): ${live.frames} frames in ${fixed(live.elapsed / 1000)} s = ` +
                `${fixed(live.frames / (live.elapsed / 1000), 1)} fps; frame interval median ${fixed(sorted[sorted.length >> 1])} ms, ` +
                `longer than 25 ms: ${late}`);
    console.log(`main thread busy with the show ${fixed(live.busy / 1000)} s of ${fixed(live.elapsed / 1000)} s: ` +
                `idle ${fixed(100 * (1 - live.busy / live.elapsed), 1)}%`);
} finally {
    await chromium.close();
    server.close();
}
