// Runs inside breakbank.js before the game starts: the page's side of the browser build.

// The query string gives the game's options (app/PageOptions.h): ?seed=3&autoplay&autoplay-levels=2
// is --seed 3 --autoplay --autoplay-levels 2.
Module['arguments'] = (function () {
  var args = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    if (!/^[a-z][a-z0-9-]*$/.test(key)) return;
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  return args;
})();

Module['print'] = function (line) { console.log(line); };
Module['printErr'] = function (line) { console.warn(line); };

// The data folder lives in IndexedDB: read into memory once before main() runs. What the game may
// do with it (Module.breakbankStorage.state): 'own' writes it back after each save; 'elsewhere'
// (the game is open in another tab, which holds the folder's Web Lock) and 'none' (no IndexedDB,
// or one that cannot be opened or read) write nothing, and the game says so on its menu.
Module['breakbankStorage'] = { state: 'own', why: '' };
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var storage = Module['breakbankStorage'];
  function cannotKeep(why) {
    if (storage.state === 'own') storage.state = 'none';
    if (!storage.why) storage.why = why;
    console.warn('Progress cannot be saved: ' + why);
  }
  FS.mkdir('/data');
  var idb = null;
  try {
    idb = typeof indexedDB !== 'undefined' ? indexedDB : null;
  } catch (e) {} // some browsers throw here for pages they keep nothing for
  if (!idb) {
    cannotKeep('this browser keeps no storage for the page');
    return;
  }
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('breakbank-data');
  claimDataFolder(function (owner) {
    if (!owner) {
      storage.state = 'elsewhere';
      storage.why = 'the game is open in another tab';
    }
    IDBFS.getDB('/data', function (err, db) {
      if (err) {
        cannotKeep('the browser storage cannot be opened (' + err + ')');
        removeRunDependency('breakbank-data');
        return;
      }
      var read = function () {
        FS.syncfs(true, function (err) {
          // What was read may be a part only: writing it back would delete the rest.
          if (err) cannotKeep('the saved progress cannot be read from the browser storage (' + err + ')');
          removeRunDependency('breakbank-data');
        });
      };
      if (owner) keepMalformedRecordsAside(db, read);
      else read();
    });
  });
});

// One tab at a time writes the data folder: the first holds a Web Lock for as long as it lives, a
// later one finds it taken. Without Web Locks every tab is its own writer.
function claimDataFolder(then) {
  var answered = false;
  function answer(owner) {
    if (!answered) {
      answered = true;
      then(owner);
    }
  }
  if (!navigator.locks || typeof navigator.locks.request !== 'function') return answer(true);
  navigator.locks.request('breakbank-data', { ifAvailable: true }, function (lock) {
    answer(!!lock);
    // Held until the page goes.
    if (lock) return new Promise(function () {});
  }).catch(function (e) {
    console.warn('Other tabs of the game cannot be told apart: ' + e);
    answer(true);
  });
}

// A stored file record the storage layer cannot read (no time stamp, no mode, no content, not an
// object at all) would stop the whole folder from loading, or be written over unseen: each is
// kept aside first under the name a bad save gets natively ("zqpp.bad", then "zqpp.bad.2" …), as a
// plain file of what it held, and the game then finds its file missing.
function keepMalformedRecordsAside(db, then) {
  var modeOfFile = 33206; // a regular file, rw for all: what the storage layer writes itself
  // The storage layer keeps a file's bytes as a typed array of bytes (Int8Array as it writes them).
  function bytesOf(contents) {
    return contents instanceof Int8Array || contents instanceof Uint8Array
      ? new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength) : null;
  }
  function wellFormed(record) {
    return !!record && typeof record === 'object' && record.timestamp instanceof Date &&
      !isNaN(record.timestamp.getTime()) && typeof record.mode === 'number' &&
      (FS.isDir(record.mode) || (FS.isFile(record.mode) && bytesOf(record.contents) !== null));
  }
  function keptBytes(record) {
    if (record && bytesOf(record.contents)) return bytesOf(record.contents);
    var text;
    try {
      text = JSON.stringify(record === undefined ? null : record);
    } catch (e) {
      text = String(record);
    }
    return new TextEncoder().encode(text === undefined ? String(record) : text);
  }
  var transaction;
  try {
    transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
  } catch (e) {
    return then();
  }
  var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
  var keys = {}, malformed = [];
  store.openCursor().onsuccess = function (event) {
    var cursor = event.target.result;
    if (cursor) {
      var key = cursor.primaryKey;
      keys[key] = true;
      if (typeof key === 'string' && key.indexOf('/data/') === 0 && !wellFormed(cursor.value))
        malformed.push({ key: key, record: cursor.value });
      cursor.continue();
      return;
    }
    malformed.forEach(function (bad) {
      var name = bad.key + '.bad';
      for (var n = 2; keys[name]; ++n) name = bad.key + '.bad.' + n;
      keys[name] = true;
      store.put({ timestamp: new Date(), mode: modeOfFile, contents: keptBytes(bad.record) }, name);
      store.delete(bad.key);
      console.warn('The stored record of ' + bad.key + ' is malformed; kept as ' + name);
    });
  };
  transaction.oncomplete = function () { then(); };
  transaction.onerror = function (e) {
    e.preventDefault();
    console.warn('Malformed stored records could not be kept aside: ' + transaction.error);
  };
  transaction.onabort = function () { then(); };
}

Module['onAbort'] = function (what) {
  var note = document.getElementById('note');
  if (note) { note.textContent = 'The game stopped: ' + what; note.style.display = ''; }
};

(function () {
  // Browser back (a phone's back gesture) is the game's back key. The entry it steps back over is
  // made at the first touch, as browsers skip entries a page made without one.
  var armed = false;
  function arm() {
    if (armed) return;
    armed = true;
    history.pushState({breakbank: true}, '');
  }
  window.addEventListener('pointerup', arm, true);
  window.addEventListener('touchend', arm, true);
  window.addEventListener('keydown', arm, true);
  window.addEventListener('popstate', function () {
    // On the menu the back leaves the game, as a phone's back leaves an app on its first screen:
    // one step more goes to the page before (none in a tab opened on the game: the entry is made
    // again at the next touch).
    if (Module['_breakbank_web_back_leaves'] && Module['_breakbank_web_back_leaves']()) {
      armed = false;
      history.back();
      return;
    }
    if (Module['_breakbank_web_back']) Module['_breakbank_web_back']();
    history.pushState({breakbank: true}, '');
  });
  // Closing the page (or leaving it) is the app's quit, which saves.
  window.addEventListener('pagehide', function () {
    if (Module['_breakbank_web_page_gone']) Module['_breakbank_web_page_gone']();
  });
  // A page brought back from the browser's cache after its quit starts again.
  window.addEventListener('pageshow', function (e) {
    if (e.persisted) location.reload();
  });
})();

// What a player sees now (state, level, wallet, screens, coins with their screen positions), for
// tests and bug reports; {} until the game runs.
window.breakbank = {
  state: function () {
    if (!Module['calledRun']) return {};
    return JSON.parse(UTF8ToString(Module['_breakbank_web_state']()));
  },
  // The animation frames so far that drew the scene (the others did no GL work); 0 until the game
  // runs. Kept out of the state, which follows the desktop's state dump.
  drawnFrames: function () {
    return Module['calledRun'] ? Module['_breakbank_web_drawn_frames']() : 0;
  },
  // The text of a file of the data folder as the browser has stored it (what the next visit
  // reads), null when none is stored; a promise.
  storedFile: function (name) {
    return new Promise(function (resolve) {
      if (Module['breakbankStorage'].state === 'none' && !IDBFS.dbs['/data']) return resolve(null);
      IDBFS.getDB('/data', function (err, db) {
        if (err) return resolve(null);
        var store = db.transaction([IDBFS.DB_STORE_NAME], 'readonly').objectStore(IDBFS.DB_STORE_NAME);
        IDBFS.loadRemoteEntry(store, '/data/' + name, function (err, record) {
          var bytes = record && (record.contents instanceof Int8Array || record.contents instanceof Uint8Array)
            ? new Uint8Array(record.contents.buffer, record.contents.byteOffset, record.contents.byteLength) : null;
          resolve(err || !bytes ? null : new TextDecoder().decode(bytes));
        });
      });
    });
  },
  // The progress as the browser has stored it (the save decoded), null when none is stored.
  storedProgress: function () {
    return window.breakbank.storedFile('zqpp').then(function (text) {
      try {
        return text === null ? null : JSON.parse(atob(text));
      } catch (e) {
        return null;
      }
    });
  },
};
