// The page around the show: fetches the data file, starts the machine on the
// viewer's first click or key, plays its sound through Web Audio, shows its
// retraces on the canvas in time with that sound, and passes keys on.
//
// For tests and the curious: window.vornState ('loading', 'ready', 'starting',
// 'running', 'ended'), window.vornScene (the scene the show is in),
// window.vornRetrace (the retrace on the canvas) and window.vornStats (per
// scene: retraces shown, retraces skipped, milliseconds of work, the loudest
// sample).
'use strict';

(() => {
  const W = 640, H = 400;
  const stage = document.getElementById('stage');
  const screen = document.getElementById('screen');
  const frame = document.getElementById('frame');     // the retrace at 640 x 400
  const prompt = document.getElementById('prompt');
  const note = document.getElementById('note');
  const again = document.getElementById('again');
  const screenContext = screen.getContext('2d', { alpha: false });
  const frameContext = frame.getContext('2d');

  window.vornState = 'loading';
  window.vornScene = 0;
  window.vornRetrace = -1;
  window.vornStats = { scenes: [] };

  let data = null;   // the bytes of VORN.EXE, null when the page could not get them

  // --- Sound and the clock ------------------------------------------------
  // Without sound (no Web Audio, or the browser would not start it) the
  // wall clock stands in for the device.
  const sound = {
    opened: false,
    context: null,
    node: null,
    queue: null,       // ScriptProcessor's queue when there is no AudioWorklet
    rate: 48000,
    posted: 0,         // frames handed over in this run
    report: { played: 0, time: 0 },
    clockStart: 0,

    // Called straight from the click or key, as browsers require.
    async open() {
      if (this.opened) return;
      this.opened = true;
      let context = null;
      try {
        context = new AudioContext({ sampleRate: 48000, latencyHint: 'interactive' });
        const running = context.resume();
        if (context.audioWorklet) await context.audioWorklet.addModule('vorn-sound.js');
        const started = await Promise.race([running.then(() => true), new Promise((r) => setTimeout(r, 2000, false))]);
        if (!started) throw new Error('the browser did not start it');
        this.context = context;
        this.rate = context.sampleRate;
      } catch (e) {
        console.warn('vorn: playing without sound:', e.message || e);
        note.textContent = `No sound: ${e.message || e}`;
        if (context) context.close();
      }
    },

    // A fresh sound path for a run of the show.
    begin() {
      this.posted = 0;
      this.clockStart = performance.now();
      if (!this.context) return;
      if (this.node) this.node.disconnect();
      if (this.context.audioWorklet) {
        this.node = new AudioWorkletNode(this.context, 'vorn-sound', { numberOfInputs: 0, outputChannelCount: [2] });
        this.node.port.onmessage = (e) => { this.report = e.data; };
      } else {
        const queue = (this.queue = new VornSoundQueue());
        this.node = this.context.createScriptProcessor(2048, 0, 2);
        this.node.onaudioprocess = (e) => {
          const out = e.outputBuffer;
          queue.pull(out.getChannelData(0), out.getChannelData(1));
          this.report = { played: queue.played, time: e.playbackTime + out.duration };
        };
      }
      this.report = { played: 0, time: this.context.currentTime };
      this.node.connect(this.context.destination);
    },

    // Frames the device has taken so far.
    played() {
      if (!this.context) {
        let p = ((performance.now() - this.clockStart) * this.rate) / 1000;
        // Running dry stops the clock, as it stops a sound device's.
        if (p > this.posted) {
          this.clockStart += ((p - this.posted) * 1000) / this.rate;
          p = this.posted;
        }
        return p;
      }
      const r = this.report;
      return r.played + Math.max(0, this.context.currentTime - r.time) * this.rate;
    },

    position() {
      return Math.min(this.posted, Math.floor(this.played()));
    },

    // The frame reaching the ears now.
    heard() {
      if (!this.context) return this.position();
      const latency = (this.context.baseLatency || 0) + (this.context.outputLatency || 0);
      return this.played() - latency * this.rate;
    },

    push(samples) {
      this.posted += samples.length / 2;
      if (!this.context) return;
      const chunk = samples.slice();   // out of the machine's memory
      if (this.queue) this.queue.push(chunk);
      else this.node.port.postMessage(chunk, [chunk.buffer]);
    },
  };

  // --- The picture ----------------------------------------------------------
  // Retraces wait here until their sound is heard.
  const frames = [];
  const spare = [];
  let ended = false;

  // The largest 4:3 box in the stage; the retrace is first enlarged by whole
  // pixels (sharp), and the browser smooths that to the box's exact size.
  function layout() {
    const w = stage.clientWidth, h = stage.clientHeight;
    let vw = w, vh = Math.floor((w * 3) / 4);
    if (vh > h) {
      vh = h;
      vw = Math.floor((h * 4) / 3);
    }
    Object.assign(screen.style, { left: `${(w - vw) >> 1}px`, top: `${(h - vh) >> 1}px`, width: `${vw}px`, height: `${vh}px` });
    const k = Math.max(1, Math.ceil((vh * (window.devicePixelRatio || 1)) / H));
    if (screen.width !== W * k) {
      screen.width = W * k;
      screen.height = H * k;
    }
    draw();
  }

  function draw() {
    screenContext.imageSmoothingEnabled = false;
    screenContext.drawImage(frame, 0, 0, screen.width, screen.height);
  }

  function present() {
    requestAnimationFrame(present);
    if (!frames.length) return;
    const drained = ended && sound.position() >= sound.posted;
    const heard = drained ? Infinity : sound.heard();
    let shown = null;
    while (frames.length && frames[0].sample <= heard) {
      if (shown) spare.push(shown.image);
      shown = frames.shift();
    }
    if (!shown) return;
    frameContext.putImageData(shown.image, 0, 0);
    draw();
    spare.push(shown.image);
    window.vornRetrace = shown.retrace;
  }

  // --- What the show calls (platform/host_web.cpp) ---------------------------
  // Yielding for no time goes through a message, not setTimeout, which
  // browsers stretch to 4 ms when called again and again.
  const wakeUps = [];
  const channel = new MessageChannel();
  channel.port1.onmessage = () => wakeUps.shift()();
  function yieldFor(ms) {
    return new Promise((resolve) => {
      if (ms >= 1) {
        setTimeout(resolve, ms);
      } else {
        wakeUps.push(resolve);
        channel.port2.postMessage(null);
      }
    });
  }

  const keys = [];
  let run = null;   // the run of the show the page is playing

  function sceneStats(scene, retrace) {
    run.stats = { scene, retrace, retraces: 0, skipped: 0, busyMs: 0, peak: 0 };
    window.vornStats.scenes.push(run.stats);
  }

  // Each run has its own machine; one that has been replaced plays on
  // unseen and unheard until it has taken its Esc.
  function hooks(own) {
    const current = () => own === run;
    return {
      yieldFor,
      sampleRate: () => sound.rate,
      audioPosition: () => (current() ? sound.position() : own.posted),
      pushSound(samples) {
        own.posted += samples.length / 2;
        if (!current()) return;
        sound.push(samples);
        for (let i = 0; i < samples.length; ++i) own.stats.peak = Math.max(own.stats.peak, Math.abs(samples[i]));
      },
      nextKey: () => (current() ? keys.shift() || null : 'esc'),
      showFrame(pixels, retrace, sample, busyMs) {
        if (!current()) return;
        const image = spare.pop() || new ImageData(W, H);
        image.data.set(pixels);
        frames.push({ image, retrace, sample });
        if (frames.length > 70) spare.push(frames.shift().image);  // never more than a second behind
        const stats = own.stats;
        stats.retraces += 1;
        stats.skipped += retrace - own.lastRetrace - 1;
        stats.busyMs += busyMs;
        own.lastRetrace = retrace;
      },
      sceneStarted(scene, retrace) {
        if (!current()) return;
        window.vornScene = scene;
        sceneStats(scene, retrace);
      },
      showEnded(status) {
        if (!current()) return;
        ended = true;
        window.vornState = 'ended';
        again.hidden = false;
        note.textContent = status === 0 ? 'The show has ended.' : `The show stopped (status ${status}).`;
      },
    };
  }

  // --- Starting -------------------------------------------------------------
  function start() {
    if (window.vornState !== 'ready' && window.vornState !== 'ended') return;
    launch().catch((e) => {
      console.error('vorn: the show could not be started:', e);
      note.textContent = `The show could not be started: ${e.message || e}`;
      prompt.hidden = false;
      window.vornState = 'ready';
    });
  }

  async function launch() {
    window.vornState = 'starting';
    run = null;
    prompt.hidden = true;
    again.hidden = true;
    note.textContent = '';
    await sound.open();
    const own = { stats: null, lastRetrace: -1, posted: 0 };
    const machine = await createVorn({
      vornPage: hooks(own),
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      onAbort: (what) => { note.textContent = `The show stopped: ${what}`; },
    });
    // The machine's disk: the data file in the current directory, where the
    // show looks for it first.
    if (data) machine.FS.writeFile('/VORN.EXE', new Uint8Array(data));
    run = own;
    frames.length = 0;
    keys.length = 0;
    ended = false;
    window.vornScene = 0;
    window.vornStats = { scenes: [] };
    sceneStats(0, 0);
    sound.begin();
    window.vornState = 'running';
    machine.callMain([]);
  }

  // --- Keys, fullscreen -----------------------------------------------------
  const NAMES = {
    Escape: 'esc', Enter: 'enter', ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left', ArrowRight: 'right',
    ' ': 'space', Backspace: 'backspace',
  };

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }

  document.addEventListener('fullscreenchange', () => {
    // Esc goes to the show in fullscreen too, where the browser allows
    // (holding it leaves fullscreen).
    if (navigator.keyboard && navigator.keyboard.lock) {
      if (document.fullscreenElement) navigator.keyboard.lock(['Escape']).catch(() => {});
      else navigator.keyboard.unlock();
    }
    layout();
  });

  window.addEventListener('keydown', (e) => {
    if (e.key === 'F11' || (e.key === 'Enter' && e.altKey)) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    if (e.ctrlKey || e.altKey || e.metaKey) return;   // the browser's own shortcuts
    const name = NAMES[e.key] || (e.key.length === 1 && e.key >= ' ' && e.key <= '~' ? e.key : null);
    if (!name) return;
    e.preventDefault();
    if (run) keys.push(name);
    else if (window.vornState === 'ready' && name !== 'esc') start();
  });

  stage.addEventListener('click', () => {
    if (window.vornState === 'ready') start();
  });
  // The buttons give the focus back, so that Enter and Space go to the show.
  again.addEventListener('click', () => {
    again.blur();
    start();
  });
  const fullscreen = document.getElementById('fullscreen');
  fullscreen.addEventListener('click', () => {
    fullscreen.blur();
    toggleFullscreen();
  });
  window.addEventListener('resize', layout);

  layout();
  requestAnimationFrame(present);

  fetch('VORN.EXE')
    .then((r) => (r.ok ? r.arrayBuffer() : null), () => null)
    .then((bytes) => {
      data = bytes;
      window.vornState = 'ready';
      prompt.textContent = 'click or press a key to start';
    });
})();
