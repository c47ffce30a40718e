// The correlated-database collector (see exc_collector.h).
#include "engine/exchange/exc_collector.h"

#include "common/debug/debug_log.h"
#include "common/settings/registry_routines.h"
#include "common/trees/text_list.h"
#include "engine/env/project_tables.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/objects/xdata_record.h"
#include "engine/util/named_dictionaries.h"
#include "engine/util/settings_access.h"
#include "engine/vars/drawing_variables.h"

#include "platform/drawkit/dk_tables.h"

#include <QDebug>
#include <QStringList>

namespace engine {
namespace {

// Turns the ducts of a drawing into lines of a bar-separated text file, and separately gathers the
// terminal codes of its blocks. WriteExcFile opens the code table and the output, ScanDrawing
// opens the article table and walks the model space, AddEntity works out codes and quantities, and
// WriteItem formats the lines. One item record travels through the whole scan, so a field that a
// step does not set keeps its earlier value. Both tables are process-wide and counted, and every
// successful open is paired with a close on the exception path too.
constexpr int kKeyWidth = 32;
constexpr int kAccessories = 4;
constexpr char16_t kBar = 0x00A6;
const QString kExcKey = QStringLiteral("Software\\Norvane\\R12.2\\CAD Products\\Exc");

// A process-wide table opened by the outermost caller and closed by it.
struct TNestedTable {
  void* table = nullptr;
  int depth = 0;
  // The name matters only to the outermost caller; nested ones get the table already open and
  // share its selected tag and current record. A failed open leaves the depth at 0 and needs no
  // Close.
  bool Open(const QString& name) {
    if (depth == 0 && !OpenProjectTable(name, table)) return false;
    ++depth;
    return true;
  }
  void Close() {
    if (depth > 0 && --depth == 0) CloseProjectTable(table);
  }
};

TNestedTable g_codeTable;     // D_070.DBF
TNestedTable g_articleTable;  // DB050.DBF

QString Trimmed(void* table, const QString& field) { return GetFieldString(table, field).trimmed(); }

// The text as the file's 8 bits: characters up to U+00FF as their byte, others as "?".
QByteArray EightBitLine(const QString& line, bool& replaced) {
  QByteArray bytes;
  bytes.reserve(line.size() + 1);
  replaced = false;
  for (const QChar c : line) {
    // U+00E9 becomes the byte E9, while the euro sign, U+20AC, becomes "?". A character stored as
    // two UTF-16 units gives two question marks. The bar, U+00A6, fits in one byte.
    if (c.unicode() > 0xFF) {
      bytes.append('?');
      replaced = true;
    } else {
      bytes.append(static_cast<char>(c.unicode()));
    }
  }
  return bytes;
}

}  // namespace

void CExcManager::WriteItem(const TExcItem& item) {
  // The substitution works on a copy, so the caller's item keeps the code it was given.
  QString code = item.code;
  if (checkCodes_) SubstituteExportCode(codeTable_, code);
  // A quantity of zero or less is written as 1.
  const double quantity = item.quantity > 0 ? item.quantity : 1;
  // The position of a field is its only identification in the line, so the order must stay.
  // Numbers are blank-filled to their width: 2.5 is written as five blanks and "2.500".
  const QStringList fields = {QStringLiteral("I"),
                              item.text1,
                              item.handle,
                              QString::asprintf("%10.3f", quantity),
                              item.layer,
                              item.ductId,
                              item.text3,
                              code,
                              QString::asprintf("%12.5f", item.unitFactor),
                              item.text4,
                              item.drawingName,
                              item.text2,
                              item.text6,
                              item.text5,
                              item.text7,
                              withTag_ ? QStringLiteral("1") : QStringLiteral("0")};
  const QString line = fields.join(QChar(kBar));
  bool replaced = false;
  output_.write(EightBitLine(line, replaced) + "\r\n");
  if (replaced) {
    // The reader takes 8 bits only: say which line lost characters.
    const QString note = QStringLiteral("Tmp.exc: caratteri oltre U+00FF sostituiti da \"?\" nella riga: %1").arg(line);
    qWarning().noquote() << note;
    if (qn::DebugEnabled()) qn::DebugMsg(note);
  }
}

void CExcManager::AddEntity(const dk::DkObjectId& entity, TExcItem& item) {
  if (!articleTable_) return;
  CDuctData duct;
  if (!duct.ReadXData(entity)) return;
  auto* opened = OpenOrNull<dk::DkEntity>(entity, dk::DkOpenMode::kForRead);
  if (!opened) return;
  item.layer = opened->layer();
  opened->close();
  // The seek below uses the selected tag, so this must come first; it replaces the TAG01 that
  // ScanDrawing selected.
  SelectTableTag(articleTable_, QStringLiteral("TAG16"));
  QString accessoryCodes[kAccessories];
  double accessoryQuantities[kAccessories] = {};
  item.code = duct.Value(QStringLiteral("CODICE2"));
  item.handle = QString::number(entity.handle, 16).toUpper();
  item.ductId = duct.Value(QStringLiteral("ID"));
  item.text4.clear();
  // Read as the C library reads them: "2.0" multiplies by 2, and "1x" counts by pieces.
  const int multiplier = std::max(1, LeadingInteger(duct.Value(QStringLiteral("MOLT"))));
  // A non-zero TYPE counts the duct as one unit, otherwise its length counts. LENGTH 2500 with a
  // unit factor of 0.001 and MOLT 2 gives 2.5 * 2 = 5. A MOLT of 0 or less multiplies by 1.
  const double base = LeadingDouble(duct.Value(QStringLiteral("TYPE"))) != 0
                          ? 1.0
                          : LeadingDouble(duct.Value(QStringLiteral("LENGTH"))) * unitFactor_;
  const double quantity = base * multiplier;
  double pieces = quantity;
  item.quantity = quantity;
  // A duct the article table does not price counts by its own unit, as accessories do.
  item.unitFactor = 1;
  if (!item.code.isEmpty() && SeekPaddedKey(articleTable_, item.code, kKeyWidth)) {
    item.code = Trimmed(articleTable_, QStringLiteral("CODICE2"));
    const double length = GetFieldDouble(articleTable_, QStringLiteral("LEN_GTH")) * 0.001;
    if (length > 0) {
      // Rounds up to whole pieces but forgives a rest of about a tenth of a piece. With LEN_GTH
      // 3000 the length is 3: a quantity of 7 gives 2.73 and so 3 pieces, 6.2 gives 2.47 and so 2.
      // The line itself keeps the unrounded quantity, with 1 / 3 as its unit factor.
      pieces = QString::asprintf("%.0f", quantity / length + 0.4).toDouble();
      item.unitFactor = 1 / length;
    }
    for (int k = 0; k < kAccessories; ++k) {
      const QString n = QString::number(k + 1);
      accessoryCodes[k] = Trimmed(articleTable_, QStringLiteral("COD_AC") + n);
      const bool byPieces = GetFieldDouble(articleTable_, QStringLiteral("CNT_AC") + n) != 0;
      // NUM_AC counts per piece or per unit of quantity. With NUM_AC 2, a quantity of 7 and 3
      // pieces, the accessory gets 6 by pieces, else 14.
      accessoryQuantities[k] = GetFieldDouble(articleTable_, QStringLiteral("NUM_AC") + n) * (byPieces ? pieces : quantity);
    }
  }
  // The duct's own line must go out here, since the same item is overwritten below for the set and
  // the accessories.
  WriteItem(item);
  const CDuctComp& composition = duct.Composition();
  if (composition.UsaCom && !composition.CodSet.isEmpty() && composition.NumSet >= 1) {
    item.code = composition.CodSet;
    // Sets multiply the unrounded quantity, not the pieces, and the line keeps the duct's unit
    // factor.
    item.quantity = composition.NumSet * quantity;
    WriteItem(item);
  }
  const QString accessories = duct.Value(QStringLiteral("COD_ACC"));
  if (accessories.isEmpty()) return;
  for (const QString& code : accessories.split(u';')) {
    item.code = code;
    item.unitFactor = 1;
    item.quantity = 1;
    // An accessory listed in the article record takes the quantity worked out above, the first
    // match winning. One that is not listed, or whose duct has no article record, counts as 1.
    for (int k = 0; k < kAccessories; ++k)
      if (!accessoryCodes[k].isEmpty() && accessoryCodes[k] == code) {
        item.quantity = accessoryQuantities[k];
        break;
      }
    WriteItem(item);
  }
}

void CExcManager::ScanDrawing(dk::DkDatabase& database) {
  TExcItem item;
  char16_t name[256] = {};
  GetDrawingName(name, 256, &database);
  item.drawingName = QString::fromUtf16(name);
  // Needed before the walk, because AddEntity multiplies each LENGTH by it.
  unitFactor_ = GetUnitFactor(&database);
  if (!g_articleTable.Open(QStringLiteral("DB050.DBF"))) return;
  articleTable_ = g_articleTable.table;
  SelectTableTag(articleTable_, QStringLiteral("TAG01"));
  try {
    for (const dk::DkObjectId& id : ModelSpaceEntityIds(database)) AddEntity(id, item);
  } catch (...) {
    // The member is cleared before the close, so it never outlives the table handle it was copied
    // from.
    articleTable_ = nullptr;
    g_articleTable.Close();
    throw;
  }
  articleTable_ = nullptr;
  g_articleTable.Close();
}

void WriteExcFile(const QString& fileName, dk::DkDatabase& database) {
  // Without the code table the output file is not even created.
  if (!g_codeTable.Open(QStringLiteral("D_070.DBF"))) return;
  SelectTableTag(g_codeTable.table, QStringLiteral("TAG02"));
  const bool checkCodes = qn::RegReadInt(kExcKey, QStringLiteral("SheckCodes"), 0, false) != 0;
  const bool withTag = qn::RegReadInt(kExcKey, QStringLiteral("WithSigla"), 0, false) != 0;
  QFile output(fileName);
  if (output.open(QIODevice::WriteOnly | QIODevice::Append)) {
    try {
      CExcManager(output, checkCodes, withTag, g_codeTable.table).ScanDrawing(database);
    } catch (...) {
      // Only the table needs closing by hand here; the QFile closes itself when it goes out of
      // scope.
      g_codeTable.Close();
      throw;
    }
    output.close();
  }
  g_codeTable.Close();
}

bool CollectTerminalCodes(dk::DkDatabase& database, TAttr*& list) {
  for (const dk::DkObjectId& id : ModelSpaceEntityIds(database)) {
    auto* reference = OpenOrNull<dk::DkBlockReference>(id, dk::DkOpenMode::kForRead);
    if (!reference) continue;
    QString code;
    if (dk::DkAttribute* attribute = FindBlockAttribute(*reference, QStringLiteral("COD_MOR"), false)) {
      // The text is copied, at most 256 characters of it, before the attribute is closed.
      code = attribute->text.left(256);
      attribute->close();
    }
    reference->close();
    if (code.isEmpty()) continue;
    const QString name = QStringLiteral("M:") + code;
    TAttr* found = nullptr;
    // A code used by several blocks gets one entry, and letter case does not tell codes apart:
    // "M:ab1" and "M:AB1" are the same. The list may already hold entries from the caller; a
    // matching one is set to "1" instead of being added again.
    for (TAttr* node = list; node && !found; node = node->Next)
      if (qn::AttrTag(*node).compare(name, Qt::CaseInsensitive) == 0) found = node;
    if (found) qn::AttrSetValue(*found, QStringLiteral("1"));
    else qn::TextListAdd(list, name, QString(), QStringLiteral("1"));
  }
  return true;
}

}  // namespace engine
