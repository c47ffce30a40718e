// Paragraph attributes of a rich-text editor kept the rich-edit way: typography, alignment,
// numbering and up to 32 raw tab stops (alignment in the high byte, position in twips in the
// low 24 bits), applied to the editor's current paragraph.
#pragma once

#include <QTextEdit>

#include <array>
#include <cstdint>

namespace qn::rtf {

class TRichEditExt {
 public:
  static constexpr int kMaxTabs = 32;
  explicit TRichEditExt(QTextEdit* richEdit) : FRichEdit(richEdit) {}

  bool Advanced() const { return FAdvanced; }
  void SetAdvanced(bool advanced) { FAdvanced = advanced; }
  uint16_t Alignment() const;
  void SetAlignment(uint16_t alignment);
  // The rich-edit numbering codes: 0 none, 1 bullet, 2 arabic numbers, 3 and 4 lower and
  // upper letters, 5 and 6 lower and upper roman numbers (others read as a bullet).
  uint16_t Numbering() const;
  void SetNumbering(uint16_t numbering);
  // True when the tab stop exists already; otherwise appended (at most 32) and false.
  bool AddTab(int32_t position);
  void ChangeTab(int index, uint8_t alignment, int32_t position);
  void Remove(int index);
  int32_t GetTabPosition(int index) const;
  int TabCount() const { return FTabCount; }

 private:
  void Fetch();
  void Apply();
  QTextEdit* FRichEdit;
  bool FAdvanced = false;
  int FTabCount = 0;                       // tab stops in use
  std::array<int32_t, kMaxTabs> FTabs{};   // raw values, as the paragraph record holds them
};

}  // namespace qn::rtf
