/* Toolbench122.so: the utilities library's flat exports (settings, project tables, reports,
 * dictionaries, companies, users, the command queue to the CAD, the debug log).
 * Texts come in as zero-terminated UTF-16 unless an export says otherwise; integer results
 * are the codes stated with each export. */
#ifndef QN_TOOLBENCH_H
#define QN_TOOLBENCH_H

#include <stddef.h>
#include <stdint.h>

#include "qn_export.h"
#include "tablekit.h"

#ifdef __cplusplus
typedef char16_t tb_char16;
#else
#include <uchar.h>
typedef char16_t tb_char16;
/* ---- Conversion of SQLite project files ------------------------------------------------
 * Brings a project file that is an SQLite database (".upex" and kin) to the current version
 * of its kind, with the conversions this library registered when it loaded, owned by
 * `ownerWindow` for the call. `extension` (with its dot; NULL or empty: the file's own) names
 * the kind; a non-zero `silentMode` converts without any question. 1 when the file is
 * current now, with the version it had in *majorVersion and *minorVersion (-1, -1 for a file
 * that had none and was only stamped); 0, the outputs untouched, when nothing is registered,
 * the user refused, the file is no readable SQLite database or the conversion failed (the
 * file is then as it was). */
QN_EXPORT int32_t QnDbConversion(uintptr_t ownerWindow, const tb_char16* fileName, const tb_char16* extension,
                                 int32_t silentMode, int32_t* majorVersion, int32_t* minorVersion);

#endif

/* --- Debug log ----------------------------------------------------------------------------
 * One plain-text file (UTF-8) that every module appends to: the registry value QnDebugFile
 * under Software\Norvane\R12.2\All Products, by default Debug/QnDebug.txt in the common
 * folder. */

/* The debug switch QnDebug under the same key (0 off; written as 0 when missing). */
QN_EXPORT int32_t DebugEnabled(void);
/* Appends one line with `text` (zero-terminated UTF-16) to the debug log, whether the switch
 * is on or off: "<date> <hh:mm:ss> (<ms since this module's previous line>) - <text>". */
QN_EXPORT void DebugMsg(const tb_char16* text);

/* ---- Command queue to the CAD ----------------------------------------------------------
 * The host creates the queue with its CAD window and a callback, the libraries queue command
 * lines, QnAcadCmdSchedulerStart writes drag01.ini ([General] Action=CommandScheduler) and
 * sends "_DRAGCMD" to the CAD, and the CAD's handler pulls the commands one at a time with
 * QnAcadCmdGetNextScheduled until it answers 0. One queue per process; without one the
 * exports do nothing and answer 0.
 *
 * Limits: a command line holds at most TB_CAD_COMMAND_MAX_CHARS UTF-16 characters (a longer
 * one is refused, never cut), so the buffer given to QnAcadCmdGetNextScheduled must hold
 * TB_CAD_COMMAND_BUFFER_CHARS characters. A line sent to a CAD window, cancel prefix
 * (ESC ESC) and carriage return included, holds at most TB_CAD_COMMAND_MAX_CHARS characters:
 * the WM_COPYDATA message carries at most 512 bytes with its terminator. */
#define TB_CAD_COMMAND_MAX_CHARS 255
#define TB_CAD_COMMAND_BUFFER_CHARS 256

/* Called with each command as it is handed out; its answer goes to Exec. */
typedef int32_t (*TbAcadCmdCallback)(const tb_char16* command);

/* Creates the queue on the first call, empties it, keeps window and callback (may be NULL);
 * the queue object (opaque). */
QN_EXPORT void* QnAcadCmdSchedulerInit(uintptr_t cadWindow, TbAcadCmdCallback callback);
/* Appends a copy of the command: 1; 0 without queue or for a command that is too long. */
QN_EXPORT int32_t QnAcadCmdSchedule(const tb_char16* command);
QN_EXPORT void QnAcadCmdSchedulerStart(void);
/* The first queued command into `command` (TB_CAD_COMMAND_BUFFER_CHARS characters) and the
 * callback's answer into *exec: 1; 0 with both untouched when the queue is empty or missing. */
QN_EXPORT int32_t QnAcadCmdGetNextScheduled(tb_char16* command, int32_t* exec);

/* Module information. Called by the drawing engine, it also tells this library that the
 * engine is its caller: from then on it runs its CAD commands through DwgCommandExecute. */
QN_EXPORT int32_t QnGetInfo(int32_t kind, tb_char16* buffer);

/* ---- Start-up and network paths ----------------------------------------------------------
 * The library derives its table of folders (common archive folder, database folder or
 * server, library and profiles folders, settings files) from the installation root, the
 * registry and the data folder's Version.inf at its first export that needs it. */

/* Derives the folders again, checking the connection of a database server (a server that
 * does not answer asks to retry, else opens the network-paths dialog and starts over). */
QN_EXPORT void TestInitDir(void);
/* The network-paths dialog ("Percorsi di rete": common folder, database folder or server, the
 * database servers and their connection test), modal; 1 when confirmed with OK, which stores
 * the paths and either tells every module of the process to take them (ChangePaths under
 * Software\Norvane\R12.2\All Products) or asks for a restart. QnPercorsiDiRete has no owner;
 * QnPercorsiDiReteHwnd is owned by the window and leaves out the restart message when Flag is
 * not 0 (the start-up passes 1 when the common folder cannot be reached or the server does
 * not answer); QnPercorsiMaterialiHwnd shows the page of the folders of documents and
 * pictures attached to materials instead. */
QN_EXPORT int32_t QnPercorsiDiRete(void);
QN_EXPORT int32_t QnPercorsiDiReteHwnd(uintptr_t OwnerWindow, int32_t Flag);
QN_EXPORT int32_t QnPercorsiMaterialiHwnd(uintptr_t OwnerWindow);

/* The module's progress form. Mode 0 shows it with Caption (empty: the product title),
 * Message (empty: "Attendere...") and Max steps, without a cancel button; Mode 1 advances
 * it one step (nothing when it is not shown); Mode 2 closes and frees it; other modes do
 * nothing. */
QN_EXPORT void QnProgBar(int32_t Mode, const tb_char16* Caption, const tb_char16* Message, int32_t Max);

/* ---- Tables by name -------------------------------------------------------------------
 * Opens a table registered in this library by its logical name (for example "DB030.DBF", any
 * case): its data and index files in the folders of this library's path table, its field and
 * tag definitions, the caller's open flags (tablekit.h). The handle is Tablekit's; the caller
 * uses it through Tablekit's exports and closes it with d4close.
 * 0 with *table set on success; -1 when the table did not open (also while the path table is
 * still empty: nothing is opened relative to the working folder).
 * A name the registry does not know is one of a project set's tables ("PROJECT.CPJ",
 * "PROJECT.TBL", "PROJECT.DST" ..., compared exactly), opened beside the project file
 * `projectArgument` (created when missing, converted when older): 0 when it opened, 70 when
 * it did not or the name is not one of them. */
QN_EXPORT int32_t QnDbOpen(const tb_char16* tableName, DBDATA* table, const tb_char16* projectArgument,
                           int32_t flags);

/* ---- Conversion of SQLite project files ------------------------------------------------
 * Brings a project file that is an SQLite database (".upex" and kin) to the current version
 * of its kind, with the conversions this library registered when it loaded, owned by
 * `ownerWindow` for the call. `extension` (with its dot; NULL or empty: the file's own) names
 * the kind; a non-zero `silentMode` converts without any question. 1 when the file is
 * current now, with the version it had in *majorVersion and *minorVersion (-1, -1 for a file
 * that had none and was only stamped); 0, the outputs untouched, when nothing is registered,
 * the user refused, the file is no readable SQLite database or the conversion failed (the
 * file is then as it was). */
QN_EXPORT int32_t QnDbConversion(uintptr_t ownerWindow, const tb_char16* fileName, const tb_char16* extension,
                                 int32_t silentMode, int32_t* majorVersion, int32_t* minorVersion);

/* ---- Articles of a project ------------------------------------------------------------
 * The dialog of the article codes the connector's entities use (Linkbase122.so's handle),
 * owned by the window: filters by maker, series, group and text, the last codes chosen. On
 * OK the chosen code is copied into `code`, which must hold TB_ARTICLE_CODE_CHARS characters
 * and the zero (a longer code is cut), and the result is 1; 0 when cancelled. */
#define TB_ARTICLE_CODE_CHARS 32
QN_EXPORT int32_t SelectCodeFromSchema(uintptr_t ownerWindow, void* connector, tb_char16* code);

/* ---- Correlated databases and work sets ------------------------------------------------
 * Paths handed back are written into caller buffers of TB_PATH_BUFFER_CHARS characters
 * (terminator included); a longer path is cut. */
#define TB_PATH_BUFFER_CHARS 261

/* Copies the archive records that the project file uses into "LocalDatabases_2026" beside it
 * (for a project profile ".upe"/".upex" without fileOnly: for every file of its project),
 * optionally packing the project into a zip archive chosen in the dialog. selection1 is a
 * connector (Linkbase122's DbcCreate) or NULL, selection2 a chain of terminal attribute nodes
 * (TAttr, qn_attr.h) or NULL. noDialog: no dialog and no archive. "Tmp.exc" beside the
 * project file is deleted in every case. 1 when at least one file was extracted, else 0; 0
 * without writing anything anywhere when projectFileName is NULL, empty or names no file. */
QN_EXPORT int32_t QnExportCorrelatedDb(uintptr_t ownerWindow, const tb_char16* projectFileName, void* selection1,
                                       void* selection2, int32_t fileOnly, int32_t noDialog);

/* op 1: saves the work set of the schema package in workSetFile into the archive named in
 * archiveFile (empty: the one its ".workset" file names, or one chosen in a dialog; flag 1 no
 * closing message, 2 always ask, 4 never ask for a package without ".workset"); the archive's
 * name comes back in archiveFile. op 2: restores the archive in archiveFile into a folder the
 * user chooses; the new package's path comes back in workSetFile. 1 on success, else 0. */
QN_EXPORT int32_t WorkSetOperation(uintptr_t ownerWindow, int32_t op, tb_char16* workSetFile, tb_char16* archiveFile,
                                   int32_t flag);

#endif
