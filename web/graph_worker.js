// Lays out flow graphs off the page: DOT text in, SVG text out.
'use strict';
importScripts('viz-global.js');

const vizReady = Viz.instance();

onmessage = async (event) => {
  const { id, dot } = event.data;
  const viz = await vizReady;
  try {
    postMessage({ id, svg: viz.renderString(dot, { format: 'svg' }) });
  } catch (failure) {
    postMessage({ id, error: String(failure.message || failure) });
  }
};
