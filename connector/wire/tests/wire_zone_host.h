// A host whose connector pairs returns as a test says, for the zone and resolution tests of
// multi-sheet drawings.
#pragma once

#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "connector/sheets.h"
#include "wire_host_helpers.h"

namespace qntest_wire {

using namespace qn;

// Pairs returns as a test says: return ID -> (starts the link, forward, linked return IDs).
class TPairingLinks : public TRecordingLinkManager {
 public:
  explicit TPairingLinks(TLinkbase* dbc) : FDbc(dbc) {}
  struct TPair {
    bool Start = true, Forward = true;
    QStringList Linked;
  };
  bool GetReturnLink(const QString& returnID, TQnReturnLink& link) override {
    const auto at = Links.find(returnID);
    if (at == Links.end()) return false;
    link.Start = at->second.Start;
    link.Forward = at->second.Forward;
    link.Linked.clear();
    for (const QString& id : at->second.Linked) link.Linked.push_back(FDbc->Find(id, true));
    return true;
  }
  // Two returns that name each other; `a` starts the link.
  void Join(const QString& a, const QString& b, bool forwardA = true, bool forwardB = true) {
    Links[a] = {true, forwardA, {b}};
    Links[b] = {false, forwardB, {a}};
  }
  std::map<QString, TPair> Links;

 private:
  TLinkbase* FDbc;
};

// A host whose connector pairs returns through TPairingLinks; with `sheets`, a global
// analysis of those sheets of "A.dwg" that numbers wires.
struct TZoneHost : TWireHost {
  TPairingLinks* Links;
  QStringList AnalysedSheets;
  explicit TZoneHost(const QStringList& sheets = {}, const QString& schema = QStringLiteral("S"))
      : TWireHost(schema), AnalysedSheets(sheets) {
    auto links = std::make_unique<TPairingLinks>(&Dbc);
    Links = links.get();
    Dbc.SetLinkManager(std::move(links));
    if (sheets.isEmpty()) return;
    Settings.Selection = 1;
    Settings.AnalisiFili = 1;
    Settings.NumeraFili = 1;
    Settings.IniziaCon = 1;
    Reinit();
  }
  // Hands Params and Settings to the manager again, with the sheets to analyse.
  void Reinit() {
    TAttr* list = nullptr;
    for (const QString& s : AnalysedSheets) TextListAdd(list, s, QStringLiteral("A.dwg"), s);
    Wm().Init(true, false, 1.0, &Params, &Settings, list, reinterpret_cast<void*>(&TMessages::Callback));
    TextListFree(list);
  }
  void Build(const std::vector<const TRec*>& records) {
    // A full reload, as the connector runs it on the caller's thread.
    for (const TRec* r : records) Feed(*r);
    Wm().BuildAll();
  }
  QString MarkAt(const QString& component, const QString& tag) {
    return Wm().GetWireMarkOfPin(component, tag, QString(), QString());
  }
};

inline QString Key(const QString& sheet) { return JoinKey(sheet, QStringLiteral("A.dwg")); }

// Records as Build takes them.
inline std::vector<const TRec*> Ptrs(const std::vector<TRec>& records) {
  std::vector<const TRec*> out;
  for (const TRec& r : records) out.push_back(&r);
  return out;
}

// A line's colour index, colour (_DE2_RIF), designation (_DES_RIF) and kind.
inline void SetColor(TRec& r, int colorIndex, const char* colore, const char* designazione = "", int tipologia = 0) {
  r.Data.ColorIndex = uint16_t(colorIndex);
  r.Data.IsComando = uint16_t(tipologia);
  SetField(r.Data._DE2_RIF, QString::fromLatin1(colore));
  SetField(r.Data._DES_RIF, QString::fromLatin1(designazione));
}
inline TRec Colored(TRec r, int colorIndex, const char* colore = "", const char* designazione = "", int tipologia = 0) {
  SetColor(r, colorIndex, colore, designazione, tipologia);
  return r;
}

// The section table by colour index, handed to the manager: rows of colour index, flags and
// section text.
struct TSectionRow {
  const char *Index, *Flags, *Value;
};
inline void UseSections(TZoneHost& host, std::initializer_list<TSectionRow> rows) {
  TAttr* list = nullptr;
  for (const TSectionRow& r : rows)
    TextListAdd(list, QString::fromLatin1(r.Index), QString::fromLatin1(r.Flags), QString::fromUtf8(r.Value));
  host.Params.SezList = list;
  host.Reinit();
  host.Params.SezList = nullptr;
  TextListFree(list);
}

}  // namespace qntest_wire
