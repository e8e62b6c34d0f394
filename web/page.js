// Runs before the program (emcc --pre-js): where it finds its files, and the save folder
// on the browser's storage.
Module['arguments'] = ['--res-dir', '/res', '--save-dir', '/save'];

Module['preRun'] = [].concat(Module['preRun'] || [], function() {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  // The game's first read of a save file must see what the last visit stored.
  addRunDependency('read-saves');
  FS.syncfs(true, function(err) {
    if (err) console.error('save store: cannot read the browser storage: ' + err);
    removeRunDependency('read-saves');
  });
});

// After each atomic write of a save file. One copy at a time; asks made meanwhile are
// served by one more copy after it.
var saveCopy = {running: false, again: false};
Module['persistSaves'] = function() {
  if (saveCopy.running) {
    saveCopy.again = true;
    return;
  }
  saveCopy.running = true;
  FS.syncfs(false, function(err) {
    if (err) console.error('save store: cannot write the browser storage: ' + err);
    saveCopy.running = false;
    if (saveCopy.again) {
      saveCopy.again = false;
      Module['persistSaves']();
    }
  });
};
