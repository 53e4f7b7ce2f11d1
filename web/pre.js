// Before the game starts: the data directory lives in the browser's persistent storage
// (IndexedDB). It is read in before main runs, and written back after every save.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('vorn-profile');
  FS.syncfs(true, function (err) {
    if (err) console.warn('vorn: the saved profile could not be read: ' + err);
    removeRunDependency('vorn-profile');
  });
});

// One write-back at a time; a save made during one is written by the next.
var vornFlushing = false;
var vornFlushAgain = false;
Module.vornFlushed = 0;
Module.vornFlush = function () {
  if (vornFlushing) { vornFlushAgain = true; return; }
  vornFlushing = true;
  FS.syncfs(false, function (err) {
    vornFlushing = false;
    if (err) console.warn('vorn: the profile could not be stored: ' + err);
    else Module.vornFlushed++;
    if (vornFlushAgain) { vornFlushAgain = false; Module.vornFlush(); }
  });
};
