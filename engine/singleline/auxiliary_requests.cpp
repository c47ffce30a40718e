// Auxiliary devices and their macro requests.
#include "engine/singleline/auxiliary_requests.h"

#include "common/trees/text_list.h"
#include "engine/env/drawing_save.h"
#include "engine/env/project_tables.h"
#include "engine/macros/macro_generator.h"
#include "engine/macros/macro_utils.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/symbol_wires.h"
#include "engine/singleline/attr_chain.h"
#include "engine/singleline/device_slots.h"
#include "engine/singleline/mv_cells.h"
#include "engine/singleline/single_line_blocks.h"
#include "engine/singleline/single_line_run.h"
#include "engine/singleline/single_line_settings.h"
#include "engine/singleline/symbol_tags.h"
#include "engine/util/engine_messages.h"
#include "engine/util/file_paths.h"
#include "engine/vars/drawing_variables.h"

#include <QFileInfo>

#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

void CopyText(qn_attr_char (&target)[PARTKIT_MACRO_TEXT_CHARS], const QString& text) {
  const QString cut = text.left(PARTKIT_MACRO_TEXT_CHARS - 1);
  std::memset(target, 0, sizeof target);
  std::memcpy(target, cut.utf16(), size_t(cut.size()) * sizeof(qn_attr_char));
}

QString Text(const qn_attr_char (&source)[PARTKIT_MACRO_TEXT_CHARS]) {
  size_t length = 0;
  while (length < PARTKIT_MACRO_TEXT_CHARS && source[length]) ++length;
  return QString::fromUtf16(source, qsizetype(length));
}

// Sets the variable of the request, replacing one of the same name whatever its case.
void SetRequestVariable(TMacroDrawRequestRec& request, const QString& name, const QString& value) {
  for (TAttr* node = request.Variables; node; node = node->Next) {
    if (qn::AttrTag(*node).compare(name, Qt::CaseInsensitive) != 0) continue;
    qn::AttrSetValue(*node, value);
    return;
  }
  qn::TextListAdd(request.Variables, name, QString(), value);
}

// The queued request of the grouping key, or a new one at the tail.
TMacroDrawRequestRec* RequestFor(const QString& key) {
  TMacroRequestQueue& queue = MacroRequestQueue();
  if (!key.isEmpty())
    for (TMacroDrawRequestRec* request = queue.Head; request; request = request->Next)
      if (Text(request->GroupKey) == key.left(PARTKIT_MACRO_TEXT_CHARS - 1)) {
        ++request->AccessoryCount;
        return request;
      }
  auto* request = static_cast<TMacroDrawRequestRec*>(std::calloc(1, sizeof(TMacroDrawRequestRec)));
  if (!request) return nullptr;
  CopyText(request->GroupKey, key);
  request->AccessoryCount = 1;
  (queue.Tail ? queue.Tail->Next : queue.Head) = request;
  queue.Tail = request;
  return request;
}

// The supply/load file relative to the drawing's folder.
QString RelativeUpeFile(const TSingleLineContext& context) {
  const QString drawing = CurrentDrawingFileName();
  if (drawing.isEmpty()) return context.UpeFile;
  return MakeRelativePath(context.UpeFile, QFileInfo(drawing).absolutePath() + QLatin1Char('/'));
}

}  // namespace

TMacroRequestQueue& MacroRequestQueue() {
  static TMacroRequestQueue queue;
  return queue;
}

int32_t& AuxiliaryMacroCounter() {
  static int32_t counter = 0;
  return counter;
}

void MacroRequestListFree(TMacroDrawRequestRec*& list) {
  while (list) {
    TMacroDrawRequestRec* next = list->Next;
    FreeAttrChain(&list->Variables);
    std::free(list);
    list = next;
  }
}

void DropMacroRequests() {
  TMacroRequestQueue& queue = MacroRequestQueue();
  MacroRequestListFree(queue.Head);
  queue.Tail = nullptr;
}

void ResetMacroRequests() {
  DropMacroRequests();
  FreeAttrChain(&MacroRequestQueue().SheetArea);
}

void CollectAuxiliaryMacroRequests(TSingleLineContext& context, TSingleLineItem& item, dk::DkPoint3& point) {
  const QString upeFile = RelativeUpeFile(context);
  for (int o = 0; o < 20; ++o) {
    const TAuxiliaryDevice& aux = item.Auxiliary[o];
    const int slot = o / 5;
    if (slot > 0 && item.Slot[slot].Kind.isEmpty()) continue;
    const TDeviceSlot& main = item.Slot[slot].DrawnBlock.isNull() ? item.Slot[0] : item.Slot[slot];

    TMacroDrawRequestRec* request = nullptr;
    QString prefix;
    if (context.WithUbic && !aux.Macro.isEmpty()) request = RequestFor(aux.MacroGroup);
    if (request) {
      CopyText(request->MacroID, aux.Macro);
      CopyText(request->Variant, aux.MacroVariables);
      prefix = QStringLiteral("ACC%1.").arg(request->AccessoryCount);
      SetRequestVariable(*request, prefix + QStringLiteral("RAGUTE"), item.RAG_UTE);
      SetRequestVariable(*request, prefix + QStringLiteral("FILUPE"), upeFile);
      SetRequestVariable(*request, prefix + QStringLiteral("UNIT"), item.SIG_UTE);
      SetRequestVariable(*request, prefix + QStringLiteral("DESC"), item.DES_UNO);
      SetRequestVariable(*request, prefix + QStringLiteral("LOCATION"), item.LocationText);
      SetRequestVariable(*request, prefix + QStringLiteral("MAIN_DEVICE"), GetAttributeText(main.DrawnBlock, QStringLiteral("SIGLA")));
      SetRequestVariable(*request, prefix + QStringLiteral("MAIN_IDERIF"), EntityHandleText(main.DrawnBlock));
    }

    if (aux.Drawing.isEmpty() || ReadLibrarySymbol(aux.Drawing) != 0) continue;
    const TQnSymbolRecord symbol = SymbolRecord();
    dk::DkPoint3 at = point;
    if (symbol.INS_UNI == 1) {
      at = main.InsertPoint;
    } else {
      point.y -= GetSymbolScale() * symbol.ALT_UNI;
    }
    dk::DkObjectId block;
    if (!InsertSymbolBlock(at, block) || block.isNull()) continue;
    SetBlockAttribute(block, QStringLiteral("CODICE2"), aux.Code);
    MarkComponentTag(block, item);
    SetBlockAttribute(block, QStringLiteral("UBIC1"), Bounded(item.LocationText, 255));
    SetAttributeInvisible(block, QStringLiteral("UBIC1"), true);
    if (request) {
      SetRequestVariable(*request, prefix + QStringLiteral("AUX_DEVICE"), GetAttributeText(block, QStringLiteral("SIGLA")));
      SetRequestVariable(*request, prefix + QStringLiteral("AUX_IDERIF"), EntityHandleText(block));
    } else {
      SetBlockAttribute(block, QStringLiteral("VINCOLO"), QStringLiteral("#"));
    }
  }
}

void DrawAuxiliaryMacros(TSingleLineContext& context) {
  TMacroRequestQueue& queue = MacroRequestQueue();
  if (context.WithUbic && context.WithMacro && queue.Head) {
    if (!queue.SheetArea) queue.SheetArea = BuildSheetAreaItems();
    using TQnDrawMacroForAuxiliaries = int32_t (*)(partkit_hwnd, TAttr*, TMacroDrawRequestRec*, int32_t, int32_t*);
    const auto draw = reinterpret_cast<TQnDrawMacroForAuxiliaries>(
        FindLibraryProc(QStringLiteral("Partkit122.dll"), QStringLiteral("QnDrawMacroForAuxiliaries")));
    if (draw && draw(partkit_hwnd(MessageOwnerWindow()), queue.SheetArea, queue.Head, 0, &AuxiliaryMacroCounter()) != 0)
      ExecuteMacroInstruction();
    // Handed over: a later board must not draw them again, whether or not it starts afresh.
    DropMacroRequests();
  }
  if (context.CarpMT) DrawOutlineSheet(context);
  SingleLineTerminalCounter() = 0;
}

}  // namespace engine
