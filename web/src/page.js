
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
  // The program reads a MIDI file into one buffer of this many bytes, less
  // one; with -l into one of 16 MiB.
  const midibuffer = 65500;
  const longmidibuffer = 16 * 1024 * 1024;
  // The ranges the program takes for -t, -k and -b.
  const largestlimit = 4294967295;
  const transposelimit = 48;
  const slowest = 10;
  const fastest = 1000;
  const channelcount = 16;
  // The roll grows by this factor a step, up to this many times the width.
  const zoomstep = 2;
  const deepestzoom = 64;
  // A drag over less than this many pixels is a click, not a part.
  const leastdrag = 4;

  // The options that the page has controls for beyond the described ones; the
  // program has one when its usage text names it.
  const optional = ['-i', '-q', '-o', '-c', '-d', '-k', '-b', '-f', '-e', '-x', '-l'];

  const tune = { name: '', bytes: null };
  const supported = new Set();
  let runcount = 0;
  let inspectcount = 0;
  let inspecttimer = null;
  let inspected = '';
  let shown = null;
  const shownurls = [];

  function choice(name) {
    return form.querySelector(`input[name="${name}"]:checked`).value;
  }

  function setchoice(name, value) {
    form.querySelector(`input[name="${name}"][value="${value}"]`).checked = true;
  }

  function value(id) {
    return element(id).value.trim();
  }

  function ismidi() {
    return choice('kind') === 'midi';
  }

  // The argument that names the file: a name starting with '-' would be read
  // as an option.
  function fileargument() {
    return tune.name.startsWith('-') ? './' + tune.name : tune.name;
  }

  function longargs() {
    return supported.has('-l') && element('long').checked ? ['-l'] : [];
  }

  function shapingargs() {
    const args = [];
    const mode = element('channelmode').value;
    if (mode && supported.has(mode))
      args.push(mode, value('channels'));
    if (supported.has('-k') && value('transpose') !== '' && Number(value('transpose')) !== 0)
      args.push('-k', value('transpose'));
    if (supported.has('-b') && value('speed') !== '' && Number(value('speed')) !== 100)
      args.push('-b', value('speed'));
    return args;
  }

  function tonelimitargs() {
    return value('tonelimit') === '' || value('tonelimit') === '2000' ? [] : ['-t', value('tonelimit')];
  }

  function partargs() {
    const args = [];
    if (supported.has('-f') && value('from') !== '')
      args.push('-f', value('from'));
    if (supported.has('-e') && value('to') !== '')
      args.push('-e', value('to'));
    return args;
  }

  // The command line that the controls ask for, without the program's name.
  function commandargs() {
    const midi = ismidi();
    const output = choice('output');
    const args = [];
    if (element('verbose').checked)
      args.push('-v');
    if (supported.has('-q') && element('quiet').checked)
      args.push('-q');
    if (!midi)
      args.push('-r');
    args.push(...{ include: ['-s'], preview: ['-w'], melody: ['-x'] }[output] || []);
    if (midi && (output === 'upload' || output === 'preview') && choice('sound') === 'synth')
      args.push('-m');
    if (midi)
      args.push(...longargs(), ...tonelimitargs(), ...shapingargs(), ...partargs());
    if (supported.has('-o') && element('outputname').value !== '')
      args.push('-o', element('outputname').value);
    args.push(fileargument());
    if (output === 'upload') {
      if (element('tag').value)
        args.push(element('tag').value);
      if (midi && element('title').value !== '')
        args.push(element('title').value);
    }
    return args;
  }

  function quoted(arg) {
    return /^[A-Za-z0-9_.,:+=\/-]+$/.test(arg) ? arg : "'" + arg.replace(/'/g, "'\\''") + "'";
  }

  // Seconds of a time as -f and -e take it, S[.fff] or M:SS[.fff]; NaN if it
  // is none.
  function secondsof(text) {
    const plain = /^(\d+)(\.\d{1,3})?$/.exec(text);
    if (plain)
      return Number(text);
    const clock = /^(\d+):([0-5]\d(?:\.\d{1,3})?)$/.exec(text);
    return clock ? Number(clock[1]) * 60 + Number(clock[2]) : NaN;
  }

  function timeof(seconds, digits) {
    const minutes = Math.floor(seconds / 60);
    const rest = seconds - minutes * 60;
    return `${minutes}:${rest.toFixed(digits).padStart(digits ? digits + 3 : 2, '0')}`;
  }

  function wholenumber(text, lowest, highest) {
    return /^[+-]?\d+$/.test(text) && Number(text) >= lowest && Number(text) <= highest;
  }

  function channellist(text) {
    return text !== '' && text.split(',').every((item) => {
      const range = /^(\d+)(?:-(\d+))?$/.exec(item);
      return range && Number(range[1]) >= 1 && Number(range[2] || range[1]) <= channelcount &&
        Number(range[1]) <= Number(range[2] || range[1]);
    });
  }

  // What is wrong with each field whose value the program would refuse, by
  // the field's id; only the fields that take part in the command line.
  function fieldproblems() {
    const problems = {};
    const midi = ismidi();
    const output = choice('output');
    if (output === 'upload' && midi && /[\x00-\x1f\x7f]/.test(element('title').value))
      problems.title = 'The title cannot hold control characters.';
    if (midi && (!/^\d*$/.test(value('tonelimit')) || Number(value('tonelimit')) > largestlimit))
      problems.tonelimit = `A whole number from 0 to ${largestlimit}.`;
    if (midi && element('channelmode').value && supported.has(element('channelmode').value) &&
        !channellist(value('channels')))
      problems.channels = `Channels 1 to ${channelcount}, single or as ranges, joined by commas: 1-3,10.`;
    if (midi && supported.has('-k') && value('transpose') !== '' &&
        !wholenumber(value('transpose'), -transposelimit, transposelimit))
      problems.transpose = `A whole number of semitones from -${transposelimit} to ${transposelimit}.`;
    if (midi && supported.has('-b') && value('speed') !== '' && !wholenumber(value('speed'), slowest, fastest))
      problems.speed = `A whole percentage from ${slowest} to ${fastest}.`;
    for (const id of ['from', 'to']) {
      if (midi && supported.has(id === 'from' ? '-f' : '-e') && value(id) !== '' && Number.isNaN(secondsof(value(id))))
        problems[id] = 'Seconds such as 12.5, or minutes and seconds such as 1:05.250.';
    }
    if (!problems.from && !problems.to && value('from') !== '' && value('to') !== '' &&
        secondsof(value('to')) <= secondsof(value('from')))
      problems.to = 'The end must come after the start.';
    return problems;
  }

  // What keeps the file from being converted as it is chosen, or ''.
  function fileproblem() {
    if (tune.bytes === null)
      return '';
    if (tune.bytes.length === 0)
      return `${tune.name} is empty: there is nothing to convert.`;
    if (ismidi() && longargs().length === 0 && tune.bytes.length >= midibuffer) {
      return `${tune.name} has ${bytecount(tune.bytes.length)}; a MIDI file must be shorter than ` +
        `${bytecount(midibuffer)}` + (supported.has('-l') ? ': tick "Long MIDI file" to read it.' : '.');
    }
    if (ismidi() && tune.bytes.length > longmidibuffer)
      return `${tune.name} has ${bytecount(tune.bytes.length)}; a long MIDI file may have at most 16 MiB.`;
    return '';
  }

  function showfieldproblems(problems) {
    for (const box of form.querySelectorAll('.fielderror')) {
      const id = box.id.replace(/error$/, '');
      const problem = problems[id] || '';
      box.textContent = problem;
      box.hidden = problem === '';
      if (problem)
        element(id).setAttribute('aria-invalid', 'true');
      else
        element(id).removeAttribute('aria-invalid');
    }
  }

  function filedescription() {
    const [kind, reason] = kindof(tune.name, tune.bytes);
    return `${tune.name}, ${bytecount(tune.bytes.length)}: read as ${kind === 'midi' ? 'a MIDI file' : 'an RTTTL text'}` +
      ` because ${reason}.`;
  }

  // The word beside the file: what it is, or why it cannot be converted, or
  // what the program said about it.
  function showfile(problem) {
    const status = element('filestatus');
    if (tune.bytes === null)
      return;
    status.className = problem ? 'failed' : '';
    status.textContent = problem ? `Error: ${problem}` : filedescription();
  }

  // Enables the controls that the chosen input and output take.
  function refresh() {
    const midi = ismidi();
    const output = choice('output');
    form.querySelector('input[name="output"][value="include"]').disabled = !midi;
    form.querySelector('input[name="output"][value="melody"]').disabled = !midi || !supported.has('-x');
    if (!midi && (output === 'include' || output === 'melody'))
      setchoice('output', 'upload');
    const upload = choice('output') === 'upload';
    for (const radio of form.querySelectorAll('input[name="sound"]'))
      radio.disabled = !midi || choice('output') === 'include' || choice('output') === 'melody';
    element('tag').disabled = !upload;
    element('title').disabled = !upload || !midi;
    for (const id of ['tonelimit', 'channelmode', 'channels', 'transpose', 'speed', 'from', 'to', 'long'])
      element(id).disabled = !midi;
    element('channels').disabled = !midi || element('channelmode').value === '';
    element('command').textContent = ['tonwerk'].concat(tune.bytes ? commandargs() : []).map(quoted).join(' ');
    element('convert').disabled = tune.bytes === null;
    showfieldproblems(fieldproblems());
    showfile(fileproblem());
    drawpart();
  }

  function text(bytes) {
    return new TextDecoder('utf-8').decode(bytes);
  }

  // The program's own word on why it failed: the last line it printed.
  function lastline(bytes) {
    const lines = text(bytes).split('\n').map((line) => line.replace(/^\.+/, '').trim()).filter((line) => line);
    return lines.length ? lines[lines.length - 1] : '';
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

  function showstream(block, pre, bytes) {
    writemessages(pre, bytes);
    element(block).hidden = bytes.length === 0;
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

  // Content types that browsers download without a warning: the text outputs
  // as plain text, which they are.
  function mediatype(name) {
    if (name.endsWith('.wav'))
      return 'audio/wav';
    if (name.endsWith('.svg'))
      return 'image/svg+xml';
    return 'text/plain';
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
      list.append(downloadlink(name, bytes, fileurl(bytes, mediatype(name))));
      if (name.endsWith('.wav'))
        preview.load(bytes);
      else if (!name.endsWith('.svg'))
        list.append(contents(name.split('/').pop(), bytes));
    }
  }

  function downloadlink(name, bytes, url) {
    const link = document.createElement('a');
    const base = name.split('/').pop();
    link.href = url;
    link.download = base;
    link.type = mediatype(name);
    link.className = 'download';
    link.textContent = `Download ${base} (${bytecount(bytes.length)})`;
    return link;
  }

  // The lines of an upload, include or RTTTL file, folded away until asked for.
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

  function setstatus(kind, words) {
    const status = element('runstatus');
    status.className = kind;
    status.textContent = words;
  }

  // Takes away every result of an earlier run: none of them matches the
  // inputs any more.
  function clearresults(words) {
    ++runcount;
    forgeturls();
    preview.unload();
    element('outputs').textContent = '';
    element('messagesblock').hidden = true;
    element('stdoutblock').hidden = true;
    shown = null;
    if (words)
      setstatus('stale', words);
  }

  function inputschanged() {
    if (shown !== null || element('runstatus').className === 'running')
      clearresults('The inputs changed: convert again for files that match them.');
    refresh();
    scheduleinspect();
  }

  // After a run the status takes the focus, with the downloads and the
  // player below it in view, and as much of the roll above as there is room.
  function showresult() {
    const status = element('runstatus');
    element('result').scrollIntoView({ block: 'nearest' });
    if (status.getBoundingClientRect().top < element('scroller').getBoundingClientRect().top)
      element('result').scrollIntoView({ block: 'start' });
    status.focus({ preventScroll: true });
  }

  async function convert(event) {
    event.preventDefault();
    if (tune.bytes === null)
      return;
    const problems = fieldproblems();
    const refused = fileproblem() || (Object.keys(problems).length ? 'a field holds a value the program does not take.' : '');
    if (refused) {
      clearresults('');
      setstatus('failed', 'Error: ' + refused);
      const first = Object.keys(problems)[0];
      (first ? element(first) : element('file')).focus();
      return;
    }
    const args = commandargs();
    const given = { [tune.name]: tune.bytes };
    clearresults('');
    const mine = runcount;
    setstatus('running', 'Converting…');
    try {
      const result = await tonwerk.run(args, given);
      if (mine !== runcount)
        return;
      const failed = result.status !== 0;
      showstream('messagesblock', element('messages'), result.stderr);
      showstream('stdoutblock', element('stdout'), result.stdout);
      const outputs = failed ? [] : outputsof(result.files, given);
      const from = supported.has('-f') && value('from') !== '' ? secondsof(value('from')) : 0;
      const to = supported.has('-e') && value('to') !== '' ? secondsof(value('to')) : Infinity;
      shown = { args, from, to };
      showoutputs(outputs);
      if (failed) {
        const said = lastline(result.stderr) || `the program ended with exit status ${result.status}`;
        setstatus('failed', `Error: ${said}`);
        showfile(said);
      } else {
        setstatus('done', `Done: ${outputs.map(([name]) => name).join(', ') || 'no file written'}.`);
      }
    } catch (error) {
      setstatus('failed', 'Error: ' + error.message);
    }
    showresult();
  }

  // The summary and piano roll of -i, made again whenever the tune or an
  // option that changes what the device gets changes.
  function inspectargs() {
    return ['-i', ...longargs(), ...tonelimitargs(), ...shapingargs(), fileargument()];
  }

  function scheduleinspect() {
    const section = element('inspect');
    section.hidden = tune.bytes === null || !ismidi() || !supported.has('-i') && !supported.has('-f');
    const problems = fieldproblems();
    const ready = !section.hidden && supported.has('-i') && !fileproblem() &&
      !['tonelimit', 'channels', 'transpose', 'speed'].some((id) => problems[id]);
    const wanted = ready ? inspectargs().join('\0') : '';
    if (wanted === inspected)
      return;
    inspected = wanted;
    clearTimeout(inspecttimer);
    forgetpicture();
    if (wanted)
      inspecttimer = setTimeout(inspect, inspectdelay);
    else
      showroll(null);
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
      status.className = 'failed';
      status.textContent = 'Error: ' + error.message;
    }
    if (mine !== inspectcount || result === null)
      return;
    const failed = result.status !== 0;
    const summary = element('summary');
    writemessages(summary, result.stdout);
    element('summaryblock').hidden = failed;
    status.className = failed ? 'failed' : '';
    status.textContent = failed ? 'The program cannot read this tune: see the word beside the file.'
      : 'tonwerk ' + args.map(quoted).join(' ');
    if (failed)
      showfile(lastline(result.stderr));
    const picture = outputsof(result.files, given).find(([name]) => name.endsWith('.svg'));
    showroll(failed || !picture ? null : rollof(text(picture[1]), text(result.stdout), picture[0]));
    forgetpicture();
    if (!failed && picture)
      element('rolldownload').append(downloadlink(picture[0], picture[1], URL.createObjectURL(new Blob([picture[1]], { type: mediatype(picture[0]) }))));
    // A roll drawn just after a run would push the result out of view.
    if (document.activeElement === element('runstatus'))
      showresult();
  }

  // The picture of -i is offered for download only while it matches the inputs.
  function forgetpicture() {
    const download = element('rolldownload');
    if (download.firstChild)
      URL.revokeObjectURL(download.firstChild.href);
    download.textContent = '';
  }

  // The tones of the program's piano roll (its -i picture), placed in time:
  // the page draws them again fitted to its width, with the classes present,
  // the part chosen and the playhead.
  function rollof(svgtext, summarytext, name) {
    const picture = new DOMParser().parseFromString(svgtext, 'image/svg+xml');
    const number = (node, attribute) => Number(node.getAttribute(attribute));
    const axis = picture.querySelector('#axis > line');
    if (!axis)
      return null;
    const left = number(axis, 'x1');
    const bottom = number(axis, 'y1');
    const marks = [...picture.querySelectorAll('#axis > text')]
      .filter((label) => /^\d+$/.test(label.textContent)).map((label) => [Number(label.textContent), number(label, 'x')]);
    const lengths = /^length uncut\s+([\d.]+) s$/m.exec(summarytext) || /^length\s+([\d.]+) s$/m.exec(summarytext);
    const length = lengths ? Number(lengths[1]) : 0;
    // Pixels a second: from the time labels; a tune shorter than the first
    // label's step gets the finest scale the program draws, 200.
    const [first, last] = [marks[0], marks[marks.length - 1]];
    const scale = marks.length > 1 ? (last[1] - first[1]) / (last[0] - first[0]) : 200;
    const names = new Map([...picture.querySelectorAll('#legend > rect')].map((swatch) =>
      [swatch.getAttribute('fill'), swatch.nextElementSibling ? swatch.nextElementSibling.textContent : '']));
    const tones = [...picture.querySelectorAll('#tones > rect, #beyond > rect')].map((rect) => ({
      start: (number(rect, 'x') - left) / scale, length: number(rect, 'width') / scale,
      top: number(rect, 'y'), height: number(rect, 'height'), fill: rect.getAttribute('fill'),
      opacity: rect.getAttribute('fill-opacity') || '1',
    }));
    const rows = [...picture.querySelectorAll('#octaves > line, #percussion > line')].map((line) => number(line, 'y1'));
    const labels = [...picture.querySelectorAll('#octaves > text, #percussion > text')].map((label) => ({
      y: number(label, 'y'), text: label.textContent, small: label.hasAttribute('font-size'),
      lane: !label.hasAttribute('text-anchor'),
    }));
    const cutline = picture.querySelector('#cut > line');
    const cuttext = picture.querySelector('#cut > text');
    const top = Math.min(...tones.map((tone) => tone.top), ...rows, ...labels.map((label) => label.y - 10), bottom) - 4;
    return {
      name, length: Math.max(length, ...tones.map((tone) => tone.start + tone.length)), top, bottom, tones, rows, labels,
      classes: [...new Set(tones.map((tone) => tone.fill))].map((fill) => [fill, names.get(fill) || fill]),
      cut: cutline ? (number(cutline, 'x1') - left) / scale : null,
      cuttext: cuttext ? cuttext.textContent : '',
      cutsummary: (/^limit cuts at\s+([\d.]+) s$/m.exec(summarytext) || [])[1],
    };
  }

  const roll = { model: null, zoom: 1, drag: null, width: 0, labelwidth: 56, plotwidth: 0 };

  function showroll(model) {
    roll.model = model;
    roll.zoom = 1;
    element('rollblock').hidden = model === null;
    if (model === null)
      return;
    const legend = element('legend');
    legend.textContent = '';
    for (const [fill, name] of model.classes) {
      const entry = document.createElement('li');
      const swatch = document.createElement('span');
      swatch.className = 'swatch';
      swatch.style.background = fill;
      entry.append(swatch, name);
      legend.append(entry);
    }
    const note = element('cutnote');
    note.hidden = model.cut === null;
    note.textContent = model.cut === null ? '' :
      `The ${model.cuttext} keeps ${timeof(model.cutsummary !== undefined ? Number(model.cutsummary) : model.cut, 1)}` +
      ` of ${timeof(model.length, 1)}: the faded tones beyond the line need a larger tone limit (-t).`;
    drawroll();
  }

  function xof(seconds) {
    return roll.labelwidth + seconds / roll.model.length * roll.plotwidth;
  }

  function secondsat(clientx) {
    const box = element('rollpaper').getBoundingClientRect();
    const seconds = (clientx - box.left - roll.labelwidth) / roll.plotwidth * roll.model.length;
    return Math.min(Math.max(seconds, 0), roll.model.length);
  }

  // Draws the roll with the whole tune across the view at zoom 1: the pitch
  // and percussion rows, the tones as the program coloured and faded them,
  // the time axis and the tone limit's cut.
  function drawroll() {
    const model = roll.model;
    const picture = element('rollpicture');
    const view = element('rollview');
    const height = model.bottom - model.top + 22;
    roll.width = Math.max(Math.floor(view.clientWidth * roll.zoom), 200);
    roll.plotwidth = roll.width - roll.labelwidth - 10;
    const ratio = window.devicePixelRatio || 1;
    picture.width = Math.round(roll.width * ratio);
    picture.height = Math.round(height * ratio);
    picture.style.width = roll.width + 'px';
    picture.style.height = height + 'px';
    element('rollpaper').style.width = roll.width + 'px';
    picture.setAttribute('aria-label', `Piano roll of ${model.name}, ${timeof(model.length, 1)} long: ` +
      `${model.tones.length} tones of ${model.classes.map(([, name]) => name).join(', ')}` +
      (model.cut === null ? '' : `, cut by the ${model.cuttext} at ${timeof(model.cut, 1)}`));
    const pen = picture.getContext('2d');
    pen.setTransform(ratio, 0, 0, ratio, 0, -model.top * ratio);
    pen.fillStyle = '#ffffff';
    pen.fillRect(0, model.top, roll.width, height);
    pen.strokeStyle = '#dddddd';
    pen.lineWidth = 1;
    for (const y of model.rows)
      line(pen, roll.labelwidth, y, roll.labelwidth + roll.plotwidth, y);
    pen.fillStyle = '#1b1d21';
    for (const label of model.labels) {
      pen.font = `${label.small || label.lane ? 9 : 11}px sans-serif`;
      pen.textAlign = label.lane ? 'left' : 'right';
      pen.fillText(label.text, label.lane ? roll.labelwidth : roll.labelwidth - 6, label.y);
    }
    for (const tone of model.tones) {
      pen.globalAlpha = Number(tone.opacity);
      pen.fillStyle = tone.fill;
      pen.fillRect(xof(tone.start), tone.top, Math.max(tone.length / model.length * roll.plotwidth, 1), tone.height);
    }
    pen.globalAlpha = 1;
    pen.strokeStyle = '#000000';
    pen.fillStyle = '#000000';
    line(pen, roll.labelwidth, model.bottom, roll.labelwidth + roll.plotwidth, model.bottom);
    pen.font = '11px sans-serif';
    pen.textAlign = 'center';
    const step = [1, 2, 5, 10, 15, 30, 60, 120, 300, 600].find((seconds) => seconds / model.length * roll.plotwidth >= 50) || 1200;
    for (let second = 0; second <= model.length; second += step) {
      line(pen, xof(second), model.bottom, xof(second), model.bottom + 4);
      pen.fillText(model.length >= 60 ? timeof(second, 0) : String(second), xof(second), model.bottom + 16);
    }
    if (model.cut !== null) {
      pen.lineWidth = 2;
      line(pen, xof(model.cut), model.top, xof(model.cut), model.bottom);
      pen.textAlign = 'left';
      pen.fillText(model.cuttext, xof(model.cut) + 4, model.top + 10);
    }
    element('rollpaper').classList.toggle('draggable', supported.has('-f') || supported.has('-e'));
    drawpart();
    preview.show();
  }

  function line(pen, x1, y1, x2, y2) {
    pen.beginPath();
    pen.moveTo(x1, y1);
    pen.lineTo(x2, y2);
    pen.stroke();
  }

  // The part chosen in the start and end fields, shaded on the roll.
  function drawpart() {
    const part = element('rollpart');
    if (!roll.model)
      return;
    const length = roll.model.length;
    const from = value('from') === '' ? 0 : secondsof(value('from'));
    const to = value('to') === '' ? length : secondsof(value('to'));
    part.hidden = !((value('from') !== '' || value('to') !== '') && !Number.isNaN(from) && !Number.isNaN(to) && to > from);
    if (!part.hidden) {
      part.style.left = xof(Math.min(from, length)) + 'px';
      part.style.width = Math.max(xof(Math.min(to, length)) - xof(Math.min(from, length)), 1) + 'px';
    }
  }

  function drawplayhead(seconds) {
    const head = element('playhead');
    // The preview starts at the part's start; the ring tone generator's
    // repeats of the part go beyond its end, where the playhead is hidden.
    const at = seconds === null || !roll.model ? null : (shown ? shown.from : 0) + seconds;
    head.hidden = at === null || at > Math.min(roll.model.length, shown ? shown.to : Infinity);
    if (!head.hidden)
      head.style.left = xof(at) + 'px';
  }

  function setzoom(zoom) {
    if (!roll.model)
      return;
    const view = element('rollview');
    const middle = (view.scrollLeft + view.clientWidth / 2) / roll.width;
    roll.zoom = Math.min(Math.max(zoom, 1), deepestzoom);
    drawroll();
    view.scrollLeft = middle * roll.width - view.clientWidth / 2;
  }

  // Dragging across the roll sets the start and end fields, as if typed.
  function setupdrag() {
    const picture = element('rollpaper');
    const round = (seconds) => String(Math.round(seconds * 10) / 10);
    picture.addEventListener('pointerdown', (event) => {
      if (!roll.model || !(supported.has('-f') || supported.has('-e')) || event.button !== 0)
        return;
      roll.drag = { x: event.clientX, from: secondsat(event.clientX) };
      picture.setPointerCapture(event.pointerId);
      event.preventDefault();
    });
    picture.addEventListener('pointermove', (event) => {
      if (!roll.drag || Math.abs(event.clientX - roll.drag.x) < leastdrag)
        return;
      const [a, b] = [roll.drag.from, secondsat(event.clientX)].sort((x, y) => x - y);
      if (supported.has('-f'))
        element('from').value = a > 0 ? round(a) : '';
      if (supported.has('-e'))
        element('to').value = b < roll.model.length ? round(b) : '';
      drawpart();
    });
    const release = (event) => {
      if (!roll.drag)
        return;
      const dragged = Math.abs(event.clientX - roll.drag.x) >= leastdrag;
      roll.drag = null;
      if (dragged)
        inputschanged();
    };
    picture.addEventListener('pointerup', release);
    picture.addEventListener('pointercancel', release);
    element('zoomin').addEventListener('click', () => setzoom(roll.zoom * zoomstep));
    element('zoomout').addEventListener('click', () => setzoom(roll.zoom / zoomstep));
    element('zoomfit').addEventListener('click', () => setzoom(1));
    window.addEventListener('resize', () => roll.model && drawroll());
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

  // A new file: what belonged to the old one goes, its title is the new
  // file's base name.
  async function takefile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    tune.name = file.name.replace(/[\/\\]/g, '_') || 'tune';
    tune.bytes = bytes;
    setchoice('kind', kindof(tune.name, bytes)[0]);
    element('title').value = tune.name.replace(/\.[^.]*$/, '');
    for (const id of ['from', 'to', 'outputname'])
      element(id).value = '';
    element('long').checked = false;
    showroll(null);
    element('summaryblock').hidden = true;
    element('inspectstatus').className = '';
    element('inspectstatus').textContent = '';
    clearresults(shown !== null || element('runstatus').className !== '' ? 'A new tune: convert it for its files.' : '');
    inspected = '';
    inputschanged();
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
    const playbutton = element('play');
    // The position moves by this many seconds an arrow key, and a page.
    const arrowstep = 1;
    const pagestep = 10;

    function now() {
      return source ? Math.min(offset + context.currentTime - startedat, buffer.duration) : offset;
    }

    function show() {
      const total = buffer ? buffer.duration : 0;
      const at = Math.min(now(), total);
      position.max = String(total);
      position.value = String(at);
      clock.value = `${timeof(at, 1)} / ${timeof(total, 1)}`;
      position.setAttribute('aria-valuetext', clock.value);
      playbutton.textContent = source ? 'Pause' : 'Play';
      drawplayhead(buffer ? at : null);
      if (source)
        frame = requestAnimationFrame(show);
    }

    function halt() {
      if (source) {
        offset = now();
        source.onended = null;
        source.stop();
        source.disconnect();
        source = null;
      }
      cancelAnimationFrame(frame);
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

    // Plays from the position; at the end, from the start.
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
        source = null;
        offset = buffer ? buffer.duration : 0;
        show();
      };
      context.resume();
      startedat = context.currentTime;
      source.start(0, offset);
      show();
    }

    function seek(seconds) {
      const playing = source !== null;
      halt();
      offset = Math.min(Math.max(seconds, 0), buffer ? buffer.duration : 0);
      if (playing && offset < buffer.duration)
        play();
      else
        show();
    }

    playbutton.addEventListener('click', () => {
      if (source) {
        halt();
        show();
      } else {
        play();
      }
    });
    element('stop').addEventListener('click', () => {
      halt();
      offset = 0;
      show();
    });
    position.addEventListener('input', () => seek(Number(position.value)));
    position.addEventListener('keydown', (event) => {
      const moves = {
        ArrowLeft: -arrowstep, ArrowDown: -arrowstep, ArrowRight: arrowstep, ArrowUp: arrowstep,
        PageDown: -pagestep, PageUp: pagestep,
      };
      let target = null;
      if (event.key in moves)
        target = now() + moves[event.key];
      else if (event.key === 'Home')
        target = 0;
      else if (event.key === 'End')
        target = buffer ? buffer.duration : 0;
      if (target === null)
        return;
      event.preventDefault();
      seek(target);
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
        show();
      },
      unload() {
        halt();
        buffer = null;
        offset = 0;
        element('player').hidden = true;
        show();
      },
      show() {
        if (!source)
          show();
      },
      // What is playing, for a look from outside: the context's state, the
      // buffer's length in samples and the position in seconds.
      state() {
        return {
          context: context ? context.state : 'none', length: buffer ? buffer.length : 0, rate: buffer ? buffer.sampleRate : 0,
          playing: source !== null, position: now(),
        };
      },
    };
  })();

  // Whether the program's usage text names an option.
  function names(usage, option) {
    return new RegExp(`(^|[\\s\\['"])${option}(?=[\\s\\]'",]|$)`, 'm').test(usage);
  }

  // Options the built program has get their fields: its usage text names them.
  async function findoptions() {
    try {
      const version = await tonwerk.run(['--version'], {});
      if (version.status === 0)
        element('version').textContent = text(version.stdout).split('\n')[0].trim() + ', compiled to WebAssembly';
      const usage = text((await tonwerk.run(['--help'], {})).stdout);
      for (const option of optional.filter((option) => names(usage, option)))
        supported.add(option);
    } catch (error) {
      setstatus('failed', 'Error: ' + error.message);
    }
    for (const field of document.querySelectorAll('[data-option]')) {
      const has = field.dataset.option.split(' ').some((option) => supported.has(option));
      field.hidden = !has;
      if (field.tagName === 'OPTION' || field.tagName === 'INPUT')
        field.disabled = !has;
    }
    element('shaping').hidden = !['-c', '-d', '-k', '-b'].some((option) => supported.has(option));
    document.body.dataset.options = [...supported].join(' ');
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
    form.addEventListener('input', (event) => event.target.id !== 'file' && inputschanged());
    form.addEventListener('change', (event) => event.target.id !== 'file' && inputschanged());
    form.addEventListener('submit', convert);
    setupdrag();
    tonwerk.preview = preview;
    refresh();
    findoptions();
  }

  setup();
})();
