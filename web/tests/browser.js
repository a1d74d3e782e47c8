// Test support: Debian's chromium driven by playwright-core (never a
// browser of its own), and the built site served on 127.0.0.1 with every
// request the page makes recorded.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');

const repository = path.resolve(__dirname, '..', '..');
const site = process.env.BLOCOS_SITE || path.join(repository, 'build', 'web', 'site');
const chromiumPath = process.env.BLOCOS_CHROMIUM || '/usr/bin/chromium';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png' };

// Serves the site folder; gives its address and stop().
async function serveSite() {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    stop: () => new Promise((resolve) => server.close(resolve)),
  };
}

// The sandbox needs user namespaces that root in a container lacks.
async function launchChromium() {
  if (!fs.existsSync(chromiumPath)) {
    throw new Error(`${chromiumPath} is missing: apt-get install chromium (or set BLOCOS_CHROMIUM)`);
  }
  const args = ['--disable-gpu', '--disable-dev-shm-usage'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath, headless: true, args });
}

// Opens the page at `url` in a fresh context; records every request URL.
async function openPage(browser, url, options = {}) {
  const context = await browser.newContext({ acceptDownloads: true, ...options });
  const page = await context.newPage();
  const requests = [];
  const errors = [];
  context.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]');
  return { context, page, requests, errors };
}

// Pastes `text` over the editor's and waits for the update it starts.
async function typeProgram(page, text) {
  const before = Number(await page.getAttribute('body', 'data-updates'));
  await page.$eval('#source', (source, pasted) => {
    source.value = pasted;
    source.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertFromPaste' }));
  }, text);
  await page.waitForFunction((n) => Number(document.body.dataset.updates) > n, before);
}

module.exports = { repository, site, serveSite, launchChromium, openPage, typeProgram };
