#include "hosts/project_demo/wire_steps.h"

#include "connector/ent_record.h"
#include "hosts/project_demo/starter_drawing.h"
#include "hosts/project_demo/step_support.h"
#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/dwg/dk_dwg.h"

#include "linkbase.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace project_demo {

namespace {

// Operations of the connector's wire iterator.
enum {
  ioBuildAll = 0,
  ioLinkFirst = 3,
  ioLinkNext = 4,
  ioSideA = 6,
  ioSideB = 7,
  ioLinkData = 8,
  ioSaveFirst = 16,
  ioSaveNext = 17,
  ioSaveData = 18,
  ioWriteFirst = 19,
  ioWriteNext = 20,
  ioWriteData = 21,
  ioTerminalFirst = 23,
  ioTerminalNext = 24,
  ioTerminalData = 25,
  ioStartOperations = 32
};
enum { saveLine = 0 };  // the save record's kind of a wire line

// The iterator's data buffers: items of a 24-byte header (type, element size, count, each a
// signed 64-bit number) and their value; a string is its UTF-16 units with a closing zero.
class CWireInput {
 public:
  CWireInput& Text(const QString& text) {
    Header(9, 2, text.size() + 1);
    bytes_.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    bytes_.append(2, '\0');
    return *this;
  }
  const QByteArray& Bytes() const { return bytes_; }

 private:
  void Header(int64_t type, int64_t size, int64_t count) {
    for (int64_t v : {type, size, count}) bytes_.append(reinterpret_cast<const char*>(&v), 8);
  }
  QByteArray bytes_;
};

class CWireOutput {
 public:
  CWireOutput(const void* data, int32_t size) : data_(static_cast<const char*>(data)), size_(data ? size : 0) {}
  int64_t Int() {
    int64_t v = 0;
    if (const char* value = Item(16)) std::memcpy(&v, value, 8);
    return v;
  }
  QString Text() {
    int64_t count = 0;
    const char* value = Item(9, &count);
    if (!value || count < 1) return QString();
    QString text(qsizetype(count - 1), Qt::Uninitialized);
    std::memcpy(text.data(), value, size_t(count - 1) * 2);
    return text;
  }

 private:
  // The value of the next item, nothing past the end; an item of another type or one that
  // does not fit in the buffer fails the step.
  const char* Item(int64_t type, int64_t* countOut = nullptr) {
    if (at_ + 24 > size_) return nullptr;
    int64_t header[3];
    std::memcpy(header, data_ + at_, 24);
    const int64_t unit = type == 9 ? 2 : 8;
    const bool counted = header[2] >= -1 && header[2] <= size_;
    const int64_t bytes = header[2] < 0 ? 8 : header[2] * unit;
    Require(header[0] == type && header[1] == unit && counted && at_ + 24 + bytes <= size_,
            QStringLiteral("the connector's wire data holds item type %1 where %2 was expected").arg(header[0]).arg(type));
    const char* value = data_ + at_ + 24;
    at_ += 24 + bytes;
    if (countOut) *countOut = header[2];
    return value;
  }
  const char* data_;
  int64_t size_;
  int64_t at_ = 0;
};

QString Handle(const dk::DkObject& object) { return QString::number(object.handle(), 16).toUpper(); }

// The block type the symbol library gives a block ("M" a terminal, "C" a contact).
QString BlockType(const QString& block) {
  for (const TSymbolKind& kind : SymbolKinds())
    if (block == QLatin1String(kind.Block)) return QString::fromLatin1(kind.BlockType);
  return QString();
}

// The connector of one wire analysis: made, fed and freed through Linkbase's exports.
class CWireAnalysis {
 public:
  CWireAnalysis(dk::DkDatabase& db, const QString& drawing) : db_(db), dwg_(QFileInfo(drawing).fileName()) {
    create_ = Bind<decltype(&DbcCreate)>(kLinkbase, "DbcCreate");
    destroy_ = Bind<decltype(&DbcDestroy)>(kLinkbase, "DbcDestroy");
    update_ = Bind<decltype(&DbcUpdate)>(kLinkbase, "DbcUpdate");
    init_ = Bind<decltype(&DbcWireInit)>(kLinkbase, "DbcWireInit");
    io_ = Bind<decltype(&DbcWireIOUtilities)>(kLinkbase, "DbcWireIOUtilities");
    const QFileInfo file(drawing);
    const std::u16string schema = (file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral(".sch")).toStdU16String();
    dbc_ = create_(schema.c_str(), nullptr);
    Require(dbc_ != nullptr, QStringLiteral("the connector could not be made"));
  }
  ~CWireAnalysis() { destroy_(dbc_); }
  CWireAnalysis(const CWireAnalysis&) = delete;
  CWireAnalysis& operator=(const CWireAnalysis&) = delete;

  // The analysis of every sheet with wire numbering from 1 ("%i") and terminals taking the
  // number of their wire, then the drawing's sheets, symbols and wire lines in one batch.
  void Feed() {
    std::vector<QString> layers;
    auto* table = db_.open<dk::DkSymbolTable>(db_.layerTableId(), dk::DkOpenMode::kForRead);
    for (const dk::DkObjectId& id : table->recordIds()) {
      const auto* layer = dynamic_cast<const dk::DkLayerTableRecord*>(db_.peek(id.handle));
      if (layer && layer->name().startsWith(QLatin1String("D_"))) layers.push_back(layer->name());
    }
    table->close();
    Require(!layers.empty(), QStringLiteral("the drawing has no sheet"));
    std::deque<TAttr> sheets(layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
      TAttr& node = sheets[i];
      std::memset(&node, 0, sizeof node);
      node.Index = -1;
      qn::SetField(node._Value_, SheetOfLayer(layers[i]));
      qn::SetField(node.Prompt, dwg_);
      node.Next = i + 1 < layers.size() ? &sheets[i + 1] : nullptr;
    }
    auto params = std::make_unique<TWireParams>();
    auto settings = std::make_unique<RFiliSettings>();
    std::memset(params.get(), 0, sizeof(TWireParams));
    std::memset(settings.get(), 0, sizeof(RFiliSettings));
    settings->Selection = 1;
    settings->AnalisiFili = 1;
    settings->NumeraFili = 1;
    settings->IniziaCon = 1;
    settings->MorsettoFilo = 1;
    Require(init_(dbc_, 1, 0, 1.0, params.get(), settings.get(), &sheets[0], Note) == 1,
            QStringLiteral("the wire analysis could not be set up"));

    for (const QString& layer : layers) {
      auto sheet = Record(QStringLiteral("Y_") + layer, u"Y", SheetOfLayer(layer));
      qn::SetField(sheet->POS_RIF, layer);
      Send(*sheet);
    }
    auto* space = db_.open<dk::DkBlockTableRecord>(db_.modelSpaceId(), dk::DkOpenMode::kForRead);
    const std::vector<dk::DkHandle> handles = space->entities();
    space->close();
    for (dk::DkHandle h : handles) {
      const auto* entity = dynamic_cast<const dk::DkEntity*>(db_.peek(h));
      if (!entity || entity->isErased()) continue;
      if (const auto* line = dynamic_cast<const dk::DkLine*>(entity); line && line->layer().startsWith(QLatin1String("F_")))
        SendLine(*line);
      else if (const auto* reference = dynamic_cast<const dk::DkBlockReference*>(entity);
               reference && reference->layer().startsWith(QLatin1String("D_")))
        IsPotentialReference(*reference) ? SendReturn(*reference) : SendSymbol(*reference);
    }
    update_(dbc_, nullptr, DBC_QUERY | DBC_END_UPDATE, 0);
  }

  // Rebuilds the network, which numbers the wires, and numbers its zones for the questions.
  // A fault the analysis reports in the drawing (an open return, a repeated number) fails
  // the step: the project is drawn without one.
  void Analyse() {
    Notes().clear();
    Require(Call(ioBuildAll) == 1, QStringLiteral("the wire network was not built"));
    Call(ioStartOperations);
    Require(Notes().isEmpty(), QStringLiteral("the wire analysis reports: %1").arg(Notes().join(QStringLiteral("; "))));
  }

  // Line handle -> wire number of the drawing's analysed sheets.
  std::map<QString, QString> LineNumbers() {
    std::map<QString, QString> numbers;
    Walk(ioSaveFirst, ioSaveNext, ioSaveData, CWireInput().Text(dwg_), [&](CWireOutput& out) {
      const int64_t kind = out.Int();
      const QString handle = out.Text();
      const QString number = out.Text();
      if (kind == saveLine && !number.isEmpty()) numbers[handle] = number;
    });
    return numbers;
  }

  // The handles of the lines that carry their wire's number.
  QStringList NumberedLines() {
    QStringList lines;
    Walk(ioWriteFirst, ioWriteNext, ioWriteData, CWireInput().Text(dwg_), [&](CWireOutput& out) {
      const QString handle = out.Text();
      out.Text();  // the sheet
      out.Int();   // the segment: a line has one
      if (out.Int() != 0) lines << handle;
    });
    return lines;
  }

  // (terminal handle, pin tag) -> the number of the wire at that pin.
  std::map<std::pair<QString, QString>, QString> TerminalNumbers() {
    std::map<std::pair<QString, QString>, QString> numbers;
    Walk(ioTerminalFirst, ioTerminalNext, ioTerminalData, CWireInput().Text(dwg_), [&](CWireOutput& out) {
      const QString handle = out.Text();
      const QString tag = out.Text();
      numbers[{handle, tag}] = out.Text();
    });
    return numbers;
  }

  // The wire pieces between two pins; `end` names a pin by its entity key and tag.
  std::vector<TWireLink> Links(const std::function<QString(const QString&, const QString&)>& end) {
    std::vector<TWireLink> links;
    const int32_t count = Call(ioLinkFirst);
    for (int32_t i = 0; i < count; ++i) {
      TWireLink link;
      CWireOutput data = Output(ioLinkData);
      link.Number = data.Text();
      QString keyA;
      if (Call(ioSideA) == 1) {
        CWireOutput a(out_, outSize_);
        keyA = a.Text();
        link.From = end(keyA, a.Text());
      }
      if (Call(ioSideB) == 1) {
        CWireOutput b(out_, outSize_);
        const QString keyB = b.Text();
        link.To = end(keyB, b.Text());
      }
      link.Sheet = sheetOf_[keyA];
      // A wire that reaches one pin only (the supply entering from the sheet's edge) has no
      // piece for the wire list.
      if (!link.From.isEmpty() && !link.To.isEmpty()) links.push_back(link);
      if (Call(ioLinkNext) < 0) break;
    }
    return links;
  }

 private:
  // The analysis' messages about the drawing, kept for the step's verdict.
  static QStringList& Notes() {
    static QStringList notes;
    return notes;
  }
  static void Note(const lb_char*, const lb_char* handle, const lb_char* message, int32_t) {
    Notes() << QStringLiteral("%1 (%2)").arg(QString::fromUtf16(message), QString::fromUtf16(handle));
  }

  std::unique_ptr<REntData> Record(const QString& key, const char16_t* kind, const QString& sheet) {
    auto r = std::make_unique<REntData>();
    std::memset(r.get(), 0, sizeof(REntData));
    qn::SetField(r->CID_RIF, key);
    qn::SetField(r->ARE_SIM, QString::fromUtf16(kind));
    qn::SetField(r->FOG_RIF, sheet);
    qn::SetField(r->DWG_NOM, dwg_);
    sheetOf_[key] = sheet;
    return r;
  }
  void Send(const REntData& record) { update_(dbc_, &record, DBC_QUERY, 0); }

  void SendLine(const dk::DkLine& line) {
    auto r = Record(Handle(line), u"W", SheetOfLayer(line.layer()));
    qn::SetField(r->IDE_RIF, Handle(line));
    double values[6] = {line.start.x, line.start.y, line.end.x, line.end.y, 0, 0};
    double* pointer = values;
    std::memcpy(&r->pValue, &pointer, sizeof pointer);  // the field is not aligned
    r->ValueCount = 6;
    Send(*r);
  }

  // A symbol with pins: its pin attributes C1.. where the wires end.
  void SendSymbol(const dk::DkBlockReference& reference) {
    static const QRegularExpression pinTag(QStringLiteral("^C[0-9]+$"));
    std::deque<TQnPin> pins;
    for (dk::DkHandle h : reference.attributes()) {
      const auto* attribute = dynamic_cast<const dk::DkAttribute*>(db_.peek(h));
      if (!attribute || !pinTag.match(attribute->tag).hasMatch()) continue;
      TQnPin& pin = pins.emplace_back();
      std::memset(&pin, 0, sizeof pin);
      qn::SetField(pin.Tag, attribute->tag);
      qn::SetField(pin.Value, attribute->text);
      pin.X = attribute->position.x, pin.Y = attribute->position.y;
    }
    if (pins.empty()) return;
    for (size_t i = 0; i + 1 < pins.size(); ++i) pins[i].Next = &pins[i + 1];
    auto r = Record(Handle(reference), u"S", SheetOfLayer(reference.layer()));
    qn::SetField(r->IDE_RIF, Handle(reference));
    qn::SetField(r->NOM_BLK, reference.blockName());
    qn::SetField(r->SIG_RIF, AttributeText(db_, reference, QStringLiteral("SIGLA")));
    qn::SetField(r->TIP_BLO, BlockType(reference.blockName()));
    r->HasSigla = 1;
    r->x = reference.position.x, r->y = reference.position.y;
    r->Pins = &pins[0];
    Send(*r);
  }

  // The departure and arrival of a potential on another sheet: a wire goes on through them.
  static bool IsPotentialReference(const dk::DkBlockReference& reference) {
    return reference.blockName().startsWith(QLatin1String("NPRIF")) || reference.blockName().startsWith(QLatin1String("NARIF"));
  }
  // A return of the wire network: the potential it carries is its link to the returns of the
  // same name.
  void SendReturn(const dk::DkBlockReference& reference) {
    auto r = Record(Handle(reference), u"S", SheetOfLayer(reference.layer()));
    qn::SetField(r->IDE_RIF, Handle(reference));
    qn::SetField(r->NOM_BLK, reference.blockName());
    qn::SetField(r->SIG_RIF, AttributeText(db_, reference, QStringLiteral("R1")));
    qn::SetField(r->TIP_BLO, QStringLiteral("R"));
    r->x = reference.position.x, r->y = reference.position.y;
    Send(*r);
  }

  int32_t Call(int32_t operation, const QByteArray& input = QByteArray()) {
    out_ = nullptr, outSize_ = 0;
    return io_(dbc_, operation, input.isEmpty() ? nullptr : input.constData(), int32_t(input.size()), &out_, &outSize_);
  }
  CWireOutput Output(int32_t operation) {
    Call(operation);
    return CWireOutput(out_, outSize_);
  }
  // An iteration from its first item to its end, each item's record handed to `read`.
  template <typename Read>
  void Walk(int32_t first, int32_t next, int32_t extract, const CWireInput& input, Read read) {
    const int32_t count = Call(first, input.Bytes());
    for (int32_t i = 0; i < count; ++i) {
      CWireOutput out = Output(extract);
      read(out);
      if (Call(next) < 0) break;
    }
  }

  dk::DkDatabase& db_;
  const QString dwg_;
  void* dbc_ = nullptr;
  decltype(&DbcCreate) create_ = nullptr;
  decltype(&DbcDestroy) destroy_ = nullptr;
  decltype(&DbcUpdate) update_ = nullptr;
  decltype(&DbcWireInit) init_ = nullptr;
  decltype(&DbcWireIOUtilities) io_ = nullptr;
  const void* out_ = nullptr;
  int32_t outSize_ = 0;
  std::map<QString, QString> sheetOf_;  // entity key -> sheet
};

const dk::DkBlockReference* ReferenceByHandle(dk::DkDatabase& db, const QString& handle) {
  bool ok = false;
  const dk::DkHandle h = handle.toULongLong(&ok, 16);
  return ok ? dynamic_cast<const dk::DkBlockReference*>(db.peek(h)) : nullptr;
}

// The number beside a line, as the add-in writes it: above a horizontal line, right of a
// vertical one, a third of the way along (clear of a cable mark across the middle), on the
// line's own layer.
void WriteNumber(dk::DkDatabase& db, const dk::DkLine& line, const QString& number) {
  const bool vertical = std::abs(line.end.x - line.start.x) < std::abs(line.end.y - line.start.y);
  const double x = line.start.x + (line.end.x - line.start.x) / 3, y = line.start.y + (line.end.y - line.start.y) / 3;
  auto text = std::make_unique<dk::DkText>();
  text->position = {x + (vertical ? 1.0 : -2.0), y + (vertical ? -1.0 : 1.0), 0};
  text->height = 2;
  text->text = number;
  text->setLayer(line.layer());
  auto* space = db.open<dk::DkBlockTableRecord>(db.modelSpaceId(), dk::DkOpenMode::kForWrite);
  space->appendEntity(std::move(text));
  space->close();
}

}  // namespace

TWireResults NumberWires(const QString& drawing) {
  std::unique_ptr<dk::DkDatabase> db = dk::readDrawingFile(drawing);
  Require(db != nullptr, QStringLiteral("cannot read %1").arg(drawing));
  CWireAnalysis analysis(*db, drawing);
  analysis.Feed();
  analysis.Analyse();
  TWireResults results;
  const std::map<QString, QString> numbers = analysis.LineNumbers();
  Require(!numbers.empty(), QStringLiteral("the connector numbered no wire"));
  for (const QString& handle : analysis.NumberedLines()) {
    const auto number = numbers.find(handle);
    const auto* line = dynamic_cast<const dk::DkLine*>(db->peek(handle.toULongLong(nullptr, 16)));
    if (number == numbers.end() || !line) continue;
    WriteNumber(*db, *line, number->second);
    ++results.NumberedLines;
  }
  for (const auto& [pin, number] : analysis.TerminalNumbers()) {
    const dk::DkBlockReference* terminal = ReferenceByHandle(*db, pin.first);
    if (!terminal || number.isEmpty()) continue;
    SetAttributeText(*db, *terminal, pin.second, number);
    ++results.Terminals;
  }
  // An end is the component's mark and the pin: the pin's text where the symbol has one.
  results.Links = analysis.Links([&db](const QString& key, const QString& tag) {
    const dk::DkBlockReference* symbol = ReferenceByHandle(*db, key);
    if (!symbol) return QString();
    const QString text = AttributeText(*db, *symbol, tag);
    return AttributeText(*db, *symbol, QStringLiteral("SIGLA")) + QLatin1Char(':') + (text.isEmpty() ? tag.mid(1) : text);
  });
  dk::writeDwgFile(*db, drawing);
  return results;
}

const QStringList& WireListTitles() {
  static const QStringList titles{QStringLiteral("Filo"), QStringLiteral("Da"), QStringLiteral("A"), QStringLiteral("Foglio")};
  return titles;
}

QStringList WireListRow(const TWireLink& link) { return {link.Number, link.From, link.To, link.Sheet}; }

}  // namespace project_demo
