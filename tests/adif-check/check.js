// Reads an ADIF file with adif-parser-ts, a parser that owes nothing to Vardel, and prints
// what it found: the header text, then per record one "field=value" line per field (in the
// file's order, names lower-cased by the parser) and "<eor>". CR, LF and backslash in values
// are written \r, \n and \\ so each field stays on its line.
'use strict';
const fs = require('fs');
const { AdifParser } = require('adif-parser-ts');

const file = process.argv[2];
if (!file) {
  console.error('usage: node check.js FILE.adif');
  process.exit(2);
}
// One character per byte, as ADIF counts lengths in bytes of single-byte text.
const text = fs.readFileSync(file, 'latin1');
const escape = (value) => value.replace(/\\/g, '\\\\').replace(/\r/g, '\\r').replace(/\n/g, '\\n');
const bytes = (value) => Buffer.from(value, 'latin1').toString('hex');

let parsed;
try {
  parsed = AdifParser.parseAdi(text);
} catch (error) {
  console.error('adif-parser-ts refused the file: ' + error.message);
  process.exit(1);
}
const out = [];
out.push('header=' + escape((parsed.header && parsed.header.text) || ''));
for (const record of parsed.records || []) {
  for (const [name, value] of Object.entries(record)) {
    // Values beyond ASCII as hex, so the C++ side compares bytes, not a console's encoding.
    out.push(name + '=' + (/^[\x00-\x7f]*$/.test(value) ? escape(value) : 'hex:' + bytes(value)));
  }
  out.push('<eor>');
}
process.stdout.write(out.join('\n') + '\n');
