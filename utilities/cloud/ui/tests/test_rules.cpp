// The window-free rules of the cloud files dialog: sizes, masks, orders, progress, names from
// the service, redaction of secrets, link validity in UTC and the QR picture read back by an
// outside decoder.
#include "common/text/format_settings.h"
#include "qn_test_env.h"
#include "utilities/cloud/ui/storage_link.h"
#include "utilities/cloud/ui/storage_view.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

#include <algorithm>
#include <cstdlib>
#include <ctime>

using namespace qn::cloud;

TEST(CloudRules, FormatSize) {
  const struct {
    qint64 size;
    const char* text;
  } cases[] = {{0, ""},           {1, "1 B"},          {1023, "1023 B"},          {1024, "1 kB"},
               {1536, "1.5 kB"},  {1048576, "1 MB"},   {1073741824, "1 GB"},      {1099511627776LL, "1 TB"},
               {1125899906842624LL, "1024 TB"},        {1234567, "1.18 MB"}};
  for (const auto& c : cases) EXPECT_EQ(FormatSize(c.size), QString::fromLatin1(c.text)) << c.size;
}

TEST(CloudRules, UsageInGigabytesHasNoGrouping) {
  const qn::TFormatSettings saved = qn::FormatSettings();
  qn::FormatSettings().DecimalSeparator = QLatin1Char(',');
  qn::FormatSettings().ThousandSeparator = QLatin1Char('.');
  const struct {
    qint64 bytes;
    const char* text;
  } cases[] = {{0, "0"}, {1610612736, "1,5"}, {10737418240LL, "10"}, {1099511627776LL, "1024"}, {1181116006, "1,1"}};
  for (const auto& c : cases) EXPECT_EQ(UsageGigabytes(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
  qn::FormatSettings() = saved;
}

TEST(CloudRules, MasksMatchWithoutCase) {
  const struct {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {{"Impianto.schx", "*.schx", true}, {"IMPIANTO.SCHX", "*.schx", true},
               {"Impianto.schx.bak", "*.schx", false}, {"a.zip", "*.schx", false},
               {"a1.dwg", "a?.dwg", true},            {"ab.dwg", "a[0-9].dwg", false},
               {"anything", "", true},                {"x.txt", "*.*", true}};
  for (const auto& c : cases)
    EXPECT_EQ(MatchesMask(QString::fromUtf8(c.name), QString::fromUtf8(c.mask)), c.match) << c.name << " " << c.mask;
}

TEST(CloudRules, ListOrderIgnoresCaseOfAToZOnly) {
  QStringList captions{"b", "A", "a2"};
  std::sort(captions.begin(), captions.end(), [](const QString& a, const QString& b) { return CompareCaptions(a, b) < 0; });
  EXPECT_EQ(captions, (QStringList{"A", "a2", "b"}));
  EXPECT_EQ(CompareCaptions("ABC", "abc"), 0);
  EXPECT_NE(CompareCaptions(QString::fromUtf8("À"), QString::fromUtf8("à")), 0);  // only A to Z fold
}

TEST(CloudRules, MaskChosenForTheFile) {
  const QList<TStorageFileMask> masks{{"*.schx", "Schemi"}, {"*.zip", "Archivi"}};
  const struct {
    const char* file;
    int index;
  } cases[] = {{"C:\\Job\\Impianto.ZIP", 1}, {"C:\\Job\\Impianto.schx", 0}, {"C:\\Job\\Impianto", 0},
               {"/job/x.pdf", 0}};
  for (const auto& c : cases) EXPECT_EQ(MaskIndexFor(QString::fromUtf8(c.file), masks), c.index) << c.file;
  // Several matches: the last one wins.
  EXPECT_EQ(MaskIndexFor("a.zip", {{"*.zip", ""}, {"*.schx", ""}, {"backup*.zip", ""}}), 2);
}

TEST(CloudRules, ProgressOfChunks) {
  qint64 done = 0;
  QList<int> seen;
  for (qint64 chunk : {4096, 4096, 1808}) {
    seen << ProgressPercent(chunk, done, 10000);
    done += chunk;
  }
  EXPECT_EQ(seen, (QList<int>{41, 82, 100}));
  EXPECT_EQ(ProgressPercent(100, 0, 0), 0);
  EXPECT_EQ(ProgressPercent(5000, 9000, 10000), 100);  // never past the total
  EXPECT_EQ(ProgressPercent(1, 0, 8), 12);              // 12.5 goes to the even neighbour
  EXPECT_EQ(ProgressPercent(3, 0, 8), 38);              // 37.5 too
}

TEST(CloudRules, NamesFromTheServiceStayInTheFolder) {
  const struct {
    const char* name;
    bool safe;
  } cases[] = {{"x.txt", true}, {"../x.txt", false}, {"..", false}, {".", false}, {"a/b", false},
               {"a\\b", false}, {"", false},         {"..x", true}};
  for (const auto& c : cases) EXPECT_EQ(SafeLocalName(QString::fromUtf8(c.name)), c.safe) << c.name;
}

TEST(CloudRules, SecretsAreRedacted) {
  const struct {
    const char* in;
    const char* secret;
  } cases[] = {
      {R"({"access_token": "eyJhbGciOi.abc", "expires_in": 7200})", "eyJhbGciOi.abc"},
      {R"({"id_token":"tok-1","refresh_token":"tok-2"})", "tok-2"},
      {R"({"ott": "one-time-123"})", "one-time-123"},
      {"grant_type=password&username=mario&password=p%C3%A0ss", "p%C3%A0ss"},
      {"client_id=abc&client_secret=s3cr3t", "s3cr3t"},
      {"Authorization: Bearer abc.def.ghi", "abc.def.ghi"},
      {"Authorization: Basic bWFyaW86cGFzcw==", "bWFyaW86cGFzcw=="},
      {R"({"Authorization": "Bearer zzz"})", "zzz"},
      {"https://host/api/2/idp/external-login#ott=abc123&targetURI=x", "abc123"},
  };
  for (const auto& c : cases) {
    const QString out = RedactSecrets(QString::fromUtf8(c.in));
    EXPECT_FALSE(out.contains(QString::fromUtf8(c.secret))) << out.toStdString();
    EXPECT_TRUE(out.contains("***")) << out.toStdString();
  }
  EXPECT_EQ(RedactSecrets(R"({"name": "Impianto.schx", "size": 12})"), R"({"name": "Impianto.schx", "size": 12})");
}

TEST(CloudRules, LinkValidityIsComparedInUtc) {
  // Local time far ahead of UTC: a link that expires in one hour (UTC) is still valid,
  // although its UTC date lies before the local clock's reading.
  const QByteArray oldTz = qgetenv("TZ");
  qputenv("TZ", "Asia/Tokyo");
  tzset();
  const QDateTime now = QDateTime::currentDateTimeUtc();
  auto day = [](const QDateTime& t) { return t.toMSecsSinceEpoch() / 86400000.0 + 25569.0; };
  TAcronisStorage::TAcFileLink link;
  link.Expired = day(now.addSecs(3600));
  EXPECT_TRUE(LinkStillValid(link, now));
  link.Expired = day(now.addSecs(-60));
  EXPECT_FALSE(LinkStillValid(link, now));
  link.Expired = 0;
  EXPECT_TRUE(LinkStillValid(link, now));
  link.Deleted = day(now.addDays(-1));
  EXPECT_FALSE(LinkStillValid(link, now));
  if (oldTz.isEmpty()) qunsetenv("TZ");
  else qputenv("TZ", oldTz);
  tzset();
}

TEST(CloudRules, QrCodeIsARealPngThatDecodesToTheLink) {
  const QString url = QStringLiteral("https://127.0.0.1/l/1?file=Impianto%20finale.schx");
  const QImage qr = MakeQrImage(url);
  ASSERT_FALSE(qr.isNull());
  // 2-pixel modules and 4 modules of quiet zone: the finder's corner starts at (8, 8).
  EXPECT_EQ(qr.width() % 2, 0);
  EXPECT_EQ(qr.pixelColor(7, 8), QColor(Qt::white));
  EXPECT_EQ(qr.pixelColor(8, 8), QColor(Qt::black));
  EXPECT_EQ(qr.pixelColor(21, 8), QColor(Qt::black));  // 7 modules of finder
  EXPECT_EQ(qr.pixelColor(22, 8), QColor(Qt::white));
  const QString file = qntest::freshDir("qr") + "/code.png";
  ASSERT_TRUE(qr.save(file, "PNG"));
  EXPECT_TRUE(qntest::readFile(file).startsWith("\x89PNG"));
  QProcess zbar;
  zbar.start("zbarimg", {"--raw", "-q", file});
  ASSERT_TRUE(zbar.waitForFinished(60000));
  EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), url);
}

TEST(CloudRules, SavedQrNameGetsPngOnlyWhenMissing) {
  EXPECT_EQ(QrPngFileName("/tmp/a"), "/tmp/a.png");
  EXPECT_EQ(QrPngFileName("/tmp/a.png"), "/tmp/a.png");
  EXPECT_EQ(QrPngFileName("/tmp/a.PNG"), "/tmp/a.PNG");
  EXPECT_EQ(QrPngFileName("/tmp/a.png.txt"), "/tmp/a.png.txt.png");
}
