/* A host written in C for the write-back side of the wire iterator: includes only the public
 * header, loads Linkbase122.so with dlopen, feeds one numbered sheet and walks the save and
 * write iterations, the sheet's marks, the link marks with their settings, the branches and
 * the wire entities. Every answer goes to a log (the format of c_wire_iterator.c) that
 * wire_iterator_saves_decode.py reads item by item; inputs cut or with a kind flipped must
 * fail plainly and leave the lock free. Exit code 0 when every check holds. */
#include "c_wire_host.h"

static TBuf point(double x, double y) {
  TBuf t;
  t.n = 0;
  wdbl(&t, x);
  wdbl(&t, y);
  wstr(&t, "1");
  wstr(&t, "A.dwg");
  return t;
}

/* Walks an iteration to its end, logging each Extract under `label`; the First's count. */
static int32_t walk(void* dbc, const char* label, int32_t first, int32_t next, int32_t extract, const TBuf* in) {
  const void* out;
  int32_t size, count, i;
  count = call(dbc, "first", first, in, &out, &size);
  for (i = 0; i < count; ++i) {
    if (call(dbc, label, extract, NULL, &out, &size) != 1) return -100;
    if (call(dbc, "next", next, NULL, &out, &size) != (i + 1 < count ? i + 1 : -1)) return -200;
  }
  return count;
}

static REntData component(const char* key, const char* sig, double x, double y, TQnPin* pin, const char* text) {
  REntData e = base(key, "S");
  e.HasSigla = 1;
  PUT(e.SIG_RIF, sig);
  e.x = x;
  e.y = y;
  memset(pin, 0, sizeof *pin);
  PUT(pin->Tag, "C1");
  PUT(pin->Value, text);
  pin->X = x;
  pin->Y = y;
  e.Pins = pin;
  return e;
}

static REntData line(const char* key, double* segs) {
  REntData e = base(key, "W");
  memcpy(&e.pValue, &segs, sizeof segs);
  e.ValueCount = 6;
  return e;
}

int main(int argc, char** argv) {
  void* dbc;
  const void* out;
  int32_t size;
  TWireParams params;
  RFiliSettings settings;
  TAttr sheetList;
  REntData sheet, k1, k2, k3, k4, w1, w2, m1;
  double seg1[6] = {0, 0, 20, 0, 0, 0}, seg2[6] = {40, 0, 40, 20, 0, 0};
  TQnPin pins[4];
  TBuf in;
  pthread_t th;
  lb_char schema[2] = {'S', 0};

  {
    const int ready = openHost(argc, argv);
    if (ready != 0) return ready;
  }

  dbc = create(schema, NULL);
  CHECK(dbc != NULL);
  /* Sheet 1 of A.dwg analysed and numbered "%i" from 1, two reserves after the last wire. */
  memset(&params, 0, sizeof params);
  memset(&settings, 0, sizeof settings);
  settings.AnalisiFili = 1;
  settings.NumeraFili = 1;
  settings.IniziaCon = 1;
  settings.ResetRiserve = 1;
  settings.Riserve = 2;
  memset(&sheetList, 0, sizeof sheetList);
  sheetList.Index = -1;
  PUT(sheetList.Tag, "1");
  PUT(sheetList.Prompt, "A.dwg");
  PUT(sheetList._Value_, "1");
  CHECK(wireInit(dbc, 1, 0, 1.0, &params, &settings, &sheetList, NULL) == 1);
  /* K1 -- W1 (a marker on it) -- K2 across; K3 -- W2 -- K4 upwards. */
  sheet = base("Y_1A.dwg", "Y");
  PUT(sheet.POS_RIF, "D_1");
  k1 = component("K1", "KK1", 0, 0, &pins[0], "13");
  k2 = component("K2", "KK2", 20, 0, &pins[1], "A1");
  k3 = component("K3", "KK3", 40, 0, &pins[2], "1");
  k4 = component("K4", "KK4", 40, 20, &pins[3], "2");
  w1 = line("W1", seg1);
  w2 = line("W2", seg2);
  m1 = base("M1", "S");
  PUT(m1.TIP_BLO, "VM");
  m1.x = 10;
  m1.y = 0;
  update(dbc, &sheet, DBC_QUERY, 0);
  update(dbc, &k1, DBC_QUERY, 0);
  update(dbc, &k2, DBC_QUERY, 0);
  update(dbc, &k3, DBC_QUERY, 0);
  update(dbc, &k4, DBC_QUERY, 0);
  update(dbc, &w1, DBC_QUERY, 0);
  update(dbc, &w2, DBC_QUERY, 0);
  update(dbc, &m1, DBC_QUERY, 0);
  /* The end of the batch, then a rebuild on this thread: the wires are numbered. */
  update(dbc, NULL, DBC_QUERY | DBC_END_UPDATE, 0);
  CHECK(call(dbc, "build", 0, NULL, &out, &size) == 1);
  CHECK(call(dbc, "startops", 32, NULL, &out, &size) == 1);

  /* The saves of the drawing, named in another case; none of another drawing. */
  in.n = 0;
  wstr(&in, "a.DWG");
  CHECK(walk(dbc, "save", 16, 17, 18, &in) == 3);
  CHECK(badInputs(dbc, 16, &in) == 0);
  CHECK(call(dbc, "save_past", 18, NULL, &out, &size) == 0 && out == NULL && size == 0);
  in.n = 0;
  wstr(&in, "B.dwg");
  CHECK(call(dbc, "save_none", 16, &in, &out, &size) == 0);
  CHECK(call(dbc, "save_none_next", 17, NULL, &out, &size) == -1);
  /* The lines that take a mark or a level. */
  in.n = 0;
  wstr(&in, "A.dwg");
  CHECK(walk(dbc, "write", 19, 20, 21, &in) == 2);
  CHECK(badInputs(dbc, 19, &in) == 0);
  /* The sheet's marks and reserves; a sheet the manager does not hold writes nothing. */
  in.n = 0;
  wstr(&in, "1");
  wstr(&in, "A.dwg");
  CHECK(call(dbc, "sheetinfo", 22, &in, &out, &size) == 1);
  CHECK(badInputs(dbc, 22, &in) == 0);
  in.n = 0;
  wstr(&in, "9");
  wstr(&in, "A.dwg");
  CHECK(call(dbc, "sheetinfo_none", 22, &in, &out, &size) == 0 && out == NULL && size == 0);
  /* Link marks, with the link iteration run to its end. */
  CHECK(walk(dbc, "linkmark", 35, 36, 37, NULL) == 4);
  CHECK(call(dbc, "linknext_after", 4, NULL, &out, &size) == -1);
  CHECK(call(dbc, "markparams", 38, NULL, &out, &size) == 1);
  /* Branches at a point of W1, off the wires, and for a cut. */
  in = point(10, 0);
  CHECK(call(dbc, "branch", 44, &in, &out, &size) == 1);
  CHECK(badInputs(dbc, 44, &in) == 0);
  in = point(90, 90);
  CHECK(call(dbc, "branch_off", 44, &in, &out, &size) == 0 && out == NULL && size == 0);
  in = point(40, 10);
  CHECK(call(dbc, "cut", 39, &in, &out, &size) == 1);
  CHECK(badInputs(dbc, 39, &in) == 0);
  in.n = 0;
  wstr(&in, "W1");
  CHECK(call(dbc, "subedges", 40, &in, &out, &size) == 1);
  CHECK(badInputs(dbc, 40, &in) == 0);
  wstr(&in, "A.dwg");
  wint(&in, 0);
  CHECK(call(dbc, "entities", 41, &in, &out, &size) == 1);
  CHECK(badInputs(dbc, 41, &in) == 0);
  in.n = 0;
  wstr(&in, "NOPE");
  CHECK(call(dbc, "subedges_none", 40, &in, &out, &size) == 0 && out == NULL && size == 0);

  /* The lock is left after every failure: another thread gets through. */
  dbcForThread = dbc;
  CHECK(pthread_create(&th, NULL, other_thread, NULL) == 0);
  pthread_join(th, NULL);
  CHECK(threadResult == 1);
  destroy(dbc);
  fclose(logFile);
  return 0;
}
