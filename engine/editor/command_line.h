// Every engine command line runs through RunCommandLine on the editor of a view: the
// command is looked up in the kit's command stack and run with the drawing's command
// context while a CmdReactor opens its undo record, undoes it when the command is cancelled
// or fails, and answers names nobody knows.
#pragma once

#include "platform/drawkit/editor/dk_command_stack.h"

#include <QString>

namespace engine {

class TQnEditor;

class CmdReactor : public dk::DkEdCommandStackReactor, public dk::DkDatabaseReactor {
 public:
  // Attached to the command stack and the context's database.
  explicit CmdReactor(dk::DkDbCommandContext& context);
  ~CmdReactor() override;
  CmdReactor(const CmdReactor&) = delete;
  CmdReactor& operator=(const CmdReactor&) = delete;

  void commandWillStart(dk::DkEdCommand&, dk::DkDbCommandContext& context) override;
  void commandCancelled(dk::DkEdCommand&, dk::DkDbCommandContext& context) override { UndoCommand(context); }
  void commandFailed(dk::DkEdCommand&, dk::DkDbCommandContext& context) override { UndoCommand(context); }
  dk::DkEdCommand* unknownCommand(const QString& name, dk::DkDbCommandContext& context) override;
  void objectOpenedForModify(const dk::DkObject&) override;

  bool Modified() const { return modified_; }
  void SetLastInput(const QString& name) { lastInput_ = name; }
  const QString& LastInput() const { return lastInput_; }

 private:
  void UndoCommand(dk::DkDbCommandContext& context);
  void Detach();

  dk::DkDbCommandContext& context_;
  dk::DkDatabase* database_;  // the database this reactor watches until its first change
  bool modified_ = false;     // an object was opened for change
  bool attached_ = false;     // on the command stack (and the database while not modified)
  QString lastInput_;         // the command name of the run, upper-cased
};

// Runs one command line (a command name, perhaps after "_") on the editor; `echo` writes
// "Command: <name>" first. Ends with the working selection settled, the view redrawn and
// written back into the drawing, and notify code 3 with the line as given.
void RunCommandLine(TQnEditor& editor, const QString& line, bool echo);

}  // namespace engine
