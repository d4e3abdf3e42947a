// What the browser tests share: a static server for the built page on 127.0.0.1, headless Chromium
// driven through puppeteer-core, and the desktop program's captures to compare with.
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { PNG } from 'pngjs';
import puppeteer from 'puppeteer-core';

const run = promisify(execFile);

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const webDir = process.env.ZEMRIK_WEB_DIR || path.join(root, 'build-web');
export const nativeDir = process.env.ZEMRIK_BUILD_DIR || path.join(root, 'build');
export const dataDir = path.join(nativeDir, 'data');
export const width = 640;
export const height = 480;

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.png': 'image/png',
};

// Serves the built page, and files the tests make (extra data packs) from the folders after it.
export async function startServer(...extraDirs) {
    const dirs = [webDir, ...extraDirs];
    const server = http.createServer(async (request, response) => {
        const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname).replace(/^\/+/, '');
        const file = name === '' ? 'index.html' : name;
        for (const dir of dirs) {
            const full = path.join(dir, file);
            if (!full.startsWith(dir + path.sep)) break;
            try {
                const body = await fs.promises.readFile(full);
                // Cross-origin isolated, so the page's timer is fine enough to time single frames.
                response.writeHead(200, {
                    'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                    'Cross-Origin-Opener-Policy': 'same-origin',
                    'Cross-Origin-Embedder-Policy': 'require-corp',
                });
                response.end(body);
                return;
            } catch {
                // try the next folder
            }
        }
        response.writeHead(404);
        response.end();
    });
    await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
    return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

export async function launchBrowser() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zemrik-chromium-'));
    const browser = await puppeteer.launch({
        executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
        userDataDir: profile,
        args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
               '--disable-background-networking', '--disable-component-update', '--disable-sync',
               '--window-size=1280,800'],
    });
    return {
        browser,
        async close() {
            await browser.close();
            fs.rmSync(profile, { recursive: true, force: true });
        },
    };
}

// A new tab on the page; every console error and uncaught exception is collected in `errors`.
export async function openPage(browser, url) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    const errors = [];
    page.on('console', message => { if (message.type() === 'error') errors.push(message.text()); });
    page.on('pageerror', error => errors.push(error.message));
    page.on('requestfailed', request => errors.push(`${request.url()}: ${request.failure()?.errorText}`));
    await page.goto(url);
    return { page, errors };
}

export function waitForState(page, states, timeout = 60000) {
    return page.waitForFunction(s => window.Zemrik && s.includes(Zemrik.state), { timeout, polling: 50 }, states);
}

export async function tempDir(prefix) {
    return fs.promises.mkdtemp(path.join(os.tmpdir(), prefix));
}

// The desktop capture of frame k as 640x480 RGB bytes.
export async function desktopFrame(k) {
    const dir = await tempDir('zemrik-capture-');
    try {
        await run(path.join(nativeDir, 'zemrik'), ['--capture', dir, '--frames', `${k}:${k}`], { cwd: nativeDir });
        const png = PNG.sync.read(await fs.promises.readFile(path.join(dir, `frame-${String(k).padStart(5, '0')}.png`)));
        const rgb = Buffer.alloc(width * height * 3);
        for (let i = 0, j = 0; i < png.data.length; i += 4, j += 3) png.data.copy(rgb, j, i, i + 3);
        return rgb;
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

// What the desktop program prints when it starts on this data folder and fails.
export async function desktopMessage(dataFolder) {
    const dir = await tempDir('zemrik-run-');
    try {
        fs.symlinkSync(dataFolder, path.join(dir, 'data'));
        await run(path.join(nativeDir, 'zemrik'), ['--capture', path.join(dir, 'out'), '--frames', 'none', '--quiet'], { cwd: dir });
        return { status: 0, stderr: '' };
    } catch (error) {
        return { status: error.code, stderr: error.stderr };
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

// Packs a data folder for the page as NAME.js and NAME.data in outDir (?pack=NAME loads it).
export async function packData(folder, name, outDir) {
    const packager = path.join(process.env.EMSCRIPTEN || '/usr/share/emscripten', 'tools', 'file_packager.py');
    await run(packager, [`${name}.data`, '--preload', `${folder}@/data`, `--js-output=${name}.js`], { cwd: outDir });
}

// Bytes of an image as RGB only (the surface's spare byte and the canvas's alpha are not pictures).
export function rgbOf(bytes, order) {
    const rgb = Buffer.alloc(width * height * 3);
    for (let i = 0, j = 0; j < rgb.length; i += 4, j += 3) {
        if (order === 'bgrx') {
            rgb[j] = bytes[i + 2];
            rgb[j + 1] = bytes[i + 1];
            rgb[j + 2] = bytes[i];
        } else {
            rgb[j] = bytes[i];
            rgb[j + 1] = bytes[i + 1];
            rgb[j + 2] = bytes[i + 2];
        }
    }
    return rgb;
}

// "identical", or how many pixels differ and where the first one is.
export function compareRgb(actual, expected) {
    let differing = 0, first = -1;
    for (let p = 0; p < width * height; ++p) {
        const i = p * 3;
        if (actual[i] !== expected[i] || actual[i + 1] !== expected[i + 1] || actual[i + 2] !== expected[i + 2]) {
            if (first < 0) first = p;
            ++differing;
        }
    }
    if (differing === 0) return 'identical';
    const i = first * 3;
    return `${differing} pixels differ; first at (${first % width}, ${Math.floor(first / width)}): ` +
           `page ${actual.subarray(i, i + 3).join(',')} desktop ${expected.subarray(i, i + 3).join(',')}`;
}
