// Test oracle: reads a DWG with the WebAssembly build of LibreDWG and prints what it found
// as JSON (entities with type, layer, handle and geometry; block records; layers; counts of
// entities by type number).
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { LibreDwg, Dwg_File_Type } from '@mlightcad/libredwg-web';

const here = dirname(fileURLToPath(import.meta.url));
const wasmDir = join(here, 'node_modules/@mlightcad/libredwg-web/wasm/');
const lib = await LibreDwg.create(wasmDir);
const bytes = readFileSync(process.argv[2]);
const data = lib.dwg_read_data(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length), Dwg_File_Type.DWG);
if (data === undefined) { console.log(JSON.stringify({ error: 'read failed' })); process.exit(2); }
const db = lib.convert(data);
// Entities by the format's own type number, the kinds its conversion above leaves out too.
db.typeCounts = {};
for (let type = 1; type < 83; ++type) {
  const n = lib.dwg_getall_entity_by_type(data, type).length;
  if (n) db.typeCounts[type] = n;
}
console.log(JSON.stringify(db, (k, v) => (typeof v === 'bigint' ? v.toString() : v)));
