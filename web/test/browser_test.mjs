// Plays the page in headless Chromium with a phone's touch screen (tools/test_web.sh), then
// checks it as an app: installable, started from its service worker on later visits, the
// network error dialog without a server, a new build taken whole, and what each visit costs
// on a fast and on a slow line.
//   node browser_test.mjs SERVER SITE NEXT_SITE NATIVE_TITLE_PNG OUT_DIR NATIVE_SPOTDIFF
// (SPOTDIFF_SKIP_GAME=1: the app checks alone, while working on the page)
// SERVER is tools/web_server.py, SITE the build's folder, NEXT_SITE the same build under
// another version, NATIVE_SPOTDIFF the native game, which prints a day's puzzle. Prints one line per check and, at the end, the measurements as JSON;
// exit status 1 on the first failed check.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {design, launchChromium as launch, phone, sleep, startServer as startServing, toPage,
        waitForNode} from './chromium.mjs';

const [serverScript, site, nextSite, nativeTitle, outDir, nativeGame] = process.argv.slice(2);
const measured = {};

function fail(message) {
  console.log('FAIL ' + message);
  process.exitCode = 1;
  throw new Error(message);
}

// The node once it is shown (and reads `text`, when given); a failed check when it is not.
async function waitFor(page, nodePath, text, timeoutMs = 15000) {
  try {
    return await waitForNode(page, nodePath, text, timeoutMs);
  } catch (error) {
    fail(error.message);
  }
}

// Count, mean, 95th percentile and longest of frame times in ms.
function summarise(times) {
  const sorted = times.slice().sort((x, y) => x - y);
  const mean = sorted.reduce((sum, t) => sum + t, 0) / Math.max(1, sorted.length);
  return {count: sorted.length, meanMs: mean, p95Ms: sorted[Math.floor(sorted.length * 0.95)] || 0,
          maxMs: sorted[sorted.length - 1] || 0};
}

async function tap(page, nodePath) {
  const at = toPage(await waitFor(page, nodePath));
  await page.touchscreen.tap(at.x, at.y);
}

// How far the page's title may be from the native one, at a pixel ratio of 1 and of 3. The
// page's text has the native pixels (tools/web.sh); what is left comes from scaling the canvas
// to the screen, and at a ratio of 1 from drawing at about a third of the size. Text drawn
// otherwise (the auto-hinter, a bold line's spacing) goes past these.
const titleLimits = {1: {meanDifference: 1.8, farPixelShare: 0.006},
                     3: {meanDifference: 0.8, farPixelShare: 0.0004}};
const titleDiffers = (difference, ratio) =>
  difference.meanDifference > titleLimits[ratio].meanDifference ||
  difference.farPixelShare > titleLimits[ratio].farPixelShare;

// Mean difference per channel (0-255) between the page's letterboxed picture (a screenshot at
// any pixel ratio) and the native screenshot scaled to it, and the share of pixels that differ
// by more than a quarter.
async function compareWithNative(page, shot) {
  const nativePng = fs.readFileSync(nativeTitle).toString('base64');
  return page.evaluate(async (webPng, nativePng, phone, design) => {
    const load = src => new Promise((done, failed) => {
      const image = new Image();
      image.onload = () => done(image);
      image.onerror = failed;
      image.src = 'data:image/png;base64,' + src;
    });
    const [web, native] = await Promise.all([load(webPng), load(nativePng)]);
    const scale = Math.min(phone.width / design.width, phone.height / design.height);
    const w = Math.round(design.width * scale), h = Math.round(design.height * scale);
    const top = (phone.height - design.height * scale) / 2;
    const pixels = (image, sx, sy, sw, sh) => {
      const canvas = new OffscreenCanvas(w, h);
      const context = canvas.getContext('2d');
      context.drawImage(image, sx, sy, sw, sh, 0, 0, w, h);
      return context.getImageData(0, 0, w, h).data;
    };
    const ratio = web.width / phone.width;
    const a = pixels(web, 0, top * ratio, phone.width * ratio, design.height * scale * ratio);
    const b = pixels(native, 0, 0, native.width, native.height);
    let sum = 0, far = 0;
    for (let i = 0; i < a.length; i += 4) {
      let pixel = 0;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(a[i + c] - b[i + c]);
        sum += d;
        pixel = Math.max(pixel, d);
      }
      if (pixel > 64) ++far;
    }
    return {meanDifference: sum / (a.length / 4 * 3), farPixelShare: far / (a.length / 4)};
  }, shot.toString('base64'), nativePng, phone, design);
}


// The server, started on `port` (0: a free one); the folder it serves is a link that the
// test points at one build or the next.
const served = path.resolve(outDir, 'served');
function serve(folder) {
  fs.rmSync(served + '.new', {force: true});
  fs.symlinkSync(path.resolve(folder), served + '.new');
  fs.renameSync(served + '.new', served);
}
const startServer = (port = 0) => startServing(serverScript, served, port);

// A new page of `browser` with its log in `log`.
async function openPage(browser, log) {
  const page = await browser.newPage();
  page.on('console', message => log.push(message.text()));
  page.on('pageerror', error => log.push('page error: ' + error.message));
  await page.setViewport(phone);
  return page;
}

// The canvas's pixels against its box on the page: as many as the device shows there, but
// no more than the design size's (the art has no finer ones); a failed check otherwise.
async function checkCanvasPixels(page, ratio) {
  const canvas = await page.evaluate(() => {
    const element = document.getElementById('canvas');
    const box = element.getBoundingClientRect();
    return {width: element.width, height: element.height, boxWidth: box.width,
            boxHeight: box.height};
  });
  const most = Math.min(ratio, design.width / canvas.boxWidth, design.height / canvas.boxHeight);
  const expected = [canvas.boxWidth * most, canvas.boxHeight * most];
  if (canvas.width > design.width || canvas.height > design.height ||
      Math.abs(canvas.width - expected[0]) > 1.5 || Math.abs(canvas.height - expected[1]) > 1.5)
    fail(`at a pixel ratio of ${ratio} the canvas has ${canvas.width}x${canvas.height} pixels ` +
         `for a box of ${canvas.boxWidth}x${canvas.boxHeight}`);
  return canvas;
}

// A phone's finer screen (a pixel ratio of 3): the canvas has the design size's pixels, the
// title matches the native one, the frame is still kept and a tap lands where it does at 1.
async function playAtPixelRatio3(browser, url) {
  const context = await browser.createBrowserContext();  // a save of its own
  try {
    const page = await context.newPage();
    const log = [];
    page.on('console', message => log.push(message.text()));
    await page.setViewport({...phone, deviceScaleFactor: 3});
    await page.goto(url);
    await waitFor(page, 'Canvas/UINormal/StartPanel/StartBtn');
    const canvas = await checkCanvasPixels(page, 3);
    await sleep(500);  // the same moment as the native screenshot
    const shot = await page.screenshot({path: path.join(outDir, 'title_web_ratio3.png')});
    const difference = await compareWithNative(page, shot);
    measured.titleDifferenceAtRatio3 = difference;
    if (titleDiffers(difference, 3))
      fail('at a pixel ratio of 3 the title differs from the native one: ' +
           JSON.stringify(difference));
    if (await page.evaluate(() => Module.ccall('spotdiff_frame_kept', 'number', [], [])) !== 1)
      fail('at a pixel ratio of 3 the frame is not kept between frames');
    await tap(page, 'Canvas/UINormal/StartPanel/StartBtn');
    await waitFor(page, 'Canvas/UINormal/LevelPanel/wrongNumTxt', '0/3');
    await tap(page, 'Canvas/UINormal/LevelPanel/Lvl-1/Top/Twin2');
    await waitFor(page, 'Canvas/UINormal/LevelPanel/wrongNumTxt', '1/3');
    console.log(`ok at a pixel ratio of 3: a canvas of ${canvas.width}x${canvas.height}, the ` +
                'native title ' + JSON.stringify(difference) + ', a tap finds a difference');
    await page.close();
  } finally {
    await context.close();
  }
}

// Behind another tab (a phone's home screen), the paused game's Web Audio context sleeps: the
// program's audio callback is not called while another page's audio goes on; shown again, the
// context runs and the title's tune sounds. Stopped behind the game's back (as a phone
// interrupts it), it runs again at the next touch.
async function checkTheSoundSleeps(browser, url) {
  const context = await browser.createBrowserContext();  // a save of its own
  try {
    const page = await context.newPage();
    await page.setViewport(phone);
    await page.goto(url);
    await waitFor(page, 'Canvas/UINormal/StartPanel/StartBtn');
    // The periods the program's callback filled, and those with sound in them.
    await page.evaluate(() => {
      const node = Module.SDL2.audio.scriptProcessorNode;
      const feed = node.onaudioprocess;
      window.periods = {all: 0, sounding: 0};
      node.onaudioprocess = event => {
        feed(event);
        ++window.periods.all;
        if (event.outputBuffer.getChannelData(0).some(v => v !== 0)) ++window.periods.sounding;
      };
    });
    const audio = () => page.evaluate(() => ({state: Module.SDL2.audioContext.state,
                                              ...window.periods}));
    const waitForAudio = async (why, test) => {
      const end = Date.now() + 15000;
      for (let now = await audio(); !test(now); now = await audio()) {
        if (Date.now() > end) fail(`the page's sound: ${why} (${JSON.stringify(now)})`);
        await sleep(50);
      }
    };
    await waitForAudio('the title has no tune', now => now.sounding > 0);
    // The player's first touch, outside the picture (emscripten's own resume listens for it).
    const band = {x: phone.width / 2, y: 3};
    await page.touchscreen.tap(band.x, band.y);

    const other = await context.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'hidden');
    await waitForAudio('hidden, the context still runs', now => now.state === 'suspended');
    // The other page's own audio counts its periods meanwhile.
    await other.evaluate(() => {
      const context = new AudioContext();
      const node = context.createScriptProcessor(1024, 0, 1);
      window.periods = 0;
      node.onaudioprocess = () => ++window.periods;
      node.connect(context.destination);
    });
    const otherPeriods = () => other.evaluate(() => window.periods);
    const waitForOther = async count => {
      const end = Date.now() + 15000;
      while (await otherPeriods() < count) {
        if (Date.now() > end) fail('the other page\'s audio does not run');
        await sleep(50);
      }
    };
    await waitForOther(3);  // a period queued before the suspension has been handled
    const asleep = await audio();
    await waitForOther(23);
    const later = await audio();
    if (later.all !== asleep.all)
      fail(`hidden, the program filled ${later.all - asleep.all} periods of sound while ` +
           'another page filled 20');
    await page.bringToFront();
    await other.close();
    await waitForAudio('shown again, the context does not run', now => now.state === 'running');
    await waitForAudio('shown again, the tune does not come back',
                       now => now.sounding > later.sounding);
    console.log('ok hidden, the page\'s audio context sleeps (no period while another page ' +
                'filled 20); shown again it runs, the tune sounds');

    await page.evaluate(() => Module.SDL2.audioContext.suspend());
    await waitForAudio('the interruption is not seen', now => now.state === 'suspended');
    await page.touchscreen.tap(band.x, band.y);
    await waitForAudio('interrupted, the next touch does not resume it',
                       now => now.state === 'running');
    await waitFor(page, 'Canvas/UINormal/StartPanel/StartBtn');
    console.log('ok an audio context stopped behind the game\'s back runs again at the next touch');
    await page.close();
  } finally {
    await context.close();
  }
}

// The bands above and below the canvas against the canvas's own edges in a screenshot: the
// band's colour and the mean of the canvas's row two device pixels inside, for the top and the
// bottom, with the page's band colours as its CSS computes them.
async function bandsAgainstEdges(page, ratio) {
  const shot = await page.screenshot();
  return page.evaluate(async (png, ratio) => {
    const image = await new Promise((done, failed) => {
      const loaded = new Image();
      loaded.onload = () => done(loaded);
      loaded.onerror = failed;
      loaded.src = 'data:image/png;base64,' + png;
    });
    const context = new OffscreenCanvas(image.width, image.height).getContext('2d');
    context.drawImage(image, 0, 0);
    const rowMean = y => {
      const data = context.getImageData(0, Math.round(y), image.width, 1).data;
      const sum = [0, 0, 0];
      for (let i = 0; i < data.length; i += 4) for (let c = 0; c < 3; ++c) sum[c] += data[i + c];
      return sum.map(v => Math.round(v / (data.length / 4)));
    };
    const box = document.getElementById('canvas').getBoundingClientRect();
    const top = box.top * ratio, bottom = box.bottom * ratio;
    const style = getComputedStyle(document.documentElement);
    return {top: {band: rowMean(top / 2), edge: rowMean(Math.ceil(top) + 2)},
            bottom: {band: rowMean((bottom + image.height) / 2),
                     edge: rowMean(Math.floor(bottom) - 3)},
            css: [style.getPropertyValue('--band-top').trim(),
                  style.getPropertyValue('--band-bottom').trim()]};
  }, shot.toString('base64'), ratio);
}

// On each screen the bands go on with the canvas's top and bottom edges: the title, the
// chooser, level 1 and its pass dialog's dimming. Each is waited for as the screen settles
// (a panel slides in, the title fades in); a failed check once it has had long enough. Frames
// that leave the edges as they were do not set the bands again.
async function checkTheBands(browser, url, ratio) {
  const context = await browser.createBrowserContext();  // a save of its own
  try {
    const page = await context.newPage();
    await page.setViewport({...phone, deviceScaleFactor: ratio});
    await page.goto(url);
    const seen = [];  // "screen #top/#bottom", the bands' colours in the page's CSS
    let last = null;
    const bandsFollow = async screen => {
      const end = Date.now() + 15000;
      for (;;) {
        last = await bandsAgainstEdges(page, ratio);
        const apart = Math.max(...['top', 'bottom'].flatMap(
            side => last[side].band.map((v, c) => Math.abs(v - last[side].edge[c]))));
        if (apart <= 6) return seen.push(`${screen} ${last.css.join('/')}`);
        if (Date.now() > end)
          fail(`at a pixel ratio of ${ratio} the bands of the ${screen} do not go on with its ` +
               'edges: ' + JSON.stringify(last));
        await sleep(200);
      }
    };
    await waitFor(page, 'Canvas/UINormal/StartPanel/StartBtn');
    await bandsFollow('title');
    await tap(page, 'Canvas/UINormal/StartPanel/ChooseBtn');
    await waitFor(page, 'Canvas/UINormal/ChoosePanel/TitleTxt');
    await bandsFollow('chooser');
    await tap(page, 'Canvas/UINormal/ChoosePanel/Scroll View/Viewport/Content/Cell[0]');
    await waitFor(page, 'Canvas/UINormal/LevelPanel/wrongNumTxt', '0/3');
    await bandsFollow('level');
    await page.screenshot({path: path.join(outDir, `level_web_ratio${ratio}.png`)});
    // While found spots bounce, frames are drawn and the edges stay: the bands are not set.
    await page.evaluate(() => {
      const style = document.documentElement.style;
      const set = style.setProperty;
      window.bandSettings = 0;
      style.setProperty = function() {
        ++window.bandSettings;
        return set.apply(this, arguments);
      };
      window.framesRun = 0;
      Module.postMainLoop = () => { ++window.framesRun; };
    });
    for (const [i, spotPath] of ['Bottom/Spot1', 'Top/Twin2', 'Bottom/Spot3'].entries()) {
      await tap(page, 'Canvas/UINormal/LevelPanel/Lvl-1/' + spotPath);
      await waitFor(page, 'Canvas/UINormal/LevelPanel/wrongNumTxt', `${i + 1}/3`);
      if (i < 2) await sleep(600);  // a found spot bounces before the next tap counts
      if (i === 1) {
        const still = await page.evaluate(() => [window.bandSettings, window.framesRun]);
        if (still[0] !== 0 || still[1] === 0)
          fail(`the bands were set ${still[0]} times in ${still[1]} frames while only spots moved`);
      }
    }
    await waitFor(page, 'Canvas/DialogUI/PassLvlDlg/TitleTxt', '恭喜过关！');
    await bandsFollow('pass dialog');
    // The browser's bar above the page goes on with the top band (read at once: the dimming
    // may still fade in).
    const [bar, band] = await page.evaluate(() => [
      document.querySelector('meta[name=theme-color]').content,
      getComputedStyle(document.documentElement).getPropertyValue('--band-top').trim()]);
    if (bar !== band) fail(`the page's theme colour ${bar} is not its top band's ${band}`);
    console.log(`ok at a pixel ratio of ${ratio} the bands go on with the canvas's edges: ` +
                seen.join(', ') + '; the theme colour the top one; not set while only spots move');
    await page.close();
  } finally {
    await context.close();
  }
}

// The game itself: the title against the native one, level 1 by touch, a reload keeping
// the progress, leaving the page, a failed time query.
async function playTheGame(browser, url, log) {
  const page = await openPage(browser, log);
  // The title, and how long the page takes to show it.
  const start = Date.now();
  await page.goto(url);
  await waitFor(page, 'Canvas/UINormal/StartPanel/StartBtn');
  measured.startupToTitleMs = Date.now() - start;
  console.log(`ok title shown after ${measured.startupToTitleMs} ms`);
  await sleep(500);  // the same moment as the native screenshot
  const shot = await page.screenshot({path: path.join(outDir, 'title_web.png')});
  const difference = await compareWithNative(page, shot);
  measured.titleDifference = difference;
  if (titleDiffers(difference, 1))
    fail('the title differs from the native one: ' + JSON.stringify(difference));
  console.log('ok title matches the native one ' + JSON.stringify(difference));

  // The canvas keeps its pixels from frame to frame, and the game knows it: it redraws only
  // what changed, straight into the canvas (else every changed frame would be drawn whole).
  const keeping = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
    return {canvas: gl ? gl.getContextAttributes().preserveDrawingBuffer : 'no WebGL context',
            game: Module.ccall('spotdiff_frame_kept', 'number', [], [])};
  });
  if (keeping.canvas !== true || keeping.game !== 1)
    fail('the frame is not kept between frames: ' + JSON.stringify(keeping));
  console.log('ok the canvas keeps its pixels between frames, only what changes is redrawn');
  const canvas = await checkCanvasPixels(page, 1);
  console.log(`ok at a pixel ratio of 1 the canvas has its box's ${canvas.width}x${canvas.height} ` +
              'pixels');

  await tap(page, 'Canvas/UINormal/StartPanel/StartBtn');
  await waitFor(page, 'Canvas/UINormal/LevelPanel/lvlText', '第1关');
  await waitFor(page, 'Canvas/UINormal/LevelPanel/wrongNumTxt', '0/3');
  console.log('ok start enters level 1');

  // A finger that moves away from a difference before it lifts drags: nothing is found.
  const spot = toPage(await waitFor(page, 'Canvas/UINormal/LevelPanel/Lvl-1/Bottom/Spot1'));
  await page.touchscreen.touchStart(spot.x, spot.y);
  for (let step = 1; step <= 5; ++step)
    await page.touchscreen.touchMove(spot.x + 12 * step, spot.y);
  await page.touchscreen.touchEnd();
  await sleep(700);
  await waitFor(page, 'Canvas/UINormal/LevelPanel/wrongNumTxt', '0/3', 1000);
  console.log('ok a drag finds nothing');

  // The page hidden (another tab, the phone's home screen) pauses the game; shown, resumes.
  const visibility = [[true, 'host: application paused'], [false, 'host: application resumed']];
  for (const [hidden, line] of visibility) {
    await page.evaluate(h => {
      const state = h ? 'hidden' : 'visible';
      Object.defineProperty(document, 'hidden', {value: h, configurable: true});
      Object.defineProperty(document, 'visibilityState', {value: state, configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await sleep(100);
    if (!log.some(text => text.includes(line)))
      fail(`no "${line}" when the page is ${hidden ? 'hidden' : 'shown'}`);
  }
  console.log('ok hiding the page pauses, showing it resumes');

  // Frame time while the level is shown: the time the program spends in each frame
  // (nothing moves: most frames draw nothing).
  await page.evaluate(() => {
    window.frameTimes = [];
    let began = 0;
    Module.preMainLoop = () => { began = performance.now(); };
    Module.postMainLoop = () => { window.frameTimes.push(performance.now() - began); };
  });
  await sleep(3000);
  measured.levelFrames = summarise(await page.evaluate(() => window.frameTimes));
  console.log('ok frame time in level 1 ' + JSON.stringify(measured.levelFrames));

  // The same while found spots bounce and the pass dialog comes up.
  await page.evaluate(() => { window.frameTimes = []; });
  const spots = ['Bottom/Spot1', 'Top/Twin2', 'Bottom/Spot3'];
  for (const [i, spotPath] of spots.entries()) {
    await tap(page, 'Canvas/UINormal/LevelPanel/Lvl-1/' + spotPath);
    await waitFor(page, 'Canvas/UINormal/LevelPanel/wrongNumTxt', `${i + 1}/3`);
    await sleep(600);  // a found spot bounces before the next tap counts
  }
  await waitFor(page, 'Canvas/DialogUI/PassLvlDlg/TitleTxt', '恭喜过关！');
  console.log('ok the three differences bring the pass dialog');
  measured.animatedFrames = summarise(await page.evaluate(() => window.frameTimes));
  console.log('ok frame time while spots bounce ' + JSON.stringify(measured.animatedFrames));
  await page.screenshot({path: path.join(outDir, 'pass_web.png')});

  // Progress outlives the page: a reload reads it back from the browser's storage.
  await sleep(1000);
  await page.reload();
  await waitFor(page, 'Canvas/UINormal/StartPanel/StartBtn');
  const saved = await page.evaluate(
      () => JSON.parse(FS.readFile('/save/save.json', {encoding: 'utf8'})));
  if (saved.maxLvl !== 2) fail('after a reload maxLvl is ' + saved.maxLvl + ', not 2');
  console.log('ok a reload keeps maxLvl 2');

  await playTheDailyPuzzle(page, log);

  // Leaving the page quits the game, as closing its window does.
  await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
  await sleep(100);
  if (!log.some(text => text.includes('host: application quits')))
    fail('leaving the page does not quit');
  console.log('ok leaving the page quits');

  // No time from the server: the error dialog, with nothing to close it.
  await page.goto(url + (url.includes('?') ? '&' : '?') + 'time=fail');
  await waitFor(page, 'Canvas/DialogUI/TipDlg/TitleTxt', '错误');
  await page.screenshot({path: path.join(outDir, 'time_fail_web.png')});
  console.log('ok a failed time query shows the error dialog');
  if (!log.some(line => line.includes('请求网络时间失败')))
    fail('the page logged no failed time query');
}

// Today's puzzle (the day of the server's clock) by touch: the same puzzle as the native
// build makes for that day, its streak on the pass dialog, and back to the title.
async function playTheDailyPuzzle(page, log) {
  const panel = 'Canvas/UINormal/LevelPanel';
  const made = log.length;
  await tap(page, 'Canvas/UINormal/StartPanel/DailyBtn');
  await waitFor(page, panel + '/Daily');
  const line = log.slice(made).find(text => text.includes('daily: {'));
  if (!line) fail('the page logged no daily puzzle');
  const web = JSON.parse(line.slice(line.indexOf('{'), line.lastIndexOf(' made in ')));
  measured.dailyMakeMs = Number(line.match(/made in (\d+) ms/)[1]);
  const native = JSON.parse(execFileSync(nativeGame, ['--print-daily', web.day]).toString());
  const layout = p => JSON.stringify([p.day, p.theme, p.redraws, p.spots]);
  if (layout(web) !== layout(native))
    fail(`the daily puzzle of ${web.day} differs from the native one: ${JSON.stringify(web)} ` +
         `against ${JSON.stringify(native)}`);
  measured.dailyPicturesAsNative = JSON.stringify(web.pictures) === JSON.stringify(native.pictures);
  console.log(`ok the daily puzzle of ${web.day} has the native spots ` +
              JSON.stringify(web.spots) + ` (made in ${measured.dailyMakeMs} ms; pictures ` +
              (measured.dailyPicturesAsNative ? 'byte for byte the native ones' : 'differ') + ')');
  const total = web.spots.length;
  await waitFor(page, panel + '/wrongNumTxt', `0/${total}`);
  for (let k = 1; k <= total; ++k) {
    await tap(page, `${panel}/Daily/${k % 2 ? 'Bottom/Spot' : 'Top/Twin'}${k}`);
    await waitFor(page, panel + '/wrongNumTxt', `${k}/${total}`);
    await sleep(600);  // a found spot bounces before the next tap counts
  }
  await waitFor(page, 'Canvas/DialogUI/PassLvlDlg/ContentTxt', '连续挑战 1 天');
  await page.screenshot({path: path.join(outDir, 'daily_pass_web.png')});
  await tap(page, 'Canvas/DialogUI/PassLvlDlg/NextBtn');
  await waitFor(page, 'Canvas/UINormal/StartPanel/DailyBtn');
  const saved = await page.evaluate(() => ({
    save: JSON.parse(FS.readFile('/save/save.json', {encoding: 'utf8'})),
    daily: JSON.parse(FS.readFile('/save/daily.json', {encoding: 'utf8'})),
  }));
  if (saved.save.maxLvl !== 2) fail('after the daily puzzle maxLvl is ' + saved.save.maxLvl);
  if (saved.daily.daysSolved !== 1 || saved.daily.lastDay !== web.day)
    fail('the daily record is ' + JSON.stringify(saved.daily));
  console.log('ok the daily puzzle by touch: its streak, back to the title, maxLvl kept');
}

// The phone's slow line (DevTools' own figures for such a profile).
const slowLine = {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8,
                  uploadThroughput: 750e3 / 8};

// Counts what a page and its service worker receive over the network: bytes on the wire
// (headers included) and which requests the worker answered, by the DevTools protocol's
// network events. The worker's own session sees what it fetches itself.
class Wire {
  constructor() { this.bytes = 0; this.requests = []; }
  async watch(session, line) {
    await session.send('Network.enable');
    await session.send('Network.setCacheDisabled', {cacheDisabled: false});
    if (line) await session.send('Network.emulateNetworkConditions', line);
    const byId = new Map();
    session.on('Network.requestWillBeSent', event => {
      const request = {url: event.request.url, method: event.request.method, bytes: 0,
                       fromServiceWorker: false, fromCache: false, status: 0};
      byId.set(event.requestId, request);
      this.requests.push(request);
    });
    session.on('Network.responseReceived', event => {
      const request = byId.get(event.requestId);
      if (!request) return;
      request.status = event.response.status;
      request.fromServiceWorker = Boolean(event.response.fromServiceWorker);
      request.fromCache = Boolean(event.response.fromDiskCache || event.response.fromPrefetchCache);
    });
    session.on('Network.loadingFinished', event => {
      const request = byId.get(event.requestId);
      // What a worker answers is counted where the worker fetched it, if it did.
      if (!request || request.fromServiceWorker || request.fromCache) return;
      request.bytes = event.encodedDataLength;
      this.bytes += event.encodedDataLength;
    });
  }
  named(part) { return this.requests.filter(r => new URL(r.url).pathname.includes(part)); }
}

// Each request of a visit, for a look at where the bytes went.
function writeWire(wire, line, visitName) {
  const file = path.join(outDir, `wire-${line.replace(' ', '-')}-${visitName}.json`);
  fs.writeFileSync(file, JSON.stringify(wire.requests, null, 1));
}

// One visit in a new page: the wire watched from the start, until the title shows.
async function visit(browser, url, line, log, whileLoading = null) {
  const wire = new Wire();
  const page = await openPage(browser, log);
  await wire.watch(await page.createCDPSession(), line);
  const workers = browser.targets().filter(t => t.type() === 'service_worker');
  for (const worker of workers) await wire.watch(await worker.createCDPSession(), line);
  const onWorker = async target => {
    if (target.type() === 'service_worker') await wire.watch(await target.createCDPSession(), line);
  };
  browser.on('targetcreated', onWorker);
  const start = Date.now();
  await page.goto(url);
  if (whileLoading) await whileLoading(page);
  try {
    await waitFor(page, 'Canvas/UINormal/StartPanel/StartBtn', undefined, 60000);
  } finally {
    writeWire(wire, 'last', 'visit');
  }
  const shownMs = Date.now() - start;
  // From the page's start (the tap on its icon) to the frame that draws the title.
  await page.waitForFunction(() => performance.getEntriesByName('spotdiff-title').length);
  const titleMs = await page.evaluate(
      () => Math.round(performance.getEntriesByName('spotdiff-title')[0].startTime));
  return {page, wire, titleMs, shownMs, done: () => browser.off('targetcreated', onWorker)};
}

// Installability, the service worker, a new build and the cost of each visit, on the fast
// loopback line and on the slow one.
async function checkTheApp(line, name, server, log) {
  const browser = await launch();
  const cost = {};
  try {
    serve(site);
    // The loading screen's bar follows the download; when it first paints is measured (a
    // loaded machine paints late, so it is no check).
    const first = await visit(browser, server.url, line, log, async page => {
      await page.waitForFunction(() => parseFloat(document.querySelector('#bar').style.width) >= 40,
                                 {polling: 50, timeout: 60000});
      if (name === 'slow line') await page.screenshot({path: path.join(outDir, 'loading_web.png')});
      cost.progressShownMs = await page.evaluate(() => new Promise(done => {
        new PerformanceObserver(list => {
          const paint = list.getEntriesByName('first-contentful-paint')[0];
          if (paint) done(paint.startTime - performance.getEntriesByType('navigation')[0].responseStart);
        }).observe({type: 'paint', buffered: true});
      }));
    });
    console.log(`ok ${name}: the loading screen's bar follows the download (painted ` +
                `${Math.round(cost.progressShownMs)} ms after the first byte)`);
    cost.firstVisitTitleMs = first.titleMs;
    cost.firstVisitTitleFoundMs = first.shownMs;  // by the test's polling, from its goto
    // The worker takes the build once the page has it: it is in charge when ready.
    await first.page.evaluate(() => navigator.serviceWorker.ready);
    await first.page.waitForFunction(() => document.querySelector('#loading').style.display === 'none');
    const session = await first.page.createCDPSession();
    const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
    if (installabilityErrors.length) fail(name + ': not installable: ' + JSON.stringify(installabilityErrors));
    console.log(`ok ${name}: installable (no installability errors)`);
    await sleep(500);  // what the worker still fetches
    first.done();
    cost.firstVisitBytes = first.wire.bytes;
    writeWire(first.wire, name, 'first');
    await first.page.close();

    // The second visit: everything but the page's revalidation from the worker.
    const second = await visit(browser, server.url, line, log);
    cost.secondVisitTitleMs = second.titleMs;
    cost.secondVisitTitleFoundMs = second.shownMs;
    await sleep(300);
    second.done();
    cost.secondVisitBytes = second.wire.bytes;
    if (cost.secondVisitBytes > 20000)
      fail(`${name}: the second visit cost ${cost.secondVisitBytes} bytes`);
    // Sent compressed: well under the files' own size.
    const unpacked = await second.page.evaluate(
        () => Object.values(page.sizes).reduce((sum, size) => sum + size, 0));
    if (cost.firstVisitBytes > unpacked / 2)
      fail(`${name}: the first visit cost ${cost.firstVisitBytes} bytes for ${unpacked}`);
    writeWire(second.wire, name, 'second');
    for (const part of ['.js', '.wasm', '.data']) {
      const requests = second.wire.named(part).filter(r => !r.url.endsWith('sw.js'));
      if (!requests.length || requests.some(r => !r.fromServiceWorker))
        fail(`${name}: the second visit did not take ${part} from the service worker: ` +
             JSON.stringify(requests));
    }
    if (!await second.page.evaluate(() => Boolean(navigator.serviceWorker.controller)))
      fail(name + ': no service worker controls the second visit');
    console.log(`ok ${name}: the second visit starts from the service worker`);
    if (name === 'slow line') {
      await sleep(500);  // the title's own fade-in
      await second.page.screenshot({path: path.join(outDir, 'second_visit_web.png')});
    }
    const timeQueries = second.wire.requests.filter(r => r.method === 'HEAD');
    if (!timeQueries.length || timeQueries.some(r => r.fromServiceWorker || r.status !== 200))
      fail(`${name}: the time query did not go to the server: ` + JSON.stringify(timeQueries));
    console.log(`ok ${name}: the time query goes to the server`);
    await second.page.close();

    // No server: the cached page, and the game's own network error dialog.
    await server.stop();
    const offlinePage = await openPage(browser, log);
    const offlineStart = Date.now();
    await offlinePage.goto(server.url);
    await waitFor(offlinePage, 'Canvas/DialogUI/TipDlg/TitleTxt', '错误', 20000);
    cost.offlineErrorDialogMs = Date.now() - offlineStart;
    if (name === 'slow line')
      await offlinePage.screenshot({path: path.join(outDir, 'offline_web.png')});
    console.log(`ok ${name}: without the server the page shows the network error dialog`);
    await offlinePage.close();
    Object.assign(server, await startServer(server.port));

    // A new build under the same address: the next visit is all of it.
    serve(nextSite);
    const nextFiles = JSON.parse(fs.readFileSync(path.join(nextSite, 'index.html'), 'utf8')
                                     .match(/var page = (\{.*\});/)[1]);
    const third = await visit(browser, server.url, line, log);
    third.done();
    writeWire(third.wire, name, 'new-build');
    const shown = await third.page.evaluate(() => ({version: page.version, files: page.files}));
    if (shown.version !== nextFiles.version)
      fail(`${name}: the visit after a new build shows version ${shown.version}, not ${nextFiles.version}`);
    const loaded = third.wire.requests.map(r => new URL(r.url).pathname.slice(1))
                       .filter(p => /^spotdiff\./.test(p));
    const stale = loaded.filter(p => !Object.values(nextFiles.files).includes(p));
    if (stale.length) fail(`${name}: the new build's visit loaded old files: ${stale}`);
    if (!log.some(text => text === 'page: version ' + nextFiles.version))
      fail(name + ': the page did not log its version');
    console.log(`ok ${name}: a new build is taken whole on the next visit (${shown.version})`);
    // Once the new build's worker is in charge, the old build's copy is gone. Its install
    // first fetches what changed over the line, behind the page: on the slow line and a
    // loaded machine that outlasts the other waits, so this one allows two minutes.
    const caches = await third.page.waitForFunction(async version => {
      const names = await caches.keys();
      return names.length === 1 && names[0] === 'spotdiff-' + version ? names : null;
    }, {polling: 200, timeout: 120000}, nextFiles.version).catch(() => null);
    if (!caches) {
      const names = await third.page.evaluate(() => caches.keys());
      fail(`${name}: after a new build the caches are ${JSON.stringify(names)}`);
    }
    await third.page.close();
  } finally {
    await browser.close();
  }
  return cost;
}

// What the server tells a browser or a proxy: pre-compressed files, hashed ones kept for
// good, the page and the worker revalidated.
async function checkTheHeaders(url) {
  const files = JSON.parse(fs.readFileSync(path.join(site, 'index.html'), 'utf8')
                               .match(/var page = (\{.*\});/)[1]).files;
  const expected = [['', 'no-cache'], ['sw.js', 'no-cache'],
                    [files['spotdiff.wasm'], 'public, max-age=31536000, immutable']];
  for (const [name, caching] of expected) {
    for (const encoding of ['br', 'gzip']) {
      const response = await fetch(url + name, {headers: {'Accept-Encoding': encoding}});
      const got = [response.headers.get('Content-Encoding'), response.headers.get('Cache-Control')];
      if (got[0] !== encoding || got[1] !== caching)
        fail(`/${name} asked with ${encoding} comes as ${got}, not ${encoding},${caching}`);
      const again = await fetch(url + name, {headers: {'Accept-Encoding': encoding,
                                                       'If-None-Match': response.headers.get('ETag')}});
      if (again.status !== 304) fail(`/${name} revalidated answers ${again.status}, not 304`);
    }
  }
  const plain = await fetch(url + files['spotdiff.wasm'], {headers: {'Accept-Encoding': 'identity'}});
  if (plain.headers.get('Content-Encoding') || plain.headers.get('Content-Type') !== 'application/wasm')
    fail('the plain .wasm comes as ' + plain.headers.get('Content-Type'));
  console.log('ok the server sends compressed copies, keeps hashed files, revalidates the page');
}

const log = [];
let server = null;
try {
  serve(site);
  server = await startServer();
  console.log('testing ' + server.url);
  await checkTheHeaders(server.url);
  const browser = await launch();
  try {
    if (!process.env.SPOTDIFF_SKIP_GAME) {
      await playTheGame(browser, server.url, log);
      await playAtPixelRatio3(browser, server.url);
      await checkTheSoundSleeps(browser, server.url);
      for (const ratio of [1, 3]) await checkTheBands(browser, server.url, ratio);
    }
  } finally {
    await browser.close();
  }
  measured.fastLine = await checkTheApp(null, 'fast line', server, log);
  measured.slowLine = await checkTheApp(slowLine, 'slow line', server, log);
} catch (error) {
  console.log('page log, last lines:\n  ' + log.slice(-15).join('\n  '));
  if (!process.exitCode) {
    console.log('FAIL ' + error.message);
    process.exitCode = 1;
  }
} finally {
  console.log('measurements ' + JSON.stringify(measured));
  if (server) await server.stop();
}
