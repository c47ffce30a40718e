#include "hosts/project_demo/starter_drawing.h"

#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_error.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/drawkit/dk_operations.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/dwg/dk_dwg.h"

#include <QUuid>

#include <algorithm>
#include <map>
#include <memory>

namespace project_demo {

namespace {

using dk::DkPoint3;

// The application of the suite's unique identifiers, which also carries a symbol's links.
constexpr char kUniqueIdApp[] = "NorvaneUniqueId";

// A4 landscape frame, ten columns of 42 (0 to 9) and six rows of 49.5 (A to F) for the cross
// references; the drawing variables XRIF, YRIF, LCOL and LRIGA tell the engine the same grid.
constexpr double kFrameWidth = 420, kFrameHeight = 297, kColumnWidth = 42, kRowHeight = 49.5;
constexpr int kColumns = 10, kRows = 6;

dk::DkBlockTableRecord* OpenBlock(dk::DkDatabase& db, const QString& name) {
  auto* table = db.open<dk::DkSymbolTable>(db.blockTableId(), dk::DkOpenMode::kForWrite);
  auto record = std::make_unique<dk::DkBlockTableRecord>();
  record->setName(name);
  const dk::DkObjectId id = table->add(std::move(record));
  table->close();
  return db.open<dk::DkBlockTableRecord>(id, dk::DkOpenMode::kForWrite);
}

// Drawing helpers into a block being defined.
struct TPen {
  dk::DkBlockTableRecord* Block;
  void Line(double x1, double y1, double x2, double y2) {
    auto line = std::make_unique<dk::DkLine>();
    line->start = {x1, y1, 0}, line->end = {x2, y2, 0};
    line->setLayer(QStringLiteral("0"));
    Block->appendEntity(std::move(line));
  }
  void Circle(double x, double y, double r) {
    auto circle = std::make_unique<dk::DkCircle>();
    circle->center = {x, y, 0}, circle->radius = r;
    circle->setLayer(QStringLiteral("0"));
    Block->appendEntity(std::move(circle));
  }
  void Box(double x1, double y1, double x2, double y2) {
    Line(x1, y1, x2, y1), Line(x2, y1, x2, y2), Line(x2, y2, x1, y2), Line(x1, y2, x1, y1);
  }
  void Text(double x, double y, double height, const QString& text) {
    auto t = std::make_unique<dk::DkText>();
    t->position = {x, y, 0}, t->height = height, t->text = text;
    t->setLayer(QStringLiteral("0"));
    Block->appendEntity(std::move(t));
  }
  void Tag(const QString& tag, double x, double y, double height = 2.5, bool hidden = false, const QString& text = {}) {
    auto definition = std::make_unique<dk::DkAttributeDefinition>();
    definition->tag = tag, definition->prompt = tag, definition->text = text;
    definition->position = {x, y, 0}, definition->height = height;
    definition->flags = hidden ? 1 : 0;
    definition->setLayer(QStringLiteral("0"));
    Block->appendEntity(std::move(definition));
  }
};

// The symbol attributes every device carries, beside its drawing at x = 0.
void DeviceTags(TPen& pen, double right) {
  pen.Tag(QStringLiteral("SIGLA"), right, 2, 3);
  pen.Tag(QStringLiteral("CODICE2"), right, -2, 2, true);
  pen.Tag(QStringLiteral("DESC1"), right, -6, 2);
}

// Pins C1.. at the given points (the wires end there), named as an IEC drawing names them
// (the wire list shows these names); a pin without a name is numbered by the connector.
void Pins(TPen& pen, std::initializer_list<std::pair<double, double>> points, std::initializer_list<const char*> names = {}) {
  int n = 1;
  const char* const* name = names.begin();
  for (auto [x, y] : points) {
    const QString text = name != names.end() ? QString::fromLatin1(*name++) : QString();
    pen.Tag(QStringLiteral("C%1").arg(n++), x, y, 1.5, true, text);
  }
}

// A make contact between (0, 5) and (0, -5) at x.
void MakeContact(TPen& pen, double x) {
  pen.Line(x, 5, x, 3), pen.Line(x, 3, x - 3, -3), pen.Line(x, -3, x, -5);
}

void DefineSymbols(dk::DkDatabase& db) {
  // Three-pole devices: poles at x = -10, 0, 10, ends at y = +-5.
  auto threePole = [&](const char* name, auto&& pole, auto&& extra) {
    TPen pen{OpenBlock(db, QString::fromLatin1(name))};
    for (double x : {-10.0, 0.0, 10.0}) pole(pen, x);
    pen.Line(-12, 0, 12, 0);
    extra(pen);
    Pins(pen, {{-10, 5}, {-10, -5}, {0, 5}, {0, -5}, {10, 5}, {10, -5}}, {"1", "2", "3", "4", "5", "6"});
    DeviceTags(pen, 16);
    pen.Block->close();
  };
  threePole("QN_SEZ3", [](TPen& p, double x) { MakeContact(p, x); }, [](TPen& p) { p.Box(-16, -1, -13, 1); });
  threePole("QN_MTERM3", [](TPen& p, double x) { MakeContact(p, x), p.Line(x - 1, -3, x + 1, -1); },
            [](TPen& p) { p.Box(-18, -2, -13, 2), p.Line(-18, 0, -13, 0); });
  threePole("QN_KM3", [](TPen& p, double x) { MakeContact(p, x), p.Circle(x, 3, 0.8); },
            [](TPen& p) { p.Tag(QStringLiteral("VINCOLO"), 16, -10, 2, true), p.Tag(QStringLiteral("CROSS_REF"), -30, -2, 2); });
  threePole("QN_TERM3", [](TPen& p, double x) { p.Line(x, 5, x, 2), p.Box(x - 1.5, -2, x + 1.5, 2), p.Line(x, -2, x, -5); },
            [](TPen&) {});
  {
    TPen pen{OpenBlock(db, QStringLiteral("QN_MOT3"))};
    pen.Circle(0, -8, 8), pen.Text(-3, -9, 4, QStringLiteral("M")), pen.Text(-2, -13, 2.5, QStringLiteral("3~"));
    for (double x : {-10.0, 0.0, 10.0}) pen.Line(x, 5, x, 0);
    pen.Line(-10, 0, -5, -3), pen.Line(10, 0, 5, -3);
    Pins(pen, {{-10, 5}, {0, 5}, {10, 5}}, {"U1", "V1", "W1"});
    DeviceTags(pen, 12);
    pen.Block->close();
  }
  // Single-pole symbols of the control circuit: ends at y = +-5.
  auto onePole = [&](const char* name, std::pair<const char*, const char*> pins, auto&& draw, bool coil) {
    TPen pen{OpenBlock(db, QString::fromLatin1(name))};
    draw(pen);
    Pins(pen, {{0, 5}, {0, -5}}, {pins.first, pins.second});
    DeviceTags(pen, 8);
    if (coil) pen.Tag(QStringLiteral("NMAXC"), -8, -10, 2, true);
    if (QByteArray(name).startsWith("QN_CONT")) pen.Tag(QStringLiteral("VINCOLO"), 8, -10, 2, true);
    pen.Tag(QStringLiteral("CROSS_REF"), coil ? 8 : -14, coil ? -10 : -2, 2);
    pen.Block->close();
  };
  onePole("QN_PULS_NC", {"11", "12"}, [](TPen& p) { p.Line(0, 5, 0, 3), p.Line(-3, 3, 0, -3), p.Line(0, -3, 0, -5), p.Line(-3, 3, 1, 3), p.Line(-4, 0, -2, 0); }, false);
  onePole("QN_PULS_NO", {"13", "14"}, [](TPen& p) { MakeContact(p, 0), p.Line(-4, 0, -2, 0); }, false);
  onePole("QN_BOB", {"A1", "A2"}, [](TPen& p) { p.Line(0, 5, 0, 3), p.Box(-4, -3, 4, 3), p.Line(0, -3, 0, -5); }, true);
  onePole("QN_CONT_NO", {"13", "14"}, [](TPen& p) { MakeContact(p, 0); }, false);
  onePole("QN_CONT_NC", {"21", "22"}, [](TPen& p) { p.Line(0, 5, 0, 3), p.Line(-3, 3, 0, -3), p.Line(0, -3, 0, -5), p.Line(-3, 3, 1, 3); }, false);
  onePole("QN_LAMP", {"X1", "X2"}, [](TPen& p) { p.Line(0, 5, 0, 3), p.Circle(0, 0, 3), p.Line(-2, -2, 2, 2), p.Line(-2, 2, 2, -2), p.Line(0, -3, 0, -5); }, false);
  {
    // The terminal strip's terminal, one per wire; the terminal number is its pin value.
    TPen pen{OpenBlock(db, QStringLiteral("QN_MORS"))};
    pen.Circle(0, 0, 1.5);
    Pins(pen, {{0, 1.5}, {0, -1.5}});
    pen.Tag(QStringLiteral("SIGLA"), 3, 1, 2.5);
    pen.Tag(QStringLiteral("COD_MOR"), 3, -3, 2);
    pen.Tag(QStringLiteral("CODICE2"), 3, -6, 2, true);
    pen.Block->close();
  }
  {
    // The cable mark across the wires between the strip and the motor. It is numbered as a
    // component (letter W): the connector numbers no block of the cable-mark kind.
    TPen pen{OpenBlock(db, QStringLiteral("QN_CAVO"))};
    pen.Line(-14, 0, 14, 0), pen.Circle(-14, 0, 1), pen.Circle(14, 0, 1);
    pen.Tag(QStringLiteral("SIGLA"), 16, 1, 3);
    pen.Tag(QStringLiteral("CODICE2"), 16, -3, 2);
    pen.Block->close();
  }
  // Potential references: the departure on one sheet, the arrival on another.
  for (const char* name : {"NPRIF1", "NARIF2"}) {
    TPen pen{OpenBlock(db, QString::fromLatin1(name))};
    pen.Line(0, 0, 6, 0), pen.Line(6, 0, 4, 2), pen.Line(6, 0, 4, -2);
    pen.Tag(QStringLiteral("F1"), 8, 1, 2.5);
    pen.Tag(QStringLiteral("S1"), 8, -3, 2.5);
    pen.Tag(QStringLiteral("R1"), -8, 1, 2.5);
    pen.Block->close();
  }
  {
    // The title block: frame, strip and the tags the engine fills from the job.
    TPen pen{OpenBlock(db, QStringLiteral("QN_CART"))};
    pen.Box(0, 0, kFrameWidth, kFrameHeight);
    pen.Box(10, 10, kFrameWidth - 10, kFrameHeight - 10);
    pen.Line(10, 40, kFrameWidth - 10, 40);
    for (double x : {130.0, 250.0, 330.0}) pen.Line(x, 10, x, 40);
    for (int c = 1; c < kColumns; ++c) pen.Line(c * kColumnWidth, kFrameHeight - 10, c * kColumnWidth, kFrameHeight);
    for (int c = 0; c < kColumns; ++c) pen.Text(c * kColumnWidth + 19, kFrameHeight - 7, 3, QString::number(c));
    for (int r = 1; r < kRows; ++r) pen.Line(0, kFrameHeight - r * kRowHeight, 10, kFrameHeight - r * kRowHeight);
    for (int r = 0; r < kRows; ++r) pen.Text(3, kFrameHeight - r * kRowHeight - kRowHeight / 2, 3, QString(QChar(u'A' + r)));
    const struct {
      const char* Tag;
      double X, Y, H;
    } tags[] = {{"DITTA", 14, 30, 4},   {"IND", 14, 22, 2.5},     {"CLIENTE", 14, 14, 2.5}, {"TITOLO", 134, 28, 4},
                {"IMPIANTO", 134, 16, 2.5}, {"DISEGN", 254, 28, 2.5}, {"DATA", 254, 16, 2.5},  {"FOG", 334, 28, 4},
                {"TOTFOG", 370, 28, 4}, {"N-DIS", 334, 16, 2.5}};
    for (const auto& t : tags) pen.Tag(QString::fromLatin1(t.Tag), t.X, t.Y, t.H);
    pen.Text(360, 28, 4, QStringLiteral("/"));
    pen.Block->close();
  }
}

void SetVariables(dk::DkDatabase& db) {
  auto* root = db.open<dk::DkDictionary>(db.namedObjectsDictionaryId(), dk::DkOpenMode::kForWrite);
  const dk::DkObjectId varsId = root->setAt(QStringLiteral("QNVARS"), std::make_unique<dk::DkDictionary>());
  root->close();
  auto* vars = db.open<dk::DkDictionary>(varsId, dk::DkOpenMode::kForWrite);
  const std::pair<const char*, const char*> values[] = {
      {"DICT_CONFIG", "1"}, {"NCART", "QN_CART"}, {"XCART", "0"},   {"YCART", "0"},      {"XRIF", "0"},
      {"YRIF", "297"},      {"LCOL", "42"},       {"LRIGA", "49.5"}, {"POSCOL", "2"},     {"CEIEN61082", "0"}};
  for (const auto& [key, value] : values) {
    auto record = std::make_unique<dk::DkXrecord>();
    record->setData({dk::DkResBuf::ofText(1, QString::fromLatin1(value))});
    vars->setAt(QString::fromLatin1(key), std::move(record));
  }
  vars->close();
  auto* apps = db.open<dk::DkSymbolTable>(db.regAppTableId(), dk::DkOpenMode::kForWrite);
  auto app = std::make_unique<dk::DkRegAppTableRecord>();
  app->setName(QString::fromLatin1(kUniqueIdApp));
  apps->add(std::move(app));
  apps->close();
}

QString NewId() { return QUuid::createUuid().toString(QUuid::Id128); }

// A pin tag: C1, C2 ...
bool IsPinTag(const QString& tag) {
  bool number = false;
  return tag.size() > 1 && tag[0] == u'C' && (tag.mid(1).toInt(&number), number);
}

// Places the CAD's content of one starter on its three sheets.
class CStarterPlacer {
 public:
  CStarterPlacer(dk::DkDatabase& db, int copy, const TMacroInstance& macros) : db_(db), macros_(macros), first_(copy * 3 + 1) {}

  void Place() {
    // The coil first: its contacts, here and on the power sheet, link to it.
    Control();
    Power();
  }

 private:
  // A potential of this starter: each starter's control supply is its own.
  QString Potential(const char* name) const {
    return first_ == 1 ? QString::fromLatin1(name) : QStringLiteral("%1.%2").arg(QString::fromLatin1(name)).arg((first_ + 2) / 3);
  }
  QString Layer(int sheetOffset, char kind = 'D') const {
    return QStringLiteral("%1_%2").arg(QLatin1Char(kind)).arg(first_ + sheetOffset, 6, 10, QLatin1Char('0'));
  }
  // A layer of the macro's own sheet ("D_...", "F_...", "T_...") becomes the same kind of
  // layer of the sheet the symbol goes on; any other layer stays.
  QString SheetLayer(const QString& layer, int sheet) const {
    return layer.size() > 2 && layer[1] == u'_' ? Layer(sheet, layer[0].toLatin1()) : layer;
  }
  // The CAD brings one instance of the symbol's library macro (evaluated with `texts` by
  // the suite, at the origin) to (x, y) on the sheet: every entity of the instance with its
  // records, its group, the instance's geometry record moved along. The symbol's reference gets the
  // unique id and, with `links`, the parent links; its id is returned.
  // `pins` renames the symbol's pins C1.. in order, as a contact of the same device numbered
  // after another (33/34 after 13/14) is renamed on the sheet.
  QString Insert(const char* name, double x, double y, int sheet, const std::vector<std::pair<QString, QString>>& texts,
                 const QStringList& links = {}, const QStringList& pins = {}) {
    const QString block = QString::fromLatin1(name);
    std::unique_ptr<dk::DkDatabase> instance = macros_(block, texts);
    if (!instance) throw dk::DkError(dk::DkStatus::kInvalidInput, QStringLiteral("no instance of the macro of %1").arg(block));
    dk::DkObjectId symbol;
    const std::vector<dk::DkObjectId> copies = dk::insertModelSpace(db_, *instance, dk::DkMatrix::translation(x, y));
    dk::copyModelSpaceGroups(db_, *instance, copies);
    for (const dk::DkObjectId& id : copies) {
      auto* entity = db_.open<dk::DkEntity>(id, dk::DkOpenMode::kForWrite);
      entity->setLayer(SheetLayer(entity->layer(), sheet));
      if (auto* reference = dynamic_cast<dk::DkBlockReference*>(entity)) {
        const auto* record = dynamic_cast<const dk::DkBlockTableRecord*>(db_.peek(reference->block));
        const bool isSymbol = record && record->name() == block;
        if (isSymbol) symbol = id;
        for (dk::DkHandle h : reference->attributes()) {
          auto* attribute = db_.open<dk::DkAttribute>(db_.idOf(h), dk::DkOpenMode::kForWrite);
          attribute->setLayer(SheetLayer(attribute->layer(), sheet));
          if (const int pin = IsPinTag(attribute->tag) ? attribute->tag.mid(1).toInt() : 0; isSymbol && pin > 0 && pin <= pins.size())
            attribute->text = pins[pin - 1];
          attribute->close();
        }
      }
      const dk::DkObjectId dictionary = entity->extensionDictionary();
      entity->close();
      MoveGeometryRecord(dictionary, x, y);
    }
    if (symbol.isNull()) throw dk::DkError(dk::DkStatus::kInvalidInput, QStringLiteral("the instance of the macro of %1 holds no reference of the symbol").arg(block));
    auto* opened = db_.open<dk::DkBlockReference>(symbol, dk::DkOpenMode::kForWrite);
    const QString uid = NewId();
    dk::DkResBufChain data{dk::DkResBuf::ofText(1001, QString::fromLatin1(kUniqueIdApp)), dk::DkResBuf::ofText(1000, uid)};
    for (const QString& link : links) data.push_back(dk::DkResBuf::ofText(1000, link));
    opened->setXData(data);
    opened->close();
    return uid;
  }
  // The instance's insertion point and extents (the points of its geometry record) follow
  // the instance to where it was brought.
  void MoveGeometryRecord(const dk::DkObjectId& dictionaryId, double dx, double dy) {
    if (dictionaryId.isNull()) return;
    auto* dictionary = db_.open<dk::DkDictionary>(dictionaryId, dk::DkOpenMode::kForRead);
    const dk::DkObjectId recordId = dictionary->getAt(QStringLiteral("MACRO_GEOM"));
    dictionary->close();
    if (recordId.isNull()) return;
    auto* record = db_.open<dk::DkXrecord>(recordId, dk::DkOpenMode::kForWrite);
    dk::DkResBufChain data = record->data();
    for (dk::DkResBuf& item : data)
      if (item.code == 10) item.point.x += dx, item.point.y += dy;
    record->setData(data);
    record->close();
  }
  void Wire(double x1, double y1, double x2, double y2, int sheet) {
    auto line = std::make_unique<dk::DkLine>();
    line->start = {x1, y1, 0}, line->end = {x2, y2, 0};
    line->setLayer(Layer(sheet, 'F'));
    auto* space = db_.open<dk::DkBlockTableRecord>(db_.modelSpaceId(), dk::DkOpenMode::kForWrite);
    space->appendEntity(std::move(line));
    space->close();
  }
  // Wires of the three phases between the bottom pins at `fromY` and the top pins at `toY`.
  void Phases(double x, double fromY, double toY, int sheet) {
    for (double dx : {-10.0, 0.0, 10.0}) Wire(x + dx, fromY, x + dx, toY, sheet);
  }
  std::vector<std::pair<QString, QString>> Device(const char* code, const char* description) {
    return {{QStringLiteral("SIGLA"), QString()}, {QStringLiteral("CODICE2"), QString::fromLatin1(code)},
            {QStringLiteral("DESC1"), QString::fromLatin1(description)}};
  }
  // A contact: it repeats the mark of its coil (the constraint "C").
  std::vector<std::pair<QString, QString>> Contact(const char* description) {
    auto texts = Device("", description);
    texts.push_back({QStringLiteral("VINCOLO"), QStringLiteral("C")});
    return texts;
  }

  // Sheet 1: mains, switch, breaker, the contactor's main contacts, overload relay, the
  // terminals and the cable to the motor; the supply of the control circuit leaves for sheet 2.
  void Power() {
    const double x = 126;
    for (double dx : {-10.0, 0.0, 10.0}) Wire(x + dx, 265, x + dx, 245, 0);
    Insert("QN_SEZ3", x, 240, 0, Device("SEZ-25A", "Sezionatore generale"));
    Phases(x, 235, 215, 0);
    Insert("QN_MTERM3", x, 210, 0, Device("MT-C16", "Interruttore magnetotermico"));
    Phases(x, 205, 185, 0);
    Insert("QN_KM3", x, 180, 0, Contact("Contatti di potenza"), {QStringLiteral("0:") + coil_});
    Phases(x, 175, 155, 0);
    Insert("QN_TERM3", x, 150, 0, Device("RT-9A", "Rele termico"));
    Phases(x, 145, 128.5, 0);
    for (int i = 0; i < 3; ++i)
      Insert("QN_MORS", x - 10 + 10 * i, 127, 0,
             {{QStringLiteral("SIGLA"), QString()}, {QStringLiteral("COD_MOR"), QString()},
              {QStringLiteral("CODICE2"), QStringLiteral("MORS-4")}});
    Phases(x, 125.5, 95, 0);
    Insert("QN_CAVO", x, 110, 0, {{QStringLiteral("SIGLA"), QString()}, {QStringLiteral("CODICE2"), QStringLiteral("FG7-4G2.5")}});
    Insert("QN_MOT3", x, 90, 0, Device("MOT-4KW", "Motore pompa"));
    // The control supply taken after the breaker, to sheet 2.
    Wire(x - 10, 195, 260, 195, 0);
    Wire(x + 10, 190, 260, 190, 0);
    Insert("NPRIF1", 260, 195, 0, {{QStringLiteral("R1"), Potential("L1")}});
    Insert("NPRIF1", 260, 190, 0, {{QStringLiteral("R1"), Potential("N")}});
  }

  // Sheet 2: stop, start with the self-holding contact, the coil, the lamps.
  void Control() {
    Insert("NARIF2", 20, 250, 1, {{QStringLiteral("R1"), Potential("L1")}});
    Insert("NARIF2", 20, 60, 1, {{QStringLiteral("R1"), Potential("N")}});
    // The supply goes on from the arrivals' insertion points, where the wire network joins it
    // to the departures on sheet 1.
    Wire(20, 250, 300, 250, 1);
    Wire(20, 60, 300, 60, 1);
    const double x = 80;
    Wire(x, 250, x, 225, 1);
    Insert("QN_PULS_NC", x, 220, 1, Device("PB-R", "Arresto"));
    Wire(x, 215, x, 195, 1);
    Insert("QN_PULS_NO", x, 190, 1, Device("PB-V", "Marcia"));
    Wire(x, 195, x + 30, 195, 1);
    coil_ = Insert("QN_BOB", x, 140, 1, {{QStringLiteral("SIGLA"), QString()}, {QStringLiteral("CODICE2"), QStringLiteral("KM-9A")},
                                         {QStringLiteral("DESC1"), QStringLiteral("Contattore motore")}, {QStringLiteral("NMAXC"), QStringLiteral("4")}});
    Insert("QN_CONT_NO", x + 30, 190, 1, Contact("Autoritenuta"), {QStringLiteral("0:") + coil_});
    Wire(x + 30, 185, x + 30, 170, 1);
    Wire(x, 185, x, 145, 1);
    Wire(x + 30, 170, x, 170, 1);
    Wire(x, 135, x, 60, 1);
    // The lamps: run through a make contact, stopped through a break contact.
    for (int i = 0; i < 2; ++i) {
      const double lx = 200 + 60 * i;
      Wire(lx, 250, lx, 195, 1);
      // The coil's third auxiliary contact: 33/34 after the self-holding 13/14 and the 21/22.
      Insert(i == 0 ? "QN_CONT_NO" : "QN_CONT_NC", lx, 190, 1, Contact(i == 0 ? "Segnalazione marcia" : "Segnalazione arresto"),
             {QStringLiteral("0:") + coil_}, i == 0 ? QStringList{QStringLiteral("33"), QStringLiteral("34")} : QStringList{});
      Wire(lx, 185, lx, 145, 1);
      Insert("QN_LAMP", lx, 140, 1, Device(i == 0 ? "LED-V" : "LED-R", i == 0 ? "Lampada marcia" : "Lampada arresto"));
      Wire(lx, 135, lx, 60, 1);
    }
  }

  dk::DkDatabase& db_;
  const TMacroInstance& macros_;
  int first_;
  QString coil_;
};

// "sheet/<row><column>" of a reference on a sheet layer in the frame's grid, written as the
// engine writes its cross references.
QString GridPosition(const dk::DkBlockReference& reference) {
  const QString sheet = SheetOfLayer(reference.layer());
  const int column = std::clamp(int(reference.position.x / kColumnWidth), 0, kColumns - 1);
  const int row = std::clamp(int((kFrameHeight - reference.position.y) / kRowHeight), 0, kRows - 1);
  return sheet + QLatin1Char('/') + QChar(u'A' + row) + QString::number(column);
}

}  // namespace

QString AttributeText(dk::DkDatabase& db, const dk::DkBlockReference& reference, const QString& tag) {
  for (dk::DkHandle h : reference.attributes())
    if (const auto* attribute = dynamic_cast<const dk::DkAttribute*>(db.peek(h)); attribute && attribute->tag == tag)
      return attribute->text;
  return QString();
}
void SetAttributeText(dk::DkDatabase& db, const dk::DkBlockReference& reference, const QString& tag, const QString& text) {
  for (dk::DkHandle h : reference.attributes()) {
    const auto* peeked = dynamic_cast<const dk::DkAttribute*>(db.peek(h));
    if (!peeked || peeked->tag != tag) continue;
    auto* attribute = db.open<dk::DkAttribute>(db.idOf(h), dk::DkOpenMode::kForWrite);
    attribute->text = text;
    attribute->close();
  }
}

int FollowCoils(const QString& path, QString& error) {
  try {
    std::unique_ptr<dk::DkDatabase> db = dk::readDrawingFile(path);
    if (!db) {
      error = QStringLiteral("cannot read %1").arg(path);
      return -1;
    }
    struct TPlaced {
      const dk::DkBlockReference* Reference;
      QString Uid, Parent;
    };
    std::vector<TPlaced> placed;
    auto* space = db->open<dk::DkBlockTableRecord>(db->modelSpaceId(), dk::DkOpenMode::kForRead);
    for (dk::DkHandle h : space->entities()) {
      const auto* reference = dynamic_cast<const dk::DkBlockReference*>(db->peek(h));
      if (!reference || reference->isErased()) continue;
      TPlaced p{reference, {}, {}};
      for (const dk::DkResBuf& item : reference->xData(QString::fromLatin1(kUniqueIdApp))) {
        if (item.code != 1000) continue;
        if (item.text.startsWith(QLatin1String("0:"))) p.Parent = item.text.mid(2);
        else if (p.Uid.isEmpty()) p.Uid = item.text;
      }
      placed.push_back(p);
    }
    space->close();
    int updated = 0;
    for (const TPlaced& coil : placed) {
      QStringList contactPositions;
      for (const TPlaced& contact : placed) {
        if (contact.Parent.isEmpty() || contact.Parent != coil.Uid) continue;
        SetAttributeText(*db, *contact.Reference, QStringLiteral("SIGLA"), AttributeText(*db, *coil.Reference, QStringLiteral("SIGLA")));
        SetAttributeText(*db, *contact.Reference, QStringLiteral("CROSS_REF"), GridPosition(*coil.Reference));
        contactPositions << GridPosition(*contact.Reference);
        ++updated;
      }
      if (!contactPositions.isEmpty())
        SetAttributeText(*db, *coil.Reference, QStringLiteral("CROSS_REF"), contactPositions.join(QLatin1Char(' ')));
    }
    dk::writeDwgFile(*db, path);
    return updated;
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
    return -1;
  }
}

bool ReadComponents(const QString& path, std::vector<TComponent>& components, QString& error) {
  try {
    std::unique_ptr<dk::DkDatabase> db = dk::readDrawingFile(path);
    if (!db) {
      error = QStringLiteral("cannot read %1").arg(path);
      return false;
    }
    std::map<QString, TComponent> byMark;
    auto* space = db->open<dk::DkBlockTableRecord>(db->modelSpaceId(), dk::DkOpenMode::kForRead);
    for (dk::DkHandle h : space->entities()) {
      const auto* reference = dynamic_cast<const dk::DkBlockReference*>(db->peek(h));
      if (!reference || reference->isErased()) continue;
      QString mark = AttributeText(*db, *reference, QStringLiteral("SIGLA"));
      if (mark.isEmpty()) mark = AttributeText(*db, *reference, QStringLiteral("SIGLACAVO"));
      if (mark.isEmpty()) continue;
      TComponent& c = byMark[mark];
      c.Mark = mark;
      // The coil's or device's code and description win over those of its contacts.
      const QString code = AttributeText(*db, *reference, QStringLiteral("CODICE2"));
      if (!code.isEmpty() && c.Code.isEmpty()) {
        c.Code = code, c.Description = AttributeText(*db, *reference, QStringLiteral("DESC1"));
        if (const auto* block = dynamic_cast<const dk::DkBlockTableRecord*>(db->peek(reference->block))) c.Block = block->name();
      }
      const QString sheet = SheetOfLayer(reference->layer());
      if (!c.Sheets.contains(sheet)) c.Sheets << sheet;
      if (!code.isEmpty()) ++c.Symbols;  // the pieces bought: a contact is part of its coil's device
    }
    space->close();
    components.clear();
    for (auto& [mark, c] : byMark) components.push_back(c);
    return true;
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
    return false;
  }
}

QString SheetOfLayer(const QString& layer) { return QString::number(layer.mid(2).toInt()); }

QStringList MaterialsRow(const TComponent& c) {
  return {c.Mark, c.Code, c.Description, QString::number(std::max(1, c.Symbols)), c.Sheets.join(QStringLiteral(", "))};
}

bool DrawSheetTables(const QString& path, int copies, const std::vector<TDrawnTable>& tables, QString& error) {
  try {
    std::unique_ptr<dk::DkDatabase> db = dk::readDrawingFile(path);
    if (!db) {
      error = QStringLiteral("cannot read %1").arg(path);
      return false;
    }
    // Rows stop above the title block's strip; what does not fit goes on in a second block of
    // columns to the table's right, when the sheet has room for one.
    constexpr double kBottom = 45, kGap = 10;
    auto* space = db->open<dk::DkBlockTableRecord>(db->modelSpaceId(), dk::DkOpenMode::kForWrite);
    auto text = [&](double x, double y, double height, const QString& value, const QString& layer) {
      auto t = std::make_unique<dk::DkText>();
      t->position = {x, y, 0}, t->height = height, t->text = value;
      t->setLayer(layer);
      space->appendEntity(std::move(t));
    };
    auto line = [&](double x1, double y1, double x2, double y2, const QString& layer) {
      auto l = std::make_unique<dk::DkLine>();
      l->start = {x1, y1, 0}, l->end = {x2, y2, 0};
      l->setLayer(layer);
      space->appendEntity(std::move(l));
    };
    bool fits = true;
    for (int c = 0; c < copies && fits; ++c) {
      const QString layer = QStringLiteral("T_%1").arg(c * 3 + 3, 6, 10, QLatin1Char('0'));
      for (const TDrawnTable& table : tables) {
        double shift = 0;
        const auto heading = [&] {
          for (qsizetype i = 0; i < table.Titles.size() && i < qsizetype(table.Columns.size()); ++i)
            text(table.Columns[size_t(i)] + shift, table.Top, 3.5, table.Titles[i], layer);
          line(table.Columns.front() - 2 + shift, table.Top - 2, table.Right + shift, table.Top - 2, layer);
        };
        heading();
        double y = table.Top;
        for (const QStringList& cells : table.Rows(c)) {
          y -= table.Row;
          if (y < kBottom) {
            shift += table.Right - table.Columns.front() + kGap;
            if (table.Right + shift > kFrameWidth - 10) {
              fits = false;
              break;
            }
            heading();
            y = table.Top - table.Row;
          }
          for (qsizetype i = 0; i < cells.size() && i < qsizetype(table.Columns.size()); ++i)
            text(table.Columns[size_t(i)] + shift, y, 2.5, cells[i], layer);
        }
        if (!fits) {
          error = QStringLiteral("the table of %1 does not fit on sheet %2").arg(table.Titles.join(QStringLiteral(", "))).arg(c * 3 + 3);
          break;
        }
      }
    }
    space->close();
    if (!fits) return false;
    dk::writeDwgFile(*db, path);
    return true;
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
    return false;
  }
}

const std::vector<TSymbolKind>& SymbolKinds() {
  static const std::vector<TSymbolKind> kinds = {
      {"QN_SEZ3", "Q", 0, "", "Sezionatore tripolare"},   {"QN_MTERM3", "F", 0, "", "Interruttore magnetotermico"},
      {"QN_KM3", "K", 2, "C", "Contatti di potenza"},      {"QN_TERM3", "F", 0, "", "Rele termico"},
      {"QN_MOT3", "M", 0, "", "Motore trifase"},          {"QN_PULS_NC", "S", 0, "", "Pulsante NC"},
      {"QN_PULS_NO", "S", 0, "", "Pulsante NA"},          {"QN_BOB", "K", 1, "", "Bobina contattore"},
      {"QN_CONT_NO", "K", 2, "C", "Contatto NA"},          {"QN_CONT_NC", "K", 2, "C", "Contatto NC"},
      {"QN_LAMP", "H", 0, "", "Lampada di segnalazione"}, {"QN_MORS", "X", 0, "M", "Morsetto"},
      {"QN_CAVO", "W", 0, "", "Cavo"}};
  return kinds;
}

std::vector<TSheetSpec> StarterSheets(int copies) {
  std::vector<TSheetSpec> sheets;
  for (int c = 0; c < copies; ++c) {
    const QString suffix = copies > 1 ? QStringLiteral(" %1").arg(c + 1) : QString();
    const char* const titles[] = {"Schema di potenza", "Schema ausiliari", "Distinta materiali"};
    for (int s = 0; s < 3; ++s) {
      const QString number = QString::number(c * 3 + s + 1);
      sheets.push_back({number, QString::fromLatin1(titles[s]) + suffix, QStringLiteral("+QE.") + number});
    }
  }
  return sheets;
}

bool WriteSymbolVariant(const QString& path, const QString& block, QStringList& variables, QString& error) {
  try {
    std::unique_ptr<dk::DkDatabase> db = dk::DkDatabase::create();
    DefineSymbols(*db);
    // The macro's drawing is drawn on a sheet's drawing layer, so that it lands on the
    // drawing layer of whichever sheet it is inserted into.
    const QString layer = QStringLiteral("D_000001");
    auto* layers = db->open<dk::DkSymbolTable>(db->layerTableId(), dk::DkOpenMode::kForWrite);
    auto record = std::make_unique<dk::DkLayerTableRecord>();
    record->setName(layer);
    layers->add(std::move(record));
    layers->close();
    dk::DkObjectId blockId;
    auto* table = db->open<dk::DkSymbolTable>(db->blockTableId(), dk::DkOpenMode::kForRead);
    for (const dk::DkObjectId& id : table->recordIds())
      if (const auto* r = dynamic_cast<const dk::DkBlockTableRecord*>(db->peek(id.handle)); r && r->name() == block) blockId = id;
    table->close();
    if (blockId.isNull()) {
      error = QStringLiteral("no symbol %1").arg(block);
      return false;
    }
    auto reference = std::make_unique<dk::DkBlockReference>();
    reference->block = blockId.handle;
    reference->setLayer(layer);
    auto* space = db->open<dk::DkBlockTableRecord>(db->modelSpaceId(), dk::DkOpenMode::kForWrite);
    const dk::DkObjectId referenceId = space->appendEntity(std::move(reference));
    space->close();
    // Every attribute but the pins shows the macro variable of its tag.
    variables.clear();
    std::vector<std::unique_ptr<dk::DkAttribute>> attributes;
    const auto* definitionBlock = dynamic_cast<const dk::DkBlockTableRecord*>(db->peek(blockId.handle));
    for (dk::DkHandle h : definitionBlock->entities()) {
      const auto* definition = dynamic_cast<const dk::DkAttributeDefinition*>(db->peek(h));
      if (!definition) continue;
      auto attribute = std::make_unique<dk::DkAttribute>();
      attribute->tag = definition->tag;
      attribute->position = definition->position;
      attribute->height = definition->height;
      attribute->flags = definition->flags;
      attribute->setLayer(layer);
      if (!IsPinTag(definition->tag)) {
        attribute->text = QLatin1Char('<') + definition->tag + QLatin1Char('>');
        variables << definition->tag;
      } else {
        attribute->text = definition->text;  // the pin's name
      }
      attributes.push_back(std::move(attribute));
    }
    auto* opened = db->open<dk::DkBlockReference>(referenceId, dk::DkOpenMode::kForWrite);
    for (auto& attribute : attributes) opened->appendAttribute(std::move(attribute));
    opened->close();
    dk::writeDwgFile(*db, path);
    return true;
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
    return false;
  }
}

bool WriteBaseDrawing(const QString& path, QString& error) {
  try {
    std::unique_ptr<dk::DkDatabase> db = dk::DkDatabase::create();
    SetVariables(*db);
    DefineSymbols(*db);
    dk::writeDwgFile(*db, path);
    return true;
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
    return false;
  }
}

bool PlaceStarter(const QString& path, int copies, const TMacroInstance& macros, QString& error) {
  try {
    std::unique_ptr<dk::DkDatabase> db = dk::readDrawingFile(path);
    if (!db) {
      error = QStringLiteral("cannot read %1").arg(path);
      return false;
    }
    for (int c = 0; c < copies; ++c) CStarterPlacer(*db, c, macros).Place();
    dk::writeDwgFile(*db, path);
    return true;
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
    return false;
  }
}

}  // namespace project_demo
