// Plays the page in headless Chromium with a phone's touch screen (tools/test_web.sh).
//   node browser_test.mjs URL NATIVE_TITLE_PNG OUT_DIR
// Prints one line per check and, at the end, the measurements as JSON; exit status 1 on
// the first failed check.
import fs from 'node:fs';
import path from 'node:path';
import {createRequire} from 'node:module';

const [url, nativeTitle, outDir] = process.argv.slice(2);
const require = createRequire(path.join(process.cwd(), 'node_modules', 'x.js'));
const puppeteer = require('puppeteer-core');

const phone = {width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1};
const design = {width: 1080, height: 1920};
const measured = {};

function fail(message) {
  console.log('FAIL ' + message);
  process.exitCode = 1;
  throw new Error(message);
}
const sleep = ms => new Promise(done => setTimeout(done, ms));

// The node at `nodePath` when it is active ({x, y, text} in design coordinates), or null.
async function node(page, nodePath) {
  const found = await page.evaluate(p => {
    try {
      return Module.ccall('spotdiff_node', 'string', ['string'], [p]);
    } catch (e) {
      return '';  // the program is not running yet
    }
  }, nodePath);
  return found ? JSON.parse(found) : null;
}

async function waitFor(page, nodePath, text, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const found = await node(page, nodePath);
    if (found && (text === undefined || found.text === text)) return found;
    if (Date.now() > end)
      fail(`${nodePath} ${text === undefined ? 'is not shown' : `does not read "${text}"`}` +
           (found ? ` (reads "${found.text}")` : ''));
    await sleep(50);
  }
}

// Design coordinates to page coordinates: the canvas fills the page, the game letterboxes.
function toPage(at) {
  const scale = Math.min(phone.width / design.width, phone.height / design.height);
  const left = (phone.width - design.width * scale) / 2;
  const top = (phone.height - design.height * scale) / 2;
  return {x: left + (at.x + design.width / 2) * scale, y: top + (design.height / 2 - at.y) * scale};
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

// Mean difference per channel (0-255) between the page's letterboxed picture and the native
// screenshot scaled to it, and the share of pixels that differ by more than a quarter.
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
    const a = pixels(web, 0, top, phone.width, design.height * scale);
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

const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
const log = [];
try {
  const page = await browser.newPage();
  page.on('console', message => log.push(message.text()));
  page.on('pageerror', error => log.push('page error: ' + error.message));
  await page.setViewport(phone);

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
  // Font rasterisers and scaling filters differ a little; a missing font, picture or
  // panel differs in whole areas.
  if (difference.meanDifference > 6 || difference.farPixelShare > 0.04)
    fail('the title differs from the native one: ' + JSON.stringify(difference));
  console.log('ok title matches the native one ' + JSON.stringify(difference));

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
} catch (error) {
  console.log('page log, last lines:\n  ' + log.slice(-15).join('\n  '));
  if (!process.exitCode) {
    console.log('FAIL ' + error.message);
    process.exitCode = 1;
  }
} finally {
  console.log('measurements ' + JSON.stringify(measured));
  await browser.close();
}
