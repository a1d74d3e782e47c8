// The module the page loads gives exactly the bytes the tool writes: for
// every end-to-end case, and for generated programs checked against the
// native executable, the listing, the optimized program and the graph; and
// the marks and reasons the page shows agree with those files.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { generateProgram } = require('./program_generator.js');
const { runExecutable, loadModule, cases } = require('./tool.js');

const asBuffer = (array) => Buffer.from(array.buffer, array.byteOffset, array.byteLength);
const text = (array) => asBuffer(array).toString('latin1');

// Runs the passes on `bytes` and gives what `read` takes from the run.
function withRun(module, bytes, read) {
  const run = new module.Run(bytes);
  try {
    return read(run);
  } finally {
    run.delete();
  }
}

test('every end-to-end case gives the files the tool writes', async () => {
  const module = await loadModule();
  for (const { name, input, listing, optimized } of cases()) {
    withRun(module, input, (run) => {
      assert.deepStrictEqual(asBuffer(run.listing()), listing, `${name}: bloco_basico.txt`);
      assert.deepStrictEqual(asBuffer(run.optimized()), optimized, `${name}: arquivo_otmizado.pas`);
    });
  }
});

test('generated programs give the executable\'s files and graph', async () => {
  const module = await loadModule();
  const sizes = [0, 1, 2, 3, 5, 8, 13, 21, 40, 80, 200, 2000];
  for (let seed = 1; seed <= 120; seed++) {
    const program = generateProgram(seed, sizes[seed % sizes.length]);
    const expected = runExecutable(program);
    withRun(module, program, (run) => {
      assert.deepStrictEqual(asBuffer(run.listing()), expected.listing, `seed ${seed}: bloco_basico.txt`);
      assert.deepStrictEqual(asBuffer(run.optimized()), expected.optimized, `seed ${seed}: arquivo_otmizado.pas`);
      assert.deepStrictEqual(asBuffer(run.dot()), expected.dot, `seed ${seed}: the graph`);
    });
  }
});

test('the reasons for a loop: why each block starts, what the rewrite reused, what an assignment ended', async () => {
  const module = await loadModule();
  const { input } = cases().find((c) => c.name === 'counting_loop');
  withRun(module, input, (run) => {
    assert.deepStrictEqual([...run.blocks()], [1, 2, 3, 9, 10, 11]);
    const causes = (block) => run.causes(block).map((c) => [c.kind, c.jumpLine, text(c.label)]);
    assert.deepStrictEqual(causes(1), []);
    assert.deepStrictEqual(causes(2), [['jumpTarget', 9, 'L1'], ['labelLine', 9, 'L1']]);
    assert.deepStrictEqual(causes(3), [['afterJump', 9, '']]);
    assert.deepStrictEqual([...run.rewrittenLines()], [6]);
    assert.deepStrictEqual(run.rewrites(6).map((r) => [text(r.before), text(r.after), text(r.holder), r.reusesLine]),
                           [['t3=i*4', 't3= t1', 't1', 3]]);
    assert.deepStrictEqual(run.rewrites(5), []);
    assert.deepStrictEqual(run.ends(8).map((e) => [e.recordedLine, text(e.variable), e.role]), [[3, 'i', 'operand']]);
  });
});

test('on generated programs the marks and reasons agree with the files', async () => {
  const module = await loadModule();
  for (let seed = 1000; seed < 1040; seed++) {
    withRun(module, generateProgram(seed, 60), (run) => {
      const pairs = [...run.blocks()];
      const headers = text(run.listing()).match(/^BLOCO BASICO \d+\r$/gm);
      assert.strictEqual(pairs.length / 2, headers.length, `seed ${seed}: one block per header`);
      for (let i = 0; i < pairs.length; i += 2) {
        assert.strictEqual(pairs[i], i === 0 ? 1 : pairs[i - 1] + 1, `seed ${seed}: blocks follow each other`);
        if (i > 0) assert.ok(run.causes(i / 2 + 1).length > 0, `seed ${seed}: block ${i / 2 + 1} has a cause`);
      }
      assert.strictEqual(pairs[pairs.length - 1], run.lineCount(), `seed ${seed}: the blocks cover the program`);
      const lines = text(run.optimized()).split('\r\n');
      const blockOf = (line) => pairs.findIndex((first, i) => i % 2 === 0 && first <= line && line <= pairs[i + 1]);
      for (const line of run.rewrittenLines()) {
        const steps = run.rewrites(line);
        assert.strictEqual(text(steps[steps.length - 1].after), lines[line - 1], `seed ${seed}: line ${line}`);
        for (const step of steps) {
          assert.ok(step.reusesLine < line && blockOf(step.reusesLine) === blockOf(line),
                    `seed ${seed}: line ${line} reuses a line before it in its block`);
        }
      }
    });
  }
});
