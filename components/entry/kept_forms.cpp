// The slots of the kept forms.
#include "components/entry/kept_forms.h"

#include <array>
#include <utility>

namespace qn::partkit {

namespace {

struct TSlot {
  void* form = nullptr;
  std::function<void(void*)> freeForm;
};

std::array<TSlot, size_t(TKeptFormSlot::Count)>& Slots() {
  static std::array<TSlot, size_t(TKeptFormSlot::Count)> slots;
  return slots;
}

}  // namespace

void* KeptForm(TKeptFormSlot slot) { return Slots()[size_t(slot)].form; }

void KeepForm(TKeptFormSlot slot, void* form, std::function<void(void*)> freeForm) {
  FreeKeptForm(slot);
  Slots()[size_t(slot)] = TSlot{form, std::move(freeForm)};
}

void ForgetKeptForm(TKeptFormSlot slot, const void* form) {
  TSlot& kept = Slots()[size_t(slot)];
  if (kept.form == form) kept = TSlot{};
}

void FreeKeptForm(TKeptFormSlot slot) {
  // The slot is nil before the form goes, so that a destruction that reports back finds it
  // empty.
  TSlot kept = std::exchange(Slots()[size_t(slot)], TSlot{});
  if (kept.form && kept.freeForm) kept.freeForm(kept.form);
}

void FreeAllKeptForms() {
  for (size_t i = 0; i < size_t(TKeptFormSlot::Count); ++i) FreeKeptForm(TKeptFormSlot(i));
}

}  // namespace qn::partkit
