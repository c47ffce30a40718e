// The DWG bit codec: the bit-packed value types of DWG object data, read from and written to
// a byte buffer, and the checksums the format stores beside them.
// Every read checks the bits left and raises kDwgError naming the section and byte offset,
// so a damaged file never reads past its buffer.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/drawkit/dk_error.h"
#include "platform/drawkit/dk_geometry.h"

namespace dk::dwg {

// A handle reference: code 2..5 absolute (soft/hard owner/pointer), 6/8/0xA/0xC relative to
// the referring object's handle.
struct DwgHandleRef {
  uint8_t code = 0;
  uint64_t value = 0;
  // The handle referred to, for an object whose own handle is `self`.
  uint64_t absolute(uint64_t self) const;
};

// Colour: an index, and from R2004 a true colour (rgb, -1 when none) and names.
struct DwgColor {
  int index = 256;
  int rgb = -1;
};

// Raises kDwgError "File DWG non valido: <what> (<section>, offset <n>)".
[[noreturn]] void dwgFail(const QString& section, size_t offset, const QString& what);

class DwgBitReader {
 public:
  DwgBitReader(const uint8_t* data, size_t size, QString section, size_t fileOffset = 0)
      : data_(data), size_(size), section_(std::move(section)), fileOffset_(fileOffset) {}

  size_t bitPos() const { return bit_; }
  size_t bitSize() const { return size_ * 8; }
  size_t bitsLeft() const { return bit_ < size_ * 8 ? size_ * 8 - bit_ : 0; }
  void setBitPos(size_t bit);
  // Limits reading to the first `bits` bits (a stream inside an object).
  void limitBits(size_t bits);
  const QString& section() const { return section_; }
  size_t fileOffset() const { return fileOffset_ + bit_ / 8; }
  [[noreturn]] void fail(const QString& what) const { dwgFail(section_, fileOffset(), what); }
  // Raises unless `count` items of at least `minBits` each fit in the bits left.
  void checkCount(uint64_t count, size_t minBits, const char* what) const;

  bool B();
  int BB();
  int B3();
  uint16_t BS();
  uint32_t BL();
  uint64_t BLL();
  double BD();
  double DD(double def);
  uint8_t RC();
  uint16_t RS();
  uint32_t RL();
  double RD();
  DkPoint3 RD2();
  DkPoint3 RD3();
  DkPoint3 BD2();
  DkPoint3 BD3();
  int64_t MC();
  uint64_t UMC();
  uint32_t MS();
  DwgHandleRef H();
  QByteArray TV();           // 8-bit text: length then bytes
  std::u16string TU();       // UTF-16 text: length in characters then the characters
  QByteArray bytes(size_t n);
  DwgColor CMC(bool r2004);  // colour: index, then (R2004+) rgb and names
  int OT(bool r2010);        // object type
  double BT(bool r2000);     // thickness, 0 in one bit from R2000
  DkPoint3 BE(bool r2000);   // extrusion, (0,0,1) in one bit from R2000

 private:
  uint64_t bits(int n);
  const uint8_t* data_;
  size_t size_;
  size_t bit_ = 0;
  QString section_;
  size_t fileOffset_;
};

class DwgBitWriter {
 public:
  size_t bitPos() const { return bit_; }
  const QByteArray& bytes() const { return buf_; }
  // Overwrites `n` bits at `pos` (a size known only after what follows is written).
  void patchBits(size_t pos, uint64_t value, int n);
  void patchRL(size_t pos, uint32_t v);

  void B(bool v) { bits(v ? 1 : 0, 1); }
  void BB(int v) { bits(v & 3, 2); }
  void BS(uint16_t v);
  void BL(uint32_t v);
  void BLL(uint64_t v);
  void BD(double v);
  void DD(double v, double def);
  void RC(uint8_t v) { bits(v, 8); }
  void RS(uint16_t v);
  void RL(uint32_t v);
  void RD(double v);
  void RD2(const DkPoint3& p) { RD(p.x); RD(p.y); }
  void BD2(const DkPoint3& p) { BD(p.x); BD(p.y); }
  void BD3(const DkPoint3& p) { BD(p.x); BD(p.y); BD(p.z); }
  void MC(int64_t v);
  void UMC(uint64_t v);
  void MS(uint32_t v);
  void H(uint8_t code, uint64_t value);
  void TV(const QByteArray& text);
  void TU(const std::u16string& text);
  void raw(const QByteArray& b);
  void CMC(const DwgColor& c, bool r2004);
  void OT(int type, bool r2010);
  void BT(double t, bool r2000);
  void BE(const DkPoint3& e, bool r2000);
  // Appends every bit `other` holds.
  void append(const DwgBitWriter& other);
  // Pads with zero bits to a whole byte.
  void align() { while (bit_ % 8) bits(0, 1); }

 private:
  void bits(uint64_t v, int n);
  QByteArray buf_;
  size_t bit_ = 0;
};

// R2007+: the UTF-16 texts of an object (or of the classes, or the header variables) are in
// a stream that ends just before bit `end` of `d`; sets `t` to read them (it stays as it was
// when the flag bit says there are none).
void dwgLocateStrings(const DwgBitReader& d, DwgBitReader& t, size_t end);

// The format's 16-bit CRC (polynomial 0xA001, reflected; its published table is named "CRC-8").
uint16_t dwgCrc16(uint16_t seed, const uint8_t* data, size_t size);
// The standard 32-bit CRC (polynomial 0xEDB88320), as R2004 headers store it.
uint32_t dwgCrc32(uint32_t seed, const uint8_t* data, size_t size);
// The checksum of R2004 pages: two running sums modulo 0xFFF1.
uint32_t dwgPageChecksum(uint32_t seed, const uint8_t* data, size_t size);

}  // namespace dk::dwg
