// The page's side of the game's program (built into vormel.js ahead of emscripten's code):
// the address's flags as arguments, the canvas, the store folder in IndexedDB, the safe
// area's insets, the sound and screen requests of the first tap, and going to the background.
var Module = typeof Module !== 'undefined' ? Module : {};

// "?autopilot=1&seed=3&scene=MainMenu" -> --autopilot --seed 3 --scene MainMenu
Module.arguments = (function () {
  var args = [];
  if (typeof location === 'undefined') return args;
  var flags = { autopilot: true, offline: true };
  var valued = { seed: 1, scene: 1, difficulty: 1, policy: 1, 'max-game-time': 1 };
  new URLSearchParams(location.search).forEach(function (value, key) {
    if (flags[key]) { if (value !== '0') args.push('--' + key); }
    else if (valued[key]) args.push('--' + key, value);
  });
  return args;
})();

Module.canvas = document.getElementById('canvas');

// The store's folder back from IndexedDB, then the game starts.
Module.vormelLoadStore = function () {
  FS.syncfs(true, function (err) {
    if (err) console.warn('vormel: the saved game could not be read from the browser\'s storage (' + err + '); starting on defaults');
    Module.ccall('vormel_start', null, [], []);
    Module.vormelStarted = true;
    Module.vormelInsets();
  });
};

// The safe area's insets (notches, rounded corners) to the game, in CSS pixels, now and
// whenever the page's size or the phone's turn changes them.
Module.vormelInsets = function () {
  var probe = document.getElementById('safe-area');
  if (!probe || !Module.vormelStarted) return;  // the program's functions are not there before
  var style = getComputedStyle(probe);
  var px = function (side) { var v = parseFloat(style['padding' + side]); return isFinite(v) ? v : 0; };
  Module._vormel_safe_insets(px('Left'), px('Right'), px('Bottom'), px('Top'));
};
window.addEventListener('resize', function () { Module.vormelInsets(); });
if (screen.orientation) screen.orientation.addEventListener('change', function () { Module.vormelInsets(); });

// After every commit: the folder to IndexedDB, one copy at a time (a commit during a copy
// is copied after it). A failed copy is said once until one succeeds again; the game plays
// on and the next commit tries again.
(function () {
  var busy = false, again = false, failing = false;
  function copy() {
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) {
        if (!failing) console.warn('vormel: the game could not be saved in the browser\'s storage (' + err + '); playing on, trying again at the next save');
        failing = true;
      } else {
        failing = false;
      }
      Module.vormelSaved = (Module.vormelSaved || 0) + 1;
      if (again) { again = false; copy(); }
    });
  }
  Module.vormelSync = function () { if (busy) again = true; else copy(); };
})();

// The phone's background: pause and commit at once (a hidden page draws no more frames).
document.addEventListener('visibilitychange', function () {
  if (document.hidden && Module._vormel_background) Module._vormel_background();
});
window.addEventListener('pagehide', function () {
  if (Module._vormel_background) Module._vormel_background();
});

// The first touch, click or key: sound on (browsers keep it off until then), full screen and
// the landscape lock where the browser allows them; each asked for once.
(function () {
  var asked = false;
  function first() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
    if (asked) return;
    asked = true;
    var root = document.documentElement;
    if (root.requestFullscreen && !document.fullscreenElement && !/[?&]autopilot=1/.test(location.search)) {
      root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      }).catch(function () {});
    }
  }
  // Only events that carry the user's activation: a touch's end, a mouse press, a key.
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, first, { capture: true, passive: true });
  });
})();

// Saves that last: the browser may otherwise clear the store under storage pressure.
if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
