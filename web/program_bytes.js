// A program's bytes and the text the page shows for them. Files are kept as
// the bytes they are, so what the passes read is what the tool would read;
// text is decoded as UTF-8 when it is valid and as Windows-1252 otherwise
// (the other encoding students' files come in), and encoded back the same
// way after an edit.
'use strict';

const utf8Decoder = new TextDecoder('utf-8', { fatal: true });
const latinDecoder = new TextDecoder('windows-1252');
const utf8Encoder = new TextEncoder();

function decodeBytes(bytes) {
  try {
    return { text: utf8Decoder.decode(bytes), encoding: 'utf-8' };
  } catch (notUtf8) {
    return { text: latinDecoder.decode(bytes), encoding: 'windows-1252' };
  }
}

// Each character Windows-1252 decodes a byte to, back to that byte.
const latinBytes = (() => {
  const all = new Uint8Array(256).map((unused, i) => i);
  const chars = latinDecoder.decode(all);
  const map = new Map();
  for (let i = 0; i < 256; i++) map.set(chars[i], i);
  return map;
})();

// The bytes of `text` in `encoding`; UTF-8 when Windows-1252 cannot hold it.
function encodeText(text, encoding) {
  if (encoding === 'windows-1252') {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) {
      const byte = latinBytes.get(text[i]);
      if (byte === undefined) return { bytes: utf8Encoder.encode(text), encoding: 'utf-8' };
      bytes[i] = byte;
    }
    return { bytes, encoding };
  }
  return { bytes: utf8Encoder.encode(text), encoding: 'utf-8' };
}

// Bytes as base64url and back, for the program kept in the link.
function bytesToLink(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function linkToBytes(link) {
  const binary = atob(link.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

// The lines of a text, each with its line feed; the last may have none.
function splitLines(text) {
  return text.match(/[^\n]*\n|[^\n]+$/g) || [];
}
