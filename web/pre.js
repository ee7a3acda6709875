// Runs inside breakbank.js before the game starts: the page's side of the browser build.

// The query string is the command line: ?seed=3&autoplay&autoplay-levels=2.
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

// The data folder lives in IndexedDB: read into memory once before main() runs.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('breakbank-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('No saved progress could be read from the browser storage: ' + err);
    removeRunDependency('breakbank-data');
  });
});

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
};
