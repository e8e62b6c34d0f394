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

// SDL's GL renderer checks the framebuffer of its render target each time it binds it, which
// is every frame, the frame being kept in a texture. In WebGL that check waits for the GPU
// process to finish all that was asked of it so far: with a software GL most of a frame. A
// framebuffer found complete with a texture attached stays so until the attachments change or
// a texture is specified anew, so the answer is kept until then.
[self.WebGLRenderingContext, self.WebGL2RenderingContext].forEach(function(context) {
  if (context) {
    var proto = context.prototype;
    var check = proto.checkFramebufferStatus, bind = proto.bindFramebuffer,
        attachTexture = proto.framebufferTexture2D, attachBuffer = proto.framebufferRenderbuffer,
        specify = proto.texImage2D;
    var state = function(gl) {
      if (!gl.spotdiffFramebuffers) gl.spotdiffFramebuffers = {bound: null, attached: new WeakMap(),
                                                               complete: new WeakMap()};
      return gl.spotdiffFramebuffers;
    };
    // Only the one binding SDL uses (FRAMEBUFFER) is followed; any other skips the kept answers.
    proto.bindFramebuffer = function(target, framebuffer) {
      state(this).bound = target === this.FRAMEBUFFER ? framebuffer : null;
      return bind.apply(this, arguments);
    };
    proto.framebufferTexture2D = function(target, attachment, textarget, texture, level) {
      var s = state(this);
      if (s.bound) s.attached.set(s.bound, attachment === this.COLOR_ATTACHMENT0 ? texture : null);
      return attachTexture.apply(this, arguments);
    };
    proto.framebufferRenderbuffer = function() {
      var s = state(this);
      if (s.bound) s.attached.set(s.bound, null);
      return attachBuffer.apply(this, arguments);
    };
    proto.texImage2D = function() {
      state(this).complete = new WeakMap();
      return specify.apply(this, arguments);
    };
    proto.checkFramebufferStatus = function(target) {
      var s = state(this);
      var texture = target === this.FRAMEBUFFER && s.bound && s.attached.get(s.bound);
      if (texture && s.complete.get(s.bound) === texture) return this.FRAMEBUFFER_COMPLETE;
      var status = check.apply(this, arguments);
      if (texture && status === this.FRAMEBUFFER_COMPLETE) s.complete.set(s.bound, texture);
      return status;
    };
  }
});
