// The slots of the forms kept between calls, freed by CloseDll in their order, and the
// colour theme.
#include "components/entry/color_theme.h"
#include "components/entry/kept_forms.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

#include <vector>

using namespace qn::partkit;

TEST(KeptForms, AreFreedInTheirOrderEachSlotEmptiedFirst) {
  std::vector<int> freed;
  int forms[int(TKeptFormSlot::Count)];
  // Kept in reverse order: the freeing order is the slots', not the keeping one.
  for (int i = int(TKeptFormSlot::Count) - 1; i >= 0; --i) {
    const auto slot = TKeptFormSlot(i);
    KeepForm(slot, &forms[i], [slot, &freed, &forms](void* form) {
      EXPECT_EQ(KeptForm(slot), nullptr);  // nil before the form goes
      freed.push_back(int(static_cast<int*>(form) - forms));
    });
  }
  EXPECT_EQ(KeptFormAs<int>(TKeptFormSlot::SymbolEditor), &forms[int(TKeptFormSlot::SymbolEditor)]);
  // A form that goes by itself leaves its slot empty, and only its own.
  ForgetKeptForm(TKeptFormSlot::CmdConsole, &forms[0]);
  EXPECT_NE(KeptForm(TKeptFormSlot::CmdConsole), nullptr);
  ForgetKeptForm(TKeptFormSlot::CmdConsole, &forms[int(TKeptFormSlot::CmdConsole)]);
  EXPECT_EQ(KeptForm(TKeptFormSlot::CmdConsole), nullptr);

  FreeAllKeptForms();
  std::vector<int> expected;
  for (int i = 0; i < int(TKeptFormSlot::Count); ++i)
    if (TKeptFormSlot(i) != TKeptFormSlot::CmdConsole) expected.push_back(i);
  EXPECT_EQ(freed, expected);
  for (int i = 0; i < int(TKeptFormSlot::Count); ++i) EXPECT_EQ(KeptForm(TKeptFormSlot(i)), nullptr);
  FreeAllKeptForms();  // twice: nothing left to free
  EXPECT_EQ(freed.size(), expected.size());

  // A new form in a slot frees the one it replaces.
  int first = 0, second = 0, freedForms = 0;
  KeepForm(TKeptFormSlot::VariantEditor, &first, [&](void*) { ++freedForms; });
  KeepForm(TKeptFormSlot::VariantEditor, &second, [&](void*) { ++freedForms; });
  EXPECT_EQ(freedForms, 1);
  FreeKeptForm(TKeptFormSlot::VariantEditor);
  EXPECT_EQ(freedForms, 2);
}

TEST(ColorTheme, DarkAndLightPalettes) {
  EXPECT_EQ(ColorTheme(), 1);
  const QColor base = QApplication::palette().color(QPalette::Base);
  EXPECT_EQ(ThemePalette().ListBackground,
            quint32(base.red()) | quint32(base.green()) << 8 | quint32(base.blue()) << 16);
  SetColorTheme(0);
  EXPECT_EQ(ThemePalette().ListBackground, 0x53443Bu);
  EXPECT_EQ(ThemePalette().ListText, 0xFFFFFFu);
  SetColorTheme(7);
  EXPECT_EQ(ColorTheme(), 7);
  EXPECT_NE(ThemePalette().ListBackground, 0x53443Bu);
}
