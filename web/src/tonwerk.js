
// tonwerk.run(args, files): one run of the program through the library's C
// call, compiled to WebAssembly, in a Web Worker. This script is both sides:
// loaded by the page it defines tonwerk.run, loaded as the worker it makes the
// module once and serves every run with it.
(function () {
  'use strict';

  // The C structures of the library's call, in the module's 32-bit memory:
  // a file is a name pointer, a bytes pointer and a size; the outcome is the
  // status, then standard output, standard error and the files as pointer
  // and size each.
  const filesize = 12;
  const outcomefields = { status: 0, out: 4, outsize: 8, err: 12, errsize: 16, files: 20, filecount: 24 };

  function runsinworker() {
    return typeof document === 'undefined' && typeof importScripts === 'function';
  }

  // Copies the arguments and the files into one block of the module's memory:
  // the argv array and the files' array first, then each text zero-terminated
  // and each file's bytes. Returns the block and the two arrays' addresses.
  function placeinputs(module, args, files) {
    const encoder = new TextEncoder();
    const texts = args.map((arg) => encoder.encode(arg + '\0'));
    const entries = Object.entries(files).map(([name, data]) => [encoder.encode(name + '\0'), data]);
    const arrays = 4 * texts.length + filesize * entries.length;
    const size = arrays + texts.concat(...entries).reduce((sum, bytes) => sum + bytes.length, 0);
    const block = module._malloc(Math.max(size, 1));
    if (block === 0)
      throw new Error('the program has no memory left for its input');
    const heap = module.HEAPU8;
    const words = new DataView(heap.buffer);
    let free = block + arrays;
    function put(bytes) {
      heap.set(bytes, free);
      free += bytes.length;
      return free - bytes.length;
    }
    const argv = block;
    texts.forEach((text, i) => words.setUint32(argv + 4 * i, put(text), true));
    const list = block + 4 * texts.length;
    entries.forEach(([name, data], i) => {
      words.setUint32(list + filesize * i, put(name), true);
      words.setUint32(list + filesize * i + 4, put(data), true);
      words.setUint32(list + filesize * i + 8, data.length, true);
    });
    return { block, argv, list };
  }

  // Copies the outcome at the address out of the module's memory.
  function takeoutcome(module, outcome) {
    const heap = module.HEAPU8;
    const words = new DataView(heap.buffer);
    const word = (address) => words.getUint32(address, true);
    const bytes = (address, size) => heap.slice(address, address + size);
    const field = (name) => word(outcome + outcomefields[name]);
    const decoder = new TextDecoder();
    const files = {};
    for (let i = 0; i < field('filecount'); ++i) {
      const entry = field('files') + filesize * i;
      const name = word(entry);
      files[decoder.decode(heap.subarray(name, heap.indexOf(0, name)))] = bytes(word(entry + 4), word(entry + 8));
    }
    return {
      status: words.getInt32(outcome + outcomefields.status, true),
      stdout: bytes(field('out'), field('outsize')),
      stderr: bytes(field('err'), field('errsize')),
      files,
    };
  }

  function workerside() {
    let instance = null;
    let queue = Promise.resolve();

    // The module, made once and kept for every run: its call keeps no state
    // between runs. A run that stops the module abnormally (out of memory)
    // leaves it unusable, and the next run makes a new one.
    function program() {
      if (instance === null) {
        instance = fetch('tonwerk.wasm')
          .then((response) => {
            if (!response.ok)
              throw new Error('tonwerk.wasm: HTTP ' + response.status);
            return response.arrayBuffer();
          })
          .then((bytes) => new Promise((resolve, reject) => {
            tonwerkmodule({
              instantiateWasm(imports, receive) {
                WebAssembly.instantiate(bytes, imports).then((made) => receive(made.instance), reject);
                return {};
              },
              onAbort: reject,
            // The module is handed on inside an object: it has a then of its own.
            }).then((module) => resolve({ module }), reject);
          }));
        instance.catch(() => { instance = null; });
      }
      return instance;
    }

    // One run of the program through the library's call: the inputs copied
    // in, the outcome copied out, both freed; then the size of the module's
    // memory and the top of its heap, which calls in a row must not raise.
    function runonce(args, files) {
      return program().then(({ module }) => {
        let result;
        try {
          const placed = placeinputs(module, args, files);
          const outcome = module._tonwerk_run(args.length, placed.argv, placed.list, Object.keys(files).length);
          result = takeoutcome(module, outcome);
          module._tonwerk_free(outcome);
          module._free(placed.block);
        } catch (error) {
          // A C++ exception leaves the module as a number, since the build
          // catches none, and the only one the library throws is for want
          // of memory.
          instance = null;
          const why = typeof error === 'number' ? 'out of memory' : error && error.message || String(error);
          throw new Error('the program stopped abnormally: ' + why);
        }
        return Object.assign(result, { memory: module.HEAPU8.length, heap: module._sbrk(0) });
      });
    }

    self.onmessage = (event) => {
      const { id, args, files } = event.data;
      queue = queue
        .then(() => runonce(args, files))
        .then((result) => {
          const buffers = [result.stdout.buffer, result.stderr.buffer]
            .concat(Object.values(result.files).map((data) => data.buffer));
          self.postMessage({ id, result }, buffers);
        }, (error) => self.postMessage({ id, error: String(error && error.message || error) }));
    };
  }

  function pageside() {
    const scripturl = document.currentScript.src;
    const pending = new Map();
    let worker = null;
    let nextid = 1;

    function startworker() {
      worker = new Worker(scripturl);
      worker.onmessage = (event) => {
        const { id, result, error } = event.data;
        const call = pending.get(id);
        if (!call)
          return;
        pending.delete(id);
        if (error !== undefined) {
          call.reject(new Error(error));
          return;
        }
        if (call.onprogress)
          call.onprogress(result.stderr.slice());
        call.resolve(result);
      };
      worker.onerror = (event) => {
        event.preventDefault();
        for (const call of pending.values())
          call.reject(new Error(event.message || 'the program could not be loaded'));
        pending.clear();
        worker.terminate();
        worker = null;
      };
    }

    // Runs the program once with args (the command line without the program
    // name) in a fresh folder holding files (plain name to Uint8Array);
    // resolves to {status, stdout, stderr, files, memory, heap}: files in
    // name order, memory the size of the module's memory and heap the top of
    // its heap afterwards, in bytes. The call hands
    // standard error back whole at its end, when options.onprogress receives
    // it, just before the promise resolves.
    function run(args, files, options) {
      if (!Array.isArray(args) || !args.every((arg) => typeof arg === 'string'))
        return Promise.reject(new TypeError('args must be an array of strings'));
      const given = files || {};
      for (const [name, data] of Object.entries(given)) {
        if (!(data instanceof Uint8Array) || /[/\0]/.test(name) || name === '' || name === '.' || name === '..')
          return Promise.reject(new TypeError('files must map plain file names (no folders) to Uint8Array'));
      }
      if (worker === null)
        startworker();
      const id = nextid++;
      return new Promise((resolve, reject) => {
        pending.set(id, { resolve, reject, onprogress: options && options.onprogress });
        worker.postMessage({ id, args: args.slice(), files: given });
      });
    }

    window.tonwerk = Object.assign(window.tonwerk || {}, { run });
  }

  if (runsinworker())
    workerside();
  else
    pageside();
})();
