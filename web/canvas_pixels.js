// Linked with --js-library: the device pixel ratio SDL sizes the canvas's pixels by, its window
// being made to follow it (window_output_web.cpp). A phone's ratio of 2 or 3 gives a sharp
// picture, but the canvas gets no more pixels than the game's design size, which the art is
// drawn at: more would only cost drawing time.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function() {
    var ratio = window.devicePixelRatio || 1;
    var most = Module['canvasPixelsAtMost'];
    var box = Module['canvas'].getBoundingClientRect();
    if (most && box.width > 0 && box.height > 0)
      ratio = Math.min(ratio, most.width / box.width, most.height / box.height);
    return ratio;
  },
});
