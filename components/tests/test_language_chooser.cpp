// The "Lingua attiva" window: which languages it lists, the command a click sends to the CAD,
// the one window kept while open, and records from the host that do not hold together.
#include "common/forms/owner_window.h"
#include "components/entry/kept_forms.h"
#include "components/tables/language_chooser.h"
#include "platform/win/window.h"
#include "platform/win/window_bridge.h"

#include <QCoreApplication>
#include <QListWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace qn::partkit;

namespace {

// The CAD's main window: keeps the command lines it receives.
struct TCadWindow {
  std::vector<QString> commands;
  win::HWND handle = 0;
  TCadWindow() {
    win::WindowCreateParams params;
    params.className = "Afx:400000:28:0:2:0";
    params.title = "Voltrane";
    params.proc = [this](win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) -> win::LRESULT {
      if (message == win::WM_COPYDATA) {
        const auto* data = reinterpret_cast<const win::COPYDATASTRUCT*>(lParam);
        commands.push_back(QString::fromUtf16(static_cast<const char16_t*>(data->lpData)));
        return 1;
      }
      return win::DefWindowProc(window, message, wParam, lParam);
    };
    handle = win::CreateWindow(params);
  }
  ~TCadWindow() { win::DestroyWindow(handle); }
};

void SetText(qn_attr_char* field, const QString& text) {
  std::copy_n(text.utf16(), text.size(), field);
  field[text.size()] = 0;
}

// A record with one language per status, described "L<i>".
std::unique_ptr<STradParams> Record(const std::vector<int32_t>& statuses) {
  auto params = std::make_unique<STradParams>();
  params->LingueAttive = int32_t(statuses.size());
  for (size_t i = 0; i < statuses.size(); ++i) {
    SetText(params->A_Lingua_Desc[i], QStringLiteral("L%1").arg(i));
    params->A_Lingua_Layer_Status[i] = statuses[i];
  }
  return params;
}

QStringList Entries(const TFormCambiaLingua* form) {
  QStringList texts;
  for (int row = 0; row < form->ListLingue()->count(); ++row) texts << form->ListLingue()->item(row)->text();
  return texts;
}

TFormCambiaLingua* KeptChooser() { return KeptFormAs<TFormCambiaLingua>(TKeptFormSlot::LanguageChooser); }

}  // namespace

TEST(LanguageChooser, ListsTheOfferedLanguagesAndAClickShowsOne) {
  TCadWindow cad;
  auto params = Record({2, 0, 1});
  ASSERT_EQ(SelezionaLingua(cad.handle, params.get()), 1);
  TFormCambiaLingua* form = KeptChooser();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "Lingua attiva");
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(Entries(form), (QStringList{"L1", "L2"}));
  EXPECT_EQ(form->ListLingue()->currentRow(), 1);
  form->SelectLanguage();
  ASSERT_EQ(cad.commands.size(), 1u);
  EXPECT_EQ(cad.commands[0], QString("\x1b\x1b_SELLINGUA 2\r"));

  // A second call refills the same window; the record is read once, when given.
  auto other = Record({1, 1, 0});
  ASSERT_EQ(SelezionaLingua(cad.handle, other.get()), 1);
  EXPECT_EQ(KeptChooser(), form);
  other->A_Lingua_Layer_Status[2] = 2;
  EXPECT_EQ(Entries(form), (QStringList{"L0", "L1", "L2"}));
  EXPECT_EQ(form->ListLingue()->currentRow(), 1);  // the last language of status 1

  FreeKeptForm(TKeptFormSlot::LanguageChooser);
  EXPECT_EQ(KeptChooser(), nullptr);
}

TEST(LanguageChooser, NothingOfferedMeansNothingSent) {
  TCadWindow cad;
  auto params = Record({2, 2});
  ASSERT_EQ(SelezionaLingua(cad.handle, params.get()), 1);
  EXPECT_EQ(KeptChooser()->ListLingue()->count(), 0);
  KeptChooser()->SelectLanguage();
  EXPECT_TRUE(cad.commands.empty());
  EXPECT_EQ(SelezionaLingua(cad.handle, nullptr), 0);
  // Closing frees the window: the next call makes a new one.
  KeptChooser()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(KeptChooser(), nullptr);
}

TEST(LanguageChooser, CountsAndTextsFromTheHostAreReadWithinTheRecord) {
  TCadWindow cad;
  auto params = Record({});
  params->LingueAttive = 5000;
  std::fill_n(params->A_Lingua_Desc[99], PARTKIT_TRAD_TEXT_CHARS, u'x');  // no terminator
  std::fill_n(params->A_Lingua_Layer_Status, PARTKIT_TRAD_LANGUAGES, 2);
  params->A_Lingua_Layer_Status[99] = 0;
  ASSERT_EQ(SelezionaLingua(cad.handle, params.get()), 1);
  ASSERT_EQ(Entries(KeptChooser()), QStringList{QString(PARTKIT_TRAD_TEXT_CHARS, u'x')});
  params->LingueAttive = -7;
  SelezionaLingua(cad.handle, params.get());
  EXPECT_EQ(KeptChooser()->ListLingue()->count(), 0);
  FreeKeptForm(TKeptFormSlot::LanguageChooser);
}
