// A picture chosen by the user, put on the clipboard.
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>
#include <QWindow>

#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "toolbench.h"
#include "utilities/library_entry.h"
#include "utilities/owner_window_way.h"

QN_EXPORT int32_t QnSelectImageFile(uintptr_t ownerWindow, void*, const tb_char16* initialDir) {
  return qn::RunOwnedExport(qn::TOwnerWay::Set, ownerWindow, qn::TShowsWindows::Yes, int32_t(0), [&] {
    qn::InitDll();
    QFileDialog dialog(nullptr, QStringLiteral("Selezionare un'immagine"),
                       initialDir ? QString::fromUtf16(initialDir) : QString());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Immagini (*.bmp *.jpg *.jpeg *.png *.gif *.ico *.tif *.tiff)"));
    if (QWindow* owner = qn::QWindowOfHandle(qn::HandleDll())) {
      dialog.winId();
      if (dialog.windowHandle()) dialog.windowHandle()->setTransientParent(owner);
    }
    if (qn::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return int32_t(0);
    const QImage picture(dialog.selectedFiles().first());
    if (picture.isNull()) return int32_t(0);
    QApplication::clipboard()->setImage(picture);
    return int32_t(1);
  });
}
