// The tests of the wire manager act as the host: they build entity records (sheets, lines,
// symbols with pins) as the drawing side does, feed them to a connector and read the sheet
// graphs the manager built. Notifications are caught by a callback.
#pragma once

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <ostream>
#include <vector>

#include "common/trees/text_list.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/managers.h"
#include "connector/wire/wire_manager.h"
#include "connector/wire/wire_sheet.h"

namespace qntest_wire {

// A record that frees what it owns.
struct TRec {
  alignas(8) REntData Data;
  TRec() { std::memset(&Data, 0, sizeof Data); }
  ~TRec() { qn::EntClear(Data); }
  TRec(const TRec& other) : TRec() { qn::EntAssign(Data, other.Data); }
  TRec& operator=(const TRec&) = delete;
};

struct TSeg {
  double X1, Y1, X2, Y2, Radius = 0;
};

inline TRec Base(const QString& key, const QString& kind, const QString& sheet, const QString& dwg) {
  TRec r;
  qn::SetField(r.Data.CID_RIF, key);
  qn::SetField(r.Data.ARE_SIM, kind);
  qn::SetField(r.Data.FOG_RIF, sheet);
  qn::SetField(r.Data.DWG_NOM, dwg);
  qn::SetField(r.Data.IDE_RIF, QStringLiteral("H") + key);
  return r;
}

// The sheet entity that gives the sheet its layer.
inline TRec SheetRec(const QString& sheet, const QString& dwg = QStringLiteral("A.dwg")) {
  TRec r = Base(QStringLiteral("Y_") + sheet + dwg, QStringLiteral("Y"), sheet, dwg);
  qn::SetField(r.Data.POS_RIF, QStringLiteral("D_") + sheet);
  return r;
}

// A wire line; linkCode is its HasSigla word (3 cable, 4 bus, 0 wire).
inline TRec Line(const QString& key, std::initializer_list<TSeg> segs, const QString& sheet = QStringLiteral("1"),
                 int linkCode = 0, const QString& dwg = QStringLiteral("A.dwg")) {
  TRec r = Base(key, QStringLiteral("W"), sheet, dwg);
  r.Data.HasSigla = uint16_t(linkCode);
  auto* values = static_cast<double*>(std::malloc(sizeof(double) * 6 * std::max<size_t>(segs.size(), 1)));
  int n = 0, index = 0;
  for (const TSeg& s : segs)
    for (double v : {s.X1, s.Y1, s.X2, s.Y2, s.Radius, double(index++)}) values[n++] = v;
  qn::SetEntValues(r.Data, values);
  r.Data.ValueCount = n;
  return r;
}

inline TRec Symbol(const QString& key, const QString& blockType, double x, double y, const QString& sig = QString(),
                   const QString& sheet = QStringLiteral("1"), const QString& dwg = QStringLiteral("A.dwg")) {
  TRec r = Base(key, QStringLiteral("S"), sheet, dwg);
  qn::SetField(r.Data.TIP_BLO, blockType);
  qn::SetField(r.Data.SIG_RIF, sig);
  qn::SetField(r.Data.POS_RIF, QStringLiteral("P") + key);
  r.Data.x = x;
  r.Data.y = y;
  return r;
}

// A component that takes a tag, with pin records (tag, x, y, attributes "TAG=value").
struct TPinSpec {
  QString Tag;
  double X = 0, Y = 0;
  QStringList Attrs;
};
inline void AddPins(TRec& r, std::initializer_list<TPinSpec> pins) {
  // Next sits unaligned in the packed pin: linked through the member, never by address.
  TQnPin* last = r.Data.Pins;
  while (last && last->Next) last = last->Next;
  for (const TPinSpec& p : pins) {
    auto* pin = static_cast<TQnPin*>(std::calloc(1, sizeof(TQnPin)));
    qn::SetField(pin->Tag, p.Tag);
    pin->X = p.X;
    pin->Y = p.Y;
    TAttr* attrs = nullptr;
    for (const QString& a : p.Attrs) {
      const qsizetype at = a.indexOf(u'=');
      qn::TextListAdd(attrs, a.left(at), QString(), a.mid(at + 1));
    }
    qn::SetPinData(*pin, attrs);
    if (last) last->Next = pin;
    else r.Data.Pins = pin;
    last = pin;
  }
}
inline TRec Component(const QString& key, double x, double y, std::initializer_list<TPinSpec> pins,
                      const QString& sheet = QStringLiteral("1")) {
  TRec r = Symbol(key, QString(), x, y, QStringLiteral("K") + key, sheet);
  r.Data.HasSigla = 1;
  AddPins(r, pins);
  return r;
}

// Notifications as the host receives them.
struct TMsg {
  QString Dwg, IdeRif, Text;
  int Tipo;
};
class TMessages {
 public:
  static TMessages& Instance() {
    static TMessages messages;
    return messages;
  }
  static void Callback(const lb_char* dwg, const lb_char* ideRif, const lb_char* msg, int32_t tipo) {
    auto text = [](const lb_char* t) { return QString::fromUtf16(t); };
    TMessages& m = Instance();
    {
      std::lock_guard guard(m.FLock);
      m.FList.push_back({text(dwg), text(ideRif), text(msg), tipo});
    }
    m.FArrived.notify_all();
  }
  void Clear() {
    std::lock_guard guard(FLock);
    FList.clear();
  }
  std::vector<TMsg> Take() {
    std::lock_guard guard(FLock);
    std::vector<TMsg> out;
    out.swap(FList);
    return out;
  }
  // Waits (bounded generously) until `count` messages arrived.
  bool WaitFor(size_t count) {
    std::unique_lock lock(FLock);
    return FArrived.wait_for(lock, std::chrono::seconds(120), [&] { return FList.size() >= count; });
  }

 private:
  std::mutex FLock;
  std::condition_variable FArrived;
  std::vector<TMsg> FList;
};

// A connector with a wire manager configured by the test.
struct TWireHost {
  qn::TLinkbase Dbc;
  alignas(8) TWireParams Params{};
  alignas(8) RFiliSettings Settings{};

  // `schema`: the schema file without its extension, whose project switches the manager reads.
  explicit TWireHost(const QString& schema = QStringLiteral("S")) : Dbc(schema, nullptr) {
    Dbc.SetMarkDb(std::make_unique<qn::TRecordingMarkDb>());
    Init();
  }
  qn::TWManager& Wm() { return *static_cast<qn::TWManager*>(Dbc.WireManager()); }
  void Init(double symbolScale = 1.0) {
    Wm().Init(true, false, symbolScale, &Params, &Settings, nullptr, reinterpret_cast<void*>(&TMessages::Callback));
  }
  void Feed(const TRec& r, int flags = DBC_NOTIFY) { Dbc.Update(&r.Data, flags, 0); }
  void Feed(std::initializer_list<const TRec*> records) {
    for (const TRec* r : records) Feed(*r);
  }
  // An incremental batch end: the update runs on the worker, which the test waits for.
  void EndBatch() {
    Dbc.Update(nullptr, DBC_NOTIFY | DBC_END_UPDATE, 0);
    Wm().WaitForUpdateThread();
  }
  qn::TWSheet* Sheet(const QString& sheet = QStringLiteral("1"), const QString& dwg = QStringLiteral("A.dwg")) {
    return Wm().FindSheet(dwg, sheet);
  }
};

// The node of a sheet graph at a position (nil when none).
inline qn::TWSubZoneNode* NodeAt(qn::TWSheet* sheet, double x, double y, bool withEdges = true) {
  for (int i = 0; sheet && i < sheet->Count(); ++i) {
    qn::TWSubZoneGraph* z = sheet->GetItems(i);
    for (int k = 0; k < z->NodeCount(); ++k) {
      qn::TWSubZoneNode* n = z->Node(k);
      if (std::abs(n->Pos.X - x) < 1e-9 && std::abs(n->Pos.Y - y) < 1e-9 && (!withEdges || n->EdgeCount() > 1))
        return n;
    }
  }
  return nullptr;
}

// The index at `node` of the edge that leads to (x, y).
inline int EdgeTo(const qn::TWSubZoneNode* node, double x, double y) {
  for (int i = 0; i < node->EdgeCount(); ++i) {
    const qn::TGraphNode* other = node->Adj(i);
    if (other && std::abs(other->Pos.X - x) < 1e-9 && std::abs(other->Pos.Y - y) < 1e-9) return i;
  }
  return -1;
}

}  // namespace qntest_wire

// Readable failures of QString comparisons.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE
