// Seeded random programs in the tool's input language, as bytes: both
// assignment forms, labels, jumps, copies, calls, and the bytes a browser
// must not smooth over (lone carriage returns, CR LF, NUL, Ctrl-Z, bytes
// that are not UTF-8, a missing last line feed).
'use strict';

// mulberry32: small, seeded, the same everywhere.
function randomSource(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

class Generator {
  constructor(seed) {
    this.random = randomSource(seed);
  }

  pick(n) { return Math.floor(this.random() * n); }
  chance(percent) { return this.pick(100) < percent; }
  oneOf(items) { return items[this.pick(items.length)]; }

  blank() { return this.oneOf(['', '', ' ', '  ', '\t']); }
  variable() { return this.oneOf(['a', 'b', 'c', 'x', 'y', 'z', 't1', 't2', 't10', 'i', 'ya', '\xe9', 'n\xe3o']); }
  label() { return this.oneOf(['L1', 'L2', 'L10', '10', '20', 'fim']); }
  op() { return this.oneOf(['+', '-', '*', '/']); }

  expression() {
    switch (this.pick(8)) {
      case 0: return `-${this.variable()}`;
      case 1: return this.variable() + this.blank() + this.op() + this.blank() + this.variable() + this.op() + this.variable();
      case 2: return this.variable();
      default: return this.variable() + this.blank() + this.op() + this.blank() + this.variable();
    }
  }

  assignment() {
    const pascal = this.chance(40);
    let text = this.blank() + this.variable() + this.blank() + (pascal ? ':=' : '=') + this.blank() + this.expression();
    if (pascal || this.chance(10)) text += ';';
    return text;
  }

  jump() {
    const target = this.label() + (this.chance(30) ? ';' : '');
    switch (this.pick(4)) {
      case 0: return `${this.blank()}if ${this.variable()} < ${this.variable()} goto${this.blank()} ${target}`;
      case 1: return `${this.blank()}goto\t${target}`;
      default: return `${this.blank()}goto ${target}`;
    }
  }

  odd() {
    return this.oneOf([
      'writeln(x)', 'call f(a+b)', '', '=a+b', '= a=b+c', 'x=+', ' = a+b', 'x-y=a+b', 'y=x-y',
      'gotox=a+b', 'L1:=a+b', 'L1 : x=a+b', 'begin', 'end.', 'a=a+b', 'x=a+b=c', 'x:=a+b; goto L1',
      'goto', 'goto  ', 'x=a\0+b', '\x1a', 't=a+b*c', 'if a+b = c goto L2', ';', 'x=y;', 'b;=a+b',
      'x=a\r+b', '\xff\xfe=a+b', 'x=\xe9+b\r']);
  }

  line() {
    const kind = this.pick(100);
    let text;
    if (kind < 55) text = this.assignment();
    else if (kind < 70) text = this.jump();
    else text = this.odd();
    if (this.chance(20)) text = this.blank() + this.label() + ':' + this.blank() + text;
    return text;
  }

  // Characters stand for bytes (Latin-1), so \xe9 is one byte, not UTF-8.
  program(lines) {
    const end = this.chance(10) ? '\r\n' : '\n';
    let text = '';
    for (let i = 0; i < lines; i++) text += this.line() + end;
    if (this.chance(20)) text = text.slice(0, text.length - end.length);
    return Buffer.from(text, 'latin1');
  }
}

// A program of `lines` lines, the same bytes for the same seed.
function generateProgram(seed, lines) {
  return new Generator(seed).program(lines);
}

module.exports = { generateProgram };
