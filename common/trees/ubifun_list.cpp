// Location and function trees: designation levels, the lookup cache, renumbering and the
// text lines of the export.
#include "common/trees/ubifun_list.h"

#include "common/cad/drag_ini.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "platform/win/ini_file.h"

#include <QFile>
#include <QSaveFile>

#include <functional>

namespace qn {

namespace {

// Holds locations and functions in two trees of TUbicNode, where a designation such as =A1+Q2 is
// reached through a node for each of its levels. Attribute chains and imported lines both enter
// through FindNode, which walks or builds the levels, and SetValues then fills the node it
// returns. Location lookups go through FCacheUbicList, which keeps node pointers, so code that
// adds or drops location nodes must keep it in step. Siblings follow Indice and then caption, and
// ResetIndex numbers a tree depth first. Export writes one line per node, in the field order that
// import reads back.
const QString kVari = QStringLiteral("<Vari>");
const QString kInt = QStringLiteral("<int>");
const QString kExt = QStringLiteral("<ext>");

bool IsLevelSeparator(QChar ch) { return ch == u'=' || ch == u'+' || ch == u'.'; }

// The prefixes a designation passes through: =A1+Q2.X3 gives =A1, =A1+Q2, =A1+Q2.X3. A
// separator ends a level only after a character of that level; the last character never does.
QStringList DesignationLevels(const QString& Sigla) {
  QStringList levels;
  // A=+B shows the flag at work: the = at position 1 cuts off A and clears it, so the + right
  // after cuts nothing, and the levels are A and A=+B.
  bool levelHasText = false;
  for (qsizetype i = 0; i + 1 < Sigla.size(); ++i) {
    if (IsLevelSeparator(Sigla[i])) {
      if (levelHasText) {
        levels << Sigla.left(i);
        levelHasText = false;
      }
    } else {
      levelHasText = true;
    }
  }
  levels << Sigla;
  return levels;
}

// The export line has no quoting: a ";" in a text would shift every later field when the
// line is read back, so it is written as ",".
QString ExportField(const QString& text) {
  QString field = text;
  field.replace(u';', u',');
  return field;
}

int ToIntOr(const QString& text, int fallback) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : fallback;
}

// The nodes below Root (Root excluded), each before its children.
void ForEachBelow(const TNode* Root, const std::function<void(TUbicNode*)>& visit) {
  for (int i = 0; i < Root->ChildCount(); ++i) {
    auto* child = static_cast<TUbicNode*>(Root->Child(i));
    visit(child);
    ForEachBelow(child, visit);
  }
}

}  // namespace

// --- TUbicNode -------------------------------------------------------------------------

int TUbicNode::Compare(const TNode* Node1, const TNode* Node2) const {
  const int index1 = static_cast<const TUbicNode*>(Node1)->Indice;
  const int index2 = static_cast<const TUbicNode*>(Node2)->Indice;
  if (index1 != index2) return index1 < index2 ? -1 : 1;
  return CompareNaturalCaptions(Node1->Caption(), Node2->Caption());
}

void TUbicNode::SetValues(const QString& Sigla, const QString& ADesc, const QString& ABlocco, const QString& ASagoma,
                          const QString& ACodice, int AUbicType, const QString& AClsId, bool AIsGroup) {
  SetCaption(PanelLocationToTag(Sigla));
  Desc = ADesc;
  Blocco = ABlocco;
  Sagoma = ASagoma;
  Codice = ACodice;
  UbicType = AUbicType;
  IsGroup = AIsGroup;
  if (!AClsId.isEmpty()) {
    ClsId = AClsId;
    ClsIdFromCad = true;
  }
}

void TUbicNode::Assign(const TUbicNode* ANode) {
  if (!ANode) return;
  SetCaption(ANode->Caption());
  Desc = ANode->Desc;
  Blocco = ANode->Blocco;
  Sagoma = ANode->Sagoma;
  Codice = ANode->Codice;
  UbicType = ANode->UbicType;
  IsGroup = ANode->IsGroup;
  Indice = ANode->Indice;
  if (!ANode->ClsId.isEmpty()) {
    ClsId = ANode->ClsId;
    ClsIdFromCad = true;
  }
}

// Folds one more node into a summary that began as an Assign of the first. A field that has become
// the marker stays so, because a differing next node just sets it again.
void TUbicNode::CheckMulti(const TUbicNode* ANode) {
  if (!ANode) return;
  SetCaption(ResourceText(kVari));
  // Fields take the untranslated marker, unlike the caption, because AssignMulti compares with
  // kVari itself.
  if (Desc != ANode->Desc) Desc = kVari;
  if (Blocco != ANode->Blocco) Blocco = kVari;
  if (Sagoma != ANode->Sagoma) Sagoma = kVari;
  if (Codice != ANode->Codice) Codice = kVari;
  if (UbicType != ANode->UbicType) UbicType = -1;
}

void TUbicNode::AssignMulti(const TUbicNode* ANode) {
  if (!ANode) return;
  if (ANode->Desc != kVari) Desc = ANode->Desc;
  if (ANode->Blocco != kVari) Blocco = ANode->Blocco;
  if (ANode->Sagoma != kVari) Sagoma = ANode->Sagoma;
  if (ANode->Codice != kVari) Codice = ANode->Codice;
  if (ANode->UbicType != -1) UbicType = ANode->UbicType;
}

QString TUbicNode::Translated() const {
  QString text = Caption();
  text.replace(kInt, TagToPanelLocation(kInt));
  text.replace(kExt, TagToPanelLocation(kExt));
  return text;
}

QString TUbicNode::InternalName() const { return PanelLocationToTag(Caption()); }

bool TUbicNode::IsSpecial() const { return Caption() == kInt || Caption() == kExt; }

QString TUbicNode::GetString(const QString& Tipo) const {
  // ImportFromList reads these positions by number, so the order is fixed. Passing all texts in
  // one arg call fills the places in a single pass; a %7 inside a description stays as it is.
  return QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8;%9;%10")
      .arg(ExportField(Tipo), ExportField(InternalName()), ExportField(Desc), ExportField(Blocco), ExportField(Sagoma),
           ExportField(Codice), QString::number(Indice), ExportField(ClsId), QString::number(UbicType),
           QString::number(IsGroup ? 1 : 0));
}

// --- TUbiFunList -----------------------------------------------------------------------

TUbiFunList::TUbiFunList()
    : FUbicTypes{ResourceText(QStringLiteral("Quadro allacciato alla fornitura")),
                 ResourceText(QStringLiteral("Quadro generico di distribuzione")),
                 ResourceText(QStringLiteral("Cassetta di giunzione")),
                 ResourceText(QStringLiteral("Quadro di bordo macchina")), ResourceText(QStringLiteral("Area/locale"))},
      FUbicTree(std::make_unique<TUbicNode>()),
      FFunzTree(std::make_unique<TUbicNode>()) {}

TUbiFunList::~TUbiFunList() = default;

// The cache holds pointers into the trees and has to go with them. Node pointers handed out
// earlier are dead after this call.
void TUbiFunList::Clear() {
  FCacheUbicList.clear();
  FUbicTree = std::make_unique<TUbicNode>();
  FFunzTree = std::make_unique<TUbicNode>();
}

// Walks the levels from Root, building missing ones when asked. NewIndex goes to every level
// created, but of the existing levels only to the last. Gives nullptr for no root, an empty
// designation, or a missing level that may not be added.
TUbicNode* TUbiFunList::FindNode(TUbicNode* Root, const QString& Sigla, bool AddIfNotFound, int NewIndex) {
  const QString designation = PanelLocationToTag(Sigla);
  if (!Root || designation.isEmpty()) return nullptr;
  const QStringList levels = DesignationLevels(designation);
  TUbicNode* current = Root;
  for (qsizetype i = 0; i < levels.size(); ++i) {
    const QString& level = levels[i];
    const bool whole = i + 1 == levels.size();
    // Captions hold the full prefix: below =A1 the child is called =A1+Q2, not +Q2.
    auto* found = static_cast<TUbicNode*>(current->FindChild(level, false));
    if (!found) {
      if (!AddIfNotFound) return nullptr;
      auto node = std::make_unique<TUbicNode>(level);
      node->Indice = NewIndex;  // before the insertion: it decides the place
      node->FromCad = FromCad;
      node->ClsId = NewGuidHex();
      node->IsGroup = !whole;
      found = node.get();
      current->AddChild(node.release());
      // A lookup that missed this designation must not keep answering "none".
      FCacheUbicList.remove(level);
    }
    if (whole && NewIndex != -1) found->Indice = NewIndex;
    current = found;
  }
  return current;
}

bool TUbiFunList::FindUbicNode(const QString& Sigla, TUbicNode*& Node) {
  const QString designation = PanelLocationToTag(Sigla);
  const auto cached = FCacheUbicList.constFind(designation);
  if (cached != FCacheUbicList.constEnd()) {
    Node = cached.value();
  } else {
    Node = FindNode(FUbicTree.get(), designation, false, -1);
    FCacheUbicList.insert(designation, Node);
  }
  return Node != nullptr;
}

void TUbiFunList::CreateUbicTree(const TAttr* List, TUbicNode* Root) {
  for (const TAttr* record = List; record; record = record->Next) {
    const QString designation = AttrTag(*record);
    // Fields are Blocco, Sagoma, Codice, Indice, ClsId, UbicType and the group flag; the
    // description comes from the attribute's value.
    QStringList fields = AttrPrompt(*record).split(u';');
    while (fields.size() < 7) fields << QString();
    const int indice = ToIntOr(fields[3], -1);
    TUbicNode* node = FindNode(Root, designation, true, indice);
    if (!node) continue;
    // A designation that occurs twice gets the same node, and the later record's values win.
    node->SetValues(designation, AttrValue(*record), fields[0], fields[1], fields[2], ToIntOr(fields[5], 1), fields[4],
                    ToIntOr(fields[6], 0) != 0);
  }
}

void TUbiFunList::FillWith(const TAttr* UbicList, const TAttr* FunzList) {
  CreateUbicTree(UbicList, FUbicTree.get());
  CreateUbicTree(FunzList, FFunzTree.get());
  // One indexed node is enough to renumber its tree: -1, -1, 5 becomes 0, 1, 2. A tree without any
  // keeps -1 throughout and stays in caption order.
  for (TUbicNode* tree : {FUbicTree.get(), FFunzTree.get()})
    if (!IsAlphaSort(tree)) ResetIndex(tree, nullptr, false);
}

bool TUbiFunList::IsAlphaSort(const TUbicNode* MainNode) const {
  bool indexed = false;
  ForEachBelow(MainNode, [&](TUbicNode* node) { indexed = indexed || node->Indice >= 0; });
  return !indexed;
}

// Numbers everything below Root from 0 with one running counter, so no two nodes there share an
// index. No node is relinked; a move shows only in the numbers.
void TUbiFunList::ResetIndex(TUbicNode* Root, TUbicNode* MoveNode, bool MoveUp) {
  int index = 0;
  ResetNodeIndex(Root, MoveNode, MoveUp, index);
}

void TUbiFunList::ResetNodeIndex(TUbicNode* MainNode, TUbicNode* MoveNode, bool MoveUp, int& Index) {
  const TNode* skip = nullptr;  // the node already numbered ahead of its turn
  for (TNode* child = MainNode->FirstChild(); child; child = child->NextSibling()) {
    if (child == skip) continue;
    auto* next = static_cast<TUbicNode*>(child->NextSibling());
    // The swap is made one step early: to move +B up, it is met as the next of +A and numbered
    // first, with its whole subtree. A first node moving up has no predecessor and a last one
    // moving down no next, so both keep their place.
    if (MoveNode && next && ((MoveUp && next == MoveNode) || (!MoveUp && child == MoveNode))) {
      next->Indice = Index++;
      ResetNodeIndex(next, MoveNode, MoveUp, Index);
      skip = next;
    }
    auto* current = static_cast<TUbicNode*>(child);
    current->Indice = Index++;
    ResetNodeIndex(current, MoveNode, MoveUp, Index);
  }
}

// Appends to Filer without clearing it. A parent's line precedes its children's, so on import a
// parent is created with its own index and not a child's.
bool TUbiFunList::ExportToList(QStringList& Filer) const {
  ForEachBelow(FUbicTree.get(), [&](TUbicNode* node) { Filer << node->GetString(QStringLiteral("U")); });
  ForEachBelow(FFunzTree.get(), [&](TUbicNode* node) { Filer << node->GetString(QStringLiteral("F")); });
  return true;
}

bool TUbiFunList::ImportFromList(const QStringList& Filer) {
  for (const QString& line : Filer) {
    if (line.isEmpty()) continue;
    QStringList fields = line.split(u';');
    while (fields.size() < 9) fields << QString();
    TUbicNode* tree = fields[0] == QLatin1String("F") ? FFunzTree.get() : FUbicTree.get();
    TUbicNode* node = FindNode(tree, fields[1], true, ToIntOr(fields[6], -1));
    if (!node) continue;
    // A missing kind becomes -1 here, not 1 as in CreateUbicTree. The group field is not read; a
    // level with no line of its own keeps the flag FindNode gave it.
    node->SetValues(fields[1], fields[2], fields[3], fields[4], fields[5], ToIntOr(fields[8], -1), fields[7], false);
  }
  return true;
}

bool TUbiFunList::ExportToFile(const QString& FileName) {
  const QString fileName = FileName.isEmpty() ? DragIniFileName() : FileName;
  QStringList lines;
  ExportToList(lines);
  QByteArray bytes("\xFF\xFE", 2);
  for (const QString& line : lines) {
    const QString text = line + QStringLiteral("\r\n");
    // Two bytes per character in memory order, which matches the FF FE mark on a little-endian
    // machine.
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  }
  // Once the old file is gone, a save that fails leaves no earlier export to be taken for the new
  // one.
  QFile::remove(fileName);
  QSaveFile file(fileName);
  // The commit is what puts the data under the final name; a short write stops before it and the
  // temporary file is discarded.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    AppMessageBox(ResourceText(QStringLiteral("Impossibile creare il file di esportazione (%s)")).replace(QStringLiteral("%s"), fileName),
                  win::MB_OK | win::MB_ICONERROR);
    return false;
  }
  return true;
}

bool TUbiFunList::ImportFromFile(const QString& FileName) {
  const QString fileName = FileName.isEmpty() ? DragIniFileName() : FileName;
  QFile file(fileName);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return false;
  QString text;
  win::IniEncoding encoding;
  if (!win::decodeIniBytes(file.readAll(), win::IniEncoding::Ansi, &text, &encoding, nullptr)) return false;
  // Without this a carriage return would stay in the last field, which in a short line such as
  // U;+Q1 is the caption.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return ImportFromList(text.split(u'\n'));
}

int TUbiFunList::GetUbicType(const QString& Sigla) {
  const QString designation = PanelLocationToTag(Sigla);
  // The markers' kinds are fixed and win over a node of that caption in the tree.
  if (designation == kInt) return 0;
  if (designation == kExt) return 4;
  TUbicNode* node = nullptr;
  return FindUbicNode(designation, node) ? node->UbicType : 1;
}

QString TUbiFunList::GetUbicClsId(const QString& Sigla) {
  const QString designation = PanelLocationToTag(Sigla);
  if (designation == kInt) return QString::fromUtf16(kUbicIntClsId);
  if (designation == kExt) return QString::fromUtf16(kUbicExtClsId);
  TUbicNode* node = nullptr;
  return FindUbicNode(designation, node) ? node->ClsId : QString();
}

QString TUbiFunList::GetUbicDesc(const QString& Sigla) {
  TUbicNode* node = nullptr;
  return FindUbicNode(Sigla, node) ? node->Desc : QString();
}

QString TUbiFunList::GetUbicTypeDesc(int Index) const {
  return Index >= 0 && Index < FUbicTypes.size() ? FUbicTypes[Index] : QString();
}

QString TUbiFunList::GetFunzDesc(const QString& Sigla) {
  const TUbicNode* node = FindNode(FFunzTree.get(), Sigla, false, -1);
  return node ? node->Desc : QString();
}

}  // namespace qn
