// The module the page loads gives exactly the bytes the tool writes: for
// every end-to-end case, and for generated programs checked against the
// native executable, the listing, the optimized program and the graph.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { generateProgram } = require('./program_generator.js');
const { runExecutable, loadModule, cases } = require('./tool.js');

const asBuffer = (array) => Buffer.from(array.buffer, array.byteOffset, array.byteLength);

test('every end-to-end case gives the files the tool writes', async () => {
  const module = await loadModule();
  for (const { name, input, listing, optimized } of cases()) {
    const result = module.runPasses(input);
    assert.deepStrictEqual(asBuffer(result.listing), listing, `${name}: bloco_basico.txt`);
    assert.deepStrictEqual(asBuffer(result.optimized), optimized, `${name}: arquivo_otmizado.pas`);
  }
});

test('generated programs give the executable\'s files and graph', async () => {
  const module = await loadModule();
  const sizes = [0, 1, 2, 3, 5, 8, 13, 21, 40, 80, 200, 2000];
  for (let seed = 1; seed <= 120; seed++) {
    const program = generateProgram(seed, sizes[seed % sizes.length]);
    const expected = runExecutable(program);
    const result = module.runPasses(program);
    assert.deepStrictEqual(asBuffer(result.listing), expected.listing, `seed ${seed}: bloco_basico.txt`);
    assert.deepStrictEqual(asBuffer(result.optimized), expected.optimized, `seed ${seed}: arquivo_otmizado.pas`);
    assert.deepStrictEqual(asBuffer(result.dot), expected.dot, `seed ${seed}: the graph`);
  }
});

test('the blocks and rewrites the page marks agree with the files', async () => {
  const module = await loadModule();
  for (let seed = 1000; seed < 1040; seed++) {
    const program = generateProgram(seed, 60);
    const result = module.runPasses(program);
    const headers = asBuffer(result.listing).toString('latin1').match(/^BLOCO BASICO \d+\r$/gm);
    assert.strictEqual(result.blocks.length, headers.length, `seed ${seed}: one block per header`);
    let next = 1;
    for (const block of result.blocks) {
      assert.strictEqual(block.first, next, `seed ${seed}: blocks follow each other`);
      next = block.last + 1;
    }
    assert.strictEqual(next, result.lineCount + 1, `seed ${seed}: the blocks cover the program`);
    const optimizedLines = asBuffer(result.optimized).toString('latin1').split('\r\n');
    for (const rewrite of result.rewrites) {
      assert.strictEqual(Buffer.from(rewrite.after).toString('latin1'),
                         optimizedLines[rewrite.line - 1].replace(/\r?$/, ''), `seed ${seed}: line ${rewrite.line}`);
    }
  }
});
