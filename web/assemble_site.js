// Lays out the playground site: the page's files, the module, Graphviz's
// global build, and the examples as a script (a page opened as a file
// cannot fetch them).
//   node assemble_site.js SITE MODULE VIZ PAGE_FILE... -- EXAMPLE...
'use strict';
const fs = require('fs');
const path = require('path');

function main(args) {
  const [site, moduleFile, vizFile, ...rest] = args;
  const split = rest.indexOf('--');
  const pageFiles = rest.slice(0, split);
  const examples = rest.slice(split + 1).sort();
  fs.rmSync(site, { recursive: true, force: true });
  fs.mkdirSync(site, { recursive: true });
  for (const file of [moduleFile, vizFile, ...pageFiles]) {
    fs.copyFileSync(file, path.join(site, path.basename(file)));
  }
  const listed = examples.map((file) => ({
    name: path.basename(file),
    // Latin-1 keeps every byte as one character; the page turns them back.
    bytes: fs.readFileSync(file).toString('latin1'),
  }));
  fs.writeFileSync(path.join(site, 'examples.js'),
                   '// The programs in examples/, generated with the site.\n' +
                   `var BLOCOS_EXAMPLES = ${JSON.stringify(listed, null, 1)};\n`);
}

main(process.argv.slice(2));
