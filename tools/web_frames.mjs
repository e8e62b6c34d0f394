// What a frame of the browser build costs, the browser's drawing included, on a few screens
// of the game in headless Chromium (tools/web_frames.sh runs it).
//   node web_frames.mjs SERVER SITE OUT_DIR [--runs N] [--seconds S] [--dpr D]
// SERVER is tools/web_server.py, SITE the build's folder. For each screen and run, over the
// same window of time (the title also hidden behind another tab):
//   frames    the program's frames (one per requestAnimationFrame while it runs) and
//             their intervals; frames a second over the window and while they run (an
//             interval of more than 100 ms is a pause: an animation ended, the loop slept)
//   program   time in the program's frame callback (the wasm, emscripten's main loop)
//   threads   busy time of Chromium's threads, from the DevTools protocol's trace (the
//             "toplevel" tasks of each thread: renderer main, compositor, GPU, viz ...)
//   cpu       CPU time of each Chromium process (/proc), all threads; the GPU process's also
//             by thread, since the software GL (SwiftShader) draws on workers of its own
//             that the trace does not see
// as % of a core and, while frames run, ms a frame. The program's share is its callback's
// part of all that CPU. Prints one line per screen and run, then a summary (ranges over the
// runs) and writes everything to OUT_DIR/web_frames.json.
import fs from 'node:fs';
import path from 'node:path';

import {launchChromium, phone as phoneAtOne, sleep, startServer, toPage, waitForNode} from
    '../web/test/chromium.mjs';

const args = process.argv.slice(2);
const [serverScript, site, outDir] = args;
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? Number(args[at + 1]) : fallback;
};
const runs = option('--runs', 3);
const seconds = option('--seconds', 4);
const dpr = option('--dpr', 1);
const phone = {...phoneAtOne, deviceScaleFactor: dpr};
let traceCount = 0;
const clockTicks = 100;  // USER_HZ: /proc's unit of CPU time
const pauseMs = 100;     // a longer frame interval is no frame late but a pause

const waitFor = (page, nodePath) => waitForNode(page, nodePath, undefined, 20000);
async function tap(page, nodePath) {
  const at = toPage(await waitFor(page, nodePath));
  await page.touchscreen.tap(at.x, at.y);
}

// CPU seconds of every process under the browser's, by its Chromium type, and of the GPU
// process's threads by name (the software GL's own workers are not in the trace).
function processTimes(rootPid) {
  const parents = new Map(), times = new Map(), types = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
      times.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / clockTicks);
      const command = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8');
      const type = command.match(/--type=([a-z-]+)/);
      const utility = command.match(/--utility-sub-type=([\w.]+)/);
      types.set(Number(entry), type ? (utility ? utility[1] : type[1]) : 'browser');
    } catch (e) {
      // gone meanwhile
    }
  }
  const under = pid => {
    for (let p = pid; p > 1; p = parents.get(p)) if (p === rootPid) return true;
    return false;
  };
  const byType = {}, gpuThreads = {};
  for (const [pid, t] of times) {
    if (!under(pid)) continue;
    byType[types.get(pid)] = (byType[types.get(pid)] || 0) + t;
    if (types.get(pid) !== 'gpu-process') continue;
    for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
      try {
        const stat = fs.readFileSync(`/proc/${pid}/task/${task}/stat`, 'utf8');
        const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
        // The software GL's workers are "Thread<NN>"; the process's main thread bears its name.
        const group = /^Thread<\d+>$/.test(name) ? 'software GL workers' :
                      name === 'chromium' ? 'GPU main' : name;
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        gpuThreads[group] = (gpuThreads[group] || 0) + (Number(fields[11]) + Number(fields[12])) / clockTicks;
      } catch (e) {
        // gone meanwhile
      }
    }
  }
  return {byType, gpuThreads};
}

// Busy ms of each thread within the trace's window, by "process/thread" name: the thread's
// own CPU time in its tasks where the trace has it, so that a loaded machine's waits count not.
function threadBusy(trace) {
  const names = new Map(), processes = new Map(), busy = new Map();
  for (const e of trace.traceEvents) {
    if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}/${e.tid}`, e.args.name);
    if (e.ph === 'M' && e.name === 'process_name') processes.set(e.pid, e.args.name);
  }
  // Top-level tasks only: what each thread's loop ran, nested work inside them.
  for (const e of trace.traceEvents) {
    if (e.ph !== 'X' || !e.cat.split(',').includes('toplevel') || !e.dur) continue;
    const key = `${e.pid}/${e.tid}`;
    busy.set(key, (busy.get(key) || 0) + (e.tdur ?? e.dur) / 1000);
  }
  const result = {};
  for (const [key, ms] of busy) {
    const name = `${processes.get(Number(key.split('/')[0])) || '?'}/${names.get(key) || '?'}`;
    result[name] = (result[name] || 0) + ms;
  }
  return result;
}

// Measures one window: `action` (a tap, or nothing) starts it. The frames are the program's
// own (emscripten's main loop runs one per requestAnimationFrame): no frame of the tool's
// own, which would keep the browser's frame pipeline busy on a still screen.
async function measure(browser, page, action) {
  const pid = browser.process().pid;
  await page.evaluate(() => {
    window.frameStarts = [];
    window.programMs = 0;
    Module.preMainLoop = () => { window.frameStarts.push(performance.now()); };
    Module.postMainLoop = () => {
      window.programMs += performance.now() - window.frameStarts[window.frameStarts.length - 1];
    };
  });
  await page.tracing.start({categories: ['toplevel', 'devtools.timeline',
                                         'disabled-by-default-devtools.timeline', 'gpu', 'viz']});
  const before = processTimes(pid);
  const start = Date.now();
  if (action) await action();
  await sleep(seconds * 1000 - (Date.now() - start));
  const after = processTimes(pid);
  const wallMs = Date.now() - start;
  const {frames, programMs} = await page.evaluate(() => {
    const got = {frames: window.frameStarts, programMs: window.programMs};
    Module.preMainLoop = Module.postMainLoop = null;
    return got;
  });
  const traceText = Buffer.from(await page.tracing.stop()).toString('utf8');
  if (process.env.SPOTDIFF_KEEP_TRACES)
    fs.writeFileSync(path.join(outDir, `trace-${++traceCount}.json`), traceText);
  const trace = JSON.parse(traceText);
  const intervals = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
  const at = share => intervals[Math.min(intervals.length - 1, Math.floor(intervals.length * share))];
  const running = intervals.filter(ms => ms <= pauseMs);
  // Everything in ms per second of the window (10 ms a second: 1 % of a core).
  const perSecond = ms => ms * 1000 / wallMs;
  const change = (a, b) => Object.fromEntries(Object.keys(a)
      .map(k => [k, perSecond(1000 * (a[k] - (b[k] || 0)))]).filter(([, ms]) => ms > 0));
  const cpu = change(after.byType, before.byType);
  const threads = Object.fromEntries(Object.entries(threadBusy(trace))
                                         .map(([name, ms]) => [name, perSecond(ms)])
                                         .filter(([, ms]) => ms >= 0.5)
                                         .sort((a, b) => b[1] - a[1]));
  return {
    wallMs, frames: frames.length, fps: frames.length * 1000 / wallMs,
    // A few frames (a still screen's) make no rate.
    runningFps: running.length < 10 ? undefined :
        running.length * 1000 / running.reduce((sum, ms) => sum + ms, 0),
    intervalMs: {median: at(0.5), p95: at(0.95), max: intervals[intervals.length - 1]},
    programMsPerFrame: programMs / Math.max(1, frames.length), programMsPerSecond: perSecond(programMs),
    cpuMsPerSecond: cpu, gpuThreadsMsPerSecond: change(after.gpuThreads, before.gpuThreads),
    cpuTotalMsPerSecond: Object.values(cpu).reduce((sum, ms) => sum + ms, 0),
    threadsMsPerSecond: threads,
  };
}

// The screens, in the order a player reaches them; each measured from a fresh page.
async function measureScreens(browser, url, log) {
  const page = await browser.newPage();
  page.on('console', message => log.push(message.text()));
  await page.setViewport(phone);
  await page.goto(url);
  await waitFor(page, 'Canvas/UINormal/StartPanel/StartBtn');
  await sleep(1500);  // the title's fade-in
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return {width: c.width, height: c.height};
  });
  const results = {canvas};
  results.title = await measure(browser, page);
  // The title behind another tab (a phone's home screen): the game paused, its sound asleep.
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden');
  await other.evaluate(() => new Promise(requestAnimationFrame));
  await sleep(500);  // the other tab's first paint
  results.hidden = await measure(browser, page);
  await page.bringToFront();
  await other.close();
  await tap(page, 'Canvas/UINormal/StartPanel/ChooseBtn');
  await sleep(1000);
  results.chooser = await measure(browser, page);
  // A locked level (the fourth, on a new save): the toast rises over the chooser for 2.2 s.
  results.toast = await measure(browser, page, () =>
      tap(page, 'Canvas/UINormal/ChoosePanel/Scroll View/Viewport/Content/Cell[3]'));
  await sleep(500);
  await tap(page, 'Canvas/UINormal/ChoosePanel/Scroll View/Viewport/Content/Cell[0]');
  await waitFor(page, 'Canvas/UINormal/LevelPanel/wrongNumTxt');
  await sleep(1500);
  results.level = await measure(browser, page);
  // A tap on no difference: the miss cross, once every 0.7 s.
  results.miss = await measure(browser, page, async () => {
    for (let i = 0; i < Math.floor(seconds / 0.7); ++i) {
      const at = toPage({x: -300, y: 650});
      await page.touchscreen.tap(at.x, at.y);
      await sleep(700);
    }
  });
  await page.close();
  return results;
}

const fixed = (x, digits = 2) => (x === undefined ? '-' : x.toFixed(digits));
// The figures of one window: frames, the program's time per frame, and CPU as % of a core
// (ms a second / 10) and, while frames run, per frame.
function figures(r) {
  const thread = name => (r.threadsMsPerSecond[name] || 0) / 10;
  const gpu = name => (r.gpuThreadsMsPerSecond[name] || 0) / 10;
  return {
    fps: r.fps, runningFps: r.runningFps, program: r.programMsPerFrame,
    cpu: r.cpuTotalMsPerSecond / 10, cpuPerFrame: r.fps >= 1 ? r.cpuTotalMsPerSecond / r.fps : 0,
    programShare: 100 * r.programMsPerSecond / Math.max(1e-9, r.cpuTotalMsPerSecond),
    rendererMain: thread('Renderer/CrRendererMain'), compositor: thread('Renderer/Compositor'),
    gpuProcess: (r.cpuMsPerSecond['gpu-process'] || 0) / 10, gpuMain: gpu('GPU main'),
    viz: gpu('VizCompositorTh'), glWorkers: gpu('software GL workers'),
  };
}
function line(screen, r) {
  const f = figures(r);
  return `${screen.padEnd(7)} ${fixed(f.fps, 1)} fps, ${fixed(f.runningFps, 1)} while running` +
         ` (interval median ${fixed(r.intervalMs.median, 1)},` +
         ` p95 ${fixed(r.intervalMs.p95, 1)} ms), program ${fixed(f.program)} ms a frame; all CPU` +
         ` ${fixed(f.cpu, 1)} % of a core (${fixed(f.cpuPerFrame)} ms a frame), program` +
         ` ${fixed(f.programShare, 1)} % of it; renderer main ${fixed(f.rendererMain, 1)} %,` +
         ` compositor ${fixed(f.compositor, 1)} %, GPU process ${fixed(f.gpuProcess, 1)} % (main` +
         ` ${fixed(f.gpuMain, 1)}, display compositor ${fixed(f.viz, 1)}, software GL workers` +
         ` ${fixed(f.glWorkers, 1)})`;
}

const server = await startServer(serverScript, site);
const log = [];
const all = [];
try {
  for (let run = 0; run < runs; ++run) {
    const browser = await launchChromium();
    try {
      const results = await measureScreens(browser, server.url, log);
      all.push(results);
      console.log(`run ${run + 1}: canvas ${results.canvas.width}x${results.canvas.height}`);
      for (const [screen, r] of Object.entries(results))
        if (screen !== 'canvas') console.log('  ' + line(screen, r));
    } finally {
      await browser.close();
    }
  }
} catch (error) {
  console.log('page log, last lines:\n  ' + log.slice(-15).join('\n  '));
  throw error;
} finally {
  await server.stop();
}

// Ranges over the runs.
const range = (values, digits = 2) => {
  const known = values.filter(v => v !== undefined);
  return known.length ? `${fixed(Math.min(...known), digits)}-${fixed(Math.max(...known), digits)}` : '-';
};
console.log(`summary over ${runs} runs, canvas ${all[0].canvas.width}x${all[0].canvas.height}` +
            ` (program: the wasm frame callback; CPU: all of Chromium's processes)`);
for (const screen of Object.keys(all[0]).filter(s => s !== 'canvas')) {
  const fs = all.map(r => figures(r[screen]));
  const of = (key, digits = 1) => range(fs.map(f => f[key]), digits);
  console.log(`  ${screen.padEnd(7)} fps ${of('fps', 0)} (${of('runningFps', 0)} while running),` +
              ` program ${of('program', 2)} ms a frame,` +
              ` all CPU ${of('cpu')} % of a core (${of('cpuPerFrame', 2)} ms a frame), program` +
              ` ${of('programShare')} % of it; renderer main ${of('rendererMain')} %, compositor` +
              ` ${of('compositor')} %, GPU process ${of('gpuProcess')} % (software GL` +
              ` ${of('glWorkers')} %)`);
}
fs.mkdirSync(outDir, {recursive: true});
fs.writeFileSync(path.join(outDir, 'web_frames.json'), JSON.stringify(all, null, 1));
