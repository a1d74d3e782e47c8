// Draws the flow graph's DOT text as SVG with Graphviz compiled to
// WebAssembly (@viz-js/viz), and marks a block in the drawing. A served page
// draws in a worker, so that a slow layout never holds up typing; a page
// opened as a file may not start workers and draws on the page itself.
// Only the newest graph asked for is drawn: one asked for while another is
// being laid out replaces any that was waiting.
'use strict';

// Past this many blocks the layout takes long enough (about 0.3 s at 500)
// that the page says it skipped the graph instead.
const GRAPH_BLOCK_LIMIT = 300;
// Past this many lines the drawing has too many texts to show quickly, even
// in few blocks.
const GRAPH_LINE_LIMIT = 5000;

// Graphviz's WebAssembly build has no real fonts: it measures "monospace"
// too narrow, and Courier right.
function withMeasurableFont(dot) {
  return dot.replace(/fontname="monospace"/g, 'fontname="Courier"');
}

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${src} did not load`));
    document.head.appendChild(script);
  });
}

class GraphDrawer {
  constructor() {
    this.waiting = null;
    this.busy = false;
    this.requests = new Map();
    this.nextId = 1;
    this.worker = this.startWorker();
    this.pageViz = null;
  }

  startWorker() {
    try {
      const worker = new Worker('graph_worker.js');
      worker.onmessage = (event) => {
        const { id, svg, error } = event.data;
        const request = this.requests.get(id);
        this.requests.delete(id);
        if (error === undefined) request.resolve(svg);
        else request.reject(new Error(error));
      };
      worker.onerror = (event) => {
        event.preventDefault();
        this.worker = null;
        for (const request of this.requests.values()) request.retry();
        this.requests.clear();
      };
      return worker;
    } catch (refused) {
      return null;
    }
  }

  // Calls done(svgText, error) for `dot` unless a newer draw replaced it.
  draw(dot, done) {
    this.waiting = { dot: withMeasurableFont(dot), done };
    if (!this.busy) this.drawNext();
  }

  async drawNext() {
    const job = this.waiting;
    if (!job) return;
    this.waiting = null;
    this.busy = true;
    let svg = null;
    let error = null;
    try {
      svg = await this.render(job.dot);
    } catch (failure) {
      error = failure;
    }
    this.busy = false;
    if (!this.waiting) job.done(svg, error);
    this.drawNext();
  }

  render(dot) {
    if (!this.worker) return this.renderOnPage(dot);
    return new Promise((resolve, reject) => {
      const id = this.nextId++;
      const retry = () => this.renderOnPage(dot).then(resolve, reject);
      this.requests.set(id, { resolve, reject, retry });
      this.worker.postMessage({ id, dot });
    });
  }

  async renderOnPage(dot) {
    if (!this.pageViz) this.pageViz = loadScript('viz-global.js').then(() => Viz.instance());
    const viz = await this.pageViz;
    return viz.renderString(dot, { format: 'svg' });
  }
}

// Puts the drawing in `holder`; gives each block's node by its number.
function showGraph(holder, svgText) {
  const svg = new DOMParser().parseFromString(svgText, 'image/svg+xml').documentElement;
  // Graphviz sizes the drawing in points; shown a point to a pixel, a
  // graph of a few blocks fits beside the other panes.
  for (const side of ['width', 'height']) {
    const size = parseFloat(svg.getAttribute(side));
    if (size) svg.setAttribute(side, `${size}px`);
  }
  holder.replaceChildren(document.importNode(svg, true));
  const nodes = new Map();
  for (const node of holder.querySelectorAll('g.node')) {
    const title = node.querySelector('title');
    const match = title && /^b(\d+)$/.exec(title.textContent);
    if (match) nodes.set(Number(match[1]), node);
  }
  return nodes;
}
