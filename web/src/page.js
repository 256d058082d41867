
// The page's controls: they build the program's command line, run it through
// tonwerk.run, and show what it printed and wrote. No conversion happens here.
(function () {
  'use strict';

  if (typeof document === 'undefined' || !document.getElementById('tonwerk'))
    return;

  const element = (id) => document.getElementById(id);
  const form = element('tonwerk');

  // File name suffixes of the two inputs, for a file whose first bytes do not
  // tell (a MIDI file starts with its "MThd" header chunk).
  const midisuffixes = ['mid', 'midi', 'kar', 'smf'];
  const rtttlsuffixes = ['txt', 'rtttl', 'rtx', 'rtt'];
  // Waits this long after the last change before the summary is made again.
  const inspectdelay = 300;

  const tune = { name: '', bytes: null };
  const supported = new Set();
  let runcount = 0;
  let inspectcount = 0;
  let inspecttimer = null;
  let inspected = '';
  const shownurls = [];

  function choice(name) {
    return form.querySelector(`input[name="${name}"]:checked`).value;
  }

  function setchoice(name, value) {
    form.querySelector(`input[name="${name}"][value="${value}"]`).checked = true;
  }

  // The argument that names the file: a name starting with '-' would be read
  // as an option.
  function fileargument() {
    return tune.name.startsWith('-') ? './' + tune.name : tune.name;
  }

  function shapingargs() {
    const args = [];
    const mode = element('channelmode').value;
    if (mode && supported.has(mode))
      args.push(mode, element('channels').value.trim());
    const transpose = element('transpose').value.trim();
    if (supported.has('-k') && transpose !== '' && transpose !== '0')
      args.push('-k', transpose);
    const speed = element('speed').value.trim();
    if (supported.has('-b') && speed !== '' && speed !== '100')
      args.push('-b', speed);
    return args;
  }

  function tonelimitargs() {
    const limit = element('tonelimit').value.trim();
    return limit === '' || limit === '2000' ? [] : ['-t', limit];
  }

  // The command line that the controls ask for, without the program's name.
  function commandargs() {
    const rtttl = choice('kind') === 'rtttl';
    const output = choice('output');
    const args = [];
    if (element('verbose').checked)
      args.push('-v');
    if (supported.has('-q') && element('quiet').checked)
      args.push('-q');
    if (rtttl)
      args.push('-r');
    if (output === 'include')
      args.push('-s');
    if (output === 'preview')
      args.push('-w');
    if (!rtttl && output !== 'include' && choice('sound') === 'synth')
      args.push('-m');
    if (!rtttl)
      args.push(...tonelimitargs(), ...shapingargs());
    const outputname = element('outputname').value;
    if (supported.has('-o') && outputname !== '')
      args.push('-o', outputname);
    args.push(fileargument());
    if (output === 'upload') {
      if (element('tag').value)
        args.push(element('tag').value);
      if (!rtttl && element('title').value !== '')
        args.push(element('title').value);
    }
    return args;
  }

  function quoted(arg) {
    return /^[A-Za-z0-9_.,:+=\/-]+$/.test(arg) ? arg : "'" + arg.replace(/'/g, "'\\''") + "'";
  }

  // Enables the controls that the chosen input and output take.
  function refresh() {
    const rtttl = choice('kind') === 'rtttl';
    const output = choice('output');
    form.querySelector('input[name="output"][value="include"]').disabled = rtttl;
    if (rtttl && output === 'include')
      setchoice('output', 'upload');
    const upload = choice('output') === 'upload';
    for (const radio of form.querySelectorAll('input[name="sound"]'))
      radio.disabled = rtttl || choice('output') === 'include';
    element('tag').disabled = !upload;
    element('title').disabled = !upload || rtttl;
    element('tonelimit').disabled = rtttl;
    for (const id of ['channelmode', 'channels', 'transpose', 'speed'])
      element(id).disabled = rtttl;
    element('channels').disabled = rtttl || element('channelmode').value === '';
    element('command').textContent = ['tonwerk'].concat(tune.bytes ? commandargs() : []).map(quoted).join(' ');
    element('convert').disabled = tune.bytes === null;
  }

  function text(bytes) {
    return new TextDecoder('utf-8').decode(bytes);
  }

  // Writes the program's messages into pre as printed, lines of errors and
  // warnings marked.
  function writemessages(pre, bytes) {
    pre.textContent = '';
    const lines = text(bytes).split('\n');
    lines.forEach((line, index) => {
      const marked = /^(Error|Warning)/.exec(line);
      if (marked) {
        const span = document.createElement('span');
        span.className = marked[1].toLowerCase();
        span.textContent = line;
        pre.append(span);
      } else {
        pre.append(line);
      }
      if (index < lines.length - 1)
        pre.append('\n');
    });
  }

  // Shows a stream of the run in its block, the whole block marked when the
  // run failed; an empty stream hides it.
  function showstream(block, pre, bytes, failed) {
    writemessages(pre, bytes);
    element(block).hidden = bytes.length === 0;
    element(block).classList.toggle('failed', failed);
  }

  function bytecount(count) {
    return count.toLocaleString('en') + (count === 1 ? ' byte' : ' bytes');
  }

  function forgeturls() {
    while (shownurls.length)
      URL.revokeObjectURL(shownurls.pop());
  }

  function fileurl(bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    shownurls.push(url);
    return url;
  }

  function mediatype(name) {
    if (name.endsWith('.wav'))
      return 'audio/wav';
    if (name.endsWith('.svg'))
      return 'image/svg+xml';
    return 'application/octet-stream';
  }

  // The files the run made or changed: its outputs.
  function outputsof(files, given) {
    return Object.entries(files).filter(([name, bytes]) => {
      const before = given[name];
      return !before || before.length !== bytes.length || before.some((byte, i) => byte !== bytes[i]);
    });
  }

  function showoutputs(outputs) {
    const list = element('outputs');
    list.textContent = '';
    for (const [name, bytes] of outputs) {
      const link = document.createElement('a');
      const base = name.split('/').pop();
      link.href = fileurl(bytes, mediatype(name));
      link.download = base;
      link.className = 'download';
      link.textContent = `Download ${base} (${bytecount(bytes.length)})`;
      list.append(link);
      if (name.endsWith('.wav'))
        preview.load(bytes);
      else if (name.endsWith('.notes') || name.endsWith('.out'))
        list.append(contents(base, bytes));
    }
  }

  // The lines of an upload or include file, folded away until asked for.
  function contents(name, bytes) {
    const details = document.createElement('details');
    const summary = document.createElement('summary');
    summary.textContent = `Lines of ${name}`;
    const pre = document.createElement('pre');
    pre.tabIndex = 0;
    pre.setAttribute('aria-label', summary.textContent);
    pre.textContent = text(bytes);
    details.append(summary, pre);
    return details;
  }

  async function convert(event) {
    event.preventDefault();
    if (tune.bytes === null)
      return;
    const args = commandargs();
    const given = { [tune.name]: tune.bytes };
    const mine = ++runcount;
    forgeturls();
    preview.unload();
    element('outputs').textContent = '';
    const status = element('runstatus');
    status.className = 'running';
    status.textContent = 'Converting…';
    element('convert').disabled = true;
    let progress = new Uint8Array(0);
    const messages = element('messages');
    showstream('messagesblock', messages, progress, false);
    try {
      const result = await tonwerk.run(args, given, {
        onprogress(chunk) {
          const joined = new Uint8Array(progress.length + chunk.length);
          joined.set(progress);
          joined.set(chunk, progress.length);
          progress = joined;
          showstream('messagesblock', messages, progress, false);
        },
      });
      if (mine !== runcount)
        return;
      const failed = result.status !== 0;
      showstream('messagesblock', messages, result.stderr, failed);
      showstream('stdoutblock', element('stdout'), result.stdout, false);
      const outputs = failed ? [] : outputsof(result.files, given);
      showoutputs(outputs);
      status.className = failed ? 'failed' : 'done';
      status.textContent = failed
        ? `Error: the program ended with exit status ${result.status}; there is no file to download.`
        : `Done (exit status 0): ${outputs.map(([name]) => name).join(', ') || 'no file written'}.`;
    } catch (error) {
      status.className = 'failed';
      status.textContent = 'Error: ' + error.message;
    } finally {
      element('convert').disabled = tune.bytes === null;
    }
  }

  // The summary and piano roll of -i, made again whenever the tune or an
  // option that changes what the device gets changes.
  function inspectargs() {
    return ['-i', ...tonelimitargs(), ...shapingargs(), fileargument()];
  }

  function scheduleinspect() {
    const section = element('inspect');
    section.hidden = !supported.has('-i') || tune.bytes === null || choice('kind') !== 'midi';
    const wanted = section.hidden ? '' : inspectargs().join('\0');
    if (wanted === inspected)
      return;
    inspected = wanted;
    clearTimeout(inspecttimer);
    if (wanted)
      inspecttimer = setTimeout(inspect, inspectdelay);
  }

  async function inspect() {
    const mine = ++inspectcount;
    const args = inspectargs();
    const given = { [tune.name]: tune.bytes };
    const status = element('inspectstatus');
    status.className = 'running';
    status.textContent = 'Reading the tune… (tonwerk ' + args.map(quoted).join(' ') + ')';
    let result;
    try {
      result = await tonwerk.run(args, given);
    } catch (error) {
      result = null;
      status.textContent = 'Error: ' + error.message;
    }
    if (mine !== inspectcount || result === null)
      return;
    const failed = result.status !== 0;
    const summary = element('summary');
    writemessages(summary, failed ? result.stderr : result.stdout);
    summary.classList.toggle('failed', failed);
    status.className = failed ? 'failed' : 'done';
    status.textContent = failed
      ? `Error: the program ended with exit status ${result.status}.`
      : 'tonwerk ' + args.map(quoted).join(' ');
    const picture = outputsof(result.files, given).find(([name]) => name.endsWith('.svg'));
    const roll = element('roll');
    if (roll.src)
      URL.revokeObjectURL(roll.src);
    roll.hidden = failed || !picture;
    if (!roll.hidden) {
      roll.src = URL.createObjectURL(new Blob([picture[1]], { type: 'image/svg+xml' }));
      roll.alt = 'Piano roll of the tones the device gets, ' + picture[0];
    } else {
      roll.removeAttribute('src');
    }
  }

  // MIDI or RTTTL: the file's first bytes, then its name, then whether it
  // reads as text.
  function kindof(name, bytes) {
    const header = String.fromCharCode(...bytes.subarray(0, 4));
    const suffix = name.includes('.') ? name.split('.').pop().toLowerCase() : '';
    if (header === 'MThd')
      return ['midi', 'its first bytes are a MIDI header'];
    if (rtttlsuffixes.includes(suffix))
      return ['rtttl', `its name ends in .${suffix}`];
    if (midisuffixes.includes(suffix))
      return ['midi', `its name ends in .${suffix}`];
    const textual = bytes.subarray(0, 512).every((byte) => byte >= 0x20 || byte === 9 || byte === 10 || byte === 13);
    return textual ? ['rtttl', 'it reads as text'] : ['midi', 'it is no text'];
  }

  async function takefile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    tune.name = file.name.replace(/[\/\\]/g, '_') || 'tune';
    tune.bytes = bytes;
    const [kind, reason] = kindof(tune.name, bytes);
    setchoice('kind', kind);
    element('filestatus').textContent =
      `${tune.name}, ${bytecount(bytes.length)}: read as ${kind === 'midi' ? 'a MIDI file' : 'an RTTTL text'} because ${reason}.`;
    if (!element('title').value)
      element('title').value = tune.name.replace(/\.[^.]*$/, '');
    refresh();
    inspected = '';
    scheduleinspect();
  }

  const preview = (function () {
    let context = null;
    let buffer = null;
    let source = null;
    let startedat = 0;
    let offset = 0;
    let frame = 0;
    const position = element('position');
    const clock = element('clock');

    function timeof(seconds) {
      const minutes = Math.floor(seconds / 60);
      return `${minutes}:${(seconds - minutes * 60).toFixed(1).padStart(4, '0')}`;
    }

    function now() {
      return source ? offset + context.currentTime - startedat : offset;
    }

    function show() {
      const total = buffer ? buffer.duration : 0;
      const at = Math.min(now(), total);
      position.max = String(total);
      position.value = String(at);
      clock.value = `${timeof(at)} / ${timeof(total)}`;
      position.setAttribute('aria-valuetext', clock.value);
      if (source)
        frame = requestAnimationFrame(show);
    }

    function halt() {
      if (source) {
        source.onended = null;
        source.stop();
        source.disconnect();
        offset = now();
        source = null;
      }
      cancelAnimationFrame(frame);
      element('stop').disabled = true;
      element('play').disabled = buffer === null;
    }

    // The samples of an A-law WAV file (8000 Hz mono), decoded as G.711 does.
    function decode(bytes) {
      const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
      const tag = (at) => String.fromCharCode(...bytes.subarray(at, at + 4));
      if (bytes.length < 12 || tag(0) !== 'RIFF' || tag(8) !== 'WAVE')
        throw new Error('not a WAV file');
      let format = null;
      for (let at = 12; at + 8 <= bytes.length;) {
        const size = view.getUint32(at + 4, true);
        const body = at + 8;
        if (tag(at) === 'fmt ' && size >= 16)
          format = { tag: view.getUint16(body, true), channels: view.getUint16(body + 2, true), rate: view.getUint32(body + 4, true) };
        if (tag(at) === 'data') {
          if (!format || format.tag !== 6 || format.channels !== 1)
            throw new Error('not a mono A-law WAV file');
          const data = bytes.subarray(body, Math.min(body + size, bytes.length));
          const samples = new Float32Array(data.length);
          for (let i = 0; i < data.length; ++i)
            samples[i] = alaw(data[i]) / 32768;
          return { rate: format.rate, samples };
        }
        at = body + size + (size & 1);
      }
      throw new Error('no data in the WAV file');
    }

    function alaw(code) {
      const value = code ^ 0x55;
      const segment = (value & 0x70) >> 4;
      let magnitude = ((value & 0x0f) << 4) + 8;
      if (segment > 0)
        magnitude = (magnitude + 0x100) << (segment - 1);
      return value & 0x80 ? magnitude : -magnitude;
    }

    function play() {
      if (!buffer)
        return;
      if (context === null)
        context = new AudioContext();
      halt();
      if (offset >= buffer.duration)
        offset = 0;
      source = context.createBufferSource();
      source.buffer = buffer;
      source.connect(context.destination);
      source.onended = () => {
        halt();
        offset = 0;
        show();
      };
      context.resume();
      startedat = context.currentTime;
      source.start(0, offset);
      element('stop').disabled = false;
      element('play').disabled = true;
      show();
    }

    element('play').addEventListener('click', play);
    element('stop').addEventListener('click', () => {
      halt();
      offset = 0;
      show();
    });
    position.addEventListener('input', () => {
      const playing = source !== null;
      halt();
      offset = Number(position.value);
      if (playing)
        play();
      else
        show();
    });

    return {
      load(bytes) {
        halt();
        const player = element('player');
        try {
          const decoded = decode(bytes);
          const made = new AudioBuffer({ length: Math.max(decoded.samples.length, 1), sampleRate: decoded.rate, numberOfChannels: 1 });
          made.copyToChannel(decoded.samples, 0);
          buffer = made;
          offset = 0;
          player.hidden = false;
        } catch (error) {
          buffer = null;
          player.hidden = true;
        }
        element('play').disabled = buffer === null;
        show();
      },
      unload() {
        halt();
        buffer = null;
        offset = 0;
        element('player').hidden = true;
      },
      // What is playing, for a look from outside: the context's state and the
      // buffer's length in samples.
      state() {
        return { context: context ? context.state : 'none', length: buffer ? buffer.length : 0, rate: buffer ? buffer.sampleRate : 0, playing: source !== null };
      },
    };
  })();

  // The options that the page has fields for, each with a command line that
  // the program refuses as a bad flag only when it lacks the option.
  const probes = {
    '-i': ['-i'], '-q': ['-q'], '-o': ['-o', 'probe'],
    '-c': ['-c', '1'], '-d': ['-d', '1'], '-k': ['-k', '0'], '-b': ['-b', '100'],
  };

  // Options the built program has get their fields: asked with the option
  // alone, it does not answer as it does to a flag it lacks.
  async function findoptions() {
    try {
      const version = await tonwerk.run(['--version'], {});
      if (version.status === 0)
        element('version').textContent = text(version.stdout).trim() + ', compiled to WebAssembly';
      const refused = text((await tonwerk.run(['-@'], {})).stderr);
      for (const [option, args] of Object.entries(probes)) {
        if (text((await tonwerk.run(args, {})).stderr) !== refused)
          supported.add(option);
      }
    } catch (error) {
      element('runstatus').textContent = 'Error: ' + error.message;
    }
    for (const field of document.querySelectorAll('[data-option]')) {
      const options = field.dataset.option.split(' ');
      const shown = options.some((option) => supported.has(option));
      field.hidden = !shown;
      if (field.tagName === 'OPTION')
        field.disabled = !shown;
    }
    element('shaping').hidden = !['-c', '-d', '-k', '-b'].some((option) => supported.has(option));
    refresh();
    scheduleinspect();
  }

  function setup() {
    const tag = element('tag');
    for (let code = 65; code <= 90; ++code)
      tag.append(new Option(String.fromCharCode(code), String.fromCharCode(code)));
    element('file').addEventListener('change', (event) => {
      if (event.target.files.length)
        takefile(event.target.files[0]);
    });
    const zone = element('dropzone');
    zone.addEventListener('dragover', (event) => {
      event.preventDefault();
      zone.classList.add('over');
    });
    zone.addEventListener('dragleave', () => zone.classList.remove('over'));
    zone.addEventListener('drop', (event) => {
      event.preventDefault();
      zone.classList.remove('over');
      if (event.dataTransfer.files.length)
        takefile(event.dataTransfer.files[0]);
    });
    // A file dropped beside the zone is not opened by the browser instead.
    window.addEventListener('dragover', (event) => event.preventDefault());
    window.addEventListener('drop', (event) => event.preventDefault());
    form.addEventListener('input', () => {
      refresh();
      scheduleinspect();
    });
    form.addEventListener('change', () => {
      refresh();
      scheduleinspect();
    });
    form.addEventListener('submit', convert);
    tonwerk.preview = preview;
    refresh();
    findoptions();
  }

  setup();
})();
