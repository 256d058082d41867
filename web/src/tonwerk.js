
// tonwerk.run(args, files): one run of the program's own entry point, compiled
// to WebAssembly, in a Web Worker. This script is both sides: loaded by the
// page it defines tonwerk.run, loaded as the worker it runs the program.
(function () {
  'use strict';

  // The folder that is the working directory of every run, empty at its start.
  const folder = '/tune';

  // Gathers the bytes a program writes to one of its streams; bytes of the
  // progress stream are passed on at most this often, and at each line end.
  const progressinterval = 40;

  function runsinworker() {
    return typeof document === 'undefined' && typeof importScripts === 'function';
  }

  function streambuffer(onchunk) {
    let bytes = new Uint8Array(1024);
    let length = 0;
    let passed = 0;
    let lastpass = 0;
    function pass() {
      if (onchunk && length > passed) {
        onchunk(bytes.slice(passed, length));
        passed = length;
      }
      lastpass = performance.now();
    }
    return {
      put(code) {
        if (length === bytes.length) {
          const larger = new Uint8Array(bytes.length * 2);
          larger.set(bytes);
          bytes = larger;
        }
        bytes[length++] = code & 255;
        if (onchunk && (code === 10 || performance.now() - lastpass >= progressinterval))
          pass();
      },
      finish() {
        pass();
        return bytes.slice(0, length);
      },
    };
  }

  // Writes the given files into the run's folder, making folders a name holds.
  function placefiles(fs, files) {
    fs.mkdir(folder);
    fs.chdir(folder);
    for (const [name, data] of Object.entries(files)) {
      const parts = name.split('/').filter((part) => part !== '');
      let path = folder;
      for (const part of parts.slice(0, -1)) {
        path += '/' + part;
        if (!fs.analyzePath(path).exists)
          fs.mkdir(path);
      }
      fs.writeFile(folder + '/' + parts.join('/'), data);
    }
  }

  // Every regular file under the run's folder, by its name relative to it.
  function collectfiles(fs) {
    const found = {};
    function walk(path, prefix) {
      for (const entry of fs.readdir(path)) {
        if (entry === '.' || entry === '..')
          continue;
        const full = path + '/' + entry;
        const mode = fs.stat(full).mode;
        if (fs.isDir(mode))
          walk(full, prefix + entry + '/');
        else if (fs.isFile(mode))
          found[prefix + entry] = fs.readFile(full);
      }
    }
    if (fs.analyzePath(folder).exists)
      walk(folder, '');
    return found;
  }

  function workerside() {
    let compiled = null;
    let queue = Promise.resolve();

    // The WebAssembly module is compiled once, for every run.
    function compiledprogram() {
      if (compiled === null) {
        compiled = fetch('tonwerk.wasm')
          .then((response) => {
            if (!response.ok)
              throw new Error('tonwerk.wasm: HTTP ' + response.status);
            return response.arrayBuffer();
          })
          .then((bytes) => WebAssembly.compile(bytes));
      }
      return compiled;
    }

    // Where a run gets the program: a new instance of the module, whose main
    // runs once with args over files and ends the runtime. The program keeps
    // state in its globals between runs, so no instance serves twice; once
    // the core is called through its C function that keeps none, one instance
    // made here can serve every run. Resolves to the exit status and the
    // instance's file system.
    function freshprogram(program, args, files, stdout, stderr) {
      return new Promise((resolve, reject) => {
        let instance = null;
        let ended = false;
        tonwerkprogram({
          arguments: args,
          thisProgram: 'tonwerk',
          instantiateWasm(imports, receive) {
            WebAssembly.instantiate(program, imports).then((made) => receive(made), reject);
            return {};
          },
          preRun: [(module) => {
            instance = module;
            module.FS.init(() => null, (code) => stdout.put(code), (code) => stderr.put(code));
            placefiles(module.FS, files);
          }],
          onExit(status) {
            ended = true;
            resolve({ status, fs: instance.FS });
          },
          onAbort(what) {
            if (!ended)
              reject(new Error('the program stopped abnormally: ' + what));
          },
        }).catch((error) => {
          if (!ended)
            reject(error);
        });
      });
    }

    function runonce(id, args, files) {
      return compiledprogram().then((program) => {
        const stdout = streambuffer(null);
        const stderr = streambuffer((chunk) => self.postMessage({ id, progress: chunk }));
        return freshprogram(program, args, files, stdout, stderr).then(({ status, fs }) =>
          ({ status, stdout: stdout.finish(), stderr: stderr.finish(), files: collectfiles(fs) }));
      });
    }

    self.onmessage = (event) => {
      const { id, args, files } = event.data;
      queue = queue
        .then(() => runonce(id, args, files))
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
        const { id, progress, result, error } = event.data;
        const call = pending.get(id);
        if (!call)
          return;
        if (progress) {
          if (call.onprogress)
            call.onprogress(progress);
          return;
        }
        pending.delete(id);
        if (error !== undefined)
          call.reject(new Error(error));
        else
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
    // name) in a fresh folder holding files (name to Uint8Array); resolves to
    // {status, stdout, stderr, files}. options.onprogress receives the bytes
    // of standard error while the program runs.
    function run(args, files, options) {
      if (!Array.isArray(args) || !args.every((arg) => typeof arg === 'string'))
        return Promise.reject(new TypeError('args must be an array of strings'));
      const given = files || {};
      for (const [name, data] of Object.entries(given)) {
        if (!(data instanceof Uint8Array) || name.split('/').some((part) => part === '..'))
          return Promise.reject(new TypeError('files must map plain file names to Uint8Array'));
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
