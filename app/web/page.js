// The page side of the browser build, run before the game starts (emcc --pre-js): the save store's
// contents are read from IndexedDB before main(), the address's parameters become the command
// line, and the first tap asks for what browsers only grant on a gesture.
/* global Module, addRunDependency, removeRunDependency */

var citybus = (function () {
  'use strict';
  var params = new URLSearchParams(window.location.search);

  // ----- Save store: IndexedDB records [store name, key] -> int32, plus a journal ----------
  // IndexedDB commits asynchronously, so a write is also put in a small localStorage journal
  // at once and leaves it when IndexedDB has it: a tab closed in between loses nothing.
  var DB_NAME = 'citybus';
  var VALUES = 'values';
  var ASIDE = 'aside';
  var RETRY_MS = 10000;  // between attempts while IndexedDB refuses every write

  function isInt32(v) {
    return typeof v === 'number' && Number.isInteger(v) && v >= -2147483648 && v <= 2147483647;
  }

  function Store(name) {
    this.name = name;
    this.values = new Map();
    this.status = 'unavailable';  // 'ok' once IndexedDB is open and read
    this.reason = '';
    this.aside = '';
    this.db = null;
    this.journal = {};
    this.journalKey = 'citybus-journal:' + name;
    this.journalWorks = true;
    this.failures = 0;      // writes IndexedDB refused, retries included
    this.failing = false;   // the latest writes could not be kept even after reopening IndexedDB
    this.reopening = null;  // the reopen under way (a promise)
    this.retryTimer = 0;
  }

  Store.prototype.range = function () {
    return IDBKeyRange.bound([this.name], [this.name, []]);
  };

  Store.prototype.saveJournal = function () {
    try {
      if (Object.keys(this.journal).length === 0) {
        localStorage.removeItem(this.journalKey);
      } else {
        localStorage.setItem(this.journalKey, JSON.stringify(this.journal));
      }
    } catch (e) {
      this.journalWorks = false;
    }
  };

  // The database can go from under the game: the player clears the site's data, the browser
  // closes it, a quota runs out. Such a database is let go; the next write opens it again.
  Store.prototype.watch = function (db) {
    var self = this;
    db.onclose = function () { if (self.db === db) self.db = null; };
    db.onversionchange = function () { db.close(); if (self.db === db) self.db = null; };
  };

  // Opens the database with its two stores. One made without them (another page opened the
  // name first) is opened again one version up, which adds them.
  function openDatabase(version) {
    return new Promise(function (resolve, reject) {
      // No version: whichever the database has (a new one starts at 1).
      var request = version ? indexedDB.open(DB_NAME, version) : indexedDB.open(DB_NAME);
      request.onupgradeneeded = function () {
        var db = request.result;
        if (!db.objectStoreNames.contains(VALUES)) db.createObjectStore(VALUES);
        if (!db.objectStoreNames.contains(ASIDE)) db.createObjectStore(ASIDE);
      };
      request.onsuccess = function () {
        var db = request.result;
        if (db.objectStoreNames.contains(VALUES) && db.objectStoreNames.contains(ASIDE)) return resolve(db);
        var next = db.version + 1;
        db.close();
        if (version) return reject(new Error('IndexedDB will not make the game\'s stores'));
        openDatabase(next).then(resolve, reject);
      };
      request.onerror = function () { reject(request.error || new Error('IndexedDB cannot be opened')); };
      request.onblocked = function () { reject(new Error('IndexedDB is held by another tab of an older version')); };
    });
  }

  // Puts `entries` ({key: value}) in one transaction; resolves true once committed.
  Store.prototype.put = function (entries) {
    var self = this;
    return new Promise(function (resolve) {
      if (!self.db) { resolve(false); return; }
      try {
        var tx = self.db.transaction(VALUES, 'readwrite');
        var values = tx.objectStore(VALUES);
        Object.keys(entries).forEach(function (k) { values.put(entries[k], [self.name, k]); });
        tx.oncomplete = function () { resolve(true); };
        tx.onerror = tx.onabort = function () { resolve(false); };
      } catch (e) {
        resolve(false);  // a closed or deleted database throws at once
      }
    });
  };

  // Sends the journal to IndexedDB; a refusal reopens the database and writes every value the
  // game holds (a cleared database has lost the older ones too). Where that fails as well the
  // store is failing (the game says progress may not be kept) and tries again in a while.
  Store.prototype.flush = function () {
    var self = this;
    if (this.status !== 'ok' || this.reopening) return;
    var entries = Object.assign({}, this.journal);
    if (Object.keys(entries).length === 0) return;
    this.put(entries).then(function (done) {
      if (done) return self.committed(entries);
      self.failures++;
      self.reopen();
    });
  };

  Store.prototype.committed = function (entries) {
    var self = this;
    Object.keys(entries).forEach(function (k) { if (self.journal[k] === entries[k]) delete self.journal[k]; });
    this.saveJournal();
    this.failing = false;
    if (Object.keys(this.journal).length) this.flush();  // writes made meanwhile
  };

  Store.prototype.reopen = function () {
    var self = this;
    if (this.reopening) return;
    if (this.db) { try { this.db.close(); } catch (e) { /* already closed */ } }
    this.db = null;
    var all = {};
    this.values.forEach(function (v, k) { all[k] = v; });
    this.reopening = openDatabase().then(function (db) {
      self.db = db;
      self.watch(db);
      return self.put(all);
    }).catch(function () { return false; }).then(function (done) {
      self.reopening = null;
      if (done) return self.committed(all);
      self.failures++;
      self.failing = true;
      clearTimeout(self.retryTimer);
      self.retryTimer = setTimeout(function () { self.reopen(); }, RETRY_MS);
    });
  };

  Store.prototype.write = function (key, value) {
    this.values.set(key, value);
    if (this.status !== 'ok') return;
    this.journal[key] = value;
    this.saveJournal();
    if (!this.db) this.reopen(); else this.flush();
  };

  // Reads every record and the journal. Anything that is not a store of ours (a value that is no
  // 32-bit integer, a journal that is not an object of them) sends the lot aside, under a
  // timestamped name in the 'aside' store, and the game starts on a fresh one.
  Store.prototype.load = function () {
    var self = this;
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      self.reason = 'the browser offers no IndexedDB';
      return Promise.resolve();
    }
    var opened;
    try {
      opened = openDatabase();
    } catch (e) {
      self.reason = 'the browser offers no IndexedDB (' + e + ')';
      return Promise.resolve();
    }
    return opened.then(function (db) {
      self.db = db;
      self.watch(db);
      return new Promise(function (resolve) {
        var records = [];
        var tx = db.transaction(VALUES, 'readonly');
        var cursor = tx.objectStore(VALUES).openCursor(self.range());
        cursor.onsuccess = function () {
          var c = cursor.result;
          if (c) {
            records.push([c.key[1], c.value]);
            c.continue();
          }
        };
        tx.oncomplete = function () { self.adopt(records).then(resolve); };
        tx.onerror = tx.onabort = function () {
          self.db = null;
          self.reason = 'IndexedDB cannot be read (' + (tx.error && tx.error.message) + ')';
          resolve();
        };
      });
    }, function (e) {
      self.reason = 'IndexedDB cannot be opened (' + (e && e.message) + ')';
    });
  };

  Store.prototype.adopt = function (records) {
    var self = this;
    var rawJournal = null;
    try { rawJournal = localStorage.getItem(this.journalKey); } catch (e) { this.journalWorks = false; }
    var journal = {};
    var damaged = '';
    records.forEach(function (r) {
      if (typeof r[0] !== 'string' || !isInt32(r[1])) damaged = damaged || 'a record holds ' + JSON.stringify(r[1]);
    });
    if (rawJournal !== null) {
      try {
        journal = JSON.parse(rawJournal);
        if (journal === null || typeof journal !== 'object' || Array.isArray(journal)) throw new Error('not an object');
        Object.keys(journal).forEach(function (k) {
          if (!isInt32(journal[k])) throw new Error(k + ' holds ' + JSON.stringify(journal[k]));
        });
      } catch (e) {
        damaged = damaged || 'the write journal is unreadable (' + e.message + ')';
      }
    }
    if (damaged) return this.setAside(records, rawJournal, damaged);
    records.forEach(function (r) { self.values.set(r[0], r[1]); });
    // Journal entries are writes IndexedDB may not have had: newer than its records.
    this.journal = journal;
    Object.keys(journal).forEach(function (k) { self.values.set(k, journal[k]); });
    this.status = 'ok';
    this.flush();
    return Promise.resolve();
  };

  Store.prototype.setAside = function (records, rawJournal, why) {
    var self = this;
    var stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
    var asideName = 'corrupt-' + stamp + '-' + Math.floor(Math.random() * 1e6);
    return new Promise(function (resolve) {
      var tx = self.db.transaction([VALUES, ASIDE], 'readwrite');
      tx.objectStore(ASIDE).put({ records: records, journal: rawJournal, why: why }, [self.name, asideName]);
      tx.objectStore(VALUES).delete(self.range());
      tx.oncomplete = function () {
        try { localStorage.removeItem(self.journalKey); } catch (e) { self.journalWorks = false; }
        self.status = 'ok';
        self.aside = asideName;
        self.reason = why;
        resolve();
      };
      tx.onerror = tx.onabort = function () {
        // Never start afresh over a store we could not keep: play without saving instead.
        self.db = null;
        self.reason = why + ', and it could not be set aside';
        resolve();
      };
    });
  };

  // What the game reads at start-up: one JSON text.
  Store.prototype.describe = function () {
    var values = {};
    this.values.forEach(function (v, k) { values[k] = v; });
    return JSON.stringify({ status: this.status, reason: this.reason, aside: this.aside,
                            journal: this.journalWorks, values: values });
  };

  var stores = {};
  var storeName = params.get('store') || (params.has('autoplay') ? 'autoplay' : 'player');

  // ----- Command line from the address -----------------------------------------------------
  // The game's data is packed at /citybus/assets (app/CMakeLists.txt).
  var args = ['--data', '/citybus/assets', '--save-file', storeName];
  if (params.has('autoplay')) args.push('--autoplay', params.get('autoplay') || '1');
  ['seed', 'city', 'route', 'bus'].forEach(function (p) {
    if (params.has(p)) args.push('--' + p, params.get(p));
  });
  if (params.has('frames')) args.push('--frames', params.get('frames'));

  // ----- Taps: fullscreen, landscape, sound ----------------------------------------------
  // Browsers grant fullscreen only on a real activation (a tap's end, a click, a key), not on a
  // finger going down. A refusal is not final: the next tap a few seconds later asks again, as
  // does a tap after the player left fullscreen.
  var ASK_AGAIN_MS = 4000;
  var fullscreenAskedAt = -Infinity, lockAskedAt = -Infinity;
  function lockLandscape() {
    lockAskedAt = performance.now();
    if (screen.orientation && screen.orientation.lock) {
      screen.orientation.lock('landscape').catch(function () { /* upright works too; asked again later */ });
    }
  }
  function askFullscreen() {
    if (params.has('windowed') || left || !window.matchMedia('(pointer: coarse)').matches) return;
    var el = document.documentElement;
    var now = performance.now();
    if (document.fullscreenElement) {
      var upright = screen.orientation && /^portrait/.test(screen.orientation.type);
      if (upright && now - lockAskedAt >= ASK_AGAIN_MS) lockLandscape();
      return;
    }
    if (!el.requestFullscreen || now - fullscreenAskedAt < ASK_AGAIN_MS) return;
    fullscreenAskedAt = now;
    el.requestFullscreen({ navigationUI: 'hide' }).then(lockLandscape, function () { /* asked again later */ });
  }
  // SDL makes its audio context before any gesture; browsers keep it suspended until one.
  function resumeAudio() {
    var sdl = Module.SDL2;
    if (!left && sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  ['pointerup', 'click', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function () { askFullscreen(); resumeAudio(); }, { capture: true });
  });

  // ----- QUIT: leaving the way the browser leaves a page ------------------------------------
  // The game has stopped its frames. Fullscreen and the sound end, and the tab goes back past the
  // game to the page it came from; opened on its own, the game says it has closed and a tap
  // starts it again.
  var left = false;
  function leave() {
    left = true;
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext) sdl.audioContext.suspend().catch(function () {});
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(function () {});
    Module.canvas.style.display = 'none';
    var status = document.getElementById('status');
    status.style.display = 'flex';
    status.style.pointerEvents = 'auto';
    status.textContent = 'City Bus has closed. Tap to play again.';
    status.addEventListener('click', function () { window.location.reload(); });
    // Entries before ours: the page the player came from (ours are the load and the back guard).
    if (history.length > 2) history.go(-2);
  }

  // ----- The back gesture is the game's back key --------------------------------------------
  // One extra history entry stands between the game and the page before it; each back gesture
  // pops it, tells the game, and puts it back.
  var backPresses = 0;
  history.pushState({ citybus: true }, '');
  window.addEventListener('popstate', function () {
    backPresses++;
    history.pushState({ citybus: true }, '');
  });

  // ----- Tilt: the device's orientation as the gravity it feels, in screen axes ------------
  var tilt = null;
  window.addEventListener('deviceorientation', function (e) {
    if (e.beta === null || e.gamma === null) return;
    var b = e.beta * Math.PI / 180, g = e.gamma * Math.PI / 180;
    var x = Math.cos(b) * Math.sin(g), y = -Math.sin(b), z = -Math.cos(b) * Math.cos(g);
    var turn = ((screen.orientation && screen.orientation.angle) || window.orientation || 0) * Math.PI / 180;
    tilt = [x * Math.cos(turn) - y * Math.sin(turn), x * Math.sin(turn) + y * Math.cos(turn), z];
  });

  window.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  return {
    args: args,
    storeName: storeName,
    stores: stores,
    openStore: function (name) {
      var s = new Store(name);
      stores[name] = s;
      return s.load().then(function () { return s; });
    },
    leave: leave,
    hasLeft: function () { return left; },
    takeBackPresses: function () { var n = backPresses; backPresses = 0; return n; },
    tilt: function () { return tilt; },
    safeArea: function () {
      var probe = document.getElementById('safe-area');
      if (!probe) return [0, 0, 0, 0];
      var s = getComputedStyle(probe);
      return [s.paddingTop, s.paddingRight, s.paddingBottom, s.paddingLeft].map(parseFloat);
    },
    firstFrame: null,  // performance.now() of the first frame the game drew
    frames: [],        // [scene, milliseconds of work, game time, performance.now(), 3D resolution scale] of the latest frames
    frameCount: 0,
    sceneStarts: {},   // scene name -> performance.now() of its first frame
  };
})();

Module.arguments = citybus.args;
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  addRunDependency('citybus-store');
  citybus.openStore(citybus.storeName).then(function () { removeRunDependency('citybus-store'); });
});
// With a status line the runtime waits two timer turns before main(); once everything has
// arrived there is no status left to show.
Module.monitorRunDependencies = function (left) {
  if (left === 0) delete Module.setStatus;
};
