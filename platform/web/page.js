// The page side of the web host: the few things the game needs from the page
// that Emscripten's html5 and GL libraries do not give. Linked with
// --js-library; the C++ callers are in platform/web/*.cpp. Every function
// guards against a page that lacks what it asks for: nothing here throws
// into the game.

mergeInto(LibraryManager.library, {
  // ---------------------------------------------------------------- bridge

  // Runs a page script; its value as text (undefined and null give ""), or 0
  // when it threw. The caller frees the text.
  mk_page_eval: function (script) {
    var value;
    try {
      value = (0, eval)(UTF8ToString(script));
    } catch (e) {
      return 0;
    }
    if (value === undefined || value === null) value = '';
    try {
      return allocateUTF8(String(value));
    } catch (e) {
      return 0;  // a value whose String() throws
    }
  },

  // window[name] = a function that hands its arguments, as a JSON array text,
  // to PageBridge::receive. 1 when set.
  mk_page_set_callback: function (name, bridge, id) {
    try {
      window[UTF8ToString(name)] = function () {
        var args;
        try {
          args = JSON.stringify(Array.prototype.slice.call(arguments));
        } catch (e) {
          args = '[]';  // cyclic or otherwise unwritable arguments
        }
        if (typeof args !== 'string') args = '[]';
        var text = allocateUTF8(args);
        _mk_page_bridge_receive(bridge, id, text);
        _free(text);
      };
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // ---------------------------------------------------------------- HTTP

  // Stops the XHR of an unfinished Emscripten fetch (closing the fetch alone
  // leaves it running). Its handlers do not run after this.
  mk_page_http_abort__deps: ['$Fetch'],
  mk_page_http_abort: function (id) {
    try {
      var xhr = Fetch.xhrs[id - 1];
      if (xhr) {
        xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
        xhr.abort();
      }
    } catch (e) {}
  },

  // ---------------------------------------------------------------- page services

  // The text the shell shows over the canvas (kind 0: a note that fades, 1: a
  // lasting warning, 2: the game cannot run). Falls back to the console.
  mk_page_message: function (kind, text) {
    var t = UTF8ToString(text);
    var shell = window.mkShell;
    if (shell && typeof shell.message === 'function') {
      try { shell.message(kind, t); return; } catch (e) {}
    }
    console.warn(t);
  },

  // Query parameters of the page's address: the values of every `name`, in
  // order, joined by "\n" (names the player adds by hand are case-sensitive).
  mk_page_query: function (name) {
    var values = [];
    try {
      values = new URLSearchParams(window.location.search).getAll(UTF8ToString(name));
    } catch (e) {}
    return allocateUTF8(values.join('\n'));
  },

  mk_page_touch: function () {
    try {
      return (('ontouchstart' in window) || navigator.maxTouchPoints > 0) ? 1 : 0;
    } catch (e) {
      return 0;
    }
  },

  // Phones and tablets, by the browser's own word.
  mk_page_mobile: function () {
    try {
      if (navigator.userAgentData && navigator.userAgentData.mobile) return 1;
      var ua = navigator.userAgent || '';
      if (/Android|iPhone|iPad|iPod|Mobile/i.test(ua)) return 1;
      // iPadOS reports itself as a Mac with touch.
      return (/Macintosh/.test(ua) && navigator.maxTouchPoints > 1) ? 1 : 0;
    } catch (e) {
      return 0;
    }
  },

  mk_page_vibrate: function (pattern, count) {
    try {
      if (!navigator.vibrate) return;
      var list = [];
      for (var i = 0; i < count; ++i) list.push(Math.max(0, HEAP32[(pattern >> 2) + i]));
      navigator.vibrate(list.length === 1 ? list[0] : list);
    } catch (e) {}
  },

  // Opens the address in a new tab; 1 when the browser gave one (no pop-up blocker).
  mk_page_open_url: function (url) {
    try {
      var w = window.open(UTF8ToString(url), '_blank');
      if (!w) return 0;
      try { w.opener = null; } catch (e) {}
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // The page clipboard can only be read asynchronously and with the player's
  // leave, so the game's clipboard is the last text it copied or the player pasted.
  mk_page_clipboard_watch: function (clipboard) {
    try {
      document.addEventListener('paste', function (e) {
        var text = '';
        try { text = (e.clipboardData || window.clipboardData).getData('text') || ''; } catch (err) {}
        var p = allocateUTF8(text);
        _mk_page_clipboard_pasted(clipboard, p);
        _free(p);
      });
    } catch (e) {}
  },

  // Alt+Enter: the whole page in full screen, or back.
  mk_page_toggle_fullscreen: function () {
    try {
      if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
      else document.documentElement.requestFullscreen().catch(function () {});
    } catch (e) {}
  },

  mk_page_clipboard_write: function (text) {
    try {
      var t = UTF8ToString(text);
      if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(t).catch(function () {});
    } catch (e) {}
  },

  // Frame figures for the page and its tests: the time of the first drawn
  // frame since navigation, each frame's work in the game (simulation,
  // recording, GL calls) and the time between drawn frames (which also holds
  // the browser's own drawing), in milliseconds, the last 3600 of each.
  mk_page_frame_drawn: function (work_ms) {
    var s = window.mkStats || (window.mkStats = { firstFrameMs: 0, frames: 0, workMs: [], intervalMs: [], last: 0 });
    var now = performance.now();
    if (s.frames === 0) {
      s.firstFrameMs = now;
      if (window.mkShell && typeof window.mkShell.firstFrame === 'function') {
        try { window.mkShell.firstFrame(); } catch (e) {}
      }
    } else {
      s.intervalMs.push(now - s.last);
    }
    s.last = now;
    s.frames++;
    s.workMs.push(work_ms);
    if (s.workMs.length > 3600) s.workMs.shift();
    if (s.intervalMs.length > 3600) s.intervalMs.shift();
  },

  // A line the game prints: on the console, and kept in window.mkLines for
  // whoever drives the page.
  mk_page_print: function (line) {
    var t = UTF8ToString(line);
    (window.mkLines || (window.mkLines = [])).push(t);
    console.log(t);
  },

  // ---------------------------------------------------------------- audio

  // Starts the sound at the first click, tap or key press (browsers allow it
  // no earlier), then pulls the mixer from a script processor on the page's
  // own thread. The device renders `rate` Hz mono into `buf` (room for
  // `frames` samples); other context rates are met by linear interpolation.
  mk_page_audio_open: function (device, buf, frames, rate) {
    var state = { ctx: null, node: null, pos: 0, prev: 0, next: 0, have: 0, used: 0, pulled: 0, peak: 0 };
    function pull(out) {
      var heap = HEAP16, base = buf >> 1;
      var step = rate / state.ctx.sampleRate;
      for (var i = 0; i < out.length; ++i) {
        state.pos += step;
        while (state.pos >= 1) {
          state.pos -= 1;
          state.prev = state.next;
          if (state.used >= state.have) {
            state.have = _mk_page_audio_render(device, frames);
            state.used = 0;
            state.pulled += state.have;
          }
          state.next = state.have > 0 ? heap[base + state.used++] / 32768 : 0;
          if (state.next > state.peak) state.peak = state.next;
        }
        out[i] = state.prev + (state.next - state.prev) * state.pos;
      }
    }
    function start() {
      if (state.ctx) {
        if (state.ctx.state === 'suspended' && !document.hidden) state.ctx.resume().catch(function () {});
        return;
      }
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      try {
        try { state.ctx = new Ctx({ sampleRate: rate, latencyHint: 'interactive' }); } catch (e) { state.ctx = new Ctx(); }
        state.node = state.ctx.createScriptProcessor(1024, 0, 1);
        state.node.onaudioprocess = function (e) { pull(e.outputBuffer.getChannelData(0)); };
        state.node.connect(state.ctx.destination);
        state.ctx.resume().catch(function () {});
        _mk_page_audio_started(device, state.ctx.sampleRate | 0);
      } catch (e) {
        state.ctx = null;
        console.warn('mirkhaven: the page cannot play sound: ' + e);
      }
    }
    ['pointerdown', 'keydown', 'touchend'].forEach(function (type) {
      document.addEventListener(type, start, true);
    });
    // A hidden page goes quiet; its sound comes back with it.
    document.addEventListener('visibilitychange', function () {
      if (!state.ctx) return;
      if (document.hidden) state.ctx.suspend().catch(function () {});
      else state.ctx.resume().catch(function () {});
    });
    window.mkAudio = state;
  },

  // ---------------------------------------------------------------- storage

  // The per-user folder lives in one IndexedDB store: one entry per file,
  // keyed by its path inside the folder, holding its bytes. Loading copies
  // every entry into the folder before the game starts; saving writes the
  // changed files and deletes the ones the game removed, in one transaction,
  // so the stored set is always either the old or the new one. Entries the
  // game does not understand are left exactly as they are.
  //
  // Outcomes reach PageStorage::loaded / ::saved as (status, text):
  // 0 ok, 1 no page storage in this browser, 2 page storage failed (text says why).
  mk_page_storage_load__deps: ['$FS'],
  mk_page_storage_load: function (storage, folder_ptr, db_ptr) {
    var folder = UTF8ToString(folder_ptr), dbName = UTF8ToString(db_ptr);
    var st = { db: null, folder: folder, known: {}, busy: false };
    (window.mkStorage || (window.mkStorage = {}))[storage] = st;
    function finish(status, text) {
      var p = allocateUTF8(text || '');
      _mk_page_storage_loaded(storage, status, p);
      _free(p);
    }
    function why(e) { return (e && (e.name || e.message)) ? String(e.name || '') + (e.message ? ': ' + e.message : '') : String(e); }
    try { FS.mkdirTree(folder); } catch (e) {}
    var idb;
    try { idb = window.indexedDB; } catch (e) { idb = null; }
    if (!idb) return finish(1, 'this browser offers no page storage here');
    var req;
    try { req = idb.open(dbName, 1); } catch (e) { return finish(1, why(e)); }
    req.onupgradeneeded = function () {
      try { if (!req.result.objectStoreNames.contains('files')) req.result.createObjectStore('files'); } catch (e) {}
    };
    req.onblocked = function () {};
    req.onerror = function (e) { e.preventDefault(); finish(1, why(req.error)); };
    req.onsuccess = function () {
      st.db = req.result;
      var skipped = [];
      try {
        var tx = st.db.transaction(['files'], 'readonly');
        var cursorReq = tx.objectStore('files').openCursor();
        cursorReq.onsuccess = function () {
          var c = cursorReq.result;
          if (!c) return;
          var key = c.key, value = c.value, bytes = null;
          if (value instanceof Uint8Array) bytes = value;
          else if (value instanceof ArrayBuffer) bytes = new Uint8Array(value);
          else if (typeof value === 'string') bytes = new TextEncoder().encode(value);
          var path = typeof key === 'string' && key.length && key.indexOf('..') < 0 && key[0] !== '/' ? folder + '/' + key : null;
          if (bytes && path) {
            try {
              var slash = path.lastIndexOf('/');
              FS.mkdirTree(path.substring(0, slash));
              FS.writeFile(path, bytes);
              st.known[key] = bytes.slice();
            } catch (e) {
              skipped.push(String(key));
            }
          } else {
            skipped.push(String(key));
          }
          c.continue();
        };
        tx.oncomplete = function () {
          finish(0, skipped.length ? 'left unread in page storage: ' + skipped.join(', ') : '');
        };
        tx.onerror = function (e) { e.preventDefault(); finish(2, why(tx.error)); };
        tx.onabort = function () { finish(2, why(tx.error)); };
      } catch (e) {
        finish(2, why(e));
      }
    };
  },

  mk_page_storage_save__deps: ['$FS'],
  mk_page_storage_save: function (storage) {
    var st = window.mkStorage && window.mkStorage[storage];
    function finish(status, text) {
      var p = allocateUTF8(text || '');
      _mk_page_storage_saved(storage, status, p);
      _free(p);
    }
    function why(e) { return (e && (e.name || e.message)) ? String(e.name || '') + (e.message ? ': ' + e.message : '') : String(e); }
    if (!st || !st.db) return finish(1, 'no page storage');
    function same(a, b) {
      if (!a || a.length !== b.length) return false;
      for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
      return true;
    }
    // What the folder holds now.
    var now = {};
    function walk(dir, prefix) {
      var names = FS.readdir(dir);
      for (var i = 0; i < names.length; ++i) {
        var n = names[i];
        if (n === '.' || n === '..') continue;
        var path = dir + '/' + n, stat = FS.stat(path);
        if (FS.isDir(stat.mode)) walk(path, prefix + n + '/');
        else if (FS.isFile(stat.mode)) now[prefix + n] = FS.readFile(path);
      }
    }
    var tx, changed = {}, removed = [];
    try {
      walk(st.folder, '');
      tx = st.db.transaction(['files'], 'readwrite');
      var store = tx.objectStore('files');
      for (var key in now) {
        if (same(st.known[key], now[key])) continue;
        store.put(now[key], key);
        changed[key] = now[key];
      }
      for (var old in st.known) {
        if (!(old in now)) {
          store.delete(old);
          removed.push(old);
        }
      }
    } catch (e) {
      try { if (tx) tx.abort(); } catch (err) {}
      return finish(2, why(e));
    }
    var done = false;
    tx.oncomplete = function () {
      if (done) return;
      done = true;
      for (var key in changed) st.known[key] = changed[key];
      for (var i = 0; i < removed.length; ++i) delete st.known[removed[i]];
      finish(0, '');
    };
    tx.onerror = function (e) { e.preventDefault(); };
    tx.onabort = function () {
      if (done) return;
      done = true;
      finish(2, why(tx.error || 'the write was refused'));
    };
  },
});
