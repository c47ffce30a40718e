// The engine's worker that puts one library macro into the current drawing as loose, marked
// and grouped entities, and keeps a drawing's macro instances in step with their variables:
// texts rewritten from their templates, elements shown or hidden, wires given the chosen
// section, the sheet's titles, counters and parameters. Lives for one request.
#pragma once

#include "engine/macros/drawing_library.h"
#include "engine/macros/macro_block.h"
#include "engine/macros/macro_utils.h"
#include "engine/sheets/cross_reference.h"
#include "engine/util/sort_string_array.h"

#include "platform/drawkit/dk_entities.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {

// The macro library does not begin with the connector's query functions (TLinkbaseQuery): it calls
// none of them, and binding them would show five boxes for each library made without the connector.
class CMacroLibrary : public CMacroUtils, public CDrawingLibrary, public CIteratorData {
 public:
  // Evaluation flags.
  enum : int {
    mfPlaceholdersOnly = 1,  // only texts whose template holds a placeholder
    mfChildPass = 2,         // only texts that read the parent; variables not kept, no deeper
    mfNoChildren = 4,
  };

  CMacroLibrary();
  // With the dispatcher binding of its owner.
  explicit CMacroLibrary(const CMacroUtils* boundBy);
  ~CMacroLibrary() override;
  CMacroLibrary(const CMacroLibrary&) = delete;
  CMacroLibrary& operator=(const CMacroLibrary&) = delete;

  virtual void OnAttributeUpdated(dk::DkAttribute& attribute) {}
  virtual void OnWireColourChanged(dk::DkEntity& entity, int previousColour) {}
  // Empties the processed instances, then UpdateMacroEntities.
  virtual bool ApplyVariables(CMacroBlock* block, CMacroVarList* variables, int flags);

  // Insertion. `fileName` may become the variant chosen while placing; `position` (given:
  // placed there) gets where the copy went.
  bool InsertMacro(QString& fileName, CMacroBlock* block, dk::DkPoint3* position, const QStringList* variants, bool askVariables,
                   bool keepOwnLayers);
  // No dragging, no dialog: the result on the command line and in the generator's log.
  bool InsertMacroReported(const QString& fileName, CMacroBlock* block, const dk::DkPoint3& position);
  void GroupInstance(CMacroBlock& block, dk::DkDatabase& database);
  dk::DkObjectId CreateBasePoint(const dk::DkPoint3& point, const QString& layerName, CMacroBlock& block, dk::DkDatabase& database);
  static void NewInstanceId(CMacroBlock& block);
  static bool WriteMacroData(dk::DkEntity* entity, const CMacroBlock* block);
  bool RewriteMacroData(CMacroBlock& block);
  void TakeLocationFromSheet(CMacroBlock& block);

  // Variables.
  bool UpdateMacroEntities(CMacroBlock* block, CMacroVarList* variables, int flags);
  void EditAndApplyVariables(CMacroBlock& block);
  TAttr* BuildVariableItems(CMacroBlock& block);
  bool ExpandTemplate(const dk::DkEntity* entity, const QString& templateText, const CMacroBlock& block, CMacroVarList* variables,
                      int flags, QString& text);
  bool ResolveVariable(const CMacroVarList* variables, const QString& name, QString& value, bool& isParameter);
  QString RequestParameter(const QString& reference, const QString& variableName = {});
  void ExpandSpecialItem(CMacroVarList* variables, const QString& item, const CMacroVarList* parentVariables, QString& text,
                         int& usageBits);
  bool ApplyTemplateToText(dk::DkText& text, const QString& templateText, const CMacroBlock& block, CMacroVarList* variables,
                           int flags);
  bool ApplyToText(dk::DkText& text, const CMacroBlock& block, CMacroVarList* variables, int flags);
  bool ApplyToMText(dk::DkMText& mtext, const CMacroBlock& block, CMacroVarList* variables, int flags);
  void ApplySheetTitles(const CMacroBlock& block, CMacroVarList* variables, int flags);
  static QString GetTextItemLabel(const dk::DkEntity* entity);

  // Visibility and wire sections.
  bool ApplyVisibility(dk::DkEntity& entity, bool visible, bool showHiddenGrey);
  void ApplySectionAndColour(CMacroBlock& block, CMacroVarList* variables);
  void LoadWireSections();
  bool HasSectionWires(CMacroBlock& block);

  // The instances of a drawing.
  bool Begin() override;
  void End() override { LinkInstances(); }
  bool ProcessDatabase(dk::DkDatabase* database, bool& flag) override;
  void Clear();
  bool IndexDrawing(dk::DkDatabase* database);
  bool IndexEntity(const dk::DkObjectId& entityId);
  void AddEntityToInstance(const dk::DkEntity& entity, const QString& instanceId, CMacroBlock* block);
  void CollectPlaceholders(CMacroBlock& block, const QString& templateText);
  void LinkInstances();
  CMacroBlock* FindInstance(const QString& instanceId) const;
  bool FindInstanceOnCurrentSheet(const QString& macroId, QString& instanceId) const;
  int InstanceCount() const { return instancesById.GetSize(); }
  CMacroBlock* InstanceAt(int i) const { return static_cast<CMacroBlock*>(instancesById.GetPointerAt(i)); }
  // A new run numbers its counters from the start again.
  void ResetCounters() { counters.Clear(); }

  bool showHidden = false;

 protected:
  void PrepareSource(dk::DkDatabase& source, const QString& layerName) override;
  void AfterInsert(dk::DkDatabase& target, const std::vector<dk::DkObjectId>& newIds, bool inserted,
                   const dk::DkPoint3& position) override;

 private:
  // One item of a parsed template: its kind (0 literal, 1 variable, 2 special, 3 parameter)
  // and its text.
  struct TTemplateItem {
    int kind = 0;
    QString text;
  };
  // The template's items as the dispatcher parses them (operation 2, the chain handed back
  // with operation 0); null when it does not parse. A template is parsed once in the object's
  // life: the same text always gives the same items.
  const std::vector<TTemplateItem>* ParseTemplate(const QString& templateText);
  void FreeItems(TAttr*& items);
  void LoadSettings();

  CSortStringArray instancesById{false};   // owns its blocks
  // Sheet number to the blocks met on it, in the order met (equal keys keep their order);
  // shares the blocks.
  std::multimap<QString, CMacroBlock*> instancesBySheet;
  CMacroBlock* currentBlock = nullptr;     // the block being inserted; not owned
  CMacroVarList counters;                  // the last number given per counter name
  CSortStringArray processedIds{false};    // instances updated by the current ApplyVariables
  bool inserting = false;
  TSheetFrame sheetFrame;
  QString settingsKeyPath;
  bool takeLocationFromSheet = true, groupInstances = true, selectableGroups = true;
  bool sectionsLoaded = false;
  CDictionary<int> sectionColours;
  int neutralColour = -1;
  QString schemaPath;
  bool schemaPathKnown = false;
  std::unordered_map<QString, std::optional<std::vector<TTemplateItem>>> parsedTemplates;
};

// Headless operation 12: "name¦value¦showHidden" set in every instance of the current drawing
// whose variable of that name is not fixed; 1 when one was evaluated.
int32_t SetMacroVariableInAllInstances(const QString& fields);

// The file name without folder ("\", "/" or ":") and without extension (a leading dot is none).
QString MacroBlockNameOf(const QString& path);

}  // namespace engine
