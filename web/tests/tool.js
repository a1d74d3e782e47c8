// Test support: the tool as its users run it (the native executable, in a
// scratch folder) and as the page runs it (the WebAssembly module the site
// ships), so the two can be compared byte for byte.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { repository, site } = require('./browser.js');

const executable = process.env.BLOCOS_EXECUTABLE || path.join(repository, 'build', 'blocos');
const casesFolder = path.join(repository, 'tests', 'cases');

// The files build/blocos writes for `bytes`, and its flow graph's DOT text.
function runExecutable(bytes) {
  if (!fs.existsSync(executable)) throw new Error(`${executable} is missing: run make build first`);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'blocos-web-'));
  try {
    fs.writeFileSync(path.join(work, 'input.txt'), bytes);
    execFileSync(executable, ['--grafo', 'graph.dot', 'input.txt'],
                 { cwd: work, env: { ...process.env, BLOCOS_VIEWER: '' }, stdio: 'pipe' });
    const read = (name) => fs.readFileSync(path.join(work, name));
    return { listing: read('bloco_basico.txt'), optimized: read('arquivo_otmizado.pas'), dot: read('graph.dot') };
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

function loadModule() {
  return require(path.join(site, 'blocos_module.js'))();
}

// Each end-to-end case: its name, its input and the two files expected.
function cases() {
  return fs.readdirSync(casesFolder).sort().map((name) => {
    const read = (file) => fs.readFileSync(path.join(casesFolder, name, file));
    return { name, input: read('input.txt'), listing: read('bloco_basico.txt'), optimized: read('arquivo_otmizado.pas') };
  });
}

module.exports = { runExecutable, loadModule, cases };
