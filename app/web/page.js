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
    this.failures = 0;  // writes IndexedDB refused (the game reports them)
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

  // Sends `key` = `value` to IndexedDB; the journal entry goes once it is committed.
  Store.prototype.commit = function (key, value) {
    var self = this;
    try {
      var tx = this.db.transaction(VALUES, 'readwrite');
      tx.objectStore(VALUES).put(value, [this.name, key]);
      tx.oncomplete = function () {
        if (self.journal[key] === value) {
          delete self.journal[key];
          self.saveJournal();
        }
      };
      tx.onerror = tx.onabort = function () { self.failures++; };
    } catch (e) {
      this.failures++;
    }
  };

  Store.prototype.write = function (key, value) {
    this.values.set(key, value);
    if (!this.db) return;
    this.journal[key] = value;
    this.saveJournal();
    this.commit(key, value);
  };

  // Reads every record and the journal. Anything that is not a store of ours (a value that is no
  // 32-bit integer, a journal that is not an object of them) sends the lot aside, under a
  // timestamped name in the 'aside' store, and the game starts on a fresh one.
  Store.prototype.load = function () {
    var self = this;
    return new Promise(function (resolve) {
      var request;
      try {
        request = indexedDB.open(DB_NAME, 1);
      } catch (e) {
        self.reason = 'the browser offers no IndexedDB (' + e + ')';
        resolve();
        return;
      }
      request.onupgradeneeded = function () {
        var db = request.result;
        if (!db.objectStoreNames.contains(VALUES)) db.createObjectStore(VALUES);
        if (!db.objectStoreNames.contains(ASIDE)) db.createObjectStore(ASIDE);
      };
      request.onerror = function () {
        self.reason = 'IndexedDB cannot be opened (' + (request.error && request.error.message) + ')';
        resolve();
      };
      request.onblocked = function () {
        self.reason = 'IndexedDB is held by another tab of an older version';
        resolve();
      };
      request.onsuccess = function () {
        self.db = request.result;
        var records = [];
        var tx = self.db.transaction(VALUES, 'readonly');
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
      };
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
    Object.keys(journal).forEach(function (k) {
      self.values.set(k, journal[k]);
      self.commit(k, journal[k]);
    });
    this.status = 'ok';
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

  // ----- The first tap: fullscreen, landscape, sound ---------------------------------------
  var gestureDone = false;
  function firstGesture() {
    if (gestureDone) return;
    gestureDone = true;
    var el = document.documentElement;
    var wantFullscreen = !params.has('windowed') && window.matchMedia('(pointer: coarse)').matches;
    if (wantFullscreen && el.requestFullscreen && !document.fullscreenElement) {
      el.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      }).catch(function () { /* the browser said no: play in the page */ });
    }
    resumeAudio();
  }
  // SDL makes its audio context before any gesture; browsers keep it suspended until one.
  function resumeAudio() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function () { firstGesture(); resumeAudio(); }, { capture: true });
  });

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
    takeBackPresses: function () { var n = backPresses; backPresses = 0; return n; },
    tilt: function () { return tilt; },
    safeArea: function () {
      var probe = document.getElementById('safe-area');
      if (!probe) return [0, 0, 0, 0];
      var s = getComputedStyle(probe);
      return [s.paddingTop, s.paddingRight, s.paddingBottom, s.paddingLeft].map(parseFloat);
    },
    firstFrame: null,  // performance.now() of the first frame the game drew
    frames: [],        // [scene, milliseconds of work, game time, performance.now()] of the latest frames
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
