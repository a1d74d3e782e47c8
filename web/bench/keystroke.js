// How long the page takes from a keystroke to updated panes, for programs
// of 10^3, 10^4 and 10^5 lines: the time from the key's keydown to the end
// of the update it started, with the page laid out again (median of eleven
// keystrokes, each after the last one's graph).
//   node bench/keystroke.js   (after make web)
'use strict';
const { serveSite, launchChromium, openPage, typeProgram } = require('../tests/browser.js');
const { generateProgram } = require('../tests/program_generator.js');

// Arms the page to time the next keystroke; gives a function that waits for
// the result.
async function armTiming(page) {
  await page.evaluate(() => {
    const source = document.querySelector('#source');
    const before = Number(document.body.dataset.updates);
    window.keystrokeTiming = new Promise((resolve) => {
      let pressed = 0;
      source.addEventListener('keydown', () => { pressed = performance.now(); }, { once: true });
      const watch = new MutationObserver(() => {
        if (Number(document.body.dataset.updates) <= before) return;
        watch.disconnect();
        document.body.getBoundingClientRect();
        resolve(performance.now() - pressed);
      });
      watch.observe(document.body, { attributes: true, attributeFilter: ['data-updates'] });
    });
  });
  return () => page.evaluate(() => window.keystrokeTiming);
}

async function measure(page, lines) {
  const program = generateProgram(lines, lines).toString('latin1').replace(/[^\n\t\x20-\x7e]/g, '');
  await typeProgram(page, program);
  await page.focus('#source');
  await page.keyboard.press('Control+End');
  const times = [];
  for (let i = 0; i < 11; i++) {
    await page.waitForFunction(() => document.body.dataset.graph === document.body.dataset.updates);
    const timing = await armTiming(page);
    await page.keyboard.type(i % 2 ? 'x' : ';');
    times.push(await timing());
  }
  times.sort((a, b) => a - b);
  const status = await page.textContent('#status');
  return { lines, median: times[5], max: times[10], status };
}

async function main() {
  const server = await serveSite();
  const browser = await launchChromium();
  try {
    const { page } = await openPage(browser, server.url);
    for (const lines of [1000, 10000, 100000]) {
      const { median, max, status } = await measure(page, lines);
      console.log(`${lines} lines: keystroke to updated panes ${median.toFixed(0)} ms median, ${max.toFixed(0)} ms max (${status})`);
    }
  } finally {
    await browser.close();
    await server.stop();
  }
}

main().catch((failure) => { console.error(failure); process.exit(1); });
