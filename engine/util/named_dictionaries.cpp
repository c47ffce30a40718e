// Named dictionaries, their xrecord entries and registered applications.
#include "engine/util/named_dictionaries.h"

#include "engine/env/drawing_setup.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

#include <algorithm>

namespace engine {
namespace {

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  return c;
}

// The first value of the entry's xrecord, or null when there is no such xrecord or value.
const dk::DkResBuf* FirstValue(const dk::DkDictionary* dictionary, const QString& key) {
  if (!dictionary || !dictionary->database()) return nullptr;
  const dk::DkObjectId id = dictionary->getAt(key);
  if (id.isNull()) return nullptr;
  const auto* record = dynamic_cast<const dk::DkXrecord*>(dictionary->database()->peek(id.handle));
  if (!record || record->isErased() || record->data().empty()) return nullptr;
  return &record->data().front();
}

bool HasEntry(const dk::DkDictionary* dictionary, const QString& key) {
  if (!dictionary || !dictionary->database()) return false;
  const dk::DkObjectId id = dictionary->getAt(key);
  if (id.isNull()) return false;
  const dk::DkObject* object = dictionary->database()->peek(id.handle);
  return object && !object->isErased();
}

}  // namespace

QString FormatFixed(double value) { return QString::asprintf("%f", value); }

double LeadingDouble(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return strtod_l(bytes.constData(), nullptr, CLocale());
}

dk::DkDictionary* GetNamedDictionary(const QString& name, bool create, dk::DkDatabase* database) {
  dk::DkDatabase* db = database ? database : CurrentDatabase();
  if (!db || db->namedObjectsDictionaryId().isNull()) return nullptr;
  auto* root = db->open<dk::DkDictionary>(db->namedObjectsDictionaryId(), dk::DkOpenMode::kForRead);
  const dk::DkObjectId found = root->getAt(name);
  if (!found.isNull()) return db->open<dk::DkDictionary>(found, dk::DkOpenMode::kForRead);
  if (!create) return nullptr;
  root->upgradeOpen();
  const dk::DkObjectId made = root->setAt(name, std::make_unique<dk::DkDictionary>());
  root->downgradeOpen();
  return db->open<dk::DkDictionary>(made, dk::DkOpenMode::kForRead);
}

QString GetXrecordString(const dk::DkDictionary* dictionary, const QString& key) {
  const dk::DkResBuf* value = FirstValue(dictionary, key);
  if (!value || (value->code != 1 && value->code != 2)) return {};
  return value->text;
}

bool GetXrecordText(const dk::DkDictionary* dictionary, const QString& key, char16_t* buffer, size_t bufferChars) {
  const dk::DkResBuf* value = FirstValue(dictionary, key);
  if (!value || value->code != 1 || !buffer || bufferChars == 0) return false;
  const size_t n = std::min(static_cast<size_t>(value->text.size()), bufferChars - 1);
  std::copy_n(reinterpret_cast<const char16_t*>(value->text.utf16()), n, buffer);
  buffer[n] = u'\0';
  return true;
}

bool GetXrecordDouble(const dk::DkDictionary* dictionary, const QString& key, double& value) {
  if (!HasEntry(dictionary, key)) return false;
  if (const dk::DkResBuf* first = FirstValue(dictionary, key)) {
    if (first->code == 1) value = LeadingDouble(first->text);
    else if (first->code == 40) value = first->real;
  }
  return true;
}

// Readers never fail: a damaged dictionary (an entry of the wrong class) reads as missing.
double GetDictDouble(const QString& name, const QString& key, double defaultValue, dk::DkDatabase* database) {
  try {
    const dk::DkDictionary* dictionary = GetNamedDictionary(name, true, database);
    const dk::DkResBuf* first = FirstValue(dictionary, key);
    if (!first || (first->code != 1 && first->code != 40)) return defaultValue;
    double value = defaultValue;
    GetXrecordDouble(dictionary, key, value);
    return value;
  } catch (const dk::DkError&) {
    return defaultValue;
  }
}

QString GetDictString(const QString& name, const QString& key, const QString& defaultValue, dk::DkDatabase* database) {
  try {
    const dk::DkDictionary* dictionary = GetNamedDictionary(name, true, database);
    if (!dictionary) return defaultValue;
    return GetXrecordString(dictionary, key);
  } catch (const dk::DkError&) {
    return defaultValue;
  }
}

bool SetXrecordString(dk::DkDictionary* dictionary, const QString& key, const QString& text) {
  if (!dictionary) return false;
  try {
    dictionary->assertWriteEnabled();
    auto record = std::make_unique<dk::DkXrecord>();
    record->setData({dk::DkResBuf::ofText(1, text)});
    dictionary->setAt(key, std::move(record));
    return true;
  } catch (const dk::DkError&) {
    return false;
  }
}

bool SetXrecordDouble(dk::DkDictionary* dictionary, const QString& key, double value) {
  return SetXrecordString(dictionary, key, FormatFixed(value));
}

bool SetDictString(const QString& name, const QString& key, const QString& text, dk::DkDatabase* database) {
  try {
    dk::DkDictionary* dictionary = GetNamedDictionary(name, true, database);
    if (!dictionary) return false;
    dictionary->upgradeOpen();
    const bool stored = SetXrecordString(dictionary, key, text);
    dictionary->downgradeOpen();
    return stored;
  } catch (const dk::DkError&) {
    return false;
  }
}

void EnsureRegApp(const QString& application, dk::DkDatabase* database) {
  dk::DkDatabase* db = database ? database : CurrentDatabase();
  if (!db || db->regAppTableId().isNull()) return;
  try {
    auto* table = db->open<dk::DkSymbolTable>(db->regAppTableId(), dk::DkOpenMode::kForRead);
    if (table->has(application)) return;
    table->upgradeOpen();
    auto record = std::make_unique<dk::DkRegAppTableRecord>();
    record->setName(application);
    table->add(std::move(record));
    table->downgradeOpen();
  } catch (const dk::DkError&) {
  }
}

}  // namespace engine
