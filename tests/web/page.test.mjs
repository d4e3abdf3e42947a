// The web version in headless Chromium: the same pixels as the desktop capture, a live showing timed
// by the music that Escape ends with the slide, and the desktop's messages for bad data.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
    compareRgb, dataDir, desktopFrame, desktopMessage, launchBrowser, openPage, packData, rgbOf, startServer,
    tempDir, waitForState,
} from './harness.mjs';

let server, chromium, packDir;

before(async () => {
    packDir = await tempDir('zemrik-packs-');
    server = await startServer(packDir);
    chromium = await launchBrowser();
});

after(async () => {
    await chromium?.close();
    server?.close();
    if (packDir) fs.rmSync(packDir, { recursive: true, force: true });
});

describe('test mode on the capture clock', () => {
    // Intro, intro with the logo, three story stages, the busiest credits, the fade-out.
    const frames = [200, 600, 1100, 2000, 2900, 3313, 3900];

    test('frames in every scene equal the desktop capture byte for byte', async () => {
        const expected = Promise.all(frames.map(k => desktopFrame(k)));
        const { page, errors } = await openPage(chromium.browser, `${server.url}?fps=60&frame=${frames.join(',')}`);
        await waitForState(page, ['ended', 'error'], 120000);
        assert.equal(await page.evaluate(() => Zemrik.state), 'ended', await page.evaluate(() => Zemrik.messageText));
        const kept = await page.evaluate(() => {
            const toBase64 = bytes => {
                let text = '';
                for (let i = 0; i < bytes.length; i += 0x8000) {
                    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
                }
                return btoa(text);
            };
            const canvas = document.getElementById('screen');
            const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            return {
                frames: Object.fromEntries([...Zemrik.frameBytes].map(([k, bytes]) => [k, toBase64(bytes)])),
                canvas: toBase64(new Uint8Array(shown.buffer)),
            };
        });
        const desktop = await expected;
        const results = frames.map((k, i) => {
            assert.ok(kept.frames[k], `frame ${k} was not kept`);
            return `${k}: ${compareRgb(rgbOf(Buffer.from(kept.frames[k], 'base64'), 'bgrx'), desktop[i])}`;
        });
        assert.deepEqual(results, frames.map(k => `${k}: identical`));
        // What the canvas shows at the end is the last frame asked for, through the page's conversion.
        assert.equal(compareRgb(rgbOf(Buffer.from(kept.canvas, 'base64'), 'rgba'), desktop.at(-1)), 'identical');
        assert.deepEqual(errors, []);
        await page.close();
    });
});

describe('live showing', () => {
    test('waits for a click, follows the music through the scenes, Escape ends it with the slide, and it plays again',
         async () => {
        const { page, errors } = await openPage(chromium.browser, server.url);
        await waitForState(page, ['ready', 'error']);
        assert.equal(await page.evaluate(() => Zemrik.state), 'ready', await page.evaluate(() => Zemrik.messageText));
        assert.equal(await page.$eval('#action', button => button.textContent), 'Click to play');
        assert.ok(await page.$eval('#screen', canvas => canvas.classList.contains('dimmed')));

        await page.click('#action');
        const sceneAt = seconds => page.waitForFunction(
            t => Zemrik.musicSeconds[Zemrik.lastFrame] >= t, { timeout: 60000, polling: 20 }, seconds)
            .then(() => page.evaluate(() => Zemrik.scenes[Zemrik.lastFrame]));
        assert.equal(await sceneAt(2), 1, 'the intro at 2 s');
        assert.equal(await sceneAt(20), 2, 'the story at 20 s');
        const timing = await page.evaluate(() => ({
            audio: Zemrik.audioState(),
            frames: Zemrik.lastFrame,
            seconds: (Zemrik.lastFrameAt - Zemrik.firstFrameAt) / 1000,
            music: Zemrik.musicSeconds[Zemrik.lastFrame],
        }));
        // The clock is the music heard, which runs at the page's own pace: never ahead of it, and
        // behind it by no more than the output's latency.
        assert.ok(timing.music <= timing.seconds + 0.05 && timing.music > timing.seconds - 0.5, JSON.stringify(timing));
        const decreasing = await page.evaluate(() => {
            for (let n = 2; n <= Zemrik.lastFrame; ++n) if (Zemrik.musicSeconds[n] < Zemrik.musicSeconds[n - 1]) return n;
            return 0;
        });
        assert.equal(decreasing, 0, 'the music time never decreases');

        const escapeAt = Date.now();
        await page.keyboard.press('Escape');
        await waitForState(page, ['ended', 'error'], 10000);
        const slid = (Date.now() - escapeAt) / 1000;
        const end = await page.evaluate(() => ({
            state: Zemrik.state, status: Zemrik.exitStatus, polls: Zemrik.slidingPolls, volume: Zemrik.volumeAtStop,
            scene: Zemrik.scenes[Zemrik.lastFrame],
        }));
        assert.deepEqual([end.state, end.status, end.scene], ['ended', 0, 2]);
        assert.ok(slid >= 1.4 && slid < 3, `the slide took ${slid} s`);
        assert.ok(end.polls > 30, 'the scenes went on while the volume slid');
        if (timing.audio === 'running') assert.equal(end.volume, 0, 'the music was silent at the end');
        assert.equal(await page.$eval('#action', button => button.textContent), 'Play again');

        // The click on "Play again" is the gesture for the next showing's sound: no second click.
        await page.click('#action');
        await page.waitForFunction(() => Zemrik.showings === 2 && Zemrik.state === 'playing' &&
                                       Zemrik.musicSeconds[Zemrik.lastFrame] > 1.2, { timeout: 20000, polling: 50 });
        assert.equal(await page.evaluate(() => Zemrik.scenes[Zemrik.lastFrame]), 1, 'the intro again');
        await page.keyboard.press('Escape');
        await waitForState(page, ['ended', 'error'], 10000);
        assert.deepEqual(await page.evaluate(() => [Zemrik.state, Zemrik.exitStatus]), ['ended', 0]);
        assert.deepEqual(errors, []);
        await page.close();
    });
});

describe('screen', () => {
    test('F, Alt+Enter and the button switch full screen on and off without starting the show', async () => {
        const { page, errors } = await openPage(chromium.browser, server.url);
        await waitForState(page, ['ready', 'error']);
        const toggles = [
            ['F', () => page.keyboard.press('f')],
            ['Alt+Enter', async () => {
                await page.keyboard.down('Alt');
                await page.keyboard.press('Enter');
                await page.keyboard.up('Alt');
            }],
            ['the button', () => page.click('#fullscreen')],
        ];
        for (const [what, toggle] of toggles) {
            await toggle();
            await page.waitForFunction(() => document.fullscreenElement?.id === 'stage', { timeout: 5000 });
            await toggle();
            await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
            assert.equal(await page.evaluate(() => Zemrik.state), 'ready', `${what} started the show`);
        }
        assert.deepEqual(errors, []);
        await page.close();
    });

    test('the picture keeps its aspect; sharp enlarges by whole numbers only', async () => {
        // A 1400x1000 window fits the picture 2.08 times.
        const cases = [
            { query: '', width: 1333, height: 1000, sharp: false },
            { query: '?scale=smooth', width: 1333, height: 1000, sharp: false },
            { query: '?scale=sharp', width: 1280, height: 960, sharp: true },
        ];
        for (const { query, width, height, sharp } of cases) {
            const { page, errors } = await openPage(chromium.browser, server.url + query);
            await page.setViewport({ width: 1400, height: 1000 });
            await waitForState(page, ['ready', 'error']);
            const shown = await page.$eval('#screen', canvas => ({
                width: canvas.getBoundingClientRect().width, height: canvas.getBoundingClientRect().height,
                rendering: getComputedStyle(canvas).imageRendering,
            }));
            assert.deepEqual([shown.width, shown.height], [width, height], query);
            assert.equal(shown.rendering === 'pixelated', sharp, query);
            assert.deepEqual(errors, []);
            await page.close();
        }
    });
});

describe('bad data', () => {
    test('a data pack that cannot be downloaded is named, not left loading', async () => {
        const folder = path.join(packDir, 'nodata-files');
        fs.mkdirSync(folder);
        fs.writeFileSync(path.join(folder, 'readme.txt'), 'x');
        await packData(folder, 'nodata', packDir);
        fs.rmSync(path.join(packDir, 'nodata.data'));
        const { page, errors } = await openPage(chromium.browser, `${server.url}?pack=nodata`);
        await waitForState(page, ['ready', 'error'], 20000);
        const shown = await page.evaluate(() => ({
            state: Zemrik.state, text: document.getElementById('message').textContent,
        }));
        assert.deepEqual(shown, { state: 'error', text: 'zemrik: nodata.data: cannot load it from the server' });
        // The browser reports the failed download itself; nothing else went wrong.
        assert.ok(errors.length > 0 && errors.every(e => /nodata\.data|404/.test(e)), errors.join('\n'));
        await page.close();
    });

    // Each case: a change to a copy of the data pack, and what the message must name. The music is read by the browser's decoder rather than the desktop's, so for it only the file
    // and the box are the same, not the decoder's words for the problem.
    const cases = [
        { name: 'nocreds', change: dir => fs.rmSync(path.join(dir, 'creds.3ds')), names: 'creds.3ds', exact: true },
        { name: 'badcreds', change: dir => fs.writeFileSync(path.join(dir, 'creds.3ds'), 'MM'), names: 'creds.3ds',
          exact: true },
        { name: 'notune', change: dir => fs.rmSync(path.join(dir, 'tune.mp3')), names: 'tune.mp3', exact: false },
    ];
    const prefix = line => line.split(': ').slice(0, 2).join(': ');
    for (const { name, change, names, exact } of cases) {
        test(`${name}: the page shows what the desktop prints`, async () => {
            const folder = path.join(packDir, name);
            fs.cpSync(dataDir, folder, { recursive: true });
            change(folder);
            await packData(folder, name, packDir);
            const desktop = await desktopMessage(folder);
            assert.equal(desktop.status, 1);

            const { page, errors } = await openPage(chromium.browser, `${server.url}?pack=${name}`);
            await waitForState(page, ['ready', 'error']);
            const shown = await page.evaluate(() => ({
                state: Zemrik.state, status: Zemrik.exitStatus, text: document.getElementById('message').textContent,
            }));
            assert.deepEqual([shown.state, shown.status], ['error', 1]);
            assert.ok(shown.text.includes(names), shown.text);
            const desktopLines = desktop.stderr.split('\n').map(line => line.trim()).filter(Boolean);
            const pageLines = shown.text.split('\n').map(line => line.trim());
            if (exact) {
                assert.deepEqual(pageLines, desktopLines);
            } else {
                assert.deepEqual(pageLines.map(prefix), desktopLines.map(prefix));
                assert.equal(pageLines.at(-1), desktopLines.at(-1));
            }
            assert.deepEqual(errors, []);
            await page.close();
        });
    }
});
