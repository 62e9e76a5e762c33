// The show's sound on its way out: chunks of interleaved 16-bit stereo
// frames, played in the order they came. Loaded twice: as the AudioWorklet that plays
// them, and on the page for browsers without AudioWorklet (ScriptProcessor).
'use strict';

class VornSoundQueue {
  constructor() {
    this.chunks = [];
    this.offset = 0;   // frames of chunks[0] already played
    this.played = 0;   // frames played since the start
  }

  push(chunk) {
    this.chunks.push(chunk);
  }

  // Fills the two channels (silence where the queue runs dry).
  pull(left, right) {
    let i = 0;
    while (i < left.length && this.chunks.length) {
      const chunk = this.chunks[0];
      const n = Math.min(left.length - i, chunk.length / 2 - this.offset);
      for (let j = 0, k = 2 * this.offset; j < n; ++j, k += 2) {
        left[i + j] = chunk[k] / 32768;
        right[i + j] = chunk[k + 1] / 32768;
      }
      i += n;
      this.offset += n;
      if (2 * this.offset === chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    left.fill(0, i);
    right.fill(0, i);
    this.played += i;
  }
}

if (typeof registerProcessor === 'function') {
  // Tells the page every few render quanta how far it has played, and when.
  class VornSoundProcessor extends AudioWorkletProcessor {
    constructor() {
      super();
      this.queue = new VornSoundQueue();
      this.quanta = 0;
      this.port.onmessage = (e) => this.queue.push(e.data);
    }

    process(inputs, outputs) {
      const out = outputs[0];
      this.queue.pull(out[0], out[1] || new Float32Array(out[0].length));
      if (++this.quanta % 4 === 0)
        this.port.postMessage({ played: this.queue.played, time: currentTime + out[0].length / sampleRate });
      return true;
    }
  }
  registerProcessor('vorn-sound', VornSoundProcessor);
}
