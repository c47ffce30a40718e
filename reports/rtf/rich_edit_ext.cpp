// Raw tab stops and paragraph attributes onto the editor's current block.
#include "reports/rtf/rich_edit_ext.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextListFormat>

#include <iterator>

namespace qn::rtf {

namespace {
constexpr int32_t kPositionMask = 0xFFFFFF;
// Rich-edit alignment codes: 1 left, 2 right, 3 centre, 4 justify.
Qt::Alignment ToQt(uint16_t a) {
  switch (a) {
    case 2: return Qt::AlignRight;
    case 3: return Qt::AlignHCenter;
    case 4: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
  }
}
}  // namespace

void TRichEditExt::Fetch() {
  const QList<QTextOption::Tab> tabs = FRichEdit->textCursor().blockFormat().tabPositions();
  FTabCount = 0;
  FTabs.fill(0);
  for (const QTextOption::Tab& tab : tabs) {
    if (FTabCount >= kMaxTabs) break;
    const int32_t twips = qRound(tab.position * 20);
    const int32_t kind = tab.type == QTextOption::CenterTab ? 1 : tab.type == QTextOption::RightTab ? 2 :
                         tab.type == QTextOption::DelimiterTab ? 3 : 0;
    FTabs[size_t(FTabCount++)] = (kind << 24) | (twips & kPositionMask);
  }
}

void TRichEditExt::Apply() {
  QList<QTextOption::Tab> tabs;
  for (int i = 0; i < FTabCount; ++i) {
    const int kind = (FTabs[size_t(i)] >> 24) & 0xFF;
    const auto type = kind == 1 ? QTextOption::CenterTab : kind == 2 ? QTextOption::RightTab :
                      kind == 3 ? QTextOption::DelimiterTab : QTextOption::LeftTab;
    tabs.append(QTextOption::Tab((FTabs[size_t(i)] & kPositionMask) / 20.0, type));
  }
  QTextCursor cursor = FRichEdit->textCursor();
  QTextBlockFormat format = cursor.blockFormat();
  format.setTabPositions(tabs);
  cursor.setBlockFormat(format);
  FRichEdit->setTextCursor(cursor);
}

uint16_t TRichEditExt::Alignment() const {
  const Qt::Alignment a = FRichEdit->textCursor().blockFormat().alignment();
  if (a & Qt::AlignRight) return 2;
  if (a & Qt::AlignHCenter) return 3;
  if (a & Qt::AlignJustify) return 4;
  return 1;
}

void TRichEditExt::SetAlignment(uint16_t alignment) {
  FAdvanced = true;
  QTextCursor cursor = FRichEdit->textCursor();
  QTextBlockFormat format = cursor.blockFormat();
  format.setAlignment(ToQt(alignment));
  cursor.setBlockFormat(format);
  FRichEdit->setTextCursor(cursor);
}

namespace {
constexpr QTextListFormat::Style kNumberingStyles[] = {QTextListFormat::ListDisc,       QTextListFormat::ListDisc,
                                                       QTextListFormat::ListDecimal,    QTextListFormat::ListLowerAlpha,
                                                       QTextListFormat::ListUpperAlpha, QTextListFormat::ListLowerRoman,
                                                       QTextListFormat::ListUpperRoman};
}  // namespace

uint16_t TRichEditExt::Numbering() const {
  const QTextList* list = FRichEdit->textCursor().currentList();
  if (!list) return 0;
  for (uint16_t code = 2; code < std::size(kNumberingStyles); ++code)
    if (list->format().style() == kNumberingStyles[code]) return code;
  return 1;
}

void TRichEditExt::SetNumbering(uint16_t numbering) {
  FAdvanced = true;
  QTextCursor cursor = FRichEdit->textCursor();
  if (QTextList* list = cursor.currentList()) list->remove(cursor.block());
  if (numbering != 0) {
    QTextListFormat format;
    format.setStyle(kNumberingStyles[numbering < std::size(kNumberingStyles) ? numbering : 1]);
    cursor.createList(format);
  }
  FRichEdit->setTextCursor(cursor);
}

bool TRichEditExt::AddTab(int32_t position) {
  FAdvanced = true;
  Fetch();
  for (int i = 0; i < FTabCount; ++i)
    if ((FTabs[size_t(i)] & kPositionMask) == position) return true;
  if (FTabCount >= kMaxTabs) return false;
  FTabs[size_t(FTabCount++)] = position & kPositionMask;
  Apply();
  return false;
}

void TRichEditExt::ChangeTab(int index, uint8_t alignment, int32_t position) {
  FAdvanced = true;
  Fetch();
  if (index < 0 || index >= FTabCount) return;
  const int32_t at = position == 0 ? (FTabs[size_t(index)] & kPositionMask) : (position & kPositionMask);
  FTabs[size_t(index)] = (int32_t(alignment) << 24) | at;
  Apply();
}

void TRichEditExt::Remove(int index) {
  FAdvanced = true;
  Fetch();
  if (index < 0 || index >= FTabCount) return;
  for (int i = index; i + 1 < kMaxTabs; ++i) FTabs[size_t(i)] = FTabs[size_t(i) + 1];
  FTabs[kMaxTabs - 1] = 0;
  --FTabCount;
  Apply();
}

int32_t TRichEditExt::GetTabPosition(int index) const {
  if (index < 0 || index >= FTabCount) return 0;
  return FTabs[size_t(index)];
}

}  // namespace qn::rtf
