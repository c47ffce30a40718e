// What the Pagepress tests share: an installation folder with the module and the stand-ins,
// the module loaded from it, PDF fixtures and outside readers of PDF files.
#pragma once

#include "pdf/pack/pdf_pack.h"
#include "qn_box_log.h"

#include <QString>
#include <QStringList>

#include <dlfcn.h>

#include <functional>

class QWidget;

namespace pdftest {

// The process's installation folder (made once): Pagepress122.so, Filepicker122.so and the
// stand-ins (the driver's interface library only with `withDriver`), published as the
// installation root; the options object registered; "xdg-open" a recorder on PATH.
QString Install(bool withDriver = true);
// Pagepress122.so loaded from there.
void* Module();
template <typename F>
F Sym(const char* name) {
  return reinterpret_cast<F>(dlsym(Module(), name));
}
// A stand-in library of the installation folder (loaded already or now).
void* Stub(const char* fileName);
template <typename F>
F StubSym(const char* fileName, const char* name) {
  return reinterpret_cast<F>(dlsym(Stub(fileName), name));
}

// A PDF of `pages` A4 pages, each showing "Pagina n"; with outlines when given.
void MakePdf(const QString& path, int pages, const std::vector<pdf::TOutline>& outlines = {});
// Runs a program; its exit code (-1 when it did not start) and standard output.
int RunTool(const QString& program, const QStringList& arguments, QString* output = nullptr);
// The outline tree as pypdf reads it: "title>page" lines, children indented by two blanks.
QString OutlinesByPypdf(const QString& path);
// The files "xdg-open" was asked to open, one a line.
QString Opened();

std::u16string U(const QString& text);

// Runs `act` once on the first modal window of that class or object name as soon as it
// shows, from the event loop (a scripted answer).
void OnNextWidget(const char* className, std::function<void(QWidget*)> act);
// The same for a window that is not modal (a progress form): the first visible top-level
// widget of that class or object name.
void OnNextWindow(const char* className, std::function<void(QWidget*)> act);

// The module's message boxes while it lives.
using BoxLog = qntest::BoxLog;

// The system's Python, which has the PDF reader of the Debian packages.
#define PYTHON "/usr/bin/python3"

}  // namespace pdftest
