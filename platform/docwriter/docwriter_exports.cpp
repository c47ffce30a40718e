// The document editor: a QTextEdit placed in the caller's host control, with a button whose
// menu offers the caller's document labels (groups as submenus) and inserts a label's token
// at the caret. Documents are RTF both as rich-text files and as our internal documents.
#include "docwriter.h"

#include "platform/win/window.h"
#include "reports/rtf/rtf_reader.h"
#include "reports/rtf/rtf_writer.h"

#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QSaveFile>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace {

QString Text(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

QString LabelText(const char16_t (&field)[QN_ETICHETTA_TEXT]) {
  qsizetype n = 0;
  while (n < QN_ETICHETTA_TEXT && field[n]) ++n;
  return QString::fromUtf16(field, n);
}

// One editor: its frame fills the host control and follows its size.
struct Editor {
  QPointer<QWidget> frame;
  QTextEdit* edit = nullptr;
};

std::map<int32_t, Editor>& Editors() {
  static std::map<int32_t, Editor> editors;
  return editors;
}
int32_t g_nextIndex = 1;

// The labels whose parent is `parent`, as items of `menu`; a group opens a submenu.
void FillMenu(QMenu* menu, const TEtichetta* first, int32_t parent, QTextEdit* edit) {
  for (const TEtichetta* e = first; e; e = e->Next) {
    if (e->ParentIndex != parent || e->Hide) continue;
    const QString menuText = LabelText(e->Menu).isEmpty() ? LabelText(e->Desc) : LabelText(e->Menu);
    const QString tag = LabelText(e->Tag);
    if (tag.isEmpty()) {
      if (e->Index != parent) FillMenu(menu->addMenu(menuText), first, e->Index, edit);
      continue;
    }
    QObject::connect(menu->addAction(menuText), &QAction::triggered, edit,
                     [edit, tag] { edit->textCursor().insertText(tag); });
  }
}

Editor* Find(int32_t index) {
  auto it = Editors().find(index);
  return it == Editors().end() || !it->second.frame ? nullptr : &it->second;
}

void FitToHost(Editor& editor) {
  if (QWidget* host = editor.frame->parentWidget()) editor.frame->setGeometry(host->rect());
}

bool LoadFile(QTextEdit* edit, const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray rtf = file.readAll();
  // Checked on a scratch document first, so that a broken file leaves the editor as it was.
  QTextDocument check;
  if (!qn::rtf::ReadRtf(rtf, check)) return false;
  edit->document()->clear();
  qn::rtf::ReadRtf(rtf, *edit->document());
  edit->document()->setModified(false);
  return true;
}

// Written whole beside the target and renamed over it: a failed save leaves the old file.
bool SaveFile(QTextEdit* edit, const QString& fileName) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(qn::rtf::WriteRtf(*edit->document()));
  if (!file.commit()) return false;
  edit->document()->setModified(false);
  return true;
}

}  // namespace

QN_EXPORT uintptr_t QnEditorShowEx(TDocEditorParams* params, int32_t* index) {
  if (!params || !index) return 0;
  QWidget* host = win::WidgetForWindow(win::HWND(params->HostWindow));
  if (!host) return 0;
  auto* frame = new QWidget(host);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* edit = new QTextEdit(frame);
  edit->setAcceptRichText(true);
  edit->setReadOnly(params->ReadOnly != 0);
  if (params->Etichette) {
    auto* labels = new QToolButton(frame);
    labels->setObjectName(QStringLiteral("Etichette"));
    labels->setText(QStringLiteral("Etichette"));
    labels->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(labels);
    FillMenu(menu, params->Etichette, 0, edit);
    labels->setMenu(menu);
    labels->setEnabled(!edit->isReadOnly());
    layout->addWidget(labels, 0, Qt::AlignLeft);
  }
  layout->addWidget(edit);
  const int32_t number = g_nextIndex++;
  Editors()[number] = {frame, edit};
  FitToHost(Editors()[number]);
  frame->show();
  *index = number;
  return uintptr_t(win::WindowForWidget(frame, QStringLiteral("TDocWriterEditor")));
}

QN_EXPORT int32_t QnEditorOperation(int32_t index, int32_t op, const char16_t* text, int32_t, int32_t, uintptr_t,
                                    uintptr_t) {
  Editor* editor = Find(index);
  if (!editor) return 0;
  switch (op) {
    case QN_EDITOR_LOAD_RTF:
    case QN_EDITOR_LOAD_KIND16:
    case QN_EDITOR_LOAD_KIND17: return LoadFile(editor->edit, Text(text)) ? 1 : 0;
    case QN_EDITOR_SAVE_RTF:
    case QN_EDITOR_SAVE_KIND16:
    case QN_EDITOR_SAVE_KIND17: return SaveFile(editor->edit, Text(text)) ? 1 : 0;
    case QN_EDITOR_RESIZED: FitToHost(*editor); return 1;
    case QN_EDITOR_MODIFIED: return editor->edit->document()->isModified() ? 1 : 0;
    default: return 0;
  }
}

QN_EXPORT void QnEditorFree(int32_t index) {
  auto it = Editors().find(index);
  if (it == Editors().end()) return;
  delete it->second.frame.data();
  Editors().erase(it);
}
