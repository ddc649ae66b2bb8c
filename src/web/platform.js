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
};

(function () {
  const MODE_NAMES = ['Easy', 'Medium', 'Hard'];
  const status = document.getElementById('status');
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

  // /data is IndexedDB: read it back before the game starts, so settings and scores are there.
  Module.preRun.push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('veltrane-data');
    FS.syncfs(true, function (error) {
      if (error) {
        console.error('veltrane: reading saved data failed', error);
      }
      removeRunDependency('veltrane-data');
    });
  });
  Module.postRun.push(function () {
    status.style.display = 'none';
    const started = Module.ccall('veltrane_start', 'number', ['number', 'number'],
                                 [window.innerWidth, window.innerHeight]);
    window.veltraneReady = started === 1;
    if (!started) {
      status.textContent = 'The game could not start.';
      status.style.display = 'block';
    }
  });

  // For tests and the console: the game's state as the headless driver dumps it, and where a
  // design point of the game layer is on the page.
  window.veltraneDump = function () {
    return JSON.parse(Module.ccall('veltrane_dump', 'string', [], []));
  };
  window.veltraneDesignToPage = function (x, y) {
    const point = JSON.parse(Module.ccall('veltrane_design_to_client', 'string', ['number', 'number'], [x, y]));
    const box = Module.canvas.getBoundingClientRect();
    return point === null ? null : { x: box.left + point[0], y: box.top + point[1] };
  };
})();
