// The docked forms and their registry.
#include "components/common/docking.h"

#include "platform/win/message_presenter.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>

#include <memory>
#include <vector>

namespace qn::partkit {

namespace {

std::vector<std::unique_ptr<TDockForm>>& DockList() {
  static std::vector<std::unique_ptr<TDockForm>> list;
  return list;
}

TDockForm* FindDock(const QWidget* form) {
  for (const auto& dock : DockList())
    if (dock->Form == form && form) return dock.get();
  return nullptr;
}

// Drops the entry without touching its form.
void ForgetDock(const TDockForm* dock) {
  auto& list = DockList();
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == dock) {
      list.erase(it);
      return;
    }
}

win::LRESULT DockPanelWndProc(TDockForm* dock, win::HWND window, win::UINT msg, win::WPARAM wParam,
                              win::LPARAM lParam) {
  if (msg == DOCK_MSG_BOUNDS && lParam) win::MoveWindow(window, *reinterpret_cast<const win::RECT*>(lParam));
  // Copies: the form's own handling may end the docking.
  const win::WindowProc oldProc = dock->OldWndProc;
  const QPointer<QWidget> form = dock->Form;
  const win::LRESULT result = win::CallWindowProc(oldProc, window, msg, wParam, lParam);
  if ((msg == DOCK_MSG_CLOSE || msg == win::WM_DESTROY) && form) UndockForm(form);
  return result;
}

struct TWaitCursor {
  TWaitCursor() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TWaitCursor() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::restoreOverrideCursor();
  }
};

}  // namespace

void TDockForm::CloseForm() {
  if (!FormHandle) return;
  if (BeforeDestroyProc) BeforeDestroyProc();
  win::SetWindowProc(FormHandle, OldWndProc);
  if (QWidget* form = Form.data()) {
    form->hide();
    win::SetParent(FormHandle, 0);
    Form.clear();
    delete form;
  }
  FormHandle = 0;
}

win::HWND DockFormIntoHost(win::HWND pane, QWidget* form, TBeforeDestroyFormProcedure beforeDestroy) {
  if (!form) return 0;
  if (TDockForm* docked = FindDock(form)) return docked->FormHandle;
  TWaitCursor wait;
  win::HWND handle = 0;
  TDockForm* entry = nullptr;
  try {
    auto dock = std::make_unique<TDockForm>();
    entry = dock.get();
    DockList().push_back(std::move(dock));
    entry->ParentHandle = pane;
    entry->Form = form;
    entry->BeforeDestroyProc = std::move(beforeDestroy);
    auto* dialogForm = dynamic_cast<TQnDlgStdForm*>(form);
    handle = dialogForm ? dialogForm->Handle() : win::WindowForWidget(form);
    entry->FormHandle = handle;
    win::SetBorderless(handle, true);
    if (!win::SetParent(handle, pane) && win::GetParent(handle) != pane) throw std::runtime_error("SetParent");
    entry->OldWndProc = win::SetWindowProc(
        handle, [entry](win::HWND w, win::UINT m, win::WPARAM wp, win::LPARAM lp) {
          return DockPanelWndProc(entry, w, m, wp, lp);
        });
    form->show();
  } catch (...) {
    // A form left half docked would only be handed back by the next call.
    if (entry) {
      if (entry->OldWndProc) win::SetWindowProc(handle, entry->OldWndProc);
      if (handle) win::SetBorderless(handle, false);
      ForgetDock(entry);
    }
    win::MessageBox(0, QStringLiteral("Errore interno"), QStringLiteral("DockForm"), win::MB_OK | win::MB_ICONWARNING);
  }
  return handle;
}

bool UndockForm(QWidget* form) {
  TDockForm* dock = FindDock(form);
  if (!dock) return false;
  dock->CloseForm();
  ForgetDock(dock);
  return true;
}

bool IsDocked(const QWidget* form) { return FindDock(form) != nullptr; }

int DockedFormCount() { return int(DockList().size()); }

TDockedForm::TDockedForm(QWidget* owner) : TQnDlgStdForm(owner) {
  win::SetWindowProc(Handle(), [this](win::HWND, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
    return Perform(msg, wParam, lParam);
  });
}

TDockedForm::~TDockedForm() {
  // Deleted while still docked (not through the registry): its window must not call back
  // into it, and the entry goes without freeing it again.
  if (TDockForm* dock = FindDock(this)) {
    dock->Form.clear();
    dock->FormHandle = 0;
    ForgetDock(dock);
  }
  win::SetWindowProc(Handle(), {});
}

void TDockedForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case DOCK_MSG_SIZE_LIMITS:
      if (auto* limits = reinterpret_cast<qint32*>(message.WParam))
        for (int i = 0; i < 4; ++i) limits[i] = kSizeLimits[i];
      break;
    case DOCK_MSG_BOUNDS:
      if (const auto* rect = reinterpret_cast<const win::RECT*>(message.LParam)) {
        if (rect->bottom - rect->top < rect->right - rect->left) {
          FDockedFormState = 1;
        } else {
          const QScreen* display = screen() ? screen() : QGuiApplication::primaryScreen();
          const int middle = display ? display->geometry().center().x() : 0;
          FDockedFormState = mapToGlobal(QPoint(0, 0)).x() < middle ? 2 : 3;
        }
      }
      break;
    case DOCK_MSG_HOST:
      DoDockMessage(message);
      break;
    case DOCK_MSG_TAKE_FOCUS: {
      QRect area(mapToGlobal(QPoint(0, 0)), size());
      area.setTop(area.top() - kFocusBand);
      bool refuse = !area.contains(QCursor::pos());
      DoTakeFocusQuery(refuse);
      const int answer = refuse ? 0 : 1;
      if (FPrevTakeFocus >= 0 && FPrevTakeFocus != answer && OnFocusChanged) OnFocusChanged(this, answer == 1);
      FPrevTakeFocus = answer;
      message.Result = answer;
      return;  // no inherited handling
    }
    default:
      break;
  }
  TQnDlgStdForm::WndProc(message);
}

}  // namespace qn::partkit
