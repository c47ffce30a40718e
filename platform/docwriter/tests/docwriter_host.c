/* A host written in C: loads the document editor module with dlopen and drives it through the
 * published request and entries, as the suite's other modules do. */
#include "docwriter.h"

#include <dlfcn.h>
#include <string.h>

/* Shows an editor in `hostWindow` over a two-label chain (a group and one tag), loads `source`
 * when given, answers whether it changed, saves to `target` and frees it. Each step's result
 * goes into results[0..3]: handle non-zero, load, modified, save. -1 when the module or an
 * entry is missing. */
int DocwriterHostRun(const char* library, uint64_t hostWindow, const char16_t* source, const char16_t* target,
                     int keepOpen, int32_t* results, int32_t* indexOut) {
  void* module = dlopen(library, RTLD_NOW);
  if (!module) return -1;
  QnEditorShowExProc show = (QnEditorShowExProc)dlsym(module, "QnEditorShowEx");
  QnEditorOperationProc operation = (QnEditorOperationProc)dlsym(module, "QnEditorOperation");
  QnEditorFreeProc release = (QnEditorFreeProc)dlsym(module, "QnEditorFree");
  if (!show || !operation || !release) return -1;
  static TEtichetta group, tag;
  memset(&group, 0, sizeof group);
  memset(&tag, 0, sizeof tag);
  group.Index = 1;
  const char16_t groupDesc[] = u"Dati commessa/progetto";
  memcpy(group.Desc, groupDesc, sizeof groupDesc);
  group.Next = &tag;
  tag.ParentIndex = 1;
  tag.Index = 1024;
  const char16_t token[] = u"<$02$>";
  const char16_t desc[] = u"Impianto";
  memcpy(tag.Tag, token, sizeof token);
  memcpy(tag.Desc, desc, sizeof desc);
  TDocEditorParams params;
  memset(&params, 0, sizeof params);
  params.HostWindow = hostWindow;
  params.Fixed16 = 1;
  params.Fixed21 = 1;
  params.Etichette = &group;
  int32_t index = 0;
  results[0] = show(&params, &index) != 0;
  results[1] = source ? operation(index, QN_EDITOR_LOAD_RTF, source, 0, 0, 0, 0) : 0;
  results[2] = operation(index, QN_EDITOR_MODIFIED, 0, 0, 0, 0, 0);
  results[3] = target ? operation(index, QN_EDITOR_SAVE_RTF, target, 0, 0, 0, 0) : 0;
  *indexOut = index;
  if (!keepOpen) release(index);
  return 0;
}
