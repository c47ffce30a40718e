// The suite's about box, shown by the information library; the program loads the library
// for the call and unloads it afterwards.
#pragma once

#include "platform/win/window.h"

#include <QIcon>
#include <QString>

namespace plotview {

inline constexpr char ABOUTBOX_MODULE[] = "Aboutbox122.dll";

// QnAboutBox(Parent, Module, Icon, Title), no result.
using TQnAboutBox = void (*)(uint64_t parent, void* module, void* icon, const char16_t* title);

// The program's own icon: its windows' and the about box's.
const QIcon& MainIcon();

// Shows the about box owned by `owner`; an empty title is the application's. Without the
// library nothing happens and nothing is said. 0.
int ShowAboutBox(win::HWND owner, const QString& title);

}  // namespace plotview
