// The library's modal windows where nobody can answer them (offscreen, no scripted answer):
// each export returns its cancelled or failure value at once instead of holding its caller.
#include "toolbench.h"
#include "toolbench_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// Ends the program when a call has not returned within the bound: a window waiting for an
// answer would otherwise hold the test until the suite's own time-out.
class TBound {
 public:
  TBound(const char* what, std::chrono::seconds limit)
      : watcher_([this, what, limit] {
          std::unique_lock lock(mutex_);
          if (!done_.wait_for(lock, limit, [this] { return returned_; })) {
            std::fprintf(stderr, "%s did not return within %lld s\n", what, static_cast<long long>(limit.count()));
            std::_Exit(1);
          }
        }) {}
  ~TBound() {
    {
      std::lock_guard lock(mutex_);
      returned_ = true;
    }
    done_.notify_one();
    watcher_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool returned_ = false;
  std::thread watcher_;
};

TEST(UnansweredWindows, EveryModalExportAnswersItsFailureValue) {
  tbtest::UseFreshCommonFolder();
  tbtest::Toolbench tb;
  auto filterDetails = TB_BIND(tb, QnFilterDetails);
  auto translateSetup = TB_BIND(tb, QnTranslateSetup);
  auto tesrinTips = TB_BIND(tb, QnTesrinSuggerimenti);
  auto pralixTips = TB_BIND(tb, QnPralixSuggerimenti);
  auto selectImage = TB_BIND(tb, QnSelectImageFile);
  auto storage = TB_BIND(tb, ZeDederStorage);
  auto checkin = TB_BIND(tb, QnCheckinDlg);
  auto pageSetup = TB_BIND(tb, QnPageSetup);
  ASSERT_TRUE(filterDetails && translateSetup && tesrinTips && pralixTips && selectImage && storage && checkin &&
              pageSetup);
  const QString folder = qntest::freshDir(QStringLiteral("unanswered"));
  const QString checkinFile = folder + QStringLiteral("/checkin.ini");
  qntest::writeFile(checkinFile, "[General]\r\nKeepCheckout=1\r\n");
  tb_char16 fileName[TB_CLOUD_FILE_BUFFER_CHARS] = u"progetto.zip";
  int32_t taken = -1;

  struct {
    const char* name;
    std::function<int32_t()> call;
    int32_t answer;  // the cancelled or failure value; the void exports just return
  } const cases[] = {
      {"QnFilterDetails", [&] { return filterDetails(0, u"Titolo\u00A6Note"), 0; }, 0},
      {"QnTranslateSetup", [&] { return translateSetup(0), 0; }, 0},
      {"QnTesrinSuggerimenti", [&] { return tesrinTips(), 0; }, 0},
      {"QnPralixSuggerimenti", [&] { return pralixTips(), 0; }, 0},
      {"QnSelectImageFile", [&] { return selectImage(0, nullptr, tbtest::U16(folder)); }, 0},
      {"ZeDederStorage", [&] { return storage(0, 3, fileName, u"File PDF (*.pdf)|*.pdf", &taken, nullptr); }, 0},
      {"QnCheckinDlg", [&] { return checkin(0, tbtest::U16(checkinFile)); }, 0},
      {"QnPageSetup", [&] { return pageSetup(0, 0, nullptr, nullptr); }, 0},
  };
  for (const auto& c : cases) {
    TBound bound(c.name, std::chrono::seconds(20));
    EXPECT_EQ(c.call(), c.answer) << c.name;
  }
  EXPECT_EQ(taken, 0);
  EXPECT_EQ(QString::fromUtf16(fileName), QStringLiteral("progetto.zip"));
  EXPECT_EQ(qntest::readFile(checkinFile), QByteArray("[General]\r\nKeepCheckout=1\r\n"));
}

}  // namespace
