// The playground page: keeps the program's bytes, runs the tool's passes on
// them after each edit, and shows the listing, the optimized program, the
// reasons and the flow graph. Hooks the tests read: body[data-ready],
// body[data-updates], #source, #listing, #optimized (one span per line,
// class "rewritten" on rewritten lines), #graph, and body[data-graph], the
// number of the update whose graph #graph shows (or says it skipped).
'use strict';

// Past this many lines a pane shows only the first ones: building the page
// for more would stall typing, and the downloads hold the whole files.
const PANE_LINE_LIMIT = 20000;
// Panes hold their lines in chunks of this many: a keystroke rebuilds only
// the chunks it changed, and the browser lays out only the chunks in view.
const CHUNK_LINES = 200;
const LINE_HEIGHT_PX = 17.55;
// Past this many bytes the program is left out of the link.
const LINK_BYTE_LIMIT = 32768;
const LINK_PREFIX = '#program=';
const SLOW_UPDATE_MS = 80;

const language = chooseLanguage(navigator.languages || [navigator.language]);
const say = makeLabeller(language);
const byId = (id) => document.getElementById(id);
const page = {
  source: byId('source'), listing: byId('listing'), optimized: byId('optimized'),
  reasons: byId('reasons'), graph: byId('graph'), graphNote: byId('graph-note'),
  status: byId('status'), notes: byId('notes'), examples: byId('examples'), file: byId('file'),
};
const state = {
  bytes: new Uint8Array(), encoding: 'utf-8', module: null, result: null,
  chunks: new Map(), updates: 0, timer: 0, lastDuration: 0, selected: 0, graphNodes: new Map(), graphSvg: '', linkHash: '',
  drawer: new GraphDrawer(),
};

function escapeHtml(text) {
  return text.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
}

const code = (text) => `<code>${escapeHtml(text)}</code>`;
const asText = (bytes) => decodeBytes(bytes).text;

// ---- The program ----

function setProgram(bytes) {
  state.bytes = bytes;
  const { text, encoding } = decodeBytes(bytes);
  state.encoding = encoding;
  page.source.value = text;
  scheduleUpdate();
}

function onEdit() {
  const { bytes, encoding } = encodeText(page.source.value, state.encoding);
  state.bytes = bytes;
  state.encoding = encoding;
  scheduleUpdate();
}

// A program that updates quickly is updated at once. One whose last update
// took long waits for a pause in typing, so that keystrokes never queue up
// behind updates that the next keystroke makes stale.
function scheduleUpdate() {
  const delay = state.lastDuration > SLOW_UPDATE_MS ? Math.min(1000, 2 * state.lastDuration) : 0;
  clearTimeout(state.timer);
  state.timer = setTimeout(() => {
    state.timer = 0;
    update();
  }, delay);
}

function update() {
  if (!state.module) return;
  const started = performance.now();
  let result;
  try {
    result = runPasses(state.module, state.bytes);
  } catch (failure) {
    reloadModule(failure);
    return;
  }
  if (state.result) state.result.run.delete();
  state.result = result;
  const shown = Math.max(showListing(result), showOptimized(result));
  select(state.selected);
  page.notes.textContent = [cutNote(shown), keepInLink()].filter(Boolean).join(' ');
  state.lastDuration = performance.now() - started;
  page.status.textContent = say('status', {
    lines: result.lineCount, blocks: result.blocks.length,
    rewrites: result.rewritten.size, ms: Math.round(state.lastDuration),
  });
  state.updates += 1;
  document.body.dataset.updates = String(state.updates);
  drawGraph(result);
}

// The files, the graph and the marks of one run of the passes; the reasons
// are asked of `run` when a line is picked.
function runPasses(module, bytes) {
  const run = new module.Run(bytes);
  const pairs = run.blocks();
  const blocks = [];
  for (let i = 0; i < pairs.length; i += 2) blocks.push({ first: pairs[i], last: pairs[i + 1] });
  return {
    run, blocks, lineCount: run.lineCount(), listing: run.listing(), optimized: run.optimized(),
    dot: run.dot(), rewritten: new Set(run.rewrittenLines()),
  };
}

// A module that ran out of memory has aborted for good, with every run it
// held: a new one is made.
function reloadModule(failure) {
  state.module = null;
  state.result = null;
  page.status.textContent = `${say('outOfMemory')} (${failure.message || failure})`;
  createBlocosModule().then((module) => { state.module = module; }, showModuleFailure);
}

// ---- The panes ----

function cutNote(lines) {
  return lines > PANE_LINE_LIMIT ? say('panesCut', { shown: PANE_LINE_LIMIT, lines }) : '';
}

// The listing's lines: each block's header, a blank line, the block's lines,
// and two blank lines before the next header.
function showListing(result) {
  const lines = splitLines(asText(result.listing));
  const parts = [];
  let header = 0;
  let block = 0;
  let firstLine = 0;
  for (let i = 0; i < lines.length && i < PANE_LINE_LIMIT; i++) {
    const text = escapeHtml(lines[i]);
    if (i === header && block < result.blocks.length) {
      const { first, last } = result.blocks[block];
      block += 1;
      firstLine = i + 2;
      header = firstLine + (last - first + 1) + 2;
      parts.push(`<span class="header" data-block="${block}">${text}</span>`);
    } else if (i >= firstLine && i < header - 2) {
      parts.push(`<span data-line="${result.blocks[block - 1].first + i - firstLine}">${text}</span>`);
    } else {
      parts.push(text);
    }
  }
  showChunks(page.listing, parts);
  return lines.length;
}

function showOptimized(result) {
  const lines = splitLines(asText(result.optimized));
  const parts = [];
  for (let i = 0; i < lines.length && i < PANE_LINE_LIMIT; i++) {
    const line = i + 1;
    const mark = result.rewritten.has(line) ? ' class="rewritten"' : '';
    parts.push(`<span data-line="${line}"${mark}>${escapeHtml(lines[i])}</span>`);
  }
  showChunks(page.optimized, parts);
  return lines.length;
}

// Puts `parts`, the HTML of each line, in `pane`, rebuilding only the
// chunks whose HTML changed since the last time.
function showChunks(pane, parts) {
  const shown = state.chunks.get(pane) || [];
  const chunks = [];
  for (let first = 0; first < parts.length; first += CHUNK_LINES) {
    const lines = parts.slice(first, first + CHUNK_LINES);
    const html = lines.join('');
    const index = chunks.length;
    chunks.push(html);
    if (shown[index] === html) continue;
    let chunk = pane.children[index];
    if (!chunk) {
      chunk = document.createElement('div');
      chunk.className = 'chunk';
      pane.appendChild(chunk);
    }
    chunk.style.containIntrinsicSize = `auto ${Math.ceil(lines.length * LINE_HEIGHT_PX)}px`;
    chunk.innerHTML = html;
  }
  while (pane.children.length > chunks.length) pane.lastElementChild.remove();
  state.chunks.set(pane, chunks);
}

// ---- The reasons ----

function blockOf(line) {
  const blocks = state.result.blocks;
  let low = 0;
  let high = blocks.length - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (blocks[middle].first <= line) low = middle;
    else high = middle - 1;
  }
  return low + 1;
}

function causeText(cause) {
  return say(cause.kind, { jump: cause.jumpLine, label: code(asText(cause.label)) });
}

// Why block `number` starts where it does, as HTML.
function blockStartHtml(number) {
  const block = state.result.blocks[number - 1];
  if (number === 1) return `<p>${say('firstBlock')}</p>`;
  const causes = state.result.run.causes(number).map((cause) => `<li>${causeText(cause)}</li>`).join('');
  const empty = number === 2 && state.result.blocks[0].last === 0 ? `<p>${say('emptyBlock', { block: 1 })}</p>` : '';
  return `${empty}<p>${say('blockStarts', { block: number, line: block.first })}</p><ul>${causes}</ul>`;
}

function plain(html) {
  const holder = document.createElement('div');
  holder.innerHTML = html.replace(/<(p|li)>/g, ' $&');
  return holder.textContent.replace(/\s+/g, ' ').trim();
}

function blockStartText(number) {
  return plain(blockStartHtml(number));
}

// What line `line`'s rewrite reused, step by step, as HTML.
function rewriteHtml(line) {
  return state.result.run.rewrites(line).map((step) => {
    const changed = say('rewritten', { line, before: code(asText(step.before)), after: code(asText(step.after)) });
    const reused = say('reused', { reuses: step.reusesLine, holder: code(asText(step.holder)) });
    return `<p>${changed} ${reused}</p>`;
  }).join('');
}

function rewriteText(line) {
  return plain(rewriteHtml(line));
}

// The recorded expressions that line `line`'s assignment ended, as HTML.
function endsHtml(line) {
  return state.result.run.ends(line).map((end) => {
    const values = { recorded: end.recordedLine, variable: code(asText(end.variable)) };
    return `<p>${say(end.role === 'holder' ? 'endsHolder' : 'endsOperand', values)}</p>`;
  }).join('');
}

function showReasons(line) {
  if (!state.result || line < 1 || line > state.result.lineCount) {
    page.reasons.innerHTML = `<p>${escapeHtml(say('pickLine'))}</p>`;
    return;
  }
  const number = blockOf(line);
  const block = state.result.blocks[number - 1];
  const rewrite = state.result.rewritten.has(line) ? rewriteHtml(line) : `<p>${say('notRewritten', { line })}</p>`;
  page.reasons.innerHTML =
    `<p>${say('lineInBlock', { line, block: number, first: block.first, last: block.last })}</p>` +
    blockStartHtml(number) + rewrite + endsHtml(line);
}

// ---- Selecting a line ----

function select(line) {
  state.selected = line;
  for (const marked of document.querySelectorAll('pre .selected')) marked.classList.remove('selected');
  for (const span of document.querySelectorAll(`pre [data-line="${line}"]`)) span.classList.add('selected');
  markGraphBlock();
  showReasons(line);
}

function markGraphBlock() {
  for (const node of state.graphNodes.values()) node.classList.remove('selected');
  if (!state.result || state.selected < 1) return;
  const node = state.graphNodes.get(blockOf(state.selected));
  if (node) node.classList.add('selected');
}

function caretLine() {
  const before = page.source.value.slice(0, page.source.selectionStart);
  let line = 1;
  for (let at = before.indexOf('\n'); at !== -1; at = before.indexOf('\n', at + 1)) line += 1;
  return line;
}

// Titles are made when first hovered: most lines never are.
function onPaneHover(event) {
  const span = event.target.closest('[data-line], [data-block]');
  if (!span || span.title || !state.result) return;
  if (span.dataset.block) span.title = blockStartText(Number(span.dataset.block));
  else if (span.classList.contains('rewritten')) span.title = rewriteText(Number(span.dataset.line));
}

function onPaneClick(event) {
  const span = event.target.closest('[data-line], [data-block]');
  if (!span || !state.result) return;
  if (span.dataset.line) select(Number(span.dataset.line));
  else select(Math.max(1, state.result.blocks[Number(span.dataset.block) - 1].first));
}

// ---- The graph ----

function drawGraph(result) {
  const drawnFor = document.body.dataset.updates;
  const tooLarge = result.blocks.length > GRAPH_BLOCK_LIMIT
    ? say('graphSkipped', { blocks: result.blocks.length, limit: GRAPH_BLOCK_LIMIT })
    : result.lineCount > GRAPH_LINE_LIMIT && say('graphSkippedLines', { lines: result.lineCount, limit: GRAPH_LINE_LIMIT });
  if (tooLarge) {
    state.graphNodes = new Map();
    state.graphSvg = '';
    page.graph.replaceChildren();
    page.graphNote.textContent = tooLarge;
    document.body.dataset.graph = drawnFor;
    return;
  }
  state.drawer.draw(asText(result.dot), (svg, error) => {
    document.body.dataset.graph = drawnFor;
    if (error) {
      page.graphNote.textContent = say('graphFailed', { error: error.message });
      return;
    }
    page.graphNote.textContent = '';
    state.graphSvg = svg;
    state.graphNodes = showGraph(page.graph, svg);
    markGraphBlock();
  });
}

function onGraphClick(event) {
  const node = event.target.closest('g.node');
  const title = node && node.querySelector('title');
  const match = title && /^b(\d+)$/.exec(title.textContent);
  if (match && state.result) select(Math.max(1, state.result.blocks[Number(match[1]) - 1].first));
}

// ---- Files, downloads and the link ----

function download(name, data, type) {
  if (!state.result) return;
  const url = URL.createObjectURL(new Blob([data], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

async function openFile() {
  const file = page.file.files[0];
  if (!file) return;
  setProgram(new Uint8Array(await file.arrayBuffer()));
  page.file.value = '';
}

function keepInLink() {
  const hash = state.bytes.length <= LINK_BYTE_LIMIT ? LINK_PREFIX + bytesToLink(state.bytes) : '';
  const note = hash ? '' : say('linkTooLong', { limit: LINK_BYTE_LIMIT });
  if (hash === state.linkHash) return note;
  state.linkHash = hash;
  const url = location.href.split('#')[0] + hash;
  try {
    history.replaceState(null, '', url);
  } catch (refused) {
    location.replace(hash || '#');
  }
  return note;
}

function programFromLink() {
  if (!location.hash.startsWith(LINK_PREFIX)) return null;
  try {
    return linkToBytes(location.hash.slice(LINK_PREFIX.length));
  } catch (malformed) {
    return null;
  }
}

// ---- Starting ----

function exampleBytes(example) {
  return Uint8Array.from(example.bytes, (c) => c.charCodeAt(0));
}

function listExamples() {
  BLOCOS_EXAMPLES.forEach((example, i) => page.examples.add(new Option(example.name, String(i))));
  const preferred = BLOCOS_EXAMPLES.findIndex((example) => example.name === 'counting_loop.txt');
  page.examples.value = String(Math.max(0, preferred));
}

function showModuleFailure(failure) {
  page.status.textContent = say('moduleFailed', { error: failure.message || failure });
}

function listen() {
  page.source.addEventListener('input', onEdit);
  // An edit's own update shows the reasons again; a move to another line
  // shows that line's.
  for (const kind of ['click', 'keyup', 'select']) {
    page.source.addEventListener(kind, () => {
      const line = caretLine();
      if (line !== state.selected) select(line);
    });
  }
  for (const pane of [page.listing, page.optimized]) {
    pane.addEventListener('click', onPaneClick);
    pane.addEventListener('mouseover', onPaneHover);
  }
  page.graph.addEventListener('click', onGraphClick);
  page.examples.addEventListener('change', () =>
    setProgram(exampleBytes(BLOCOS_EXAMPLES[Number(page.examples.value)])));
  byId('open').addEventListener('click', () => page.file.click());
  page.file.addEventListener('change', openFile);
  byId('download-listing').addEventListener('click', () =>
    download('bloco_basico.txt', state.result.listing, 'text/plain'));
  byId('download-optimized').addEventListener('click', () =>
    download('arquivo_otmizado.pas', state.result.optimized, 'text/plain'));
  byId('download-graph').addEventListener('click', () => {
    if (state.graphSvg) download('grafo.svg', state.graphSvg, 'image/svg+xml');
  });
  window.addEventListener('hashchange', () => {
    const bytes = location.hash !== state.linkHash && programFromLink();
    if (bytes) setProgram(bytes);
  });
}

function start() {
  document.documentElement.lang = language;
  for (const element of document.querySelectorAll('[data-label]')) {
    element.textContent = say(element.dataset.label);
  }
  page.status.textContent = say('loading');
  listExamples();
  listen();
  setProgram(programFromLink() || exampleBytes(BLOCOS_EXAMPLES[Number(page.examples.value)]));
  createBlocosModule().then((module) => {
    state.module = module;
    update();
    document.body.dataset.ready = 'true';
  }, showModuleFailure);
}

start();
