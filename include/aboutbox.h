/* Aboutbox122.so: the suite's about box and the installed-files information. Strings are
 * zero-terminated UTF-16, window handles 64-bit. */
#ifndef QN_ABOUTBOX_H
#define QN_ABOUTBOX_H

#include <stdint.h>

#include "qn_export.h"

#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Shows the modal about box of the calling module: `module` is its handle (from dlopen or
 * the suite's loader; nil: the program), `icon` an icon handle (a QIcon*; nil: none). */
QN_EXPORT void QnAboutBox(uint64_t parent, void* module, void* icon, const char16_t* title);

/* Shows the modal list of the installed product files; 1. */
QN_EXPORT int32_t GetFilesInfo(uint64_t owner);

/* The hidden forms, each shown modally over the caller's window `owner` (0: none): the
 * shooting game (2009), the album (2014), the picture forms (2015, 2017, 2018, 2020, 2021,
 * 2023, 2024) and the video form (2026). */
QN_EXPORT void EasterEgg2009(uint64_t owner);
QN_EXPORT void EasterEgg2014(uint64_t owner);
QN_EXPORT void EasterEgg2015(uint64_t owner);
QN_EXPORT void EasterEgg2017(uint64_t owner);
QN_EXPORT void EasterEgg2018(uint64_t owner);
QN_EXPORT void EasterEgg2020(uint64_t owner);
QN_EXPORT void EasterEgg2021(uint64_t owner);
QN_EXPORT void EasterEgg2023(uint64_t owner);
QN_EXPORT void EasterEgg2024(uint64_t owner);
QN_EXPORT void EasterEgg2026(uint64_t owner);

#ifdef __cplusplus
}
#endif

#endif
