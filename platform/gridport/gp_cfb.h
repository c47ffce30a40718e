// The compound file (OLE2 structured storage) that holds a legacy binary workbook's streams:
// a read-only view over the file's bytes that hands out one named stream of the root storage.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace gridport {

class CompoundFile {
 public:
  // Checks the header and reads the allocation tables and the directory of `bytes`. False
  // when it is no compound file or any of those is damaged: a sector out of the file, a chain
  // that loops or ends early, a count larger than the file.
  bool open(QByteArray bytes);

  // The content of the stream `name` (compared without case) directly in the root storage;
  // false when there is none or its sectors are damaged.
  bool readStream(const QString& name, QByteArray& content) const;

 private:
  struct Entry {
    QString name;
    uint8_t type;       // 1 storage, 2 stream, 5 root
    uint32_t left, right, child;
    uint32_t start;     // first sector (of the mini stream when size < miniCutoff_)
    uint64_t size;
  };

  // The first `limit` sectors of the chain that starts at `start` in `table` (the whole
  // chain when 0); false when it leaves the table, loops or ends before `limit`.
  static bool chain(const std::vector<uint32_t>& table, uint32_t start, size_t limit,
                    std::vector<uint32_t>& sectors);
  // `size` bytes of the chain at `start`: of the file's sectors, or of the mini stream's.
  bool readChain(uint32_t start, uint64_t size, bool mini, QByteArray& out) const;

  QByteArray bytes_;                  // the file, padded to whole sectors
  uint32_t sectorSize_ = 512;
  uint32_t sectorCount_ = 0;          // whole sectors after the header
  uint32_t miniCutoff_ = 4096;        // streams smaller than this live in the mini stream
  std::vector<uint32_t> fat_;         // next sector of each sector
  std::vector<uint32_t> miniFat_;     // next mini sector of each 64-byte mini sector
  std::vector<Entry> entries_;        // the directory; [0] is the root
  QByteArray miniStream_;             // the root entry's stream: the mini sectors' home
};

}  // namespace gridport
