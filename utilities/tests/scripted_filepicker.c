/* A stand-in for the common-dialogs module whose PDF save dialog is answered by a script: it
   appends what the request offers (name, filter, index, extension) to the file named by
   QN_SCRIPTED_DIALOG_LOG and chooses QN_SCRIPTED_DIALOG_CHOICE (none: cancelled). */
#include <stdio.h>
#include <stdlib.h>

#include "filepicker.h"

static void put(FILE* file, const char16_t* text, int size) {
  for (int i = 0; i < size && text[i]; ++i) fputc(text[i] < 128 ? (int)text[i] : '?', file);
  fputc('\n', file);
}

QN_EXPORT int32_t QnSaveDialogPDF(TQnDialogRequest* request) {
  if (!request) return 0;
  const char* log = getenv("QN_SCRIPTED_DIALOG_LOG");
  FILE* file = log ? fopen(log, "a") : NULL;
  if (file) {
    put(file, request->FileName, QN_DIALOG_TEXT);
    put(file, request->Filter, QN_DIALOG_TEXT);
    fprintf(file, "%d\n", request->FilterIndex);
    put(file, request->DefaultExt, QN_DIALOG_TEXT);
    fclose(file);
  }
  const char* choice = getenv("QN_SCRIPTED_DIALOG_CHOICE");
  if (!choice || !*choice) return 0;
  int i = 0;
  for (; choice[i] && i + 1 < QN_DIALOG_TEXT; ++i) request->FileName[i] = (char16_t)(unsigned char)choice[i];
  request->FileName[i] = 0;
  return 1;
}
