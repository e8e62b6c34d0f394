// What the browser test and the frame measurement (tools/web_frames.mjs) share: headless
// Chromium driven through the DevTools protocol (puppeteer-core, from the node_modules of
// the folder they run in), the local server, and the game's nodes found and tapped on a
// phone's touch screen.
import {spawn} from 'node:child_process';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {createRequire} from 'node:module';

const require = createRequire(path.join(process.cwd(), 'node_modules', 'x.js'));
const puppeteer = require('puppeteer-core');

export const phone = {width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1};
// The design canvas's size, from its one home.
export const design = (() => {
  const header = readFileSync(new URL('../../platform/design.h', import.meta.url), 'utf8');
  const side = name => Number(header.match(new RegExp(`kDesign${name}\\s*=\\s*(\\d+);`))?.[1]);
  const size = {width: side('Width'), height: side('Height')};
  if (!size.width || !size.height) throw new Error('no kDesignWidth/kDesignHeight in platform/design.h');
  return size;
})();
export const sleep = ms => new Promise(done => setTimeout(done, ms));

// A browser that has painted once already, as a phone's has: its first paint of all costs a
// second here, which no page could save.
export async function launchChromium() {
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  const blank = await browser.newPage();
  await blank.goto('data:text/html;charset=utf-8,<p>找不同</p>');
  await blank.evaluate(() => new Promise(requestAnimationFrame));
  await blank.close();
  return browser;
}

// tools/web_server.py serving `folder` on `port` (0: a free one) of the loopback address.
export async function startServer(serverScript, folder, port = 0) {
  const server = spawn('/usr/bin/python3', [serverScript, '--dir', folder, '--port', String(port),
                                            '--quiet'], {stdio: ['ignore', 'pipe', 'inherit']});
  const url = await new Promise((done, failed) => {
    let text = '';
    server.stdout.on('data', chunk => {
      text += chunk;
      const found = text.match(/^serving .* on (http\S+)$/m);
      if (found) done(found[1]);
    });
    server.on('exit', code => failed(new Error('the server stopped: ' + code)));
  });
  return {url, port: Number(new URL(url).port),
          stop: () => new Promise(done => { server.on('exit', done); server.kill(); })};
}

// The node at `nodePath` when it is active ({x, y, text} in design coordinates), or null.
export async function findNode(page, nodePath) {
  const found = await page.evaluate(p => {
    try {
      return Module.ccall('spotdiff_node', 'string', ['string'], [p]);
    } catch (e) {
      return '';  // the program is not running yet
    }
  }, nodePath);
  return found ? JSON.parse(found) : null;
}

// The node once it is shown (and reads `text`, when given); throws after `timeoutMs`.
export async function waitForNode(page, nodePath, text, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const found = await findNode(page, nodePath);
    if (found && (text === undefined || found.text === text)) return found;
    if (Date.now() > end)
      throw new Error(`${nodePath} ${text === undefined ? 'is not shown' : `does not read "${text}"`}` +
                      (found ? ` (reads "${found.text}")` : ''));
    await sleep(50);
  }
}

// Design coordinates (centre origin, y up) to page coordinates: the canvas fills the page,
// the game letterboxes.
export function toPage(at) {
  const scale = Math.min(phone.width / design.width, phone.height / design.height);
  const left = (phone.width - design.width * scale) / 2;
  const top = (phone.height - design.height * scale) / 2;
  return {x: left + (at.x + design.width / 2) * scale, y: top + (design.height / 2 - at.y) * scale};
}
