// Damaged DWG files: every fault gives the kit's error naming the section and offset, never
// a crash, a hang or unbounded memory.
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <cstring>
#include <functional>

#include "drawkit_helpers.h"
#include "platform/drawkit/dwg/dk_dwg.h"
#include "platform/drawkit/dwg/dk_dwg_bits.h"

namespace {

void putRL(QByteArray& b, qsizetype at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
uint32_t getRL(const QByteArray& b, qsizetype at) {
  uint32_t v;
  std::memcpy(&v, b.constData() + at, 4);
  return v;
}

// The file header's CRC made right again after a change (three locators).
void resealFileHeader(QByteArray& b) {
  const qsizetype end = 0x19 + 3 * 9;
  const uint16_t crc = dk::dwg::dwgCrc16(0, reinterpret_cast<const uint8_t*>(b.constData()), end) ^ 0xA598;
  b[end] = static_cast<char>(crc & 0xFF);
  b[end + 1] = static_cast<char>(crc >> 8);
}

// Reads and expects kDwgError whose message names a place ("offset").
void expectDwgError(const QByteArray& bytes, const std::string& what, const char* mention = nullptr) {
  try {
    dk::readDwg(bytes);
    ADD_FAILURE() << what << ": read without error";
  } catch (const dk::DkError& e) {
    EXPECT_EQ(e.status(), dk::DkStatus::kDwgError) << what << ": " << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(QLatin1String("offset"))) << what << ": " << e.message().toStdString();
    if (mention) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(mention))) << what << ": " << e.message().toStdString();
    }
  }
}

// Faults in an R2000 file of ours, each at its place.
TEST(DwgBadInput, DamagedR2000FilesAreRefusedWithTheirPlace) {
  const QByteArray good = dk::writeDwg(*dktest::makeSampleDrawing());
  ASSERT_NO_THROW(dk::readDwg(good));
  const uint32_t headerAt = getRL(good, 0x19 + 1), mapAt = getRL(good, 0x19 + 18 + 1), mapSize = getRL(good, 0x19 + 18 + 5);
  struct Case {
    const char* what;
    std::function<void(QByteArray&)> damage;
    const char* mention;
  } cases[] = {
      {"signature only", [](QByteArray& b) { b.truncate(6); }, "intestazione del file"},
      {"file header CRC", [](QByteArray& b) { b[0x13] = 31; }, "CRC"},
      {"section count", [](QByteArray& b) { putRL(b, 0x15, 0x7FFFFFFF); }, "numero di sezioni"},
      {"locator past the end", [](QByteArray& b) { putRL(b, 0x19 + 18 + 1, 0x7FFFFFF0); resealFileHeader(b); }, "oltre la fine"},
      {"header variables CRC", [&](QByteArray& b) { b[headerAt + 25] = static_cast<char>(b[headerAt + 25] ^ 0x10); }, "variabili"},
      {"object map block CRC", [&](QByteArray& b) { b[mapAt + 3] = static_cast<char>(b[mapAt + 3] ^ 0x01); }, "mappa degli oggetti"},
      {"object map block size", [&](QByteArray& b) { b[mapAt] = 0x7F; b[mapAt + 1] = 0x7F; }, "mappa degli oggetti"},
      {"object map cut", [&](QByteArray& b) { b.truncate(mapAt + mapSize - 6); }, nullptr},
      {"object data", [&](QByteArray& b) { b[mapAt - 10] = static_cast<char>(b[mapAt - 10] ^ 0x55); }, "CRC"},
      {"truncated objects", [&](QByteArray& b) { b.truncate(mapAt / 2); }, nullptr},
  };
  for (const Case& c : cases) {
    QByteArray b = good;
    c.damage(b);
    expectDwgError(b, c.what, c.mention);
  }
}

// R2004 containers: encrypted header, page map, section map, pages.
TEST(DwgBadInput, DamagedR2004ContainersAreRefusedWithTheirPlace) {
  QFile f(QStringLiteral(QN_DWG_SAMPLES "/example_2004.dwg"));
  DK_OUTSIDE_MISSING(!f.open(QIODevice::ReadOnly), "sample drawings missing");
  const QByteArray good = f.readAll();
  struct Case {
    const char* what;
    std::function<void(QByteArray&)> damage;
    const char* mention;
  } cases[] = {
      {"encrypted header", [](QByteArray& b) { b[0x90] = static_cast<char>(b[0x90] ^ 1); }, "intestazione"},
      {"cut before the header", [](QByteArray& b) { b.truncate(0xA0); }, "intestazione del file"},
      {"cut in the pages", [](QByteArray& b) { b.truncate(b.size() / 2); }, nullptr},
      {"a data page's bytes", [](QByteArray& b) { b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x20); }, nullptr},
  };
  for (const Case& c : cases) {
    QByteArray b = good;
    c.damage(b);
    expectDwgError(b, c.what, c.mention);
  }
}

// Random damage anywhere: an error or a drawing, never a crash (the sanitizers watch).
TEST(DwgBadInput, RandomDamageNeverCrashes) {
  std::vector<QByteArray> files{dk::writeDwg(*dktest::makeSampleDrawing())};
  for (const char* name : {"example_r14.dwg", "example_2004.dwg"}) {
    QFile f(QStringLiteral(QN_DWG_SAMPLES "/") + QLatin1String(name));
    if (f.open(QIODevice::ReadOnly)) files.push_back(f.readAll());
  }
  QRandomGenerator rng(2026);
  int errors = 0;
  for (const QByteArray& good : files)
    for (int i = 0; i < 60; ++i) {
      QByteArray b = good;
      for (int k = 0; k < 4; ++k) b[rng.bounded(static_cast<int>(b.size()))] = static_cast<char>(rng.bounded(256));
      try {
        dk::readDwg(b);
      } catch (const dk::DkError&) {
        ++errors;
      }
    }
  EXPECT_GT(errors, 0);
}

TEST(DwgBadInput, NotADwgIsNamedAsSuch) {
  for (const QByteArray& b : {QByteArray("AC1009 r12"), QByteArray("AC10"), QByteArray("AC1021xxxx")})
    EXPECT_THROW(dk::readDwg(b), dk::DkError);
}

}  // namespace
