// A stand-in for the connector's typed data buffers behind DbcWireDataBuffer, until the
// connector library serves them itself.
#include <cstdint>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Buffer {
  std::vector<std::variant<int32_t, double, std::u16string, void*>> items;
  size_t read = 0;
};

}  // namespace

// The tests read the outcome of each call through FakeWireDataBuffer; the export itself has
// the connector's signature, without a result.
FAKE_EXPORT int32_t FakeWireDataBuffer(int32_t operation, void** handle, int32_t kind, void** data, int32_t* size) {
  auto* buffer = handle ? static_cast<Buffer*>(*handle) : nullptr;
  switch (operation) {
    case 0:
      *handle = new Buffer;
      return 1;
    case 1:
      delete buffer;
      *handle = nullptr;
      return 1;
    case 4: {
      if (!buffer || buffer->read >= buffer->items.size()) return 0;
      auto& item = buffer->items[buffer->read++];
      if (kind == 0 && std::holds_alternative<int32_t>(item)) *static_cast<int32_t*>(*data) = std::get<int32_t>(item);
      else if (kind == 1 && std::holds_alternative<double>(item)) *static_cast<double*>(*data) = std::get<double>(item);
      else if (kind == 2 && std::holds_alternative<std::u16string>(item)) {
        const auto& text = std::get<std::u16string>(item);
        const size_t n = std::min(text.size(), static_cast<size_t>(*size > 0 ? *size - 1 : 0));
        std::memcpy(*data, text.data(), n * 2);
        static_cast<char16_t*>(*data)[n] = 0;
        *size = static_cast<int32_t>(text.size());
      } else return 0;
      return 1;
    }
    case 5:
      if (!buffer) return 0;
      if (kind == 0) buffer->items.emplace_back(*static_cast<int32_t*>(*data));
      else if (kind == 1) buffer->items.emplace_back(*static_cast<double*>(*data));
      else if (kind == 2) buffer->items.emplace_back(std::u16string(static_cast<const char16_t*>(*data)));
      return 1;
    case 6:
      *data = reinterpret_cast<void*>(buffer && buffer->read < buffer->items.size() ? 1 : 0);
      return 1;
    case 7:
      if (buffer) buffer->items.clear(), buffer->read = 0;
      return 1;
    case 8:
      if (buffer) buffer->read = 0;
      return 1;
    default:
      return 0;
  }
}

FAKE_EXPORT void DbcWireDataBuffer(int32_t operation, void** handle, int32_t kind, void** data, int32_t* size) {
  FakeWireDataBuffer(operation, handle, kind, data, size);
}
