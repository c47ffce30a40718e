// Tags, seeks, index files and relations: declared for the back ends, answered as "not
// supported yet" (no tag, no index, no relation) until the index layer is joined to the
// tables. Natural record order is what every table has meanwhile.
#include "dbfcore.h"
#include "platform/xbase/dbf_table.h"
#include "platform/xbase/xbase_context.h"

namespace {
xbase::Table* tbl(DATA4* d) { return reinterpret_cast<xbase::Table*>(d); }
int noIndex(DATA4* d) {
  if (!d) return e4parm;
  tbl(d)->context().error(e4notSupported, "Index files are not supported yet");
  return r4noTag;
}
}  // namespace

QN_EXPORT TAG4* d4tag(DATA4* d, const char* name) {
  if (d && tbl(d)->context().errTagName)
    tbl(d)->context().error(r4noTag, std::string("No tag ") + (name ? name : "(null)"));
  return nullptr;
}
QN_EXPORT TAG4* d4tagDefault(DATA4*) { return nullptr; }
QN_EXPORT void d4tagSelectP(DATA4*, TAG4*) {}
QN_EXPORT TAG4* d4tagSelected(DATA4*) { return nullptr; }
QN_EXPORT int d4tagSync(DATA4* d, TAG4* tag) { return !d ? e4parm : tag ? r4noTag : 0; }
QN_EXPORT int d4seek(DATA4* d, const char*) { return noIndex(d); }
QN_EXPORT int d4seekN(DATA4* d, const char*, short) { return noIndex(d); }
QN_EXPORT int d4seekDouble(DATA4* d, double) { return noIndex(d); }
QN_EXPORT int d4seekNext(DATA4* d, const char*) { return noIndex(d); }
QN_EXPORT int d4seekNextN(DATA4* d, const char*, short) { return noIndex(d); }
QN_EXPORT int d4seekNextDouble(DATA4* d, double) { return noIndex(d); }

QN_EXPORT INDEX4* i4open(DATA4* d, const char*) {
  noIndex(d);
  return nullptr;
}
QN_EXPORT INDEX4* i4create(DATA4* d, const char*, const TAG4INFO*) {
  noIndex(d);
  return nullptr;
}
QN_EXPORT int i4tagAdd(INDEX4*, const TAG4INFO*) { return e4notSupported; }
QN_EXPORT TAG4INFO* i4tagInfo(INDEX4*) { return nullptr; }
QN_EXPORT const char* t4alias(TAG4*) { return nullptr; }
QN_EXPORT const char* t4exprCB(TAG4*) { return nullptr; }
QN_EXPORT const char* t4filterCB(TAG4*) { return nullptr; }
QN_EXPORT int t4unique(TAG4*) { return 0; }

QN_EXPORT RELATE4* relate4init(DATA4* d) {
  noIndex(d);
  return nullptr;
}
QN_EXPORT RELATE4* relate4createSlave(RELATE4*, DATA4*, const char*, TAG4*) { return nullptr; }
QN_EXPORT int relate4type(RELATE4*, int) { return e4notSupported; }
QN_EXPORT int relate4querySet(RELATE4*, const char*) { return e4notSupported; }
QN_EXPORT int relate4sortSet(RELATE4*, const char*) { return e4notSupported; }
QN_EXPORT int relate4skipEnable(RELATE4*, int) { return e4notSupported; }
QN_EXPORT int relate4top(RELATE4*) { return e4notSupported; }
QN_EXPORT int relate4bottom(RELATE4*) { return e4notSupported; }
QN_EXPORT int relate4skip(RELATE4*, long) { return e4notSupported; }
QN_EXPORT int relate4eof(RELATE4*) { return 1; }
QN_EXPORT int relate4doAll(RELATE4*) { return e4notSupported; }
QN_EXPORT int relate4free(RELATE4*, int) { return 0; }
QN_EXPORT int relate4retain(RELATE4*, int) { return e4notSupported; }
