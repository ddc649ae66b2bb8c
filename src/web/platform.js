'use strict';
// The page around the game: mounts the saved data, starts the game when it has been read, and is
// the platform side the game's bridges call (analytics, ads, rating, feedback, leaderboards).
// Every call is recorded: in window.veltranePlatform.calls, on the console, and as one JSON line
// in /data/platform.log, which the game's dump reads like the desktop platform side's file.

var Module = {
  canvas: document.getElementById('canvas'),
  preRun: [],
  postRun: [],
  print: function (text) { console.log(text); },
  printErr: function (text) { console.warn(text); },
  // The runtime asks for its files by their plain names; this build's carry its id.
  locateFile: function (name) {
    const build = window.veltraneBuild;
    const kind = name === 'index.wasm' ? 'wasm' : name === 'index.data' ? 'data' : null;
    const download = build && kind ? build.downloads.find((d) => d.name === kind) : null;
    return download ? download.url : name;
  },
  onAbort: function (what) {
    window.veltraneLoadFailed('The game stopped: ' + what + '.');
  },
};

(function () {
  const MODE_NAMES = ['Easy', 'Medium', 'Hard'];
  const loading = document.getElementById('loading');
  const calls = [];

  function appendLog(record) {
    const line = JSON.stringify(record) + '\n';
    try {
      const stream = FS.open('/data/platform.log', 'a');
      const bytes = new TextEncoder().encode(line);
      FS.write(stream, bytes, 0, bytes.length);
      FS.close(stream);
    } catch (error) {
      console.error('platform.log cannot be written', error);
    }
  }

  function showLeaderboards(boards) {
    const rows = document.getElementById('leaderboard-rows');
    rows.textContent = '';
    for (const board of boards) {
      const row = rows.insertRow();
      row.insertCell().textContent = MODE_NAMES[board.mode - 1];
      row.insertCell().textContent = String(board.best);
    }
    const overlay = document.getElementById('leaderboards');
    overlay.style.display = 'flex';
    overlay.onclick = function () { overlay.style.display = 'none'; };
  }

  // What each platform method does in the page; a method not listed is only recorded.
  const handlers = {
    'ChartboostHelper.sShowInterstitial': function (record) { record.answer = false; return false; },
    'ChartboostHelper.sShowRewardedVideoAd': function (record) { record.answer = false; return false; },
    'ChartboostHelper.sIsRewardedVideoReady': function (record) { record.answer = false; return false; },
    'GameServiceHelper.sShowLeaderboards': function (record) {
      const boards = [];
      for (let mode = 1; mode <= 3; ++mode) {
        const id = Module.ccall('veltrane_leaderboard_id', 'string', ['number'], [mode]);
        const best = Module.ccall('veltrane_store_integer', 'number', ['string'], ['bestscore_' + mode]);
        boards.push({ mode: mode, id: id, best: best });
      }
      record.leaderboards = boards;
      showLeaderboards(boards);
      return false;
    },
    'UtilityHelper.sRateUs': function () { return false; },
    'UtilityHelper.sSendFeedback': function (record) {
      // A mail link is the page's way to write feedback; tests only record it.
      record.mailto = 'mailto:' + record.args[0] + '?subject=' + encodeURIComponent(record.args[1]);
      return false;
    },
  };

  window.veltranePlatform = {
    calls: calls,
    // classPath "com/zarn/plugin/GameServiceHelper", the method's name, its arguments in order.
    // Returns the answer of a boolean method (false for void ones).
    call: function (classPath, method, args) {
      const className = classPath.substring(classPath.lastIndexOf('/') + 1);
      const record = { class: className, method: method, args: args };
      const handler = handlers[className + '.' + method];
      const answer = handler ? handler(record) : false;
      calls.push(record);
      console.log('[platform] ' + JSON.stringify(record));
      appendLog(record);
      return answer;
    },
  };

  // Browsers keep audio silent until the player touches the page: resume it on the first gesture.
  function unlockAudio() {
    const sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== 'running') {
      sdl.audioContext.resume();
    }
  }
  for (const type of ['pointerdown', 'touchstart', 'keydown']) {
    window.addEventListener(type, unlockAudio, { capture: true, passive: true });
  }

  // /data is IndexedDB, in a database of the game's own name: read back before the game starts,
  // so settings, scores and the saved game are there.
  const DATA_DIR = '/data';
  const DB_NAME = 'veltrane';
  // What IndexedDB holds: path -> modification time (ms); null until it has been read.
  let stored = null;

  function localEntries() {
    let entries = {};
    IDBFS.getLocalSet(FS.lookupPath(DATA_DIR).node.mount, function (error, set) {
      if (error) {
        throw error;
      }
      entries = set.entries;
    });
    return entries;
  }

  // Writes what changed in /data since the last write, starting the IndexedDB transaction before
  // it returns: called from pagehide or beforeunload, the write is under way before the page
  // goes (Emscripten's own syncfs first reads the database, a step that would come too late).
  function flushData(written) {
    const db = IDBFS.dbs[DB_NAME];
    if (stored === null || !db) {
      return;
    }
    const local = localEntries();
    const next = Object.assign({}, stored);
    const changed = [];
    const removed = [];
    for (const path of Object.keys(local)) {
      const time = local[path].timestamp.getTime();
      if (stored[path] !== time) {
        changed.push(path);
        next[path] = time;
      }
    }
    for (const path of Object.keys(stored)) {
      if (!(path in local)) {
        removed.push(path);
        delete next[path];
      }
    }
    if (changed.length === 0 && removed.length === 0) {
      return;
    }
    let transaction;
    try {
      transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      const files = transaction.objectStore(IDBFS.DB_STORE_NAME);
      for (const path of changed.sort()) {
        IDBFS.loadLocalEntry(path, function (error, entry) {
          if (error) {
            throw error;
          }
          files.put(entry, path);
        });
      }
      for (const path of removed.sort().reverse()) {
        files.delete(path);
      }
    } catch (error) {
      console.error('veltrane: saving to IndexedDB failed', error);
      return;
    }
    stored = next;
    const failed = function (event) {
      console.error('veltrane: saving to IndexedDB failed', event.target.error);
      // Everything is written again next time.
      stored = {};
    };
    transaction.onerror = failed;
    transaction.onabort = failed;
    transaction.oncomplete = function () {
      window.veltraneData.written += 1;
      if (written) {
        written();
      }
    };
    if (typeof transaction.commit === 'function') {
      transaction.commit();
    }
  }
  window.veltraneData = { flush: function () { flushData(); }, written: 0 };

  // Earlier builds kept the data in a database named after the folder ("/data"). Its files are
  // taken into the folder when the game's own database is still empty, and it is deleted once
  // they are written to the new one. done(taken) is called in every case.
  function takeOverOldData(done) {
    let request;
    try {
      request = indexedDB.open(DATA_DIR);
    } catch (error) {
      done(0);
      return;
    }
    // No such database: opening would make one; the aborted upgrade leaves none.
    request.onupgradeneeded = function (event) { event.target.transaction.abort(); };
    request.onerror = function (event) {
      event.preventDefault();
      done(0);
    };
    request.onsuccess = function () {
      const db = request.result;
      if (!db.objectStoreNames.contains(IDBFS.DB_STORE_NAME)) {
        db.close();
        done(0);
        return;
      }
      let taken = 0;
      const cursor = db.transaction([IDBFS.DB_STORE_NAME], 'readonly').objectStore(IDBFS.DB_STORE_NAME).openCursor();
      cursor.onerror = function (event) {
        event.preventDefault();
        db.close();
        done(taken);
      };
      cursor.onsuccess = function () {
        const entry = cursor.result;
        if (!entry) {
          db.close();
          done(taken);
          return;
        }
        const path = String(entry.key);
        const name = path.substring(DATA_DIR.length + 1);
        const value = entry.value;
        if (path.startsWith(DATA_DIR + '/') && /^[A-Za-z0-9_-][A-Za-z0-9._-]*$/.test(name) && value &&
            value.contents && FS.isFile(value.mode)) {
          try {
            FS.writeFile(path, value.contents);
            taken += 1;
          } catch (error) {
            console.error('veltrane: ' + path + ' of the old database not taken: ' + error.message);
          }
        }
        entry.continue();
      };
    };
  }

  Module.preRun.push(function () {
    // IDBFS names its database after the mount point; the game's data has a name of its own.
    const getDB = IDBFS.getDB;
    IDBFS.getDB = function (name, callback) {
      return getDB(name === DATA_DIR ? DB_NAME : name, callback);
    };
    FS.mkdir(DATA_DIR);
    FS.mount(IDBFS, {}, DATA_DIR);
    addRunDependency('veltrane-data');
    FS.syncfs(true, function (error) {
      if (error) {
        console.error('veltrane: reading saved data failed', error);
      }
      stored = {};
      const local = localEntries();
      for (const path of Object.keys(local)) {
        stored[path] = local[path].timestamp.getTime();
      }
      const start = function (taken) {
        // A test may hand files in before the game starts: window.veltraneDataFiles maps a plain
        // file name to its bytes in base64.
        const given = window.veltraneDataFiles || {};
        for (const name of Object.keys(given)) {
          try {
            if (!/^[A-Za-z0-9_-][A-Za-z0-9._-]*$/.test(name)) {
              throw new Error('not a plain file name');
            }
            FS.writeFile(DATA_DIR + '/' + name, Uint8Array.from(atob(given[name]), (c) => c.charCodeAt(0)));
          } catch (error) {
            console.error('veltrane: data file ' + JSON.stringify(name) + ' not taken: ' + error.message);
          }
        }
        if (taken > 0) {
          console.log('veltrane: ' + taken + ' files taken over from the database "' + DATA_DIR + '"');
          flushData(function () { indexedDB.deleteDatabase(DATA_DIR); });
        }
        removeRunDependency('veltrane-data');
      };
      if (Object.keys(local).length === 0) {
        takeOverOldData(start);
      } else {
        start(0);
      }
    });
    // Saved data should outlive the browser's clean-ups of storage under pressure.
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(function (granted) {
        window.veltraneData.persisted = granted;
      }, function () {});
    }
  });
  Module.postRun.push(function () {
    loading.style.display = 'none';
    const started = Module.ccall('veltrane_start', 'number', ['number', 'number'],
                                 [window.innerWidth, window.innerHeight]);
    window.veltraneReady = started === 1;
    if (!started) {
      window.veltraneLoadFailed('The game could not start (the console says why).');
      return;
    }
    // Input wakes the loop that a paused, unchanging screen lets sleep.
    const wake = function () { Module._veltrane_wake(); };
    for (const type of ['pointerdown', 'pointermove', 'pointerup', 'touchstart', 'touchmove', 'touchend',
                        'keydown', 'wheel', 'resize', 'focus']) {
      window.addEventListener(type, wake, { capture: true, passive: true });
    }
    // Leaving the page saves the game and starts its write to IndexedDB at once.
    const save = function () { Module._veltrane_save(); };
    window.addEventListener('pagehide', save);
    window.addEventListener('beforeunload', save);
    document.addEventListener('freeze', save);
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') {
        save();
      }
    });
  });

  // For tests and the console: the game's state as the headless driver dumps it, and where a
  // design point of the game layer is on the page.
  window.veltraneDump = function () {
    return JSON.parse(Module.ccall('veltrane_dump', 'string', [], []));
  };
  // A file of the data folder in base64, null when there is none.
  window.veltraneReadDataFile = function (name) {
    try {
      const bytes = FS.readFile(DATA_DIR + '/' + name);
      let text = '';
      for (let i = 0; i < bytes.length; i += 8192) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
      }
      return btoa(text);
    } catch (error) {
      return null;
    }
  };
  window.veltraneDeskState = function () {
    return JSON.parse(Module.ccall('veltrane_desk_state', 'string', [], []));
  };
  // Where a tap presses the desk's "speed" or "routes" control on the page.
  window.veltraneDeskControl = function (which) {
    const point = JSON.parse(Module.ccall('veltrane_desk_control', 'string', ['string'], [which]));
    const box = Module.canvas.getBoundingClientRect();
    return point === null ? null : { x: box.left + point[0], y: box.top + point[1] };
  };
  window.veltraneDrawCount = function () {
    return Module._veltrane_draw_count();
  };
  window.veltraneDesignToPage = function (x, y) {
    const point = JSON.parse(Module.ccall('veltrane_design_to_client', 'string', ['number', 'number'], [x, y]));
    const box = Module.canvas.getBoundingClientRect();
    return point === null ? null : { x: box.left + point[0], y: box.top + point[1] };
  };

  // The two big files are fetched here, not by the runtime: the page shows how far they are and
  // names the one that fails, instead of "Loading…" for ever. Sizes are the files' own, so a server
  // that sends them compressed still fills the bar exactly.
  async function download(file, onBytes) {
    let response;
    try {
      response = await fetch(file.url);
    } catch (error) {
      throw new Error(file.url + ' could not be loaded (' + error.message + ').');
    }
    if (!response.ok) {
      throw new Error(file.url + ' could not be loaded (' + response.status + ' ' + response.statusText + ').');
    }
    const reader = response.body.getReader();
    const parts = [];
    let received = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) {
        break;
      }
      parts.push(value);
      received += value.length;
      onBytes(value.length);
    }
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes.buffer;
  }

  async function load() {
    const build = window.veltraneBuild;
    const bar = document.getElementById('progress-bar');
    const total = build.downloads.reduce((sum, d) => sum + d.size, 0);
    let received = 0;
    const progress = function (bytes) {
      received += bytes;
      bar.style.width = Math.min(100, (100 * received) / total).toFixed(1) + '%';
    };
    const [wasm, data] = await Promise.all(build.downloads.map((d) => download(d, progress)));
    Module.wasmBinary = wasm;
    Module.getPreloadedPackage = function () { return data; };
    document.getElementById('status').textContent = 'Starting…';
    const script = document.createElement('script');
    script.src = build.script;
    script.onerror = function () { window.veltraneLoadFailed(build.script + ' could not be loaded.'); };
    document.body.appendChild(script);
  }
  if (window.veltraneBuild) {
    load().catch((error) => window.veltraneLoadFailed(error.message));
  }

  // After one visit the game starts offline; the worker keeps this build's files.
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (error) {
        console.warn('veltrane: no offline start (' + error.message + ')');
      });
    });
  }
})();
