// The message box of every module: owner and modality chosen the suite's way, and the
// product title (derived from the program hosting the module) as the default caption.
#pragma once

#include "platform/win/message_presenter.h"

#include <QString>

namespace qn {

// Shows `text` and returns the button pressed (win::IDOK, win::IDYES, ...). Unless `flags`
// hold win::MB_SYSTEMMODAL, an owner of 0 becomes the foreground window and the box is made
// task-modal. An empty caption becomes AppTitle().
int AppMessageBox(const QString& text, unsigned flags, win::WindowId owner = 0,
                  const QString& caption = QString());

// A task-modal box with the product title; the owner is used unchanged.
int TaskModalMessageBox(const QString& text, unsigned flags, win::WindowId owner);

// The module's application title: by default the running program's file name without folder
// and extension ("acad" for /opt/cad/acad.exe).
QString ApplicationTitle();
// Sets the application title, as a program does at start-up (empty: back to the default).
void SetApplicationTitle(const QString& title);

// The product title of an application title: "ACAD" -> "Voltrane", ... anything else
// "Norvane" (compared upper-cased).
QString ProductTitleFor(const QString& applicationTitle);
// The product title of the running program.
QString AppTitle();

// Warns when the print system answers that there is no printer at all; says nothing when
// it cannot be asked or lists more printers than the enumeration buffer holds.
void CheckPrinterInstalled();

}  // namespace qn
