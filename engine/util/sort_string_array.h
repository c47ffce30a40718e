// A sorted array of texts (ordinal, case-sensitive), each with a pointer the caller keeps
// beside it; equal texts allowed or not, chosen when it is made.
#pragma once

#include <QString>

#include <vector>

namespace engine {

class CSortStringArray {
 public:
  explicit CSortStringArray(bool duplicates) : duplicates_(duplicates) {}

  // Whether the key is in [low, high]; `position` gets its index, or where it would go
  // (with duplicates, the first of the equal texts).
  bool Search(const QString& key, int low, int high, int& position) const;
  // Inserts at the sorted position and answers the index; a key already present without
  // duplicates is not inserted again and its index is answered.
  int Add(const QString& key, void* pointer);
  int AddKey(const QString& key, void* pointer) { return Add(key, pointer); }
  // Takes the text at the index out, with its pointer.
  void RemoveAt(int index);

  int GetSize() const { return static_cast<int>(texts_.size()); }
  const QString& GetAt(int index) const { return texts_.at(static_cast<size_t>(index)); }
  void* GetPointerAt(int index) const { return pointers_.at(static_cast<size_t>(index)); }

 private:
  std::vector<QString> texts_;
  std::vector<void*> pointers_;
  bool duplicates_;
};

}  // namespace engine
