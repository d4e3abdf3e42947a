// The page around the show: the browser's half of the web back-end (platform/web/web.cpp calls the
// Zemrik functions below), the click that lets it sound, full screen, messages and "play again".
//
// Address options:
//   ?scale=sharp|smooth   whole-number enlargement with square pixels, or filtered to fit (default)
//   ?fps=N&frame=K[,K...]  test mode: no sound, the capture's synthetic clock at N frames per second
//                          (60 if only frame is given); the canvas shows frame K and the page keeps a
//                          copy of each listed frame's surface (Zemrik.frameBytes)
//   ?pack=NAME            load the data pack NAME.js / NAME.data instead of zemrik-data
'use strict';

(function () {
    const params = new URLSearchParams(location.search);
    const stage = document.getElementById('stage');
    const canvas = document.getElementById('screen');
    const overlay = document.getElementById('overlay');
    const action = document.getElementById('action');
    const messageBox = document.getElementById('message');
    const hint = document.getElementById('hint');
    const fullscreenButton = document.getElementById('fullscreen');
    const context2d = canvas.getContext('2d', { alpha: false });
    const kMaxFrames = 1 << 15;  // timings kept per showing: about 9 minutes at 60 fps
    const kMaxKeys = 64;
    const kFadeSeconds = 1.5;

    const keptFrames = new Set((params.get('frame') || '').split(',').filter(s => /^\d+$/.test(s)).map(Number));
    const fpsParam = params.get('fps');
    const syntheticFps = /^\d+$/.test(fpsParam || '') ? Number(fpsParam) : (keptFrames.size > 0 ? 60 : 0);
    const sharp = params.get('scale') === 'sharp';
    const packParam = params.get('pack') || '';
    const pack = /^[a-z0-9-]+$/.test(packParam) ? packParam : 'zemrik-data';

    const Zemrik = {
        // 'loading', 'starting', 'ready' (waiting for a click), 'playing', 'ended', 'error'
        state: 'loading',
        exitStatus: null,
        showings: 0,
        messageText: '',
        errorLines: [],   // what the program wrote to standard error during this showing
        frameBytes: new Map(),  // test mode: frame number -> the surface's bytes (B, G, R, spare)
        lastFrame: 0,
        // Per frame of this showing, in milliseconds of the page's timer from the frame's start:
        // until the surface was copied (the scene's rendering) and until the canvas was drawn.
        renderMs: new Float32Array(kMaxFrames),
        frameMs: new Float32Array(kMaxFrames),
        musicSeconds: new Float32Array(kMaxFrames),  // the heard music time each frame was drawn at
        scenes: new Int8Array(kMaxFrames),  // the timeline's row after each frame
        shownAt: new Float64Array(kMaxFrames),  // the page's time when each frame went to the canvas
        slidingPolls: 0,  // how often the show found the volume slide still running
        idleMs: 0,  // time spent waiting for the display between frames
        volumeAtStop: 1,
        firstFrameAt: 0,
        lastFrameAt: 0,

        syntheticFps() { return syntheticFps; },

        // ---- Console ----
        open(title) { document.title = title; },
        close() {},
        keepsFrame(frame) { return keptFrames.size === 0 || keptFrames.has(frame) ? 1 : 0; },
        rendered() {
            const n = this.lastFrame + 1;
            if (n < kMaxFrames) this.renderMs[n] = performance.now() - frameStart;
        },
        showFrame(frame, surface, rgba, scene, musicSeconds) {
            const heap = Module.HEAPU8;
            if (rgba) {
                const pixels = new Uint8ClampedArray(heap.buffer, rgba, canvas.width * canvas.height * 4);
                context2d.putImageData(new ImageData(pixels, canvas.width, canvas.height), 0, 0);
            }
            if (surface && keptFrames.has(frame)) {
                this.frameBytes.set(frame, heap.slice(surface, surface + canvas.width * canvas.height * 4));
            }
            const now = performance.now();
            if (frame < kMaxFrames) {
                this.frameMs[frame] = now - frameStart;
                this.musicSeconds[frame] = musicSeconds;
                this.scenes[frame] = scene;
                this.shownAt[frame] = now;
            }
            if (frame === 1) this.firstFrameAt = frameStart;
            this.lastFrame = frame;
            this.lastFrameAt = now;
            frameStart = now;
        },
        async nextFrame(paced) {
            const waitFrom = performance.now();
            await (paced ? new Promise(resolve => requestAnimationFrame(resolve)) : yieldToPage());
            frameStart = performance.now();
            this.idleMs += frameStart - waitFrom;
        },
        keyWaiting() { return keys.length > 0 ? 1 : 0; },
        readKey() { return keys.length > 0 ? keys.shift() : 0; },

        // ---- Audio ----
        audioInit() {
            try {
                audio = new AudioContext();
            } catch (e) {
                console.warn('zemrik: no Web Audio (' + e.message + ')');
                return 0;
            }
            volume = audio.createGain();
            volume.connect(audio.destination);
            return 1;
        },
        async decodeMusic(bytes, length) {
            const copy = Module.HEAPU8.slice(bytes, bytes + length);
            try {
                music = await audio.decodeAudioData(copy.buffer);
                return 1;
            } catch (e) {
                return 0;
            }
        },
        async waitForStart() {
            if (!startGesture) {
                setState('ready');
                await new Promise(resolve => { startRequested = resolve; });
            }
            startGesture = false;
            setState('playing');
            // resume() was called inside the click or key handler; a machine without sound output
            // may never finish it, and the show then runs on the page's clock.
            await Promise.race([audio.resume(), new Promise(resolve => setTimeout(resolve, 1000))]);
        },
        play() {
            slideEnd = null;
            frameStart = performance.now();
            if (audio.state === 'running') {
                source = audio.createBufferSource();
                source.buffer = music;
                source.connect(volume);
                startedAt = audio.currentTime;
                source.start(startedAt);
                wallClock = false;
            } else {
                console.warn('zemrik: no sound output; the music plays silently');
                startedAt = performance.now() / 1000;
                wallClock = true;
            }
        },
        heardSeconds() { return clockNow() - startedAt; },
        slide() {
            if (slideEnd !== null) return;
            if (!wallClock) {
                const t = audio.currentTime;
                volume.gain.setValueAtTime(1, t);
                volume.gain.linearRampToValueAtTime(0, t + kFadeSeconds);
                slideEnd = t + kFadeSeconds;
            } else {
                slideEnd = clockNow() + kFadeSeconds;
            }
        },
        // The slide is over once its last moment has been heard, not merely scheduled.
        sliding() {
            const running = slideEnd !== null && clockNow() < slideEnd;
            if (running) this.slidingPolls += 1;
            return running ? 1 : 0;
        },
        audioState() { return audio ? (wallClock ? 'silent' : audio.state) : 'none'; },
        volume() { return volume ? volume.gain.value : 1; },
        stopMusic() {
            this.volumeAtStop = volume ? volume.gain.value : 1;
            if (source) source.stop();
            source = null;
        },
        freeAudio() {
            if (audio) audio.close();
            audio = null;
        },

        // ---- Desktop ----
        message(text, caption) {
            // The desktop prints its messages on standard error; the page shows the same lines.
            this.messageText = this.errorLines.length > 0 ? this.errorLines.join('\n') : caption + ': ' + text.trim();
            setState('error');
        },
    };
    window.Zemrik = Zemrik;

    let frameStart = performance.now();
    let audio = null, volume = null, music = null, source = null;
    let startedAt = 0, wallClock = false, slideEnd = null;
    let startGesture = false, startRequested = null;
    const keys = [];

    // The time being heard, in the clock the music was started on: the audio context's time of the
    // sample now leaving the speakers where the browser tells it, else its time less the output latency.
    function clockNow() {
        if (wallClock || !audio) return performance.now() / 1000;
        if (audio.getOutputTimestamp) {
            const stamp = audio.getOutputTimestamp();
            if (stamp.contextTime > 0 && stamp.performanceTime > 0) {
                const now = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
                return Math.min(now, audio.currentTime);
            }
        }
        return audio.currentTime - (audio.outputLatency || audio.baseLatency || 0);
    }

    const channel = new MessageChannel();
    const yielded = [];
    channel.port1.onmessage = () => yielded.shift()();
    function yieldToPage() {
        return new Promise(resolve => {
            yielded.push(resolve);
            channel.port2.postMessage(0);
        });
    }

    function setState(state) {
        Zemrik.state = state;
        stage.classList.toggle('playing', state === 'playing');
        stage.classList.toggle('idle', state !== 'playing');
        canvas.classList.toggle('dimmed', state !== 'playing' && syntheticFps === 0);
        overlay.hidden = state === 'playing' || (syntheticFps > 0 && state !== 'error');
        action.hidden = state !== 'ready' && state !== 'ended';
        messageBox.hidden = state !== 'error';
        document.getElementById('title').hidden = state === 'error';
        if (state === 'ready') {
            action.textContent = 'Click to play';
            hint.textContent = 'with sound \u2022 Escape ends the show \u2022 F or Alt+Enter: full screen';
            action.focus();
        } else if (state === 'ended') {
            action.textContent = 'Play again';
            hint.textContent = '';
            action.focus();
        } else if (state === 'error') {
            messageBox.textContent = Zemrik.messageText;
            hint.textContent = 'Reload the page to try again.';
        } else if (state === 'starting') {
            hint.textContent = 'Starting\u2026';
        }
    }

    function fail(text) {
        if (Zemrik.state === 'error') return;
        Zemrik.messageText = text;
        setState('error');
    }

    async function runShow() {
        Zemrik.showings += 1;
        Zemrik.errorLines = [];
        Zemrik.frameBytes.clear();
        Zemrik.renderMs.fill(0);
        Zemrik.frameMs.fill(0);
        Zemrik.musicSeconds.fill(0);
        Zemrik.scenes.fill(0);
        Zemrik.slidingPolls = 0;
        Zemrik.idleMs = 0;
        Zemrik.lastFrame = 0;
        keys.length = 0;
        if (Zemrik.state !== 'error') setState('starting');
        frameStart = performance.now();
        let status;
        try {
            status = await Module.ccall('main', 'number', [], [], { async: true });
        } catch (e) {
            fail('zemrik: the show stopped: ' + (e && e.message ? e.message : e));
            return;
        }
        Zemrik.exitStatus = status;
        if (status !== 0) {
            fail(Zemrik.errorLines.length > 0 ? Zemrik.errorLines.join('\n') : 'zemrik: the show could not start');
        } else if (Zemrik.state !== 'error') {
            setState('ended');
        }
    }

    function requestStart() {
        if (Zemrik.state === 'ready' && startRequested) {
            // Inside the gesture, so the browser lets the music sound.
            audio.resume();
            const resolve = startRequested;
            startRequested = null;
            resolve();
        } else if (Zemrik.state === 'ended') {
            // The click counts as the gesture for the next showing too.
            startGesture = true;
            runShow();
        }
    }

    function toggleFullscreen() {
        if (document.fullscreenElement) {
            document.exitFullscreen();
        } else if (stage.requestFullscreen) {
            stage.requestFullscreen().catch(() => {});
        }
    }

    // The picture keeps its 4:3 aspect; sharp enlarges by whole numbers only, where it fits.
    function layout() {
        const fit = Math.min(stage.clientWidth / canvas.width, stage.clientHeight / canvas.height);
        const scale = sharp && fit >= 1 ? Math.floor(fit) : fit;
        canvas.style.width = Math.round(canvas.width * scale) + 'px';
        canvas.style.height = Math.round(canvas.height * scale) + 'px';
        canvas.classList.toggle('sharp', sharp);
    }

    action.addEventListener('click', requestStart);
    canvas.addEventListener('click', requestStart);
    fullscreenButton.addEventListener('click', toggleFullscreen);
    window.addEventListener('resize', layout);
    document.addEventListener('fullscreenchange', layout);
    let pointerTimer = 0;
    stage.addEventListener('pointermove', () => {
        stage.classList.add('pointer');
        clearTimeout(pointerTimer);
        pointerTimer = setTimeout(() => stage.classList.remove('pointer'), 2000);
    });
    window.addEventListener('keydown', event => {
        if ((event.key === 'Enter' && event.altKey) || ((event.key === 'f' || event.key === 'F') && !event.ctrlKey &&
                                                        !event.metaKey && !event.altKey)) {
            event.preventDefault();
            toggleFullscreen();
            return;
        }
        if (Zemrik.state === 'ready') {
            if (['Shift', 'Control', 'Alt', 'Meta', 'Tab'].includes(event.key)) return;
            event.preventDefault();
            requestStart();
            return;
        }
        if (Zemrik.state !== 'playing' || event.repeat) return;
        const code = event.key === 'Escape' ? 27 : event.key.length === 1 ? event.key.charCodeAt(0) : event.keyCode;
        if (code === 27) event.preventDefault();
        if (keys.length < kMaxKeys) keys.push(code);
    });
    layout();

    window.Module = {
        print: text => console.log(text),
        printErr: text => {
            Zemrik.errorLines.push(text);
            console.warn(text);
        },
        setStatus: text => {
            if (Zemrik.state === 'loading') hint.textContent = text ? text.replace(/\.\.\./, '\u2026') : 'Loading\u2026';
        },
        onAbort: what => fail('zemrik: the show stopped: ' + what),
        onRuntimeInitialized: () => runShow(),
    };

    // The data pack's loader reports a failed download by throwing from its request's callback, where
    // nothing of ours can catch it; without this the page would say "Loading..." for ever.
    window.addEventListener('error', event => {
        if (Zemrik.state !== 'loading') return;
        const what = String(event.message || '');
        if (what.includes(pack + '.data') || what.includes('NetworkError')) {
            fail('zemrik: ' + pack + '.data: cannot load it from the server');
        } else {
            fail('zemrik: the page cannot start: ' + what.replace(/^Uncaught (Error: )?/, ''));
        }
    });

    // The data pack first (it registers itself with Module), then the show.
    function load(src) {
        const script = document.createElement('script');
        script.src = src;
        script.async = false;
        script.onerror = () => fail('zemrik: ' + src + ': cannot load it from the server');
        document.body.appendChild(script);
    }
    if (typeof WebAssembly !== 'object') {
        fail('zemrik: this browser cannot run WebAssembly');
    } else {
        load(pack + '.js');
        load('zemrik.js');
    }
})();
