// The page in Debian's chromium, served on 127.0.0.1: typing updates the
// panes, every end-to-end case gives the tool's files, marks and graph, an
// opened file and the downloads keep their bytes, the link and the
// languages work, and the page asks for nothing outside its own folder.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { serveSite, launchChromium, openPage, typeProgram, site } = require('./browser.js');
const { runExecutable, cases } = require('./tool.js');
const { generateProgram } = require('./program_generator.js');

const withoutCr = (bytes) => Buffer.from(bytes).toString('utf8').replace(/\r/g, '');

// The lines the optimizer changed: the input as the reading rule reads it
// (carriage returns dropped, nothing from Ctrl-Z on) against the output.
function rewrittenLines(input, optimized) {
  const read = input.toString('latin1').replace(/\r/g, '').split('\x1a')[0].split('\n');
  const written = optimized.toString('latin1').split('\r\n');
  if (written[written.length - 1] === '') written.pop();
  const lines = [];
  written.forEach((line, i) => { if (line !== read[i]) lines.push(i + 1); });
  return lines;
}

function blockCount(listing) {
  return (listing.toString('latin1').match(/^BLOCO BASICO \d+\r$/gm) || []).length;
}

// Waits for the graph of the latest update; gives its nodes' titles.
async function graphTitles(page) {
  await page.waitForFunction(() => document.body.dataset.graph === document.body.dataset.updates);
  const titles = await page.$$eval('#graph svg g.node > title', (nodes) => nodes.map((t) => t.textContent));
  return titles.sort((a, b) => Number(a.slice(1)) - Number(b.slice(1)));
}

async function downloadBytes(page, button) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  return fs.readFileSync(await download.path());
}

function assertOwnOrigin(requests, origin) {
  const foreign = requests.filter((url) => !url.startsWith(origin) && !url.startsWith('blob:') && !url.startsWith('data:'));
  assert.deepStrictEqual(foreign, [], 'requests outside the page\'s own folder');
}

let server;
let browser;
test.before(async () => {
  server = await serveSite();
  browser = await launchChromium();
});
test.after(async () => {
  await browser?.close();
  await server?.stop();
});

test('typing a program key by key updates every pane', async () => {
  const { page, context, requests, errors } = await openPage(browser, server.url);
  await page.click('#source');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  let typed = '';
  for (const line of ['x=a+b', 'y=a+b', 'goto L1', 'z=a+b', 'L1: w=a+b', 'v=a+b']) {
    await page.keyboard.type(`${line}\n`);
    typed += `${line}\n`;
    const expected = runExecutable(Buffer.from(typed));
    await page.waitForFunction(([listing, optimized]) =>
      document.querySelector('#listing').textContent === listing &&
      document.querySelector('#optimized').textContent === optimized,
    [withoutCr(expected.listing), withoutCr(expected.optimized)]);
  }
  assert.deepStrictEqual(await page.$$eval('#optimized .rewritten', (spans) => spans.map((s) => s.textContent)),
                         ['y= x\n', 'v= w\n']);
  assert.deepStrictEqual(await graphTitles(page), ['b1', 'b2', 'b3']);
  assert.deepStrictEqual(errors, []);
  assertOwnOrigin(requests, server.url);
  await context.close();
});

test('every end-to-end case pasted in gives the tool\'s files, marks and graph', async () => {
  const { page, context, requests, errors } = await openPage(browser, server.url);
  for (const { name, input, listing, optimized } of cases()) {
    await typeProgram(page, input.toString('utf8'));
    assert.strictEqual(await page.textContent('#listing'), withoutCr(listing), `${name}: listing`);
    assert.strictEqual(await page.textContent('#optimized'), withoutCr(optimized), `${name}: optimized`);
    const marked = await page.$$eval('#optimized span', (spans) =>
      spans.flatMap((span, i) => (span.classList.contains('rewritten') ? [i + 1] : [])));
    assert.deepStrictEqual(marked, rewrittenLines(input, optimized), `${name}: rewritten lines`);
    const titles = await graphTitles(page);
    assert.deepStrictEqual(titles, Array.from({ length: blockCount(listing) }, (u, i) => `b${i + 1}`), `${name}: graph`);
  }
  assert.deepStrictEqual(errors, []);
  assertOwnOrigin(requests, server.url);
  await context.close();
});

test('an opened file that is not UTF-8 keeps its bytes, through the downloads and after an edit', async () => {
  const { page, context, requests } = await openPage(browser, server.url);
  const bytes = Buffer.from('x=\xe9+b\r\ny=\xe9+b\rz=1\n\xff=\xe9+b\ngoto L1\nL1: q=\xe9+b\x1aignored\n', 'latin1');
  const before = Number(await page.getAttribute('body', 'data-updates'));
  await page.setInputFiles('#file', { name: 'programa.txt', mimeType: 'text/plain', buffer: bytes });
  await page.waitForFunction((n) => Number(document.body.dataset.updates) > n, before);
  const expected = runExecutable(bytes);
  assert.deepStrictEqual(await downloadBytes(page, '#download-listing'), expected.listing);
  assert.deepStrictEqual(await downloadBytes(page, '#download-optimized'), expected.optimized);
  assert.match(await page.inputValue('#source'), /^x=é\+b\n/);

  await page.focus('#source');
  await page.keyboard.press('Control+End');
  await typeProgram(page, `${await page.inputValue('#source')}w=\xe9+b\n`);
  const edited = Buffer.from(`${(await page.inputValue('#source'))}`, 'latin1');
  assert.deepStrictEqual(await downloadBytes(page, '#download-optimized'), runExecutable(edited).optimized);
  assertOwnOrigin(requests, server.url);
  await context.close();
});

test('the examples menu loads each file of examples/ as it stands', async () => {
  const { page, context } = await openPage(browser, server.url);
  const folder = path.join(__dirname, '..', '..', 'examples');
  for (const name of fs.readdirSync(folder)) {
    const bytes = fs.readFileSync(path.join(folder, name));
    const before = Number(await page.getAttribute('body', 'data-updates'));
    await page.selectOption('#examples', { label: name });
    await page.waitForFunction((n) => Number(document.body.dataset.updates) > n, before);
    assert.deepStrictEqual(await downloadBytes(page, '#download-optimized'), runExecutable(bytes).optimized, name);
  }
  await context.close();
});

test('the graph downloads as the SVG the page shows', async () => {
  const { page, context } = await openPage(browser, server.url);
  const { input, listing } = cases().find((c) => c.name === 'counting_loop');
  await typeProgram(page, input.toString('utf8'));
  await graphTitles(page);
  const svg = (await downloadBytes(page, '#download-graph')).toString('utf8');
  assert.match(svg, /^<\?xml[^]*<svg[^]*<\/svg>\s*$/);
  const titles = [...svg.matchAll(/<title>(b\d+)<\/title>/g)].map((m) => m[1]);
  assert.strictEqual(titles.length, blockCount(listing));
  assert.match(svg, /font-family="Courier/);
  await context.close();
});

test('the link holds the program, and opening it shows the same results', async () => {
  const { page, context } = await openPage(browser, server.url);
  const bytes = Buffer.from('x=a+b\r\ny=a+b\n\xe9=1\n', 'latin1');
  await page.setInputFiles('#file', { name: 'p.txt', mimeType: 'text/plain', buffer: bytes });
  await page.waitForFunction(() => location.hash.startsWith('#program='));
  const { page: second } = await openPage(browser, page.url());
  assert.deepStrictEqual(await downloadBytes(second, '#download-optimized'), runExecutable(bytes).optimized);
  assert.strictEqual(await second.inputValue('#source'), await page.inputValue('#source'));
  await second.context().close();
  await context.close();
});

test('selecting a line, in a pane or in the editor, marks its block in the graph and says why', async () => {
  const { page, context } = await openPage(browser, server.url);
  await typeProgram(page, 'i=0\nL1: t1=i*4\nt3=i*4\nif i < 9 goto L1\nt5=i*4\n');
  await graphTitles(page);
  await page.click('#optimized [data-line="3"]');
  assert.deepStrictEqual(await page.$$eval('#graph g.node.selected > title', (t) => t.map((x) => x.textContent)), ['b2']);
  assert.match(await page.textContent('#reasons'), /Line 3 is in block 2 \(lines 2–4\)/);
  const reasons = await page.textContent('#reasons');
  assert.match(reasons, /t3=i\*4 became t3= t1\. It reuses the expression that line 2 stored in t1/);
  assert.match(reasons, /Block 2 starts at line 2:.*first other line that contains L1, the label line 4 jumps to.*carries the label L1/);
  await page.click('#listing [data-line="5"]');
  assert.deepStrictEqual(await page.$$eval('#graph g.node.selected > title', (t) => t.map((x) => x.textContent)), ['b3']);
  assert.match(await page.textContent('#reasons'), /Line 5 stays as it is/);
  await page.hover('#listing [data-block="3"]');
  assert.match(await page.getAttribute('#listing [data-block="3"]', 'title'), /Block 3 starts at line 5: it comes right after the jump at line 4/);
  await page.hover('#optimized .rewritten');
  assert.match(await page.getAttribute('#optimized .rewritten', 'title'), /Line 3 was rewritten/);
  await page.click('#source');
  await page.keyboard.press('Control+Home');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  assert.match(await page.textContent('#reasons'), /Line 4 is in block 2/);
  await context.close();
});

test('a module that aborts is made again, and the next edit is shown', async () => {
  const { page, context } = await openPage(browser, server.url);
  await page.evaluate(() => {
    // What an out-of-memory abort looks like from the page: the call throws.
    state.module.Run = function aborted() { throw new WebAssembly.RuntimeError('Aborted(OOM)'); };
  });
  await page.$eval('#source', (source) => {
    source.value = 'x=a+b\n';
    source.dispatchEvent(new InputEvent('input', { bubbles: true }));
  });
  await page.waitForFunction(() => /ran out of memory/.test(document.querySelector('#status').textContent));
  await page.waitForFunction(() => state.module !== null);
  await typeProgram(page, 'x=a+b\ny=a+b\n');
  assert.strictEqual(await page.textContent('#optimized'), 'x=a+b\ny= x\n');
  await context.close();
});

test('the browser\'s language picks Portuguese or English', async () => {
  for (const [locale, heading] of [['pt-BR', 'Programa'], ['en-US', 'Program'], ['de-DE', 'Program']]) {
    const { page, context } = await openPage(browser, server.url, { locale });
    assert.strictEqual(await page.textContent('.editor h2'), heading, locale);
    await context.close();
  }
});

test('on a phone-width screen the panes stack and nothing overflows sideways', async () => {
  const { page, context } = await openPage(browser, server.url, { viewport: { width: 390, height: 844 } });
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 390));
  const editor = await page.locator('.editor').boundingBox();
  const listing = await page.locator('#listing').boundingBox();
  assert.ok(listing.y > editor.y + editor.height - 1, 'the listing comes under the editor');
  await context.close();
});

test('at 10^4 lines every pane is whole; at 10^5 the page says what it left out', async () => {
  const { page, context } = await openPage(browser, server.url);
  const small = generateProgram(7, 10000).toString('latin1').replace(/[^\n\t\x20-\x7e]/g, '');
  await typeProgram(page, small);
  const expected = runExecutable(Buffer.from(small, 'latin1'));
  assert.strictEqual(await page.textContent('#optimized'), withoutCr(expected.optimized));
  assert.doesNotMatch(await page.textContent('#notes'), /Showing/);
  const large = generateProgram(8, 100000).toString('latin1').replace(/[^\n\t\x20-\x7e]/g, '');
  await typeProgram(page, large);
  assert.strictEqual(await page.locator('#optimized span').count(), 20000);
  assert.match(await page.textContent('#notes'), /Showing the first 20000 of 1\d{5} lines/);
  await graphTitles(page);
  assert.match(await page.textContent('#graph-note'), /The graph was not drawn: \d+ blocks/);
  const largeExpected = runExecutable(Buffer.from(large, 'latin1'));
  assert.deepStrictEqual(await downloadBytes(page, '#download-listing'), largeExpected.listing);
  await typeProgram(page, 'x=a+b\n'.repeat(6000));
  await graphTitles(page);
  assert.match(await page.textContent('#graph-note'), /The graph was not drawn: 6000 lines \(the limit is 5000\)/);
  await context.close();
});

test('the page opened as a file loads and works', async () => {
  const url = `file://${path.join(site, 'index.html')}`;
  const { page, context, requests, errors } = await openPage(browser, url);
  const { input, listing, optimized } = cases().find((c) => c.name === 'counting_loop');
  await typeProgram(page, input.toString('utf8'));
  assert.strictEqual(await page.textContent('#listing'), withoutCr(listing));
  assert.strictEqual(await page.textContent('#optimized'), withoutCr(optimized));
  assert.strictEqual((await graphTitles(page)).length, blockCount(listing));
  assert.deepStrictEqual(errors, []);
  assertOwnOrigin(requests, `file://${site}/`);
  await context.close();
});

test('a picture of the page for the README', async () => {
  const { page, context } = await openPage(browser, server.url, { viewport: { width: 1100, height: 860 } });
  await graphTitles(page);
  await page.click('#optimized [data-line="6"]');
  const file = process.env.BLOCOS_SCREENSHOT || path.join(site, '..', 'playground.png');
  await page.screenshot({ path: file });
  assert.ok(fs.statSync(file).size > 0);
  await context.close();
});
