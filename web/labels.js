// The page's words in Portuguese and English; the browser's language picks
// one. {name} in a text is filled in by label().
'use strict';

const BLOCOS_LABELS = {
  pt: {
    tagline: 'blocos básicos e expressões repetidas, enquanto você digita',
    example: 'Exemplo',
    open: 'Abrir arquivo…',
    downloadGraph: 'grafo .svg',
    program: 'Programa',
    reasons: 'Por quê',
    graph: 'Grafo de fluxo',
    loading: 'Carregando…',
    status: 'linhas: {lines}; blocos: {blocks}; linhas reescritas: {rewrites}; {ms} ms',
    pickLine: 'Escolha uma linha (no programa ou nos resultados) para ver seu bloco e por que ele começa ali.',
    lineInBlock: 'A linha {line} está no bloco {block} (linhas {first}–{last}).',
    emptyBlock: 'O bloco {block} está vazio: a linha 1 já começa o bloco 2.',
    firstBlock: 'O bloco 1 começa na linha 1, a primeira do programa.',
    blockStarts: 'O bloco {block} começa na linha {line}:',
    afterJump: 'ela vem logo depois do desvio da linha {jump};',
    jumpTarget: 'é a primeira outra linha que contém {label}, o rótulo para onde a linha {jump} desvia;',
    labelLine: 'ela tem o rótulo {label}, para onde a linha {jump} desvia;',
    rewritten: 'A linha {line} foi reescrita: {before} virou {after}.',
    reused: 'Ela reaproveita a expressão que a linha {reuses} gravou em {holder}, e nada mudou seus operandos nem {holder} desde então.',
    notRewritten: 'A linha {line} fica como está.',
    endsOperand: 'Ao atribuir {variable}, ela encerra a expressão gravada na linha {recorded}: {variable} era um de seus operandos.',
    endsHolder: 'Ao atribuir {variable}, ela encerra a expressão gravada na linha {recorded}: {variable} guardava seu valor.',
    graphSkipped: 'O grafo não foi desenhado: {blocks} blocos (o limite é {limit}). Os arquivos estão completos.',
    graphSkippedLines: 'O grafo não foi desenhado: {lines} linhas (o limite é {limit}). Os arquivos estão completos.',
    graphFailed: 'O grafo não pôde ser desenhado: {error}',
    panesCut: 'Mostrando as primeiras {shown} de {lines} linhas; os downloads têm tudo.',
    linkTooLong: 'O programa é grande demais para caber no link (mais de {limit} bytes).',
    outOfMemory: 'Faltou memória para este programa; o módulo foi recarregado.',
    moduleFailed: 'O módulo não carregou: {error}',
  },
  en: {
    tagline: 'basic blocks and repeated expressions, as you type',
    example: 'Example',
    open: 'Open file…',
    downloadGraph: 'graph .svg',
    program: 'Program',
    reasons: 'Why',
    graph: 'Flow graph',
    loading: 'Loading…',
    status: 'lines: {lines}; blocks: {blocks}; lines rewritten: {rewrites}; {ms} ms',
    pickLine: 'Pick a line (in the program or the results) to see its block and why it starts there.',
    lineInBlock: 'Line {line} is in block {block} (lines {first}–{last}).',
    emptyBlock: 'Block {block} is empty: line 1 already starts block 2.',
    firstBlock: 'Block 1 starts at line 1, the first of the program.',
    blockStarts: 'Block {block} starts at line {line}:',
    afterJump: 'it comes right after the jump at line {jump};',
    jumpTarget: 'it is the first other line that contains {label}, the label line {jump} jumps to;',
    labelLine: 'it carries the label {label}, which line {jump} jumps to;',
    rewritten: 'Line {line} was rewritten: {before} became {after}.',
    reused: 'It reuses the expression that line {reuses} stored in {holder}, and nothing has changed its operands or {holder} since.',
    notRewritten: 'Line {line} stays as it is.',
    endsOperand: 'By assigning {variable} it ends the expression line {recorded} recorded: {variable} was one of its operands.',
    endsHolder: 'By assigning {variable} it ends the expression line {recorded} recorded: {variable} held its value.',
    graphSkipped: 'The graph was not drawn: {blocks} blocks (the limit is {limit}). The files are complete.',
    graphSkippedLines: 'The graph was not drawn: {lines} lines (the limit is {limit}). The files are complete.',
    graphFailed: 'The graph could not be drawn: {error}',
    panesCut: 'Showing the first {shown} of {lines} lines; the downloads hold everything.',
    linkTooLong: 'The program is too large for the link (more than {limit} bytes).',
    outOfMemory: 'This program ran out of memory; the module was reloaded.',
    moduleFailed: 'The module did not load: {error}',
  },
};

// The table for the browser's first language we have, else English.
function chooseLanguage(languages) {
  for (const tag of languages || []) {
    const base = String(tag).toLowerCase().split('-')[0];
    if (BLOCOS_LABELS[base]) return base;
  }
  return 'en';
}

function makeLabeller(language) {
  const table = BLOCOS_LABELS[language];
  return (name, values = {}) =>
    table[name].replace(/\{(\w+)\}/g, (whole, key) => (key in values ? String(values[key]) : whole));
}
