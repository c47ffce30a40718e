// The DXF reader: R12 to R2018 ASCII files into a database. A file it cannot make sense of
// raises an error naming the line and group code; what it can mend is listed as repaired.
#include <QFile>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dk_database.h"
#include "dk_dxf.h"
#include "dk_host_services.h"

namespace dk {

class DkDxfReader {
 public:
  DkDxfReader(const QByteArray& bytes, DkDxfReadReport* report) : data_(bytes), report_(report) {
    g_.unreadHandles = &unreadHandles_;
  }
  std::unique_ptr<DkDatabase> run();

 private:
  // The group at the cursor; next() moves on.
  const DkDxfGroup& cur() const { return g_; }
  void next();
  bool readLine(std::string_view& out);  // the next line without its end; false at the end
  [[noreturn]] void fail(const QString& what) const;
  bool at(int code, std::string_view value) const { return g_.code == code && g_.value == value; }
  // A section opening (or the file ending) among the records of a section is that section's
  // end gone missing, never a record: kept as it came, it would be written inside the section.
  void refuseSectionStart() const {
    if (at(0, "SECTION") || at(0, "EOF")) fail(QStringLiteral("Fine sezione attesa"));
  }
  void repair(const QString& what) { repairs_.push_back(what); }
  bool objectsRead_ = false;  // the objects section was read

  // Where a section starts in the file: its "0 SECTION" group, and its place in reading.
  struct SectionSpan {
    qsizetype start;
    int line;
    int rank;
  };
  // The sections of a file that does not have them in the usual order; empty for the rest.
  std::vector<SectionSpan> sectionsOutOfOrder() const;
  void sectionsInOrder(std::vector<SectionSpan> spans);
  // Cursor on "0 SECTION", left on its ENDSEC; answers the section's name.
  std::string section();
  // Cursor on the group after a section's ENDSEC, left on the next "0 SECTION" or "0 EOF"
  // (false at the file's end). Header variables written after the header's ENDSEC (as
  // dxflib writes them) join the header; any other stray group is skipped and said.
  bool betweenSections(bool afterHeader);
  void header();
  void headerVariable();  // cursor on its 9 group, left on the next 9 or 0 group
  void classes();
  void tables();
  void blocks();
  void entitySection(DkHandle defaultSpace);
  void ensureSpaces();
  void objectsSection();
  void skipSection();
  // Reads the groups of one object (cursor on its 0 group) and adds it to the database.
  DkObject* readObject(std::unique_ptr<DkObject> o, DkHandle defaultOwner);
  std::unique_ptr<DkObject> makeEntity(const QString& type);
  std::unique_ptr<DkObject> makeObject(const QString& type);
  std::unique_ptr<DkSymbolTableRecord> makeRecord(const QString& table);
  // Reads entities until ENDBLK/ENDSEC into `block` (a block table record).
  void readEntities(DkBlockTableRecord* block, bool stopAtEndblk);
  // The group 70 of the object at the cursor (0 when it has none); the cursor stays.
  int peekFlags();
  void finish();
  void layoutsForSpaces();
  // The host's meter follows the bytes read: one step per hundredth of the file.
  void reportProgress(qsizetype read);

  static constexpr int kProgressSteps = 100;
  const QByteArray& data_;
  DkProgressMeter* meter_ = hostServices().newProgressMeter();
  int stepsReported_ = 0;  // hundredths of the file reported to the meter
  DkDxfReadReport* report_;
  qsizetype pos_ = 0;      // next unread byte
  int line_ = 0;           // lines read so far
  DkDxfGroup g_;           // the group at the cursor
  DkDxfUnreadHandles unreadHandles_;
  std::unique_ptr<DkDatabase> db_;
  QStringList repairs_;
  bool sawBlockRecords_ = false;
  QString acadVer_, codePageName_;  // the header's $ACADVER and $DWGCODEPAGE, as far as read
  std::unordered_map<QString, size_t> headerSeen_;  // header variable -> its place in the header
  std::unordered_set<DkHandle> blockHandles_;  // handles of BLOCK and ENDBLK records
  bool taken(DkHandle h) const { return db_->objects_.count(h) || blockHandles_.count(h); }
  DkHandle blockHandle(DkHandle read);  // the handle read, or a new one when taken
};

DkHandle DkDxfReader::blockHandle(DkHandle read) {
  const DkHandle h = read && !taken(read) ? read : db_->nextHandle_;
  db_->nextHandle_ = std::max(db_->nextHandle_, h + 1);
  blockHandles_.insert(h);
  return h;
}

void DkDxfReader::fail(const QString& what) const {
  throw DkError(DkStatus::kDxfError, QStringLiteral("%1 alla riga %2 (codice di gruppo %3)").arg(what).arg(g_.line).arg(g_.code));
}

namespace {

// Blanks and control characters around a value.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && uchar(s.back()) <= ' ') s.remove_suffix(1);
  while (!s.empty() && uchar(s.front()) <= ' ') s.remove_prefix(1);
  return s;
}

}  // namespace

bool DkDxfReader::readLine(std::string_view& out) {
  if (pos_ >= data_.size()) return false;
  const char* b = data_.constData() + pos_;
  const char* nl = static_cast<const char*>(memchr(b, '\n', size_t(data_.size() - pos_)));
  const qsizetype len = nl ? nl - b : data_.size() - pos_;
  out = std::string_view(b, size_t(len));
  pos_ += len + (nl ? 1 : 0);
  ++line_;
  return true;
}

void DkDxfReader::next() {
  std::string_view codeText, value;
  do {
    if (!readLine(codeText)) {
      g_.line = line_ + 1;
      fail(QStringLiteral("File DXF troncato"));
    }
    const int codeLine = line_;
    codeText = trimmed(codeText);
    int code = 0;
    auto [p, ec] = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
    g_.line = codeLine;
    if (ec != std::errc() || p != codeText.data() + codeText.size() || codeText.empty()) {
      g_.code = -9999;
      throw DkError(DkStatus::kDxfError, QStringLiteral("Codice di gruppo non valido alla riga %1").arg(codeLine));
    }
    g_.code = code;
    if (dxfValueType(code) == DkValueType::kInvalid) fail(QStringLiteral("Codice di gruppo sconosciuto"));
    if (!readLine(value)) fail(QStringLiteral("File DXF troncato"));
  } while (g_.code == 999);  // a comment, which may stand anywhere
  // Texts keep their inner and trailing blanks; only the line end goes.
  if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
  if (dxfValueType(g_.code) != DkValueType::kString) value = trimmed(value);
  g_.value = value;
  reportProgress(pos_);
}

void DkDxfReader::reportProgress(qsizetype read) {
  if (data_.isEmpty()) return;
  const int due = int(std::min<qint64>(qint64(read) * kProgressSteps / data_.size(), kProgressSteps));
  for (; stepsReported_ < due; ++stepsReported_) meter_->meterProgress();
}

namespace {

// The order sections are read in, whatever order the file has them in: the header's code
// page before any text, the block records before the blocks.
int sectionRank(std::string_view name) {
  static const std::string_view order[] = {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"};
  for (int i = 0; i < 6; ++i)
    if (name == order[i]) return i;
  return -1;
}

}  // namespace

std::vector<DkDxfReader::SectionSpan> DkDxfReader::sectionsOutOfOrder() const {
  // A "0" line followed by a "SECTION" line is always the group that opens a section: a
  // value line is followed by a code line, which is a number.
  std::vector<SectionSpan> spans;
  const std::string_view all(data_.constData(), size_t(data_.size()));
  auto lineAt = [&](size_t start) {
    const size_t nl = all.find('\n', start);
    return trimmed(all.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
  };
  bool inOrder = true;
  int lastRank = 0;
  for (size_t at = all.find("SECTION", size_t(pos_)); at != std::string_view::npos; at = all.find("SECTION", at + 7)) {
    if (at < 2 || all[at - 1] != '\n' || lineAt(at) != "SECTION") continue;
    const size_t codeStart = all.rfind('\n', at - 2);
    const size_t start = codeStart == std::string_view::npos ? size_t(pos_) : codeStart + 1;
    if (start < size_t(pos_) || lineAt(start) != "0") continue;
    const size_t nameCode = all.find('\n', at);
    const size_t name = nameCode == std::string_view::npos ? nameCode : all.find('\n', nameCode + 1);
    int rank = name == std::string_view::npos || lineAt(nameCode + 1) != "2" ? -1 : sectionRank(lineAt(name + 1));
    if (rank < 0) rank = lastRank;  // sections we skip never call for reordering
    inOrder = inOrder && rank >= lastRank;
    lastRank = rank;
    spans.push_back({qsizetype(start), 0, rank});
  }
  if (inOrder) return {};
  int line = 1;
  qsizetype counted = 0;
  for (SectionSpan& s : spans) {
    line += int(std::count(data_.constData() + counted, data_.constData() + s.start, '\n'));
    counted = s.start;
    s.line = line;
  }
  return spans;
}

std::string DkDxfReader::section() {
  if (!at(0, "SECTION")) fail(QStringLiteral("Sezione attesa"));
  next();
  if (g_.code != 2) fail(QStringLiteral("Nome di sezione atteso"));
  const std::string name(g_.value);
  next();
  if (name == "HEADER") header();
  else if (name == "CLASSES") classes();
  else if (name == "TABLES") tables();
  else if (name == "BLOCKS") blocks();
  else if (name == "ENTITIES") entitySection(0);
  else if (name == "OBJECTS") objectsSection();
  else skipSection();
  if (!at(0, "ENDSEC")) fail(QStringLiteral("Fine sezione attesa"));
  return name;
}

bool DkDxfReader::betweenSections(bool afterHeader) {
  bool lateVariables = false;
  int strayFrom = 0, strayTo = 0;  // lines of the stray groups not yet said
  auto sayStray = [&] {
    if (strayFrom) repair(QStringLiteral("Gruppi fuori sezione dalla riga %1 alla riga %2: tralasciati").arg(strayFrom).arg(strayTo));
    strayFrom = 0;
  };
  while (pos_ < data_.size()) {
    next();
    while (!at(0, "SECTION") && !at(0, "EOF")) {
      if (afterHeader && g_.code == 9) {
        sayStray();
        if (!lateVariables) repair(QStringLiteral("Variabili di intestazione dopo la fine dell'intestazione alla riga %1: unite all'intestazione").arg(g_.line));
        lateVariables = true;
        headerVariable();
        continue;
      }
      if (!strayFrom) strayFrom = g_.line;
      strayTo = g_.line + 1;
      if (pos_ >= data_.size()) break;
      next();
    }
    sayStray();
    if (at(0, "SECTION") || at(0, "EOF")) return true;
  }
  return false;
}

void DkDxfReader::sectionsInOrder(std::vector<SectionSpan> spans) {
  std::vector<size_t> order(spans.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return spans[a].rank < spans[b].rank; });
  // Each section read in its rank, the groups after it up to the next one with it (late
  // header variables then join the header before any text is read).
  for (size_t i : order) {
    pos_ = spans[i].start;
    line_ = spans[i].line - 1;
    next();
    const bool header = section() == "HEADER";
    const bool more = betweenSections(header);
    if (i + 1 == spans.size()) {
      if (!more) repair(QStringLiteral("Fine del file (EOF) mancante"));
      else if (!at(0, "EOF")) fail(QStringLiteral("Fine del file attesa"));
    } else if (!more || g_.line != spans[i + 1].line) {
      fail(QStringLiteral("Sezione attesa"));
    }
  }
}

std::unique_ptr<DkDatabase> DkDxfReader::run() {
  db_ = std::make_unique<DkDatabase>();
  db_->undoOff_ = true;
  // A UTF-8 byte-order mark some writers put first.
  if (data_.startsWith("\xEF\xBB\xBF")) pos_ = 3;
  meter_->setLimit(kProgressSteps);
  if (std::vector<SectionSpan> spans = sectionsOutOfOrder(); !spans.empty()) {
    sectionsInOrder(std::move(spans));
  } else {
    next();
    while (!at(0, "EOF")) {
      if (!betweenSections(section() == "HEADER")) {
        repair(QStringLiteral("Fine del file (EOF) mancante"));
        break;
      }
    }
  }
  reportProgress(data_.size());
  finish();
  if (unreadHandles_.count)
    repair(QStringLiteral("Riferimenti non esadecimali letti come nessun riferimento: %1 (il primo alla riga %2, codice di gruppo %3)")
               .arg(unreadHandles_.count)
               .arg(unreadHandles_.firstLine)
               .arg(unreadHandles_.firstCode));
  if (report_) report_->repairs = repairs_;
  db_->undoOff_ = false;
  return std::move(db_);
}

void DkDxfReader::skipSection() {
  while (!at(0, "ENDSEC")) next();
}

void DkDxfReader::header() {
  while (!at(0, "ENDSEC")) {
    if (g_.code != 9) fail(QStringLiteral("Variabile di intestazione attesa"));
    headerVariable();
  }
}

void DkDxfReader::headerVariable() {
  const QString name = g_.text();
  next();
  DkResBufChain value;
  while (g_.code != 9 && g_.code != 0) {
    appendGroup(value, g_);
    next();
  }
  if ((name == QLatin1String("$ACADVER") || name == QLatin1String("$DWGCODEPAGE")) && !value.empty()) {
    (name == QLatin1String("$ACADVER") ? acadVer_ : codePageName_) = value.front().text;
    g_.codePage = DkTextCodePage::forDxf(acadVer_, codePageName_);
  }
  if (name == QLatin1String("$HANDSEED") && !value.empty()) {
    db_->nextHandle_ = std::max<DkHandle>(db_->nextHandle_, value.front().text.toULongLong(nullptr, 16));
    return;
  }
  if (value.empty()) {
    repair(QStringLiteral("Variabile di intestazione %1 senza valore: tralasciata").arg(name));
    return;
  }
  // A variable given twice counts with its last value, as other readers take it; the
  // custom properties are a list of tag and value pairs.
  if (name != QLatin1String("$CUSTOMPROPERTYTAG") && name != QLatin1String("$CUSTOMPROPERTY")) {
    auto [it, fresh] = headerSeen_.emplace(name, db_->header_.size());
    if (!fresh) {
      repair(QStringLiteral("Variabile di intestazione %1 ripetuta: vale l'ultima").arg(name));
      db_->header_[it->second].second = std::move(value);
      return;
    }
  }
  db_->header_.push_back({name, std::move(value)});
}

void DkDxfReader::classes() {
  while (!at(0, "ENDSEC")) {
    refuseSectionStart();
    db_->classes.append({g_.code, g_.text()});
    next();
  }
}

std::unique_ptr<DkSymbolTableRecord> DkDxfReader::makeRecord(const QString& table) {
  if (table == QLatin1String("LAYER")) return std::make_unique<DkLayerTableRecord>();
  if (table == QLatin1String("LTYPE")) return std::make_unique<DkLinetypeTableRecord>();
  if (table == QLatin1String("STYLE")) return std::make_unique<DkTextStyleTableRecord>();
  if (table == QLatin1String("APPID")) return std::make_unique<DkRegAppTableRecord>();
  if (table == QLatin1String("BLOCK_RECORD")) return std::make_unique<DkBlockTableRecord>();
  return std::make_unique<DkRawTableRecord>(table);
}

DkObject* DkDxfReader::readObject(std::unique_ptr<DkObject> o, DkHandle defaultOwner) {
  const int startLine = g_.line;
  next();
  DkHandle handle = 0, owner = 0;
  bool sawMarker = false;
  const bool raw = !o->writesCommonGroups();
  bool rawInBraces = false;  // within a 102 group of an object kept as it came
  // An R12 dimension style's group 5 is its arrow block's name (later files give the
  // handle as 105).
  const bool r12DimStyle = o->dxfName() == QLatin1String("DIMSTYLE") && acadVer_ < QLatin1String("AC1012");
  DkResBufChain xdata;
  while (g_.code != 0) {
    if ((g_.code == 105 || (g_.code == 5 && !r12DimStyle)) && handle == 0) {
      handle = g_.handle();
    } else if (raw) {
      o->dxfInField(g_);
      if (g_.code == 102) rawInBraces = g_.value.size() > 1 && g_.value.front() == '{';
      else if (g_.code == 330 && !owner && !rawInBraces) owner = g_.handle();
    } else if (g_.code == 1001 || !xdata.empty()) {
      if (xdata.empty() && g_.code != 1001) fail(QStringLiteral("Dati estesi senza applicazione"));
      if (g_.code < 1000) fail(QStringLiteral("Codice di gruppo non valido nei dati estesi"));
      appendGroup(xdata, g_);
    } else if (g_.code == 102 && !sawMarker && g_.value.size() > 1 && g_.value.front() == '{') {
      const std::string_view tag = g_.value;
      next();
      while (!(g_.code == 102 && g_.value == "}")) {
        if (g_.code == 0) fail(QStringLiteral("Gruppo 102 non chiuso"));
        if (tag == "{ACAD_REACTORS" && g_.code == 330) {
          if (const DkHandle reactor = g_.handle()) o->reactors_.push_back(reactor);
        }
        else if (tag == "{ACAD_XDICTIONARY" && g_.code == 360) o->xdict_ = g_.handle();
        next();
      }
    } else if (g_.code == 330 && !sawMarker && !owner) {
      owner = g_.handle();
    } else {
      if (g_.code == 100) sawMarker = true;
      o->dxfInField(g_);
    }
    next();
  }
  o->xdata_ = std::move(xdata);
  o->dxfInEnd();
  if (handle == 0 || taken(handle)) {
    const DkHandle fresh = db_->nextHandle_;
    if (handle != 0)
      repair(QStringLiteral("Maniglia %1 duplicata alla riga %2: assegnata %3").arg(QString::number(handle, 16).toUpper()).arg(startLine).arg(QString::number(fresh, 16).toUpper()));
    handle = fresh;
  }
  DkObject* p = o.get();
  db_->adopt(std::move(o), handle, owner ? owner : defaultOwner);
  return p;
}

void DkDxfReader::tables() {
  while (!at(0, "ENDSEC")) {
    if (!at(0, "TABLE")) fail(QStringLiteral("Tabella attesa"));
    next();
    QString name;
    DkHandle th = 0;
    while (g_.code != 0) {
      if (g_.code == 5 && !th) th = g_.handle();
      if (g_.code == 2 && name.isEmpty()) name = g_.text();
      next();
    }
    if (name.isEmpty()) fail(QStringLiteral("Nome di tabella atteso"));
    auto table = std::make_unique<DkSymbolTable>(name);
    if (!th || taken(th)) th = db_->nextHandle_;
    DkSymbolTable* t = table.get();
    db_->adopt(std::move(table), th, 0);
    db_->tables_.push_back(th);
    if (name == QLatin1String("LAYER")) db_->layers_ = th;
    else if (name == QLatin1String("LTYPE")) db_->linetypes_ = th;
    else if (name == QLatin1String("STYLE")) db_->styles_ = th;
    else if (name == QLatin1String("APPID")) db_->appids_ = th;
    else if (name == QLatin1String("BLOCK_RECORD")) db_->blocks_ = th, sawBlockRecords_ = true;
    while (!at(0, "ENDTAB")) {
      if (g_.code != 0 || at(0, "ENDSEC")) fail(QStringLiteral("Fine tabella attesa"));
      if (g_.text() != name) fail(QStringLiteral("Voce di tabella errata"));
      DkObject* r = readObject(makeRecord(name), th);
      auto* rec = static_cast<DkSymbolTableRecord*>(r);
      if (rec->name().isEmpty() || t->has(rec->name())) {
        repair(QStringLiteral("Voce %1 senza nome o ripetuta nella tabella %2: tralasciata").arg(rec->name(), name));
        rec->erased_ = true;
      }
      r->owner_ = th;
      t->records_.push_back(r->handle());
    }
    next();
  }
}

void DkDxfReader::blocks() {
  while (!at(0, "ENDSEC")) {
    if (!at(0, "BLOCK")) fail(QStringLiteral("Blocco atteso"));
    next();
    DkHandle beginHandle = 0;
    QString name;
    int flags = 0;
    DkPoint3 origin;
    DkRawGroups extra;
    QString description;
    DkResBufChain xdata;
    while (g_.code != 0) {
      switch (g_.code) {
        case 5: beginHandle = g_.handle(); break;
        case 2: name = g_.text(); break;
        case 70: flags = int(g_.integer()); break;
        case 10: origin.x = g_.real(); break;
        case 20: origin.y = g_.real(); break;
        case 30: origin.z = g_.real(); break;
        case 4: description = g_.text(); break;
        case 3: case 1: case 8: case 100: case 67: case 102: case 330: break;
        default:
          if (g_.code >= 1000) appendGroup(xdata, g_);
          break;
      }
      next();
    }
    if (name.isEmpty()) fail(QStringLiteral("Blocco senza nome"));
    // The block's record: from the BLOCK_RECORD table, or made here for R12 files.
    DkBlockTableRecord* btr = nullptr;
    if (db_->blocks_) btr = dynamic_cast<DkBlockTableRecord*>(db_->recordNamed(db_->blocks_, name));
    if (!btr) {
      if (!db_->blocks_) {
        db_->blocks_ = db_->adopt(std::make_unique<DkSymbolTable>(QStringLiteral("BLOCK_RECORD")), 0, 0);
        db_->tables_.push_back(db_->blocks_);
      }
      auto rec = std::make_unique<DkBlockTableRecord>();
      rec->name_ = name;
      btr = rec.get();
      db_->adopt(std::move(rec), 0, db_->blocks_);
      static_cast<DkSymbolTable*>(db_->peekMutable(db_->blocks_))->records_.push_back(btr->handle());
      if (sawBlockRecords_) repair(QStringLiteral("Blocco %1 senza voce nella tabella dei blocchi: aggiunta").arg(name));
    }
    btr->flags_ = flags & ~2;
    btr->origin = origin;
    btr->description = description;
    btr->blockEntity = blockHandle(beginHandle);
    readEntities(btr, true);
    // cursor on ENDBLK
    next();
    DkHandle endHandle = 0;
    while (g_.code != 0) {
      if (g_.code == 5) endHandle = g_.handle();
      next();
    }
    btr->endBlockEntity = blockHandle(endHandle);
  }
}

std::unique_ptr<DkObject> DkDxfReader::makeEntity(const QString& type) {
  if (type == QLatin1String("LINE")) return std::make_unique<DkLine>();
  if (type == QLatin1String("CIRCLE")) return std::make_unique<DkCircle>();
  if (type == QLatin1String("ARC")) return std::make_unique<DkArc>();
  if (type == QLatin1String("ELLIPSE")) return std::make_unique<DkEllipse>();
  if (type == QLatin1String("LWPOLYLINE")) return std::make_unique<DkPolyline>();
  if (type == QLatin1String("SPLINE")) return std::make_unique<DkSpline>();
  if (type == QLatin1String("TEXT")) return std::make_unique<DkText>();
  if (type == QLatin1String("MTEXT")) return std::make_unique<DkMText>();
  if (type == QLatin1String("ATTDEF")) return std::make_unique<DkAttributeDefinition>();
  if (type == QLatin1String("ATTRIB")) return std::make_unique<DkAttribute>();
  if (type == QLatin1String("INSERT")) return std::make_unique<DkBlockReference>();
  if (type == QLatin1String("HATCH")) return std::make_unique<DkHatch>();
  if (type == QLatin1String("IMAGE")) return std::make_unique<DkRasterImage>();
  if (type == QLatin1String("VIEWPORT")) return std::make_unique<DkViewport>();
  if (type == QLatin1String("SEQEND")) return std::make_unique<DkSequenceEnd>();
  return std::make_unique<DkRawEntity>(type);
}

int DkDxfReader::peekFlags() {
  const qsizetype pos = pos_;
  const int line = line_;
  const DkDxfGroup g = g_;
  int flags = 0;
  next();
  while (g_.code != 0) {
    if (g_.code == 70) flags = int(g_.integer());
    next();
  }
  pos_ = pos;
  line_ = line;
  g_ = g;
  return flags;
}

void DkDxfReader::readEntities(DkBlockTableRecord* block, bool stopAtEndblk) {
  DkBlockReference* lastRef = nullptr;  // a reference whose attributes may follow
  DkPolyline* oldPoly = nullptr;         // an old-style polyline whose vertices follow
  bool rawSequence = false;              // vertices of a polyline kept as it came follow
  while (true) {
    if (g_.code != 0) fail(QStringLiteral("Entità attesa"));
    if (at(0, "ENDSEC") || at(0, "ENDBLK") || at(0, "EOF")) {
      if (stopAtEndblk != at(0, "ENDBLK")) fail(QStringLiteral("Fine blocco o sezione inattesa"));
      return;
    }
    refuseSectionStart();
    const QString type = g_.text();
    // Where an entity of the model-space stream goes: paper space when it says so.
    auto targetOf = [&](DkObject* o) {
      if (!stopAtEndblk && static_cast<DkEntity*>(o)->paperSpace_)
        if (auto* ps = dynamic_cast<DkBlockTableRecord*>(db_->peekMutable(db_->paperSpaceId().handle))) return ps;
      return block;
    };
    if (rawSequence && (type == QLatin1String("VERTEX") || type == QLatin1String("SEQEND"))) {
      // The vertices of a 3D polyline or mesh, kept as they came with their owner.
      rawSequence = type != QLatin1String("SEQEND");
      DkObject* o = readObject(std::make_unique<DkRawEntity>(type), block->handle());
      targetOf(o)->entities_.push_back(o->handle());
      continue;
    }
    if (type == QLatin1String("POLYLINE")) {
      lastRef = nullptr;
      if (peekFlags() & (8 | 16 | 64)) {
        // 3D polylines and meshes are kept as they came, their vertices after them.
        DkObject* o = readObject(std::make_unique<DkRawEntity>(type), block->handle());
        DkBlockTableRecord* target = targetOf(o);
        o->owner_ = target->handle();
        target->entities_.push_back(o->handle());
        rawSequence = true;
        continue;
      }
      // A 2D polyline becomes a lightweight one: the common groups and the closed flag here,
      // the vertices from the VERTEX records that follow.
      DkObject* o = readObject(std::make_unique<DkPolyline>(), block->handle());
      oldPoly = static_cast<DkPolyline*>(o);
      oldPoly->vertices.clear();
      DkBlockTableRecord* target = targetOf(o);
      o->owner_ = target->handle();
      target->entities_.push_back(o->handle());
      continue;
    }
    if (type == QLatin1String("VERTEX")) {
      if (!oldPoly) fail(QStringLiteral("Vertice fuori da una polilinea"));
      next();
      DkPolyVertex v;
      int flags = 0;
      while (g_.code != 0) {
        switch (g_.code) {
          case 10: v.point.x = g_.real(); break;
          case 20: v.point.y = g_.real(); break;
          case 40: v.startWidth = g_.real(); break;
          case 41: v.endWidth = g_.real(); break;
          case 42: v.bulge = g_.real(); break;
          case 70: flags = int(g_.integer()); break;
          default: break;
        }
        next();
      }
      if (!(flags & 16)) oldPoly->vertices.push_back(v);  // spline frame points are not the curve
      continue;
    }
    std::unique_ptr<DkObject> e = makeEntity(type);
    const bool isAttrib = type == QLatin1String("ATTRIB");
    const bool isSeqEnd = type == QLatin1String("SEQEND");
    DkObject* o = readObject(std::move(e), block->handle());
    if (isAttrib) {
      if (!lastRef) fail(QStringLiteral("Attributo fuori da un riferimento di blocco"));
      o->owner_ = lastRef->handle();
      lastRef->attributes_.push_back(o->handle());
      continue;
    }
    if (isSeqEnd) {
      if (lastRef) {
        o->owner_ = lastRef->handle();
        lastRef->seqEnd_ = o->handle();
      } else if (oldPoly) {
        db_->objects_.erase(o->handle());  // old polylines are kept as lightweight ones
      } else {
        repair(QStringLiteral("Fine sequenza isolata: tralasciata"));
        db_->objects_.erase(o->handle());
      }
      lastRef = nullptr;
      oldPoly = nullptr;
      continue;
    }
    lastRef = dynamic_cast<DkBlockReference*>(o);
    oldPoly = nullptr;
    rawSequence = false;
    DkBlockTableRecord* target = targetOf(o);
    o->owner_ = target->handle();
    target->entities_.push_back(o->handle());
  }
}

void DkDxfReader::ensureSpaces() {
  // R12 files have no model-space or paper-space record.
  if (!db_->blocks_) {
    db_->blocks_ = db_->adopt(std::make_unique<DkSymbolTable>(QStringLiteral("BLOCK_RECORD")), 0, 0);
    db_->tables_.push_back(db_->blocks_);
  }
  for (const char* n : {"*Model_Space", "*Paper_Space"}) {
    if (db_->recordNamed(db_->blocks_, QString::fromLatin1(n))) continue;
    auto rec = std::make_unique<DkBlockTableRecord>();
    rec->name_ = QString::fromLatin1(n);
    const DkHandle h = db_->adopt(std::move(rec), 0, db_->blocks_);
    static_cast<DkSymbolTable*>(db_->peekMutable(db_->blocks_))->records_.push_back(h);
  }
}

void DkDxfReader::entitySection(DkHandle) {
  ensureSpaces();
  readEntities(static_cast<DkBlockTableRecord*>(db_->peekMutable(db_->modelSpaceId().handle)), false);
}

std::unique_ptr<DkObject> DkDxfReader::makeObject(const QString& type) {
  if (type == QLatin1String("DICTIONARY")) return std::make_unique<DkDictionary>();
  if (type == QLatin1String("XRECORD")) return std::make_unique<DkXrecord>();
  if (type == QLatin1String("GROUP")) return std::make_unique<DkGroup>();
  if (type == QLatin1String("LAYOUT")) return std::make_unique<DkLayout>();
  return std::make_unique<DkRawObject>(type);
}

void DkDxfReader::objectsSection() {
  // One objects section, opened by the root dictionary: a second one would bring a second
  // root, and the file is damaged.
  if (objectsRead_) fail(QStringLiteral("Sezione degli oggetti ripetuta"));
  objectsRead_ = true;
  bool first = true;
  while (!at(0, "ENDSEC")) {
    if (g_.code != 0) fail(QStringLiteral("Oggetto atteso"));
    refuseSectionStart();
    DkObject* o = readObject(makeObject(g_.text()), 0);
    if (first && dynamic_cast<DkDictionary*>(o)) db_->namedObjects_ = o->handle();
    first = false;
  }
}

void DkDxfReader::finish() {
  DkDatabase& d = *db_;
  // What a drawing cannot do without.
  auto needTable = [&](DkHandle& h, const char* name) {
    if (h) return;
    h = d.adopt(std::make_unique<DkSymbolTable>(QString::fromLatin1(name)), 0, 0);
    d.tables_.push_back(h);
  };
  needTable(d.layers_, "LAYER");
  needTable(d.linetypes_, "LTYPE");
  needTable(d.styles_, "STYLE");
  needTable(d.appids_, "APPID");
  needTable(d.blocks_, "BLOCK_RECORD");
  ensureSpaces();
  auto* layers = static_cast<DkSymbolTable*>(d.peekMutable(d.layers_));
  if (!layers->has(QStringLiteral("0"))) {
    auto l = std::make_unique<DkLayerTableRecord>();
    l->name_ = QStringLiteral("0");
    layers->records_.push_back(d.adopt(std::move(l), 0, d.layers_));
  }
  auto* appids = static_cast<DkSymbolTable*>(d.peekMutable(d.appids_));
  if (!appids->has(QStringLiteral("ACAD"))) {
    auto a = std::make_unique<DkRegAppTableRecord>();
    a->name_ = QStringLiteral("ACAD");
    appids->records_.push_back(d.adopt(std::move(a), 0, d.appids_));
  }
  if (!d.namedObjects_) d.namedObjects_ = d.adopt(std::make_unique<DkDictionary>(), 0, 0);
  auto* root = static_cast<DkDictionary*>(d.peekMutable(d.namedObjects_));
  for (const char* n : {"ACAD_GROUP", "ACAD_LAYOUT"})
    if (root->getAt(QString::fromLatin1(n)).isNull()) root->entries_.push_back({QString::fromLatin1(n), d.adopt(std::make_unique<DkDictionary>(), 0, d.namedObjects_)});
  // Tables of R12 files: application ids every file of ours carries.
  for (DkHandle th : d.tables_)
    if (auto* t = dynamic_cast<DkSymbolTable*>(d.peekMutable(th)))
      for (DkHandle h : t->records_)
        if (DkObject* r = d.peekMutable(h)) r->owner_ = th;

  // References: blocks by name, dictionary entries, layouts.
  std::vector<DkHandle> all = d.handles();
  for (DkHandle h : all) {
    DkObject* o = d.peekMutable(h);
    if (auto* ref = dynamic_cast<DkBlockReference*>(o)) {
      auto* btr = dynamic_cast<DkBlockTableRecord*>(d.recordNamed(d.blocks_, ref->blockNameRead));
      if (!btr) {
        repair(QStringLiteral("Riferimento %1 al blocco inesistente %2: tralasciato").arg(QString::number(h, 16).toUpper(), ref->blockNameRead));
        ref->erased_ = true;
      } else {
        ref->block = btr->handle();
      }
    } else if (auto* dict = dynamic_cast<DkDictionary*>(o)) {
      auto& entries = dict->entries_;
      for (auto it = entries.begin(); it != entries.end();) {
        if (!d.peek(it->second)) {
          repair(QStringLiteral("Voce %1 del dizionario %2 senza oggetto: tolta").arg(it->first, QString::number(h, 16).toUpper()));
          it = entries.erase(it);
        } else {
          ++it;
        }
      }
    }
    if (o->xdict_ && !dynamic_cast<DkDictionary*>(d.peekMutable(o->xdict_))) {
      repair(QStringLiteral("Dizionario di estensione di %1 inesistente: tolto").arg(QString::number(h, 16).toUpper()));
      o->xdict_ = 0;
    }
    // Extended data of applications not registered: registered now.
    for (const DkResBuf& r : o->xdata_)
      if (r.code == 1001 && !appids->has(r.text)) {
        auto a = std::make_unique<DkRegAppTableRecord>();
        a->name_ = r.text;
        appids->records_.push_back(d.adopt(std::move(a), 0, d.appids_));
        repair(QStringLiteral("Applicazione %1 non registrata: registrata").arg(r.text));
      }
  }
  for (DkHandle h : all)
    if (auto* btr = dynamic_cast<DkBlockTableRecord*>(d.peekMutable(h)); btr && !btr->blockEntity) {
      btr->blockEntity = blockHandle(0);  // space blocks an R12 file does not have
      btr->endBlockEntity = blockHandle(0);
    }
  for (DkHandle h : all)
    if (auto* btr = dynamic_cast<DkBlockTableRecord*>(d.peekMutable(h)); btr && btr->layout && !d.peek(btr->layout)) {
      repair(QStringLiteral("Layout del blocco %1 inesistente: tolto").arg(btr->name()));
      btr->layout = 0;
    }
  layoutsForSpaces();
  d.settleOwners(repairs_);
}

void DkDxfReader::layoutsForSpaces() {
  // Files before R2000 have no layouts: each space gets the one later files give it.
  DkDatabase& d = *db_;
  auto* layouts = dynamic_cast<DkDictionary*>(d.peekMutable(d.namedObject(QStringLiteral("ACAD_LAYOUT"))));
  if (!layouts) return;
  const bool hadLayouts = !layouts->entries_.empty();
  auto* blocks = static_cast<DkSymbolTable*>(d.peekMutable(d.blocks_));
  for (DkHandle h : blocks->records_) {
    auto* btr = dynamic_cast<DkBlockTableRecord*>(d.peekMutable(h));
    if (!btr || btr->erased_ || btr->layout || !btr->isLayout()) continue;
    const bool model = btr->name_.compare(QLatin1String("*Model_Space"), Qt::CaseInsensitive) == 0;
    QString name = model ? QStringLiteral("Model") : QStringLiteral("Layout1");
    for (int n = 2; !layouts->getAt(name).isNull(); ++n) name = QStringLiteral("Layout%1").arg(n);
    if (hadLayouts) repair(QStringLiteral("Blocco %1 senza layout: aggiunto il layout %2").arg(btr->name_, name));
    auto layout = std::make_unique<DkLayout>();
    layout->name = name;
    layout->tabOrder = model ? 0 : int(layouts->entries_.size());
    layout->blockRecord = h;
    if (model) layout->plotFlags = 1712;  // model space plots its extents
    btr->layout = d.adopt(std::move(layout), 0, layouts->handle());
    layouts->entries_.push_back({name, btr->layout});
  }
}

std::unique_ptr<DkDatabase> readDxf(const QByteArray& bytes, DkDxfReadReport* report) {
  return DkDxfReader(bytes, report).run();
}

std::unique_ptr<DkDatabase> readDxfFile(const QString& path, DkDxfReadReport* report) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw DkError(DkStatus::kFileError, QStringLiteral("Impossibile aprire il file %1: %2").arg(path, f.errorString()));
  const QByteArray bytes = f.readAll();
  auto db = readDxf(bytes, report);
  db->setFileName(path);
  return db;
}

}  // namespace dk
