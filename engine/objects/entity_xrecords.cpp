// Xrecords of an entity's extension dictionary.
#include "engine/objects/entity_xrecords.h"

#include "common/trees/text_list.h"
#include "engine/env/drawing_save.h"
#include "engine/env/drawing_setup.h"
#include "engine/objects/entity_utils.h"
#include "engine/singleline/attr_chain.h"
#include "platform/drawkit/dk_error.h"

#include <cstring>

namespace engine {
namespace {

constexpr int kPromptChars = 255;

}  // namespace

dk::DkXrecord* GetEntityXrecord(const dk::DkObjectId& entity, const QString& key, dk::DkOpenMode mode, bool create) {
  if (entity.isNull()) return nullptr;
  dk::DkDatabase& db = *entity.db;
  try {
    dk::DkObject* object = db.openObject(entity, dk::DkOpenMode::kForRead);
    if (!object) return nullptr;
    dk::DkObjectId extension = object->extensionDictionary();
    if (extension.isNull() && create) {
      object->upgradeOpen();
      extension = object->createExtensionDictionary();
    }
    object->close();
    if (extension.isNull()) return nullptr;
    auto* dictionary = db.open<dk::DkDictionary>(extension, dk::DkOpenMode::kForRead);
    dk::DkObjectId found = dictionary->getAt(key);
    if (found.isNull() && create) {
      dictionary->upgradeOpen();
      found = dictionary->setAt(key, std::make_unique<dk::DkXrecord>());
    }
    dictionary->close();
    return found.isNull() ? nullptr : db.open<dk::DkXrecord>(found, mode);
  } catch (const dk::DkError&) {
    return nullptr;
  }
}

std::vector<TXrecordListItem> ReadEntityXrecordList(const dk::DkObjectId& entity, const QString& key) {
  std::vector<TXrecordListItem> items;
  dk::DkXrecord* record = GetEntityXrecord(entity, key, dk::DkOpenMode::kForRead, false);
  if (!record) return items;
  const dk::DkResBufChain data = record->data();
  record->close();
  for (size_t i = 0; i < data.size();) {
    if (data[i].code == 1 && i + 2 < data.size()) {
      items.push_back({data[i].text, data[i + 1].text.left(kPromptChars), data[i + 2].text});
      i += 3;
    } else {
      ++i;
    }
  }
  return items;
}

bool ReadEntityXrecordList(const dk::DkObjectId& entity, const QString& key, TAttr*& list, bool create) {
  if (create) {
    if (dk::DkXrecord* record = GetEntityXrecord(entity, key, dk::DkOpenMode::kForRead, true)) record->close();
  }
  const std::vector<TXrecordListItem> items = ReadEntityXrecordList(entity, key);
  if (items.empty()) {
    // A record holding data but no whole triple still replaces the list, as its data says.
    dk::DkXrecord* record = GetEntityXrecord(entity, key, dk::DkOpenMode::kForRead, false);
    const bool hasData = record && !record->data().empty();
    if (record) record->close();
    if (!hasData) return false;
  }
  FreeAttrChain(&list);
  for (const TXrecordListItem& item : items) qn::TextListAdd(list, item.tag, item.prompt, item.value);
  qn::TextListReverse(list);
  return true;
}

bool WriteEntityXrecordList(const dk::DkObjectId& entity, const QString& key, const TAttr* list) {
  dk::DkXrecord* record = GetEntityXrecord(entity, key, dk::DkOpenMode::kForWrite, true);
  if (!record) return false;
  dk::DkResBufChain data;
  for (const TAttr* node = list; node; node = node->Next) {
    data.push_back(dk::DkResBuf::ofText(1, qn::AttrTag(*node)));
    data.push_back(dk::DkResBuf::ofText(2, qn::AttrPrompt(*node)));
    data.push_back(dk::DkResBuf::ofText(3, qn::AttrValue(*node)));
  }
  record->setData(data);
  record->close();
  return true;
}

bool SetEntityXData(dk::DkEntity& entity, const TResBuf* list) {
  try {
    entity.setXData(ResBufToOd(list));
  } catch (const dk::DkError&) {
    return false;
  }
  return true;
}

QString NextToken(QString& text, QChar separator) {
  const qsizetype at = text.indexOf(separator);
  if (at < 0) return std::exchange(text, QString());
  QString token = text.left(at);
  text.remove(0, at + 1);
  return token;
}

void GetDrawingName(char16_t* out, size_t capacity, dk::DkDatabase* database) {
  if (!out || capacity == 0) return;
  QString name = database ? database->fileName() : QString();
  if (name.isEmpty() && CurrentDatabase()) name = CurrentDatabase()->fileName();
  // A drawing not yet on disk: the name the host gave it (its last drawing path).
  if (name.isEmpty()) name = CurrentDrawingFileName();
  name = name.mid(std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/'))) + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  name = name.toUpper();
  const size_t n = std::min(size_t(name.size()), capacity - 1);
  std::memcpy(out, name.utf16(), n * sizeof(char16_t));
  out[n] = 0;
}

QString GetEntityColorName(const dk::DkObjectId& entity) {
  auto* object = OpenOrNull<dk::DkEntity>(entity, dk::DkOpenMode::kForRead);
  if (!object) return {};
  const QString name = object->colorName();
  object->close();
  return name;
}

}  // namespace engine
