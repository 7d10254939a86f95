// Sound coming in: a recording the user picked, decoded by the browser's own audio decoder
// (whatever formats it reads: WAV, OGG, MP3, FLAC…), and the microphone. Both hand over mono
// samples as floats; what they are for is the caller's business.

import * as host from './host.js';

/** Files are decoded at this rate: Morse tones lie below 1.2 kHz, and fewer samples decode faster. */
export const FILE_RATE = 8000;

/**
 * The sound of a file, mixed down to mono at FILE_RATE (or at the decoder's own rate where
 * the browser cannot decode at that one). Rejects when the browser cannot read the file as
 * sound.
 * @param {ArrayBuffer} bytes
 * @returns {Promise<{ samples: Float32Array, rate: number }>}
 */
export async function decodeSoundFile(bytes) {
  let context;
  try {
    context = new OfflineAudioContext(1, 1, FILE_RATE);
  } catch {
    context = new OfflineAudioContext(1, 1, 44100);
  }
  const buffer = await context.decodeAudioData(bytes);
  const samples = buffer.getChannelData(0);
  if (buffer.numberOfChannels > 1) {
    // In place: the buffer is ours alone, and a copy of minutes of sound is not free.
    for (let c = 1; c < buffer.numberOfChannels; c++) {
      const other = buffer.getChannelData(c);
      for (let i = 0; i < samples.length; i++) samples[i] += other[i];
    }
  }
  return { samples, rate: buffer.sampleRate };
}

/**
 * Starts listening to the microphone (the browser or the desktop program asks the user
 * first). Calls onSamples with each block of mono samples as it comes; resolves to the
 * sample rate and a function that stops listening and releases the microphone. Rejects when
 * there is no microphone or access is refused.
 * @param {(samples: Float32Array) => void} onSamples
 * @returns {Promise<{ rate: number, stop: () => void }>}
 */
export async function listenToMicrophone(onSamples) {
  // The desktop program's web view opens the microphone only when the page has just asked.
  if (host.isDesktopHost) await host.media.requestMicrophone();
  const stream = await navigator.mediaDevices.getUserMedia({
    // A tone is what is listened for: the voice processing would treat it as echo or noise.
    audio: { echoCancellation: false, noiseSuppression: false, autoGainControl: false },
  });
  const context = new AudioContext();
  if (context.state === 'suspended') await context.resume().catch(() => {});
  const source = context.createMediaStreamSource(stream);
  // A script processor rather than an audio worklet: it needs no module of its own, which
  // the desktop program's asset table and the website's content policy would have to serve.
  // Its largest block (about a third of a second): a main thread that is busy for a moment
  // then loses no sound, and the decoder lags that little behind.
  const tap = context.createScriptProcessor(16384, 1, 1);
  const mute = context.createGain();
  mute.gain.value = 0;
  tap.onaudioprocess = (e) => onSamples(e.inputBuffer.getChannelData(0));
  source.connect(tap);
  // The processor runs only while connected onwards; the muted gain keeps it silent.
  tap.connect(mute);
  mute.connect(context.destination);
  let stopped = false;
  return {
    rate: context.sampleRate,
    stop() {
      if (stopped) return;
      stopped = true;
      tap.onaudioprocess = null;
      for (const track of stream.getTracks()) track.stop();
      void context.close().catch(() => {});
    },
  };
}
