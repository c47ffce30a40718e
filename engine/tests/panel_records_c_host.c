/* The guide record and the structure chain as a sibling module written in C sees them: the
   symbol library's guide dialog and the panel-frame module loaded with dlopen and called
   with records built here. Prints what the stand-ins recorded; 0 when all went through. */
#include "panel_records.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  void* symshelf = dlopen(argv[1], RTLD_NOW);
  void* panelform = dlopen(argv[2], RTLD_NOW);
  if (!symshelf || !panelform) return 3;
  TQnGuideDlg dialog = (TQnGuideDlg)dlsym(symshelf, "QnGuideDlg");
  TSetDwgStructure send = (TSetDwgStructure)dlsym(panelform, "SetDwgStructure");
  if (!dialog || !send) return 4;
  TGuideData record;
  memset(&record, 0, sizeof record);
  record.Alignment = 2;
  record.Flags = 1;
  record.Width = 35;
  record.Name[0] = 'N';
  record.LayoutScale = 2;
  dialog(0, &record);
  dialog(0, NULL);
  TPanelStructureItem second, first;
  memset(&first, 0, sizeof first);
  memset(&second, 0, sizeof second);
  first.Code[0] = 'A';
  first.Length = 1200;
  first.Next = &second;
  second.Code[0] = 'B';
  second.X = 7;
  send(&first);
  printf("%zu %zu %zu %zu\n", sizeof(TGuideData), offsetof(TGuideData, Name), sizeof(TPanelStructureItem),
         offsetof(TPanelStructureItem, Next));
  return 0;
}
