// Memory streams to global blocks and back.
#include "common/files/global_stream.h"

#include <cstring>

namespace qn {

win::HGLOBAL StreamToGlobal(QBuffer* stream, win::HGLOBAL block) {
  if (!stream || stream->size() == 0) return 0;
  const QByteArray& bytes = stream->buffer();
  stream->seek(0);
  const size_t size = static_cast<size_t>(bytes.size());
  const win::HGLOBAL target = block ? win::GlobalReAlloc(block, size, win::GMEM_MOVEABLE)
                                    : win::GlobalAlloc(win::GMEM_MOVEABLE, size);
  if (!target) return 0;
  void* data = win::GlobalLock(target);
  if (!data) {
    win::GlobalFree(target);
    return 0;
  }
  std::memcpy(data, bytes.constData(), size);
  win::GlobalUnlock(target);
  return target;
}

void FreeGlobalHandle(win::HGLOBAL& holder) {
  if (holder) win::GlobalFree(holder);
  holder = 0;
}

bool GlobalToStream(win::HGLOBAL block, QBuffer* stream) {
  if (!block || !stream) return false;
  const void* data = win::GlobalLock(block);
  if (!data) return false;
  const size_t size = win::GlobalSize(block);
  if (!stream->isOpen()) stream->open(QIODevice::ReadWrite);
  stream->buffer() = QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size));
  stream->seek(0);
  win::GlobalUnlock(block);
  return true;
}

}  // namespace qn
